// A picture is painted from the day file's records without loading the day, so it must group a
// stroke's segments as a loaded day does: wherever they lie in the file, each stroke in the order
// it first appears, a segment without a stroke identifier a stroke of its own.
#include "app/export_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "stream_bytes.h"
#include "toolkit/image_decode.h"

namespace sorvel::app {
namespace {

toolkit::Image picture(const std::vector<storage::StrokeData>& strokes) {
  storage::WorkspaceState state;
  state.Scale = 1;
  state.Cards.push_back({"card_1", "[] milk", 10, 10, 120, 60, 0, {}});
  state.Strokes = strokes;
  const auto written = test_support::StreamBytes([&](FILE* stream) { return WritePngPicture(state, {.Scale = 2}, stream); });
  EXPECT_TRUE(written.Result);
  auto decoded = toolkit::DecodePng({"picture.png", written.Bytes});
  return decoded ? *decoded : toolkit::Image();
}

int differingPixels(const toolkit::Image& a, const toolkit::Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int count = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) count += a.At(x, y) != b.At(x, y);
  return count;
}

TEST(ExportPicture, StrokesAreGroupedAsALoadedDayHoldsThem) {
  // Stroke 1 bends, and a bend drawn as one line differs from two lines meeting there; its second
  // segment comes after stroke 2 in the file. The lone segment (no identifier) lies over the card.
  const storage::StrokeData bendStart{20, 100, 60, 100, 0, 2.5f, 1};
  const storage::StrokeData bendEnd{60, 100, 60, 160, 0, 2.5f, 1};
  const storage::StrokeData across{20, 130, 120, 130, 0, 2.5f, 2};
  const storage::StrokeData lone{15, 40, 125, 40, 0, 2.5f, 0};

  const toolkit::Image apart = picture({bendStart, across, lone, bendEnd});
  const toolkit::Image together = picture({bendStart, bendEnd, across, lone});
  ASSERT_GT(apart.Width(), 0);
  EXPECT_EQ(differingPixels(apart, together), 0);
  // The case can fail: the bend's segments as two strokes.
  storage::StrokeData bendEndAlone = bendEnd;
  bendEndAlone.StrokeID = 3;
  EXPECT_GT(differingPixels(picture({bendStart, bendEndAlone, across, lone}), together), 0);
}

// A click's dot (one segment with both ends at one point) is a disc in the picture, at either
// scale: the same seen from every side and across its diagonal, its ink's box free at the corners.
TEST(ExportPicture, ADotIsRound) {
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    storage::WorkspaceState state;
    state.Scale = 1;
    state.Strokes = {{45, 45, 45, 45, 0, 2.5f, 1}};
    const auto written =
        test_support::StreamBytes([&](FILE* stream) { return WritePngPicture(state, {.Scale = scale, .Grid = false}, stream); });
    ASSERT_TRUE(written.Result);
    const auto decoded = toolkit::DecodePng({"picture.png", written.Bytes});
    ASSERT_TRUE(decoded);
    const toolkit::Image& image = *decoded;
    // The picture starts a cell before the dot, so the dot's centre is the corner of four pixels.
    const int c = static_cast<int>(30 * scale);
    const auto sheet = image.At(0, 0);
    int left = c, right = c - 1;
    for (int y = c - 8; y < c + 8; ++y) {
      for (int x = c - 8; x < c + 8; ++x) {
        EXPECT_EQ(image.At(x, y), image.At(2 * c - 1 - x, y)) << x << ", " << y;
        EXPECT_EQ(image.At(x, y), image.At(x, 2 * c - 1 - y)) << x << ", " << y;
        EXPECT_EQ(image.At(x, y), image.At(y, x)) << x << ", " << y;
        if (image.At(x, y) != sheet) left = std::min(left, x), right = std::max(right, x);
      }
    }
    ASSERT_GE(right - left + 1, static_cast<int>(2.5f * scale)) << "the dot is as wide as a line";
    EXPECT_NE(image.At(c, c), sheet);
    EXPECT_EQ(image.At(left, left), sheet) << "a square's corner";
  }
}

// The content's box widened to whole units, one grid cell more each way; its far edges come from
// the rightmost and lowest items themselves, not from a width added to the left edge, which a
// rounding can push past a whole unit (250 here).
TEST(ExportPicture, BoundsAreTheContentInWholeUnitsAndACellMore) {
  struct Case {
    const char* name;
    std::vector<model::Card> cards;
    std::vector<model::Stroke> strokes;
    geometry::Rect want;
  };
  const Case cases[] = {
      {"empty", {}, {}, {-30, -30, 60, 60}},
      {"a card", {{"card_1", "", {10, 20, 120, 60.5f}, 0, {}}}, {}, {-20, -10, 180, 121}},
      {"a card and a stroke left of it",
       {{"card_1", "", {100, 0, 150, 90}, 0, {}}},
       {{1, {{{-6.01f, 10}, {20, 40}}}}},
       {-37, -30, 317, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PictureBounds({c.cards, c.strokes}), c.want);
  }
}

}  // namespace
}  // namespace sorvel::app
