#include "toolkit/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/object_group.h"
#include "toolkit/scene_object.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {

namespace {

// Keeps float noise from turning an exact pixel edge into an extra pixel.
constexpr float EdgeSlack = 1e-3f;

float Area(const Rect& r) { return r.Empty() ? 0 : r.Width * r.Height; }

bool Covers(const Rect& outer, const Rect& inner) {
  return inner.X >= outer.X && inner.Y >= outer.Y && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

Rect Offset(Rect r, Point d) {
  r.X += d.X;
  r.Y += d.Y;
  return r;
}

void Unite(Rect& into, const Rect& r) { into = into.United(r); }

}  // namespace

// ---- DamageSet ------------------------------------------------------------------------------

void DamageSet::SetLimit(const Rect& limit) {
  limit_ = limit;
  full_ = false;
  for (const Rect& r : rects_) full_ = full_ || (!limit_.Empty() && Covers(r, limit_));
}

void DamageSet::Add(const Rect& area) {
  if (full_) return;
  Rect r = limit_.Empty() ? area : area.Intersected(limit_);
  if (r.Empty()) return;
  if (!limit_.Empty() && Covers(r, limit_)) {
    rects_.assign(1, limit_);
    full_ = true;
    return;
  }
  size_t best = rects_.size();
  float bestCost = 0;
  for (size_t i = 0; i < rects_.size(); ++i) {
    if (Covers(rects_[i], r)) return;
    // The area a merge would paint needlessly; negative when the two overlap a lot.
    float cost = Area(rects_[i].United(r)) - Area(rects_[i]) - Area(r);
    if (best == rects_.size() || cost < bestCost) {
      best = i;
      bestCost = cost;
    }
  }
  // Small waste is cheaper than another clip rectangle and another walk of the scene.
  constexpr float CheapWaste = 32 * 32;
  if (best == rects_.size() || (bestCost > CheapWaste && rects_.size() < MaxRects)) {
    rects_.push_back(r);
    return;
  }
  rects_[best] = rects_[best].United(r);
  // A grown rectangle may now swallow or overlap others.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (i == best) continue;
      if (rects_[best].Intersects(rects_[i]) || Covers(rects_[best], rects_[i])) {
        rects_[best] = rects_[best].United(rects_[i]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < best) --best;
        merged = true;
        break;
      }
    }
  }
  if (!limit_.Empty() && Covers(rects_[best], limit_)) {
    rects_.assign(1, limit_);
    full_ = true;
  }
}

void DamageSet::Clear() {
  rects_.clear();
  full_ = false;
}

Rect DamageSet::Bounds() const {
  Rect b;
  for (const Rect& r : rects_) b = b.United(r);
  return b;
}

// ---- LayerCache -----------------------------------------------------------------------------

LayerCache::~LayerCache() {
  if (surface) cairo_surface_destroy(surface);
}

void LayerCache::Allocate(int width, int height) {
  if (surface && image.Width() == width && image.Height() == height) {
    cairo_surface_flush(surface);
    std::fill_n(image.Data(), static_cast<size_t>(width) * height, 0u);
    cairo_surface_mark_dirty(surface);
    return;
  }
  if (surface) cairo_surface_destroy(surface);
  image.Reset(width, height);
  surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                CAIRO_FORMAT_ARGB32, width, height,
                                                image.StrideBytes());
}

// ---- Change reporting -------------------------------------------------------------------------

struct Renderer::Access {
  struct Walk {
    Window* window = nullptr;
    Change kind = Change::Self;
    std::vector<ObjectGroup*> cached;  // cached ancestors whose layers receive the damage
    const ObjectGroup* suppressed = nullptr;
    Rect oldUnion, newUnion;
  };

  static void Push(Walk& w, const Rect& r) {
    if (r.Empty()) return;
    w.window->Damage(r);
    for (ObjectGroup* g : w.cached) {
      if (g == w.suppressed || !g->layer_ || !g->layer_->valid) continue;
      g->layer_->damage.Add(r);
    }
  }

  static void Visit(Walk& w, SceneObject& n, Point parentAbs, bool visible, const Rect& clip) {
    visible = visible && n.visible_ && w.kind != Change::Detach;
    Rect now, whole;  // the window area it paints, and the same not cut by any clip
    if (visible) {
      Rect pb = n.PaintBounds();
      if (!pb.Empty()) {
        whole = Offset(pb, parentAbs);
        now = whole.Intersected(clip);
      }
    }
    Rect before = n.lastPaintedAbs_;
    Push(w, before);
    if (now != before) Push(w, now);
    n.lastPaintedAbs_ = now;
    Unite(w.oldUnion, before);
    Unite(w.newUnion, now);

    auto children = n.Children();
    if (n.parent_ && n.parent_->group_ && n.indexInParent_ >= 0) {
      auto& areas = static_cast<ObjectGroup*>(n.parent_)->childAreas_;
      if (static_cast<size_t>(n.indexInParent_) < areas.size()) {
        // Drawing and hit-testing both cull by it, so it covers the object's rectangle too and
        // ignores clips (hit-testing does not clip by paint).
        Rect area;
        if (n.container_ || !children.empty()) {
          area = Unbounded;
        } else if (visible) {
          area = whole.United({parentAbs.X + n.position_.X, parentAbs.Y + n.position_.Y, n.size_.Width, n.size_.Height});
        }
        areas[n.indexInParent_] = area;
      }
    }

    if (w.kind == Change::Self) return;
    bool cachedGroup = n.cachedGroup_;
    if (cachedGroup) {
      // Children of a cached group report their own looks; a move of the group redraws it whole.
      if (w.kind == Change::Appearance) return;
      auto& g = static_cast<ObjectGroup&>(n);
      if (g.layer_) g.layer_->valid = false;
    }
    if (children.empty()) return;
    Point abs = parentAbs + n.position_;
    Rect inner = clip;
    if (cachedGroup || n.ClipsChildren()) inner = inner.Intersected({abs.X, abs.Y, n.size_.Width, n.size_.Height});
    for (const auto& child : children) {
      if (child) Visit(w, *child, abs, visible, inner);
    }
  }

  static void Changed(SceneObject& object, Change kind, Point moved) {
    // The chain of ancestors, outermost last.
    thread_local std::vector<SceneObject*> chain;
    chain.clear();
    SceneObject* top = &object;
    for (SceneObject* p = object.parent_; p; p = p->parent_) {
      chain.push_back(p);
      top = p;
    }
    Window* window = top->rootOf_;
    if (!window) {
      // Outside any window nothing is on screen; forget the areas so a later window starts clean.
      if (kind == Change::Detach) ForgetAreas(object);
      return;
    }

    Walk w;
    w.window = window;
    w.kind = kind;
    Extent ws = window->Size();
    Rect clip{0, 0, ws.Width, ws.Height};
    Point abs;
    bool visible = true;
    for (size_t i = chain.size(); i-- > 0;) {
      SceneObject* p = chain[i];
      visible = visible && p->visible_;
      Point pabs = abs + p->position_;
      Rect own{pabs.X, pabs.Y, p->size_.Width, p->size_.Height};
      if (p->cachedGroup_) {
        w.cached.push_back(static_cast<ObjectGroup*>(p));
        clip = clip.Intersected(own);
      } else if (p->ClipsChildren()) {
        clip = clip.Intersected(own);
      }
      abs = pabs;
    }
    if (!visible && kind != Change::Detach) {
      // Under a hidden ancestor nothing shows, and the areas were forgotten when it was hidden.
      return;
    }

    ObjectGroup* movedIn = nullptr;
    if (kind == Change::Moved && object.parent_ && object.parent_->cachedGroup_) {
      auto* g = static_cast<ObjectGroup*>(object.parent_);
      if (g->layer_ && g->layer_->valid && !object.weak_from_this().expired()) {
        movedIn = g;
        w.suppressed = g;
      }
    }
    Visit(w, object, abs, true, clip);

    if (movedIn) {
      LayerCache& layer = *movedIn->layer_;
      int index = object.moveRecord_;
      if (index >= 0 && static_cast<size_t>(index) < layer.moves.size() &&
          layer.moves[index].object.lock().get() == &object) {
        MoveRecord& rec = layer.moves[index];
        rec.delta += moved;
        rec.newArea = w.newUnion;
      } else {
        object.moveRecord_ = static_cast<int>(layer.moves.size());
        layer.moves.push_back({object.weak_from_this(), moved, w.oldUnion, w.newUnion});
      }
    }
  }

  static void ForgetAreas(SceneObject& n) {
    n.lastPaintedAbs_ = {};
    for (const auto& child : n.Children()) {
      if (child) ForgetAreas(*child);
    }
  }

  static Rect StoredArea(const SceneObject& n) {
    Rect r = n.lastPaintedAbs_;
    for (const auto& child : n.Children()) {
      if (child) Unite(r, StoredArea(*child));
    }
    return r;
  }

  static bool Visible(const SceneObject& n) { return n.visible_; }
  static Point Position(const SceneObject& n) { return n.position_; }
  static Extent Size(const SceneObject& n) { return n.size_; }
  static bool CachedGroup(const SceneObject& n) { return n.cachedGroup_; }
  static bool IsGroup(const SceneObject& n) { return n.group_; }
  static const std::vector<Rect>& ChildAreas(const ObjectGroup& g) { return g.childAreas_; }
  static const SceneObject* Parent(const SceneObject& n) { return n.parent_; }
  static int& MoveIndex(SceneObject& n) { return n.moveRecord_; }
};

void Renderer::Changed(SceneObject& object, Change kind, Point moved) {
  Access::Changed(object, kind, moved);
}

// ---- Painting -------------------------------------------------------------------------------

struct Renderer::Pass {
  cairo_t* cr = nullptr;
  float scale = 1;
  int originX = 0, originY = 0;  // device pixel of the window at the target's top-left
  std::vector<Rect> areas;       // window units, aligned to the target's pixels
  Rect bounds;
  Rect window;
  bool fresh = false;

  bool Hits(const Rect& r) const {
    if (!r.Intersects(bounds)) return false;
    if (areas.size() == 1) return true;
    for (const Rect& a : areas) {
      if (r.Intersects(a)) return true;
    }
    return false;
  }
};

Renderer::Renderer() = default;

Renderer::~Renderer() {
  if (frameSurface_) cairo_surface_destroy(frameSurface_);
}

void Renderer::SetViewport(Extent size, float scale) {
  if (size == size_ && scale == scale_) return;
  size_ = size;
  scale_ = scale;
  damage_.SetLimit({0, 0, size.Width, size.Height});
  DamageAll();
}

void Renderer::Damage(const Rect& area) { damage_.Add(area); }

void Renderer::DamageAll() {
  damage_.Clear();
  damage_.Add({0, 0, size_.Width, size_.Height});
}

std::vector<Rect> Renderer::DeviceRects(std::span<const Rect> areas, int originX, int originY,
                                        int width, int height) const {
  std::vector<Rect> out;
  out.reserve(areas.size());
  for (const Rect& a : areas) {
    float x0 = std::max(0.f, std::floor(a.X * scale_ + EdgeSlack) - static_cast<float>(originX));
    float y0 = std::max(0.f, std::floor(a.Y * scale_ + EdgeSlack) - static_cast<float>(originY));
    float x1 = std::min(static_cast<float>(width),
                        std::ceil(a.Right() * scale_ - EdgeSlack) - static_cast<float>(originX));
    float y1 = std::min(static_cast<float>(height),
                        std::ceil(a.Bottom() * scale_ - EdgeSlack) - static_cast<float>(originY));
    if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  return out;
}

void Renderer::PaintNode(Pass& pass, const SceneObject& object, Point parentAbs) {
  if (!Access::Visible(object)) return;
  Point abs = parentAbs + Access::Position(object);
  if (Access::CachedGroup(object)) {
    PaintCached(pass, static_cast<const ObjectGroup&>(object), abs);
    return;
  }
  Rect pb = object.PaintBounds();
  if (!pb.Empty() && pass.Hits(Offset(pb, parentAbs))) {
    cairo_save(pass.cr);
    cairo_translate(pass.cr, abs.X, abs.Y);
    object.Paint(pass.cr);
    cairo_restore(pass.cr);
  }
  auto children = object.Children();
  if (children.empty()) return;
  bool clips = object.ClipsChildren();
  if (clips) {
    Extent size = Access::Size(object);
    Rect own{abs.X, abs.Y, size.Width, size.Height};
    if (!pass.Hits(own)) return;
    cairo_save(pass.cr);
    cairo_rectangle(pass.cr, own.X, own.Y, own.Width, own.Height);
    cairo_clip(pass.cr);
  }
  PaintChildren(pass, object, abs);
  if (clips) cairo_restore(pass.cr);
}

void Renderer::PaintChildren(Pass& pass, const SceneObject& parent, Point abs) {
  auto children = parent.Children();
  // A fresh capture trusts no reported area, so it checks what it draws against itself.
  const std::vector<Rect>* areas = nullptr;
  if (!pass.fresh && Access::IsGroup(parent)) {
    areas = &Access::ChildAreas(static_cast<const ObjectGroup&>(parent));
    if (areas->size() != children.size()) areas = nullptr;
  }
  for (size_t i = 0; i < children.size(); ++i) {
    if (areas && !pass.Hits((*areas)[i])) continue;
    if (children[i]) PaintNode(pass, *children[i], abs);
  }
}

void Renderer::PaintCached(Pass& pass, const ObjectGroup& group, Point abs) {
  Extent size = Access::Size(group);
  Rect area = Rect{abs.X, abs.Y, size.Width, size.Height}.Intersected(pass.window);
  if (area.Empty() || !pass.Hits(area)) return;

  LayerCache fresh;
  LayerCache* layer = &fresh;
  if (pass.fresh) {
    int x0 = static_cast<int>(std::floor(area.X * scale_ + EdgeSlack));
    int y0 = static_cast<int>(std::floor(area.Y * scale_ + EdgeSlack));
    int x1 = static_cast<int>(std::ceil(area.Right() * scale_ - EdgeSlack));
    int y1 = static_cast<int>(std::ceil(area.Bottom() * scale_ - EdgeSlack));
    if (x1 <= x0 || y1 <= y0) return;
    fresh.Allocate(x1 - x0, y1 - y0);
    fresh.originX = x0;
    fresh.originY = y0;
    Rect whole = area;
    PaintLayerAreas(group, fresh, {&whole, 1}, abs, true);
  } else {
    auto& owned = const_cast<ObjectGroup&>(group).layer_;
    if (!owned) owned = std::make_unique<LayerCache>();
    layer = owned.get();
    UpdateLayer(group, *layer, area, abs);
    if (!layer->surface) return;
  }
  cairo_save(pass.cr);
  cairo_identity_matrix(pass.cr);
  cairo_set_source_surface(pass.cr, layer->surface, layer->originX - pass.originX,
                           layer->originY - pass.originY);
  cairo_paint(pass.cr);
  cairo_restore(pass.cr);
}

void Renderer::UpdateLayer(const ObjectGroup& group, LayerCache& layer, const Rect& area,
                           Point groupAbs) {
  int x0 = static_cast<int>(std::floor(area.X * scale_ + EdgeSlack));
  int y0 = static_cast<int>(std::floor(area.Y * scale_ + EdgeSlack));
  int x1 = static_cast<int>(std::ceil(area.Right() * scale_ - EdgeSlack));
  int y1 = static_cast<int>(std::ceil(area.Bottom() * scale_ - EdgeSlack));
  int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return;

  auto forgetMoves = [&] {
    for (size_t i = 0; i < layer.moves.size(); ++i) {
      if (auto o = layer.moves[i].object.lock(); o && Access::MoveIndex(*o) == static_cast<int>(i))
        Access::MoveIndex(*o) = -1;
    }
    layer.moves.clear();
  };

  bool same = layer.valid && layer.surface && layer.scale == scale_ && layer.originX == x0 &&
              layer.originY == y0 && layer.image.Width() == w && layer.image.Height() == h;
  if (!same) {
    layer.Allocate(w, h);
    layer.originX = x0;
    layer.originY = y0;
    layer.scale = scale_;
    forgetMoves();
    layer.damage.Clear();
    layer.damage.SetLimit(area);
    layer.valid = true;
    Rect whole = area;
    PaintLayerAreas(group, layer, {&whole, 1}, groupAbs, false);
    return;
  }
  ApplyMoves(group, layer);
  if (layer.damage.Empty()) return;
  std::vector<Rect> areas = layer.damage.Rects();
  layer.damage.Clear();
  PaintLayerAreas(group, layer, areas, groupAbs, false);
}

void Renderer::ApplyMoves(const ObjectGroup& group, LayerCache& layer) {
  if (layer.moves.empty()) return;
  auto& moves = layer.moves;
  // Which records still describe a child of this group (the group keeps those alive).
  std::vector<char> live(moves.size(), 0);
  std::vector<SceneObject*> objects(moves.size(), nullptr);
  struct Forget {
    std::vector<MoveRecord>& moves;
    std::vector<SceneObject*>& objects;
    ~Forget() {
      for (SceneObject* o : objects)
        if (o) Access::MoveIndex(*o) = -1;
      moves.clear();
    }
  } forget{moves, objects};
  // Deltas compared at 1/256 unit, so float noise of different positions still groups together.
  auto key = [](Point d) {
    return std::pair<long, long>{static_cast<long>(std::floor(d.X * 256 + 0.5f)),
                                 static_cast<long>(std::floor(d.Y * 256 + 0.5f))};
  };
  std::vector<std::pair<std::pair<long, long>, int>> tally;
  for (size_t i = 0; i < moves.size(); ++i) {
    auto o = moves[i].object.lock();
    if (!o || Access::Parent(*o) != &group || Access::MoveIndex(*o) != static_cast<int>(i)) continue;
    live[i] = 1;
    objects[i] = o.get();
    auto k = key(moves[i].delta);
    // A hidden child has no pixels to carry along, so it does not vote for a shift.
    if ((k.first == 0 && k.second == 0) || !Access::Visible(*o)) continue;
    auto it = std::find_if(tally.begin(), tally.end(), [&](const auto& t) { return t.first == k; });
    if (it == tally.end()) {
      if (tally.size() < 64) tally.push_back({k, 1});
    } else {
      ++it->second;
    }
  }

  auto best = std::max_element(tally.begin(), tally.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  bool shift = false;
  Point d;
  std::vector<char> member(moves.size(), 0);
  if (best != tally.end()) {
    for (size_t i = 0; i < moves.size(); ++i) {
      if (!live[i] || key(moves[i].delta) != best->first) continue;
      member[i] = 1;
      d = moves[i].delta;
    }
    float px = d.X * scale_, py = d.Y * scale_;
    shift = std::abs(px - std::round(px)) < 1e-3f && std::abs(py - std::round(py)) < 1e-3f &&
            std::abs(std::round(px)) < layer.image.Width() && std::abs(std::round(py)) < layer.image.Height();
    if (shift) {
      // Children left behind by the shift must be drawn twice (where they are, where the copy
      // put them); shifting only pays when they are fewer than the children that moved.
      int others = 0;
      for (const auto& child : group.Objects()) {
        if (!child || !Access::Visible(*child)) continue;
        int idx = Access::MoveIndex(*child);
        if (idx >= 0 && static_cast<size_t>(idx) < moves.size() && member[idx]) continue;
        ++others;
      }
      shift = best->second >= others;
    }
  }

  if (!shift) {
    for (const MoveRecord& m : moves) {
      layer.damage.Add(m.oldArea);
      layer.damage.Add(m.newArea);
    }
    return;
  }

  int dx = static_cast<int>(std::lround(d.X * scale_));
  int dy = static_cast<int>(std::lround(d.Y * scale_));
  int w = layer.image.Width(), h = layer.image.Height();
  cairo_surface_flush(layer.surface);
  uint32_t* px = layer.image.Data();
  size_t run = static_cast<size_t>(w - std::abs(dx)) * sizeof(uint32_t);
  int dstX = std::max(dx, 0), srcX = std::max(-dx, 0);
  if (dy > 0) {
    for (int y = h - 1; y >= dy; --y)
      std::memmove(px + static_cast<size_t>(y) * w + dstX, px + static_cast<size_t>(y - dy) * w + srcX, run);
  } else {
    for (int y = 0; y < h + dy; ++y)
      std::memmove(px + static_cast<size_t>(y) * w + dstX, px + static_cast<size_t>(y - dy) * w + srcX, run);
  }
  cairo_surface_mark_dirty(layer.surface);

  // Pixels that came from outside the layer, as window units.
  auto units = [&](int x, int y, int ww, int hh) {
    return Rect{(layer.originX + x) / scale_, (layer.originY + y) / scale_, ww / scale_, hh / scale_};
  };
  std::vector<Rect> pending = layer.damage.Rects();
  if (dx > 0) layer.damage.Add(units(0, 0, dx, h));
  if (dx < 0) layer.damage.Add(units(w + dx, 0, -dx, h));
  if (dy > 0) layer.damage.Add(units(0, 0, w, dy));
  if (dy < 0) layer.damage.Add(units(0, h + dy, w, -dy));
  // Damage reported before the shift may describe pixels that the shift carried along.
  for (const Rect& r : pending) layer.damage.Add(Offset(r, d));
  for (size_t i = 0; i < moves.size(); ++i) {
    if (member[i]) continue;
    layer.damage.Add(Offset(moves[i].oldArea, d));
    if (live[i]) layer.damage.Add(moves[i].newArea);
  }
  for (const auto& child : group.Objects()) {
    if (!child || !Access::Visible(*child)) continue;
    int idx = Access::MoveIndex(*child);
    if (idx >= 0 && static_cast<size_t>(idx) < moves.size() && member[idx]) continue;
    if (idx >= 0 && static_cast<size_t>(idx) < moves.size() && live[idx]) continue;  // done above
    Rect r = Access::StoredArea(*child);
    layer.damage.Add(r);
    layer.damage.Add(Offset(r, d));
  }
}

void Renderer::PaintLayerAreas(const ObjectGroup& group, LayerCache& layer,
                               std::span<const Rect> areas, Point groupAbs, bool fresh) {
  std::vector<Rect> dev = DeviceRects(areas, layer.originX, layer.originY, layer.image.Width(),
                                      layer.image.Height());
  if (dev.empty()) return;
  Pass pass;
  pass.cr = cairo_create(layer.surface);
  pass.scale = scale_;
  pass.originX = layer.originX;
  pass.originY = layer.originY;
  pass.window = {0, 0, size_.Width, size_.Height};
  pass.fresh = fresh;
  for (const Rect& r : dev) {
    cairo_rectangle(pass.cr, r.X, r.Y, r.Width, r.Height);
    Rect u{(r.X + layer.originX) / scale_, (r.Y + layer.originY) / scale_, r.Width / scale_, r.Height / scale_};
    pass.areas.push_back(u);
    pass.bounds = pass.bounds.United(u);
  }
  cairo_clip(pass.cr);
  cairo_set_operator(pass.cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(pass.cr);
  cairo_set_operator(pass.cr, CAIRO_OPERATOR_OVER);
  cairo_translate(pass.cr, -layer.originX, -layer.originY);
  cairo_scale(pass.cr, scale_, scale_);
  PaintChildren(pass, group, groupAbs);
  cairo_destroy(pass.cr);
  cairo_surface_flush(layer.surface);
}

namespace {

void FillBackground(cairo_t* cr, Color c) {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

cairo_surface_t* SurfaceFor(Image& image) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                             CAIRO_FORMAT_ARGB32, image.Width(), image.Height(),
                                             image.StrideBytes());
}

}  // namespace

const Image& Renderer::Render(const SceneObject& root, Color background) {
  int fw = static_cast<int>(std::ceil(size_.Width * scale_ - EdgeSlack));
  int fh = static_cast<int>(std::ceil(size_.Height * scale_ - EdgeSlack));
  if (fw <= 0 || fh <= 0) {
    lastPainted_.clear();
    damage_.Clear();
    return frame_;
  }
  if (!frameSurface_ || frame_.Width() != fw || frame_.Height() != fh) {
    if (frameSurface_) cairo_surface_destroy(frameSurface_);
    frame_.Reset(fw, fh);
    frameSurface_ = SurfaceFor(frame_);
    DamageAll();
  }
  lastPainted_.clear();
  if (damage_.Empty()) return frame_;
  std::vector<Rect> areas = damage_.Rects();
  damage_.Clear();  // damage reported while painting (views made on first use) waits for the next frame
  std::vector<Rect> dev = DeviceRects(areas, 0, 0, fw, fh);
  if (dev.empty()) return frame_;

  Pass pass;
  pass.cr = cairo_create(frameSurface_);
  pass.scale = scale_;
  pass.window = {0, 0, size_.Width, size_.Height};
  for (const Rect& r : dev) {
    cairo_rectangle(pass.cr, r.X, r.Y, r.Width, r.Height);
    Rect u{r.X / scale_, r.Y / scale_, r.Width / scale_, r.Height / scale_};
    pass.areas.push_back(u);
    pass.bounds = pass.bounds.United(u);
  }
  cairo_clip(pass.cr);
  FillBackground(pass.cr, background);
  cairo_scale(pass.cr, scale_, scale_);
  PaintNode(pass, root, {});
  cairo_destroy(pass.cr);
  cairo_surface_flush(frameSurface_);
  lastPainted_ = std::move(dev);
  return frame_;
}

const Image& Renderer::Capture(const SceneObject& root, Color background) {
  int fw = static_cast<int>(std::ceil(size_.Width * scale_ - EdgeSlack));
  int fh = static_cast<int>(std::ceil(size_.Height * scale_ - EdgeSlack));
  capture_.Reset(std::max(fw, 0), std::max(fh, 0));
  if (fw <= 0 || fh <= 0) return capture_;
  cairo_surface_t* surface = SurfaceFor(capture_);
  Pass pass;
  pass.cr = cairo_create(surface);
  pass.scale = scale_;
  pass.window = {0, 0, size_.Width, size_.Height};
  pass.areas = {pass.window};
  pass.bounds = pass.window;
  pass.fresh = true;
  FillBackground(pass.cr, background);
  cairo_scale(pass.cr, scale_, scale_);
  PaintNode(pass, root, {});
  cairo_destroy(pass.cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return capture_;
}

}  // namespace sorvel::toolkit
