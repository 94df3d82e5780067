/*
 * Sizes and places a card's children by one of two rules, passing over hidden ones. The padded
 * rule gives its visible children one and the same box, while the stack walks down with a running
 * y.
 */
#include "cards/layouts.h"

#include <algorithm>

namespace sorvel::cards {

void paddedLayout::Arrange(toolkit::Objects objects, toolkit::Extent size) {
  for (const auto& o : objects) {
    if (!o->Visible()) continue;
    o->Move({padding, padding});
    o->Resize({size.Width - 2 * padding, size.Height - 2 * padding});
  }
}

// The children share one box, so the largest width and height count, not the sums: children of 50
// by 20 and 30 by 40 with a padding of 16 need 82 by 72.
toolkit::Extent paddedLayout::MinSize(toolkit::Objects objects) const {
  toolkit::Extent m;
  for (const auto& o : objects) {
    if (!o->Visible()) continue;
    toolkit::Extent c = o->MinSize();
    m.Width = std::max(m.Width, c.Width);
    m.Height = std::max(m.Height, c.Height);
  }
  return {m.Width + 2 * padding, m.Height + 2 * padding};
}

void compactVBoxLayout::Arrange(toolkit::Objects objects, toolkit::Extent size) {
  float y = 0;
  for (const auto& o : objects) {
    if (!o->Visible()) continue;
    // The resize has to come before y advances, because the advance reads the child's resulting
    // Size.
    o->Resize({size.Width, o->MinSize().Height});
    o->Move({0, y});
    y += o->Size().Height + spacing;
  }
}

toolkit::Extent compactVBoxLayout::MinSize(toolkit::Objects objects) const {
  toolkit::Extent m;
  for (size_t i = 0; i < objects.size(); ++i) {
    const auto& o = objects[i];
    if (!o->Visible()) continue;
    toolkit::Extent c = o->MinSize();
    m.Width = std::max(m.Width, c.Width);
    m.Height += c.Height;
    if (i + 1 < objects.size()) m.Height += spacing;
  }
  return m;
}

}  // namespace sorvel::cards
