#include "toolkit/change_tracking.h"

#include <vector>

#include "toolkit/layer_cache.h"
#include "toolkit/object_group.h"
#include "toolkit/render_geometry.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {

namespace {

// One report walking the changed subtree.
struct Walk {
  Window* window = nullptr;
  Change kind = Change::Self;
  std::vector<ObjectGroup*> cached;  // cached ancestors whose layers receive the damage
  const ObjectGroup* suppressed = nullptr;  // the cached parent that records the move instead
  Rect oldUnion, newUnion;
};

// Where the changed object sits: its window, its window offset and the clip of its ancestors.
struct Placement {
  Window* window = nullptr;
  Point abs;
  Rect clip;
  bool visible = true;
};

inline void Push(Walk& w, const Rect& r) {
  if (r.Empty()) return;
  if (w.suppressed) w.window->DamageByMove(r);
  else w.window->Damage(r);
  for (ObjectGroup* g : w.cached) {
    LayerCache* layer = g->Layer();
    if (g == w.suppressed || !layer || !layer->valid) continue;
    layer->damage.Add(r);
  }
}

// Drawing and hit-testing both cull by the area a group records, so it covers the object's
// rectangle too and ignores clips (hit-testing does not clip by paint). A hidden object records
// nothing, so runs of hidden children are skipped whole.
void RecordInGroup(const SceneObject& n, bool hasChildren, bool visible, const Rect& whole, Point parentAbs) {
  SceneObject* parent = n.Parent();
  ObjectGroup* group = parent ? parent->AsGroup() : nullptr;
  if (!group) return;
  Rect area;
  if (!visible) {
    area = {};
  } else if (n.HoldsChildren() || hasChildren) {
    area = Unbounded;
  } else {
    Point p = n.Position();
    area = whole.United({parentAbs.X + p.X, parentAbs.Y + p.Y, n.Size().Width, n.Size().Height});
  }
  group->RecordChildArea(n, area);
}

void Visit(Walk& w, SceneObject& n, Point parentAbs, bool visible, const Rect& clip) {
  visible = visible && n.Visible() && w.kind != Change::Detach;
  Rect now, whole;  // the window area it paints, and the same not cut by any clip
  if (visible) {
    Rect pb = n.PaintBounds();
    if (!pb.Empty()) {
      whole = Offset(pb, parentAbs);
      now = whole.Intersected(clip);
    }
  }
  Rect& drawn = n.Tracking().lastPainted;
  Rect before = drawn;
  Push(w, before);
  if (now != before) Push(w, now);
  drawn = now;
  w.oldUnion = w.oldUnion.United(before);
  w.newUnion = w.newUnion.United(now);

  auto children = n.Children();
  RecordInGroup(n, !children.empty(), visible, whole, parentAbs);

  if (w.kind == Change::Self) return;
  ObjectGroup* group = n.AsGroup();
  bool cachedGroup = group && group->Cached();
  if (cachedGroup) {
    // Children of a cached group report their own looks; a move of the group redraws it whole.
    // Leaving and joining change nothing in its pixels: a group shown again draws from its layer.
    if (w.kind == Change::Appearance) return;
    if (w.kind != Change::Attach && w.kind != Change::Detach) {
      if (LayerCache* layer = group->Layer()) layer->valid = false;
    }
  }
  if (children.empty()) return;
  Point abs = parentAbs + n.Position();
  Rect inner = clip;
  if (cachedGroup || n.ClipsChildren()) inner = inner.Intersected({abs.X, abs.Y, n.Size().Width, n.Size().Height});
  for (const auto& child : children) {
    if (child) Visit(w, *child, abs, visible, inner);
  }
}

// Walks from the window's root down to the object's parent; cached ancestors join the walk.
Placement Place(SceneObject& object, Walk& w) {
  // The chain of ancestors, outermost last.
  thread_local std::vector<SceneObject*> chain;
  chain.clear();
  SceneObject* top = &object;
  for (SceneObject* p = object.Parent(); p; p = p->Parent()) {
    chain.push_back(p);
    top = p;
  }
  Placement at;
  at.window = top->GetWindow();
  if (!at.window) return at;
  Extent ws = at.window->Size();
  at.clip = {0, 0, ws.Width, ws.Height};
  for (size_t i = chain.size(); i-- > 0;) {
    SceneObject* p = chain[i];
    at.visible = at.visible && p->Visible();
    Point pabs = at.abs + p->Position();
    Rect own{pabs.X, pabs.Y, p->Size().Width, p->Size().Height};
    ObjectGroup* group = p->AsGroup();
    if (group && group->Cached()) {
      w.cached.push_back(group);
      at.clip = at.clip.Intersected(own);
    } else if (p->ClipsChildren()) {
      at.clip = at.clip.Intersected(own);
    }
    at.abs = pabs;
  }
  return at;
}

// The cached parent whose valid layer records a move of `object` instead of taking its damage.
ObjectGroup* LayerRecordingMove(SceneObject& object) {
  SceneObject* parent = object.Parent();
  ObjectGroup* group = parent ? parent->AsGroup() : nullptr;
  if (!group || !group->Cached()) return nullptr;
  LayerCache* layer = group->Layer();
  if (!layer || !layer->valid || object.weak_from_this().expired()) return nullptr;
  return group;
}

void RecordMove(LayerCache& layer, SceneObject& object, Point moved, const Walk& w) {
  int& index = object.Tracking().moveRecord;
  if (index >= 0 && static_cast<size_t>(index) < layer.moves.size() &&
      layer.moves[index].object.lock().get() == &object) {
    MoveRecord& rec = layer.moves[index];
    rec.delta += moved;
    rec.newArea = w.newUnion;
    return;
  }
  index = static_cast<int>(layer.moves.size());
  layer.moves.push_back({object.weak_from_this(), moved, w.oldUnion, w.newUnion});
}

// A change out of every window reaches no layer's damage: the cached groups around it draw anew.
// A cached group's own Appearance is its children's business, as in a window.
void InvalidateCachedLayers(SceneObject& object, Change kind) {
  const ObjectGroup* self = object.AsGroup();
  SceneObject* from = kind == Change::Appearance && self && self->Cached() ? object.Parent() : &object;
  for (SceneObject* n = from; n; n = n->Parent()) {
    ObjectGroup* group = n->AsGroup();
    LayerCache* layer = group && group->Cached() ? group->Layer() : nullptr;
    if (layer) layer->valid = false;
  }
}

void ForgetAreas(SceneObject& n) {
  n.Tracking().lastPainted = {};
  for (const auto& child : n.Children()) {
    if (child) ForgetAreas(*child);
  }
}

}  // namespace

void ReportChange(SceneObject& object, Change kind, Point moved) {
  Walk w;
  w.kind = kind;
  Placement at = Place(object, w);
  if (!at.window) {
    // Outside any window nothing is on screen; forget the areas so a later window starts clean.
    if (kind == Change::Detach) ForgetAreas(object);
    else if (kind != Change::Attach) InvalidateCachedLayers(object, kind);
    return;
  }
  // Under a hidden ancestor nothing shows, and the areas were forgotten when it was hidden.
  if (!at.visible && kind != Change::Detach) return;
  w.window = at.window;

  ObjectGroup* movedIn = kind == Change::Moved ? LayerRecordingMove(object) : nullptr;
  w.suppressed = movedIn;
  Visit(w, object, at.abs, true, at.clip);
  if (movedIn) RecordMove(*movedIn->Layer(), object, moved, w);
}

void ReportPartialChange(SceneObject& object, const Rect& area) {
  Walk w;
  Placement at = Place(object, w);
  if (!at.window || !at.visible || !object.Visible()) return;
  w.window = at.window;
  const Point abs = at.abs + object.Position();
  Push(w, Offset(area, abs).Intersected(at.clip));
  const Rect whole = Offset(object.PaintBounds(), at.abs);
  object.Tracking().lastPainted = whole.Intersected(at.clip);
  RecordInGroup(object, !object.Children().empty(), true, whole, at.abs);
}

Rect DrawnArea(const SceneObject& object) {
  Rect r = object.Tracking().lastPainted;
  for (const auto& child : object.Children()) {
    if (child) r = r.United(DrawnArea(*child));
  }
  return r;
}

}  // namespace sorvel::toolkit
