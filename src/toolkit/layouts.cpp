/*
 * Places a group's children by stack, box, border, centre or grid rules. Arrange derives positions
 * from the group's size and the children's minimum sizes, or from a fixed cell in the grid, while
 * MinSize reports the room the same rule asks for. Both pass over null and hidden children, which
 * therefore leave no gap. Padding is read from the theme at each call, so a theme change takes
 * effect at the next arrangement. Only the grid carries a result from Arrange to MinSize, which
 * makes the order of those calls matter there.
 */
#include <algorithm>
#include <cmath>

#include "toolkit/app.h"
#include "toolkit/layout.h"
#include "toolkit/theme.h"

namespace sorvel::toolkit {

namespace {

float Padding() { return ThemeSize(sizes::Padding); }

bool Shown(const std::shared_ptr<SceneObject>& o) { return o && o->Visible(); }

// A spacer that takes the free space along the box's axis.
bool Expands(const SceneObject& o, bool vertical) {
  // The cast gives null for anything but a spacer. A spacer that does not expand along this axis
  // counts as a fixed child with its own minimum length.
  auto* s = dynamic_cast<const Spacer*>(&o);
  return s && (vertical ? s->ExpandVertical() : s->ExpandHorizontal());
}

void Place(SceneObject& o, Point at, Extent size) {
  o.Resize(size);
  o.Move(at);
}

class StackLayout : public Layout {
 public:
  void Arrange(Objects objects, Extent size) override {
    for (const auto& o : objects) {
      if (Shown(o)) Place(*o, {}, size);
    }
  }
  Extent MinSize(Objects objects) const override {
    Extent m;
    for (const auto& o : objects) {
      if (!Shown(o)) continue;
      Extent s = o->MinSize();
      m = {std::max(m.Width, s.Width), std::max(m.Height, s.Height)};
    }
    return m;
  }
};

// Vertical and horizontal boxes share one implementation over the main axis.
class BoxLayout : public Layout {
 public:
  explicit BoxLayout(bool vertical) : vertical_(vertical) {}

  void Arrange(Objects objects, Extent size) override {
    float pad = Padding();
    int spacers = 0, fixed = 0;
    float total = 0;
    for (const auto& o : objects) {
      if (!Shown(o)) continue;
      if (Expands(*o, vertical_)) {
        ++spacers;
        continue;
      }
      ++fixed;
      total += Main(o->MinSize());
    }
    // With height 100, padding 4, fixed children of 20 and 30 and one spacer, two gaps take 8 and
    // the spacer gets 42. The inner max keeps an empty box from counting minus one gap.
    float extra = Main(size) - total - pad * static_cast<float>(std::max(fixed + spacers - 1, 0));
    // When the fixed children do not fit, spacers shrink to zero and the others keep their minimum
    // length, running past the end of the group.
    float spacerLen = spacers > 0 ? std::max(0.f, extra / static_cast<float>(spacers)) : 0;
    float cross = Cross(size);
    float at = 0;
    for (const auto& o : objects) {
      if (!Shown(o)) continue;
      float len = Expands(*o, vertical_) ? spacerLen : Main(o->MinSize());
      Place(*o, vertical_ ? Point{0, at} : Point{at, 0}, vertical_ ? Extent{cross, len} : Extent{len, cross});
      at += len + pad;
    }
  }

  Extent MinSize(Objects objects) const override {
    float pad = Padding();
    float main = 0, cross = 0;
    bool first = true;
    for (const auto& o : objects) {
      if (!Shown(o) || Expands(*o, vertical_)) continue;
      Extent s = o->MinSize();
      // Padding precedes each counted child except the first: lengths 20 and 30 with padding 4
      // need 54.
      main += Main(s) + (first ? 0 : pad);
      cross = std::max(cross, Cross(s));
      first = false;
    }
    return vertical_ ? Extent{cross, main} : Extent{main, cross};
  }

 private:
  float Main(Extent e) const { return vertical_ ? e.Height : e.Width; }
  float Cross(Extent e) const { return vertical_ ? e.Width : e.Height; }
  bool vertical_;
};

class BorderLayout : public Layout {
 public:
  BorderLayout(std::shared_ptr<SceneObject> top, std::shared_ptr<SceneObject> bottom,
               std::shared_ptr<SceneObject> left, std::shared_ptr<SceneObject> right)
      : top_(std::move(top)), bottom_(std::move(bottom)), left_(std::move(left)), right_(std::move(right)) {}

  void Arrange(Objects objects, Extent size) override {
    Edges e = Measure();
    // With height 100, a top of 20, a bottom of 10 and padding 4, the middle band starts at 24 and
    // is 62 high; the bottom edge starts at 90.
    float middle = std::max(0.f, size.Height - e.top - e.bottom);
    if (Shown(top_)) Place(*top_, {0, 0}, {size.Width, top_->MinSize().Height});
    if (Shown(bottom_)) {
      float h = bottom_->MinSize().Height;
      Place(*bottom_, {0, size.Height - h}, {size.Width, h});
    }
    if (Shown(left_)) Place(*left_, {0, e.top}, {left_->MinSize().Width, middle});
    if (Shown(right_)) {
      float w = right_->MinSize().Width;
      Place(*right_, {size.Width - w, e.top}, {w, middle});
    }
    Extent centre{std::max(0.f, size.Width - e.left - e.right), middle};
    for (const auto& o : objects) {
      // Edges are usually children of the group too; without this test they would be placed a
      // second time, over the centre.
      if (Shown(o) && !IsEdge(*o)) Place(*o, {e.left, e.top}, centre);
    }
  }

  Extent MinSize(Objects objects) const override {
    Edges e = Measure();
    Extent centre;
    for (const auto& o : objects) {
      if (!Shown(o) || IsEdge(*o)) continue;
      Extent s = o->MinSize();
      centre = {std::max(centre.Width, s.Width), std::max(centre.Height, s.Height)};
    }
    float width = centre.Width + e.left + e.right;
    float height = centre.Height;
    // The sides stand beside the centre, so the tallest of the three sets the band's height, while
    // their widths add up.
    for (const auto* side : {&left_, &right_}) {
      if (Shown(*side)) height = std::max(height, (*side)->MinSize().Height);
    }
    for (const auto* side : {&top_, &bottom_}) {
      if (Shown(*side)) width = std::max(width, (*side)->MinSize().Width);
    }
    return {width, height + e.top + e.bottom};
  }

 private:
  // Room each edge takes, its padding towards the centre included.
  struct Edges {
    float top = 0, bottom = 0, left = 0, right = 0;
  };
  Edges Measure() const {
    float pad = Padding();
    Edges e;
    if (Shown(top_)) e.top = top_->MinSize().Height + pad;
    if (Shown(bottom_)) e.bottom = bottom_->MinSize().Height + pad;
    if (Shown(left_)) e.left = left_->MinSize().Width + pad;
    if (Shown(right_)) e.right = right_->MinSize().Width + pad;
    return e;
  }
  // Compares addresses; an edge that was not given is null and matches no object.
  bool IsEdge(const SceneObject& o) const {
    return &o == top_.get() || &o == bottom_.get() || &o == left_.get() || &o == right_.get();
  }

  // Edges are measured and placed through these pointers, whether or not they are among the
  // objects passed in.
  std::shared_ptr<SceneObject> top_, bottom_, left_, right_;
};

class CenterLayout : public Layout {
 public:
  void Arrange(Objects objects, Extent size) override {
    for (const auto& o : objects) {
      if (!Shown(o)) continue;
      Extent s = o->MinSize();
      // A child larger than the group gets a negative offset and sticks out equally on both sides.
      Place(*o, {(size.Width - s.Width) / 2, (size.Height - s.Height) / 2}, s);
    }
  }
  // Centred children overlap like stacked ones, so the largest width and height suffice.
  Extent MinSize(Objects objects) const override { return StackLayout().MinSize(objects); }
};

class GridWrapLayout : public Layout {
 public:
  explicit GridWrapLayout(Extent cell) : cell_(cell) {}

  void Arrange(Objects objects, Extent size) override {
    float pad = Padding();
    columns_ = 1;
    if (size.Width > cell_.Width && cell_.Width + pad > 0)
      columns_ = std::max(1, static_cast<int>(std::floor((size.Width + pad) / (cell_.Width + pad))));
    int i = 0;
    for (const auto& o : objects) {
      if (!Shown(o)) continue;
      // The index advances for shown children only, so hidden ones leave no empty cell. With 3
      // columns, index 4 lands in column 1, row 1.
      int col = i % columns_, row = i / columns_;
      Place(*o, {static_cast<float>(col) * (cell_.Width + pad), static_cast<float>(row) * (cell_.Height + pad)},
            cell_);
      ++i;
    }
  }

  // As tall as the rows need at the width of the last arrangement (one column before any).
  Extent MinSize(Objects objects) const override {
    auto shown = std::count_if(objects.begin(), objects.end(), Shown);
    // Rounds up: 7 shown children in 3 columns need 3 rows. An empty grid still asks for one row.
    int rows = std::max(1, static_cast<int>((shown + columns_ - 1) / columns_));
    return {cell_.Width, static_cast<float>(rows) * cell_.Height + static_cast<float>(rows - 1) * Padding()};
  }

 private:
  Extent cell_;
  // Belongs to the last group arranged, so groups sharing one grid layout would affect each
  // other's minimum height. It stays at least 1, as both methods divide by it.
  int columns_ = 1;
};

}  // namespace

std::shared_ptr<Layout> NewStackLayout() { return std::make_shared<StackLayout>(); }
std::shared_ptr<Layout> NewVBoxLayout() { return std::make_shared<BoxLayout>(true); }
std::shared_ptr<Layout> NewHBoxLayout() { return std::make_shared<BoxLayout>(false); }
std::shared_ptr<Layout> NewBorderLayout(std::shared_ptr<SceneObject> top, std::shared_ptr<SceneObject> bottom,
                                        std::shared_ptr<SceneObject> left, std::shared_ptr<SceneObject> right) {
  return std::make_shared<BorderLayout>(std::move(top), std::move(bottom), std::move(left), std::move(right));
}
std::shared_ptr<Layout> NewCenterLayout() { return std::make_shared<CenterLayout>(); }
std::shared_ptr<Layout> NewGridWrapLayout(Extent cellSize) { return std::make_shared<GridWrapLayout>(cellSize); }
std::shared_ptr<Spacer> NewSpacer() { return std::make_shared<Spacer>(); }

}  // namespace sorvel::toolkit
