// The card's two layouts: the inset around the rows and the tight row stack, hidden children
// taking no room.
#include <gtest/gtest.h>

#include "cards/layouts.h"

namespace sorvel::cards {
namespace {

using toolkit::Extent;
using toolkit::Point;
using toolkit::SceneObject;

// A scene object with a fixed minimum size, so that each expected number below follows from the
// sizes a test passes in.
class Box : public SceneObject {
 public:
  explicit Box(Extent min) : min_(min) {}
  Extent MinSize() const override { return min_; }

 private:
  Extent min_;
};

std::vector<std::shared_ptr<SceneObject>> boxes(std::initializer_list<Extent> mins) {
  std::vector<std::shared_ptr<SceneObject>> out;
  for (Extent m : mins) out.push_back(std::make_shared<Box>(m));
  return out;
}

TEST(PaddedLayoutTest, InsetsVisibleChildrenAndLeavesHiddenOnesAlone) {
  // The box to be hidden is the largest, so counting it by mistake would change the minimum size.
  auto objs = boxes({{50, 20}, {80, 10}, {300, 300}});
  objs[2]->Move({5, 5});
  objs[2]->Resize({7, 7});
  objs[2]->Hide();
  paddedLayout layout(16);

  layout.Arrange(objs, {200, 120});
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(objs[i]->Position(), (Point{16, 16}));
    // The inset comes off both sides: 200 - 2 * 16 = 168 and 120 - 2 * 16 = 88. Both visible
    // children get this same area, one over the other.
    EXPECT_EQ(objs[i]->Size(), (Extent{168, 88}));
  }
  EXPECT_EQ(objs[2]->Position(), (Point{5, 5}));
  EXPECT_EQ(objs[2]->Size(), (Extent{7, 7}));

  // Each axis takes its own maximum: the width comes from the second box, the height from the
  // first.
  EXPECT_EQ(layout.MinSize(objs), (Extent{80 + 32, 20 + 32}));
  EXPECT_EQ(layout.MinSize({}), (Extent{32, 32}));
}

TEST(CompactVBoxLayoutTest, StacksAtMinimumHeightWithFixedSpacing) {
  auto objs = boxes({{40, 10}, {90, 500}, {60, 30}});
  objs[1]->Hide();
  compactVBoxLayout layout(2);

  layout.Arrange(objs, {120, 400});
  EXPECT_EQ(objs[0]->Position(), (Point{0, 0}));
  EXPECT_EQ(objs[0]->Size(), (Extent{120, 10}));
  // 10 for the first box plus a single gap of 2: the hidden box adds neither its height nor a
  // second gap.
  EXPECT_EQ(objs[2]->Position(), (Point{0, 12}));
  EXPECT_EQ(objs[2]->Size(), (Extent{120, 30}));
  EXPECT_EQ(objs[1]->Size(), (Extent{}));

  EXPECT_EQ(layout.MinSize(objs), (Extent{60, 10 + 2 + 30}));
  // Without children there is no gap to count.
  EXPECT_EQ(layout.MinSize({}), (Extent{0, 0}));
}

}  // namespace
}  // namespace sorvel::cards
