#include "toolkit/layer_cache.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/change_tracking.h"
#include "toolkit/object_group.h"
#include "toolkit/render_geometry.h"

namespace sorvel::toolkit {

namespace {

// Deltas compared at 1/256 unit, so float noise of different positions still groups together.
using DeltaKey = std::pair<long, long>;

DeltaKey Key(Point d) {
  return {static_cast<long>(std::floor(d.X * 256 + 0.5f)), static_cast<long>(std::floor(d.Y * 256 + 0.5f))};
}

// Calls visit for every visible child of the group that was drawn somewhere, skipping runs of
// hidden children whole.
template <class Visit>
void ForEachDrawnChild(const ObjectGroup& group, const Visit& visit) {
  const auto& children = group.Objects();
  group.ChildAreas().Each([](const Rect& area) { return !area.Empty(); },
                                 [&](size_t i) {
                                   if (children[i] && children[i]->Visible()) visit(*children[i]);
                                   return true;
                                 });
}

// What the recorded moves amount to.
struct MovePlan {
  explicit MovePlan(size_t records) : live(records, 0), member(records, 0), objects(records, nullptr) {}

  std::vector<char> live;             // the record still describes a child of the group
  std::vector<char> member;           // the child moved by the shared offset
  std::vector<SceneObject*> objects;  // the live records' children
  bool shift = false;                 // shifting the pixels by `delta` pays
  Point delta;

  // Whether the child's own record moved it by the shared offset.
  bool Shifted(const SceneObject& child) const {
    int idx = child.Tracking().moveRecord;
    return idx >= 0 && static_cast<size_t>(idx) < member.size() && member[idx];
  }
  bool Recorded(const SceneObject& child) const {
    int idx = child.Tracking().moveRecord;
    return idx >= 0 && static_cast<size_t>(idx) < live.size() && live[idx];
  }
};

// Marks the live records and counts the visible children that moved by each offset; the offset
// most of them share is returned with its count.
std::pair<DeltaKey, int> CommonOffset(const ObjectGroup& group, const std::vector<MoveRecord>& moves,
                                      MovePlan& plan) {
  std::vector<std::pair<DeltaKey, int>> tally;
  for (size_t i = 0; i < moves.size(); ++i) {
    auto o = moves[i].object.lock();
    if (!o || o->Parent() != &group || o->Tracking().moveRecord != static_cast<int>(i)) continue;
    plan.live[i] = 1;
    plan.objects[i] = o.get();
    DeltaKey k = Key(moves[i].delta);
    // A hidden child has no pixels to carry along, so it does not vote for a shift.
    if ((k.first == 0 && k.second == 0) || !o->Visible()) continue;
    auto it = std::find_if(tally.begin(), tally.end(), [&](const auto& t) { return t.first == k; });
    if (it == tally.end()) {
      if (tally.size() < 64) tally.push_back({k, 1});
    } else {
      ++it->second;
    }
  }
  auto best = std::max_element(tally.begin(), tally.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return best == tally.end() ? std::pair<DeltaKey, int>{{}, 0} : *best;
}

MovePlan PlanMoves(const ObjectGroup& group, const LayerCache& layer, float scale) {
  const auto& moves = layer.moves;
  MovePlan plan(moves.size());
  auto [key, votes] = CommonOffset(group, moves, plan);
  if (votes == 0) return plan;
  for (size_t i = 0; i < moves.size(); ++i) {
    if (!plan.live[i] || Key(moves[i].delta) != key) continue;
    plan.member[i] = 1;
    plan.delta = moves[i].delta;
  }
  float px = plan.delta.X * scale, py = plan.delta.Y * scale;
  plan.shift = std::abs(px - std::round(px)) < 1e-3f && std::abs(py - std::round(py)) < 1e-3f &&
               std::abs(std::round(px)) < layer.image.Width() && std::abs(std::round(py)) < layer.image.Height();
  if (!plan.shift) return plan;
  // Children left behind by the shift must be drawn twice (where they are, where the copy put
  // them); shifting only pays when they are fewer than the children that moved.
  int others = 0;
  ForEachDrawnChild(group, [&](const SceneObject& child) {
    if (!plan.Shifted(child)) ++others;
  });
  plan.shift = votes >= others;
  return plan;
}

// Moves every pixel by (dx, dy) by moving where the layer starts in its image; what comes in from
// outside keeps the pixels that wrapped around until redrawn.
void ShiftPixels(LayerCache& layer, int dx, int dy) {
  auto wrap = [](int v, int size) { return ((v % size) + size) % size; };
  layer.phaseX = wrap(layer.phaseX - dx, layer.image.Width());
  layer.phaseY = wrap(layer.phaseY - dy, layer.image.Height());
}

// After a shift by `plan.delta` (dx, dy pixels): the uncovered strips, the damage the shift carried
// along, and every child it carried that did not move with it, where it was and where it is.
void DamageAfterShift(LayerCache& layer, const ObjectGroup& group, const MovePlan& plan, int dx, int dy, float scale) {
  int w = layer.image.Width(), h = layer.image.Height();
  auto units = [&](int x, int y, int ww, int hh) {
    return Rect{(layer.originX + x) / scale, (layer.originY + y) / scale, ww / scale, hh / scale};
  };
  Point d = plan.delta;
  std::vector<Rect> pending = layer.damage.Rects();
  if (dx > 0) layer.damage.Add(units(0, 0, dx, h));
  if (dx < 0) layer.damage.Add(units(w + dx, 0, -dx, h));
  if (dy > 0) layer.damage.Add(units(0, 0, w, dy));
  if (dy < 0) layer.damage.Add(units(0, h + dy, w, -dy));
  for (const Rect& r : pending) layer.damage.Add(Offset(r, d));
  for (size_t i = 0; i < layer.moves.size(); ++i) {
    if (plan.member[i]) continue;
    layer.damage.Add(Offset(layer.moves[i].oldArea, d));
    if (plan.live[i]) layer.damage.Add(layer.moves[i].newArea);
  }
  ForEachDrawnChild(group, [&](const SceneObject& child) {
    if (plan.Shifted(child) || plan.Recorded(child)) return;
    Rect r = DrawnArea(child);
    layer.damage.Add(r);
    layer.damage.Add(Offset(r, d));
  });
}

}  // namespace

LayerCache::~LayerCache() {
  if (surface) cairo_surface_destroy(surface);
}

void LayerCache::Allocate(int width, int height) {
  if (surface && image.Width() == width && image.Height() == height) {
    phaseX = phaseY = 0;
    cairo_surface_flush(surface);
    std::fill_n(image.Data(), static_cast<size_t>(width) * height, 0u);
    cairo_surface_mark_dirty(surface);
    return;
  }
  phaseX = phaseY = 0;
  if (surface) cairo_surface_destroy(surface);
  image.Reset(width, height);
  surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                CAIRO_FORMAT_ARGB32, width, height, image.StrideBytes());
}

std::vector<Rect> LayerCache::Prepare(const ObjectGroup& group, const Rect& area, float pixelScale) {
  shifted = {};
  PixelBox px = PixelsCovering(area, pixelScale);
  int w = px.Width(), h = px.Height();
  if (w <= 0 || h <= 0) return {};
  bool same = valid && surface && scale == pixelScale && originX == px.x0 && originY == px.y0 &&
              image.Width() == w && image.Height() == h;
  if (!same) {
    Allocate(w, h);
    originX = px.x0;
    originY = px.y0;
    scale = pixelScale;
    ForgetMoves();
    damage.Clear();
    damage.SetLimit(area);
    valid = true;
    return {area};
  }
  ApplyMoves(group);
  std::vector<Rect> areas = damage.Rects();
  damage.Clear();
  return areas;
}

std::vector<LayerBlock> LayerCache::Blocks() const {
  struct Span {
    int from, to, stored;
  };
  // Along one axis: the layer's pixels up to the image's edge, then those that wrapped to its start.
  auto spans = [](int phase, int size) {
    std::vector<Span> out{{0, size - phase, phase}};
    if (phase > 0) out.push_back({size - phase, size, phase - size});
    return out;
  };
  std::vector<LayerBlock> blocks;
  for (const Span& y : spans(phaseY, image.Height())) {
    for (const Span& x : spans(phaseX, image.Width())) {
      blocks.push_back({Rect{float(x.from), float(y.from), float(x.to - x.from), float(y.to - y.from)}, x.stored, y.stored});
    }
  }
  return blocks;
}

void LayerCache::ForgetMoves() {
  for (size_t i = 0; i < moves.size(); ++i) {
    if (auto o = moves[i].object.lock(); o && o->Tracking().moveRecord == static_cast<int>(i))
      o->Tracking().moveRecord = -1;
  }
  moves.clear();
}

void LayerCache::ApplyMoves(const ObjectGroup& group) {
  if (moves.empty()) return;
  MovePlan plan = PlanMoves(group, *this, scale);
  if (plan.shift) {
    int dx = static_cast<int>(std::lround(plan.delta.X * scale));
    int dy = static_cast<int>(std::lround(plan.delta.Y * scale));
    ShiftPixels(*this, dx, dy);
    shifted = {Rect{float(originX), float(originY), float(image.Width()), float(image.Height())}, dx, dy};
    DamageAfterShift(*this, group, plan, dx, dy, scale);
  } else {
    for (const MoveRecord& m : moves) {
      damage.Add(m.oldArea);
      damage.Add(m.newArea);
    }
  }
  for (SceneObject* o : plan.objects) {
    if (o) o->Tracking().moveRecord = -1;
  }
  moves.clear();
}

}  // namespace sorvel::toolkit
