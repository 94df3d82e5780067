/*
 * Keeps a short list of rectangles that covers the damage added. Add drops an area that one entry
 * already covers, appends it, or unites it with the entry where that wastes least; the grown entry
 * then goes through Absorb, since it may now reach others. Once a single entry covers a non-empty
 * limit, full_ makes Add return at once until Clear or SetLimit.
 */
#include "toolkit/damage_set.h"

namespace sorvel::toolkit {

namespace {

float Area(const Rect& r) { return r.Empty() ? 0 : r.Width * r.Height; }

bool Covers(const Rect& outer, const Rect& inner) {
  return inner.X >= outer.X && inner.Y >= outer.Y && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

}  // namespace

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
  // Two 10×10 squares at X 0 and 30 unite to 40×10 and waste 400 − 200 = 200, below 1024, so they
  // become one. With MaxRects entries the cheapest merge is taken whatever it wastes.
  if (best == rects_.size() || (bestCost > CheapWaste && rects_.size() < MaxRects)) {
    rects_.push_back(r);
    return;
  }
  rects_[best] = rects_[best].United(r);
  Absorb(best);
}

void DamageSet::Absorb(size_t best) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (i == best) continue;
      if (rects_[best].Intersects(rects_[i]) || Covers(rects_[best], rects_[i])) {
        rects_[best] = rects_[best].United(rects_[i]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        // Erasing an earlier entry moves the grown one down a place. The scan then restarts, as
        // the larger union may reach entries already passed.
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

}  // namespace sorvel::toolkit
