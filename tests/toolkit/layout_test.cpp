// Arrangement and minimum sizes: each standard layout as a table of cases (hidden children take no
// room and are left alone), the vertical scroll container, widgets' lazily made views, the window's
// content padding, and a group's minimum-size change reaching the container around it.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/layout.h"
#include "toolkit/object_group.h"
#include "toolkit/widgets.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not search the unnamed
// namespace below. Moved in there, these would be passed over and a failed comparison would lose
// its readable coordinates.
void PrintTo(const Rect& r, std::ostream* os) { *os << "(" << r.X << ", " << r.Y << ", " << r.Width << " x " << r.Height << ")"; }
void PrintTo(const Extent& e, std::ostream* os) { *os << e.Width << " x " << e.Height; }

namespace {

// An object with a fixed minimum size.
class Box : public SceneObject {
 public:
  explicit Box(Extent min) : min_(min) {}
  Extent MinSize() const override { return min_; }
  void SetMin(Extent min) { min_ = min; }

 private:
  Extent min_;
};

// Joins position and size in one value, so a single comparison catches both a misplaced and a
// missized object.
Rect Bounds(const SceneObject& o) { return {o.Position().X, o.Position().Y, o.Size().Width, o.Size().Height}; }

struct Child {
  Extent min;
  bool visible = true;
  // When set, the test builds a spacer from NewSpacer and ignores min.
  bool spacer = false;
};

using Objs = std::vector<std::shared_ptr<SceneObject>>;

struct LayoutCase {
  const char* name;
  // Gets the case's own objects because a border layout is told by pointer which child sits on
  // which edge; the other makers ignore them.
  std::function<std::shared_ptr<Layout>(const Objs&)> make;
  std::vector<Child> children;
  Extent size;
  std::vector<Rect> want;  // per child; hidden children keep their starting (1, 1, 1 x 1)
  // The group's minimum once it has been arranged at size. Hidden children count for nothing here
  // either.
  Extent wantMin;
};

// Padding is the default theme's 4.
const LayoutCase kLayoutCases[] = {
    {"stack", [](const Objs&) { return NewStackLayout(); },
     {{{10, 20}}, {{30, 5}}, {{500, 500}, false}},
     {100, 50},
     {{0, 0, 100, 50}, {0, 0, 100, 50}, {1, 1, 1, 1}},
     {30, 20}},
    {"vbox", [](const Objs&) { return NewVBoxLayout(); },
     {{{10, 20}}, {{99, 99}, false}, {{30, 5}}},
     {100, 50},
     {{0, 0, 100, 20}, {1, 1, 1, 1}, {0, 24, 100, 5}},
     {30, 29}},
    {"vbox with spacer", [](const Objs&) { return NewVBoxLayout(); },
     {{{10, 20}}, {{}, true, true}, {{10, 10}}},
     {50, 100},
     {{0, 0, 50, 20}, {0, 24, 50, 62}, {0, 90, 50, 10}},
     {10, 34}},
    {"hbox", [](const Objs&) { return NewHBoxLayout(); },
     {{{10, 20}}, {{30, 5}}, {{99, 99}, false}},
     {100, 50},
     {{0, 0, 10, 50}, {14, 0, 30, 50}, {1, 1, 1, 1}},
     {44, 20}},
    {"hbox with two spacers", [](const Objs&) { return NewHBoxLayout(); },
     {{{}, true, true}, {{10, 5}}, {{}, true, true}, {{20, 5}}},
     {100, 30},
     {{0, 0, 29, 30}, {33, 0, 10, 30}, {47, 0, 29, 30}, {80, 0, 20, 30}},
     {34, 5}},
    {"border", [](const Objs& o) { return NewBorderLayout(o[0], o[1], o[2], o[3]); },
     {{{10, 20}}, {{10, 10}}, {{30, 5}}, {{15, 5}}, {{40, 40}}},
     {200, 150},
     {{0, 0, 200, 20}, {0, 140, 200, 10}, {0, 24, 30, 112}, {185, 24, 15, 112}, {34, 24, 147, 112}},
     {93, 78}},
    {"border, hidden left and no bottom", [](const Objs& o) { return NewBorderLayout(o[0], nullptr, o[1], nullptr); },
     {{{120, 20}}, {{30, 5}, false}, {{40, 40}}},
     {200, 150},
     {{0, 0, 200, 20}, {1, 1, 1, 1}, {0, 24, 200, 126}},
     {120, 64}},
    {"center", [](const Objs&) { return NewCenterLayout(); },
     {{{10, 20}}, {{30, 6}}},
     {100, 50},
     {{45, 15, 10, 20}, {35, 22, 30, 6}},
     {30, 20}},
    {"grid wrap", [](const Objs&) { return NewGridWrapLayout({30, 20}); },
     {{{}}, {{}}, {{}, false}, {{}}, {{}}, {{}}},
     {100, 10},
     {{0, 0, 30, 20}, {34, 0, 30, 20}, {1, 1, 1, 1}, {68, 0, 30, 20}, {0, 24, 30, 20}, {34, 24, 30, 20}},
     {30, 44}},
};

TEST(LayoutTest, StandardLayoutsArrangeAndMeasure) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    Objs objects;
    for (const Child& child : c.children) {
      // The cast gives both branches a common type: a pointer to Box converts to the base pointer,
      // but not to a spacer's own type.
      std::shared_ptr<SceneObject> o = child.spacer ? std::static_pointer_cast<SceneObject>(NewSpacer())
                                                   : std::make_shared<Box>(child.min);
      // No visible child is expected to end at these bounds, so a hidden child that the layout
      // touched, or a visible one it missed, shows up.
      o->Move({1, 1});
      o->Resize({1, 1});
      if (!child.visible) o->Hide();
      objects.push_back(o);
    }
    // The layout and the group must be given the same objects. The border layout knows its edges
    // by identity, and the child it was not told about becomes the centre.
    auto layout = c.make(objects);
    auto group = std::make_shared<ObjectGroup>(layout, objects);
    group->Resize(c.size);  // arranges
    // In "hbox with two spacers", 100 less the fixed 10 and 20 and three gaps of 4 leaves 58, so
    // each spacer gets 29. In "border", the centre is 200 - 30 - 15 - 8 = 147 wide.
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(Bounds(*objects[i]), c.want[i]) << "child " << i;
    // Read after the resize, since the wrapped grid's 44 is the height of two rows, which follow
    // from the width of 100: three cells and two gaps take 98. Spacers add neither size nor gap to
    // a minimum: "vbox with spacer" needs 20 + 4 + 10 = 34, though arranging it uses two gaps.
    EXPECT_EQ(group->MinSize(), c.wantMin);
  }
}

TEST(LayoutTest, EmptyGroupsHaveNoMinimum) {
  // A box layout has one gap fewer than it has children, so a plain sum over no children would
  // come out at -4 instead of 0.
  for (auto layout : {NewStackLayout(), NewVBoxLayout(), NewHBoxLayout(), NewCenterLayout()})
    EXPECT_EQ(ObjectGroup(layout).MinSize(), (Extent{0, 0}));
  EXPECT_EQ(ObjectGroup().MinSize(), (Extent{0, 0}));
}

// A widget whose view counts what the toolkit asks of it.
class CountingWidget : public Widget {
 public:
  // Holds a plain reference to its widget, so it must not outlive it. Its minimum is a constant
  // unrelated to the objects, which proves that the widget's answer came from the view.
  struct View : WidgetView {
    explicit View(CountingWidget& w) : owner(w) {}
    std::vector<std::shared_ptr<SceneObject>> Objects() const override { return owner.objects; }
    void Layout(Extent size) override { owner.layouts.push_back(size); }
    Extent MinSize() const override { return {12, 34}; }
    void Refresh() override { ++owner.refreshes; }
    CountingWidget& owner;
  };

  int views = 0, refreshes = 0;
  std::vector<Extent> layouts;
  std::vector<std::shared_ptr<SceneObject>> objects{std::make_shared<Box>(Extent{})};

 protected:
  std::unique_ptr<WidgetView> CreateView() override {
    ++views;
    return std::make_unique<View>(*this);
  }
};

TEST(LayoutTest, WidgetViewIsMadeOnceOnFirstNeedAndLaidOutOnlyOnSizeChanges) {
  CountingWidget w;
  w.Resize({50, 60});
  EXPECT_EQ(w.views, 0);  // nothing needed it yet

  // Asking for the minimum is the first need: it makes the view and also lays it out, which the
  // earlier Resize could not do.
  EXPECT_EQ(w.MinSize(), (Extent{12, 34}));
  EXPECT_EQ(w.views, 1);
  ASSERT_EQ(w.layouts.size(), 1u);
  EXPECT_EQ(w.layouts[0], (Extent{50, 60}));  // laid out at the size it already had
  ASSERT_EQ(w.Children().size(), 1u);
  EXPECT_EQ(w.Children()[0]->Parent(), &w);

  // An unchanged size must not reach the view's Layout again.
  w.Resize({50, 60});
  EXPECT_EQ(w.layouts.size(), 1u);
  w.Resize({70, 60});
  ASSERT_EQ(w.layouts.size(), 2u);
  EXPECT_EQ(w.layouts[1], (Extent{70, 60}));

  // Refresh asks the view and takes its object list again.
  auto old = w.objects[0];
  w.objects = {std::make_shared<Box>(Extent{}), std::make_shared<Box>(Extent{})};
  w.Refresh();
  EXPECT_EQ(w.refreshes, 1);
  ASSERT_EQ(w.Children().size(), 2u);
  for (const auto& o : w.Children()) EXPECT_EQ(o->Parent(), &w);
  // The test's own handle keeps the replaced object alive, so its cleared parent can be checked.
  EXPECT_EQ(old->Parent(), nullptr);
  EXPECT_EQ(w.views, 1);
}

// The app is declared first and so destroyed last, after the window and the objects made from it.
// With padding off, the viewport is exactly the window's 100 x 50.
class ScrollTest : public ::testing::Test {
 protected:
  App app{"test.scroll", std::make_unique<HeadlessDriver>()};
  std::shared_ptr<Window> window = app.NewWindow("scroll");
  std::shared_ptr<ObjectGroup> rows = std::make_shared<ObjectGroup>(NewVBoxLayout());
  std::shared_ptr<VScroll> scroll = std::make_shared<VScroll>(rows);

  void SetUp() override {
    window->SetPadded(false);
    window->Resize({100, 50});
    window->SetContent(scroll);
    window->Show();
  }
  void AddRows(int n) {
    for (int i = 0; i < n; ++i) rows->Add(std::make_shared<Box>(Extent{60, 20}));
    // One refresh after the whole batch makes the container measure the rows again.
    rows->Refresh();
  }
};

TEST_F(ScrollTest, ContentTakesFullWidthAndAtLeastTheViewportHeight) {
  // The width comes from the content, here empty, while the height stays 32 however many rows
  // there are, as the content can scroll.
  EXPECT_EQ(scroll->MinSize(), (Extent{0, 32}));
  EXPECT_EQ(Bounds(*rows), (Rect{0, 0, 100, 50}));

  // Rows added after the first layout: the group's new minimum reaches the container.
  AddRows(4);  // 4 × 20 + 3 × 4
  EXPECT_EQ(Bounds(*rows), (Rect{0, 0, 100, 92}));
  EXPECT_EQ(scroll->MinSize(), (Extent{60, 32}));
}

TEST_F(ScrollTest, OffsetIsClampedAndFollowsTheWheel) {
  AddRows(4);  // content 92 high in a 50-high view: offsets 0..42
  const std::pair<float, float> cases[] = {{10, 10}, {-5, 0}, {100, 42}, {42, 42}};
  for (auto [to, want] : cases) {
    scroll->ScrollTo(to);
    EXPECT_EQ(scroll->Offset(), want) << to;
    // Scrolling moves the content itself the opposite way: offset 10 puts the rows at y = -10.
    EXPECT_EQ(rows->Position().Y, -want);
  }

  scroll->ScrollTo(30);
  window->InjectScroll({50, 25}, 0, 0.5f);  // half a wheel step up
  EXPECT_EQ(scroll->Offset(), 30 - 0.5f * Window::WheelStep);
  // Ten steps down overshoot the end and stop at 92 - 50 = 42.
  window->InjectScroll({50, 25}, 0, -10);
  EXPECT_EQ(scroll->Offset(), 42);

  // Content that shrinks pulls the offset back.
  rows->RemoveAll();
  // Two rows are 20 + 4 + 20 = 44 high, less than the viewport's 50, so 0 is the only offset left.
  AddRows(2);
  EXPECT_EQ(scroll->Offset(), 0);
  EXPECT_EQ(rows->Position().Y, 0);
}

TEST_F(ScrollTest, ChildrenAreHitOnlyInsideTheViewport) {
  // Records each tap in its own coordinates, so the test can check the scroll translation as well
  // as the hit.
  struct Target : Box, Tappable {
    Target() : Box({60, 20}) {}
    void Tapped(const PointEvent& e) override { at.push_back(e.Position); }
    std::vector<Point> at;
  };
  auto target = std::make_shared<Target>();  // at y 24..44 of the content
  auto tall = std::make_shared<ObjectGroup>(NewVBoxLayout(), Objs{std::make_shared<Box>(Extent{60, 20}), target});
  auto inner = std::make_shared<VScroll>(tall);
  inner->Resize({100, 30});
  // A group without a layout leaves the scroll container at the 30 it was given; as the window's
  // direct content it would be stretched to 50 and the clipped area would vanish.
  auto column = std::make_shared<ObjectGroup>(nullptr, Objs{inner});
  window->SetContent(column);

  Tap(*window, {10, 10});
  EXPECT_TRUE(target->at.empty());
  Tap(*window, {10, 35});  // where the target lies, but outside the 30-high viewport
  EXPECT_TRUE(target->at.empty());
  inner->ScrollTo(14);     // the most it scrolls: target now at y 10..30 of the viewport
  // The content is 44 high in a view of 30, so it has moved up by 14 and the target starts at 24 -
  // 14 = 10. A tap at y = 20 therefore lands at 10 inside it.
  Tap(*window, {10, 20});
  ASSERT_EQ(target->at.size(), 1u);
  EXPECT_EQ(target->at[0], (Point{10, 10}));
}

TEST(WindowLayoutTest, ContentIsInsetByThePaddingOnlyWhenPadded) {
  App app{"test.window", std::make_unique<HeadlessDriver>()};
  auto window = app.NewWindow("padding");
  auto content = std::make_shared<Box>(Extent{10, 10});
  window->SetContent(content);
  window->Resize({200, 100});
  // Windows start out padded, by 4 on each side: 200 - 8 = 192 and 100 - 8 = 92.
  EXPECT_EQ(Bounds(*content), (Rect{4, 4, 192, 92}));
  // Switching the padding arranges the content at once, with no resize needed.
  window->SetPadded(false);
  EXPECT_EQ(Bounds(*content), (Rect{0, 0, 200, 100}));
  window->InjectResize({300, 120});
  EXPECT_EQ(Bounds(*content), (Rect{0, 0, 300, 120}));
  EXPECT_EQ(content->GetWindow(), window.get());

  // A window without a size fits its content.
  auto fitted = app.NewWindow("fitted");
  fitted->SetContent(std::make_shared<Box>(Extent{50, 30}));
  fitted->Show();
  // The content's 50 x 30 plus the padding on both sides. The size is read after Show, with no
  // Resize before it.
  EXPECT_EQ(fitted->Size(), (Extent{58, 38}));
}

}  // namespace
}  // namespace sorvel::toolkit
