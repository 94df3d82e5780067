// A picture is painted from the day file's records without loading the day, so it must group a
// stroke's segments as a loaded day does: wherever they lie in the file, each stroke in the order
// it first appears, a segment without a stroke identifier a stroke of its own.
#include "app/export_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "toolkit/image_decode.h"

namespace sorvel::app {
namespace {

toolkit::Image picture(const std::vector<storage::StrokeData>& strokes) {
  storage::WorkspaceState state;
  state.Scale = 1;
  state.Cards.push_back({"card_1", "[] milk", 10, 10, 120, 60, 0, {}});
  state.Strokes = strokes;
  char* bytes = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&bytes, &size);
  EXPECT_TRUE(WritePngPicture(state, {.Scale = 2}, stream));
  std::fclose(stream);
  auto decoded = toolkit::DecodePng({"picture.png", std::vector<uint8_t>(bytes, bytes + size)});
  std::free(bytes);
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
