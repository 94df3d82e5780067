#include "toolkit/capsule_raster.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace sorvel::toolkit {
namespace {

// Paper and Grey are opaque, so their stored values are the same with or without premultiplied
// alpha, which Cairo's ARGB32 format uses.
constexpr Color Paper{250, 248, 240, 255};
constexpr Color Grey{130, 130, 140, 255};
constexpr int Size = 64;

Image Blank(int width = Size, int height = Size) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.Set(x, y, Paper);
  return image;
}

void Draw(Image& image, const std::vector<Point>& points, float halfWidth, CapEnds ends,
          PixelRect clip = {0, 0, Size, Size}) {
  // Each entry of ends is the index one past a polyline's last point, so a single polyline needs
  // just the point count. The span refers to this local variable, which outlives the call.
  uint32_t end = static_cast<uint32_t>(points.size());
  DrawPolylines(image, {points, std::span(&end, 1)}, {halfWidth, Grey, ends}, clip);
}

// The same polyline stroked by Cairo as one path with round joins.
Image CairoDrawn(const std::vector<Point>& points, float halfWidth, CapEnds ends) {
  Image image = Blank();
  // Cairo draws straight into the image's memory, so the image must use the same 32-bit pixel
  // layout and must outlive the surface.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(image.Data()), CAIRO_FORMAT_ARGB32, Size, Size, image.StrideBytes());
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, Grey.R / 255.0, Grey.G / 255.0, Grey.B / 255.0);
  // Cairo takes the full width of the line, not half.
  cairo_set_line_width(cr, 2 * halfWidth);
  cairo_set_line_cap(cr, ends == CapEnds::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Without a current point cairo_line_to acts as a move, so the first point starts the path. Two
  // equal points make a path without length, which Cairo draws as a dot when the caps are round.
  for (const Point& p : points) cairo_line_to(cr, p.X, p.Y);
  cairo_stroke(cr);
  // The context holds a reference to the surface, so it goes first. Destroying the surface then
  // drops the last reference and finishes the drawing before the image is read.
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return image;
}

// Projects p onto the line through a and b and clamps the position t to the segment. For p (5, 3),
// a (0, 0) and b (4, 0), t is 20 / 16 = 1.25, clamped to 1, and the distance is that to b, about
// 3.16. When a equals b, t stays 0 and division by zero is avoided.
float DistanceToSegment(Point p, Point a, Point b) {
  float dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2, 0.f, 1.f) : 0.f;
  return std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy);
}

// Starts with the distance to the first point, so a single point works too. The list must not be
// empty.
float DistanceToPolyline(Point p, const std::vector<Point>& points) {
  float best = DistanceToSegment(p, points.front(), points.front());
  for (size_t i = 1; i < points.size(); ++i) best = std::min(best, DistanceToSegment(p, points[i - 1], points[i]));
  return best;
}

int ChannelDifference(Color a, Color b) {
  return std::max({std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B), std::abs(a.A - b.A)});
}

struct MatchCase {
  const char* name;
  std::vector<Point> points;
  float halfWidth;
  CapEnds ends;
  // gtest finds this by name and prints the case's name in failures instead of its raw bytes.
  friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

class MatchesCairo : public testing::TestWithParam<MatchCase> {};

// Far outside the stroke's reach both leave the paper alone, well inside both paint the colour
// exactly, and on the anti-aliased rim they stay within a small tolerance of each other.
TEST_P(MatchesCairo, PixelByPixel) {
  const MatchCase& c = GetParam();
  Image ours = Blank();
  Draw(ours, c.points, c.halfWidth, c.ends);
  Image cairo = CairoDrawn(c.points, c.halfWidth, c.ends);
  int rim = 0;
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      // Pixels are judged by their centre, half a pixel from their corner coordinates.
      Point centre{x + 0.5f, y + 0.5f};
      float d = DistanceToPolyline(centre, c.points);
      // Near a flat end the stroke stops short of the round outline, so nothing counts as inside.
      bool nearFlatEnd = c.ends == CapEnds::Flat && (std::hypot(centre.X - c.points.front().X, centre.Y - c.points.front().Y) < c.halfWidth + 1 ||
                                                     std::hypot(centre.X - c.points.back().X, centre.Y - c.points.back().Y) < c.halfWidth + 1);
      Color mine = ours.At(x, y), theirs = cairo.At(x, y);
      // A pixel's corner is about 0.71 from its centre, so with a margin of 1 no part of the pixel
      // can touch the stroke. The same margin inwards means it is fully covered.
      if (d > c.halfWidth + 1) {
        ASSERT_EQ(mine, Paper) << x << "," << y;
        ASSERT_EQ(theirs, Paper) << x << "," << y;
      } else if (d < c.halfWidth - 1 && !nearFlatEnd) {
        ASSERT_EQ(mine, Grey) << x << "," << y;
        ASSERT_EQ(theirs, Grey) << x << "," << y;
      } else {
        // Paper and Grey differ by at most 120 in a channel, so 40 allows a third of full coverage
        // between the two ways of smoothing edges.
        ASSERT_LE(ChannelDifference(mine, theirs), 40) << x << "," << y;
        rim += mine != Paper;
      }
    }
  }
  // Some pixel of the rim must have been painted, so the tolerance alone cannot let an empty
  // drawing pass.
  EXPECT_GT(rim, 0);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Segments, MatchesCairo,
    testing::Values(MatchCase{"Horizontal", {{10, 20.5f}, {50, 20.5f}}, 2.5f, CapEnds::Round},
                    MatchCase{"HorizontalOnPixelEdges", {{10, 20}, {50, 20}}, 1.25f, CapEnds::Flat},
                    MatchCase{"Vertical", {{30.3f, 8}, {30.3f, 55}}, 1.25f, CapEnds::Round},
                    MatchCase{"Diagonal", {{8, 10}, {52, 47}}, 2.5f, CapEnds::Round},
                    MatchCase{"DiagonalFlat", {{8, 10}, {52, 47}}, 2.5f, CapEnds::Flat},
                    MatchCase{"SubPixelEnds", {{12.3f, 30.7f}, {16.1f, 33.4f}}, 1.25f, CapEnds::Round},
                    MatchCase{"SubPixelEndsFlat", {{12.3f, 30.7f}, {16.1f, 33.4f}}, 1.25f, CapEnds::Flat},
                    MatchCase{"Dot", {{31.2f, 31.7f}, {31.2f, 31.7f}}, 2.5f, CapEnds::Round},
                    MatchCase{"SharpJoint", {{10, 50}, {32, 12.4f}, {54, 50}}, 2.5f, CapEnds::Round},
                    MatchCase{"FlatJoints", {{10, 40}, {20, 20}, {40, 22}, {50, 45}}, 2.5f, CapEnds::Flat},
                    MatchCase{"ShortSteps",
                              {{10, 30}, {13.6f, 31.8f}, {17.2f, 33.1f}, {20.9f, 32.5f}, {24.5f, 30.8f}, {28, 29.1f}},
                              1.25f, CapEnds::Round}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST(CapsuleRaster, FlatOnePointPolylineDrawsNothingAndRoundOneDrawsADot) {
  Image flat = Blank(), round = Blank();
  Draw(flat, {{20, 20}, {20, 20}}, 3, CapEnds::Flat);
  Draw(round, {{20, 20}, {20, 20}}, 3, CapEnds::Round);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) ASSERT_EQ(flat.At(x, y), Paper);
  // The centre of pixel (19, 19) is about 0.7 from the dot's middle, well within the radius of 3,
  // while that of (26, 20) is about 6.5 away.
  EXPECT_EQ(round.At(19, 19), Grey);
  EXPECT_EQ(round.At(26, 20), Paper);
}

// Collinear four-pixel steps: every column of a joint looks like a column in a segment's middle.
TEST(CapsuleRaster, JointsShowNoBeads) {
  for (float halfWidth : {1.25f, 2.5f}) {
    for (CapEnds ends : {CapEnds::Round, CapEnds::Flat}) {
      std::vector<Point> steps;
      // Steps of 4 are exact in float, so the loop does reach 60 and gives 15 points.
      for (float x = 4; x <= 60; x += 4) steps.push_back({x, 30.3f});
      Image image = Blank();
      Draw(image, steps, halfWidth, ends);
      // The rows take in the whole stroke, at most 27.8 to 32.8, with paper on both sides. Joints
      // from 12 to 52 keep clear of the two ends, whose caps would change the columns.
      for (int y = 24; y < 37; ++y) {
        for (int joint = 12; joint < 56; joint += 4) ASSERT_EQ(image.At(joint, y), image.At(joint + 2, y)) << joint << "," << y;
      }
    }
  }
}

// A flat-ended stroke turning a right angle still covers the outside of the corner.
TEST(CapsuleRaster, FlatEndedCornerLeavesNoGap) {
  Image image = Blank();
  // The centre of pixel (31, 31) is about 2.1 from the corner, within the half width of 4, but
  // past the end of both segments. Only a filled joint covers it. Pixel (7, 30) would lie inside a
  // round cap at (10, 30).
  Draw(image, {{10, 30}, {30, 30}, {30, 10}}, 4, CapEnds::Flat);
  EXPECT_EQ(image.At(31, 31), Grey);  // beyond both segments' ends, within the stroke's width
  EXPECT_EQ(image.At(7, 30), Paper);  // the polyline's own end is still cut flat
}

// A translucent polyline crossing itself is one shape: the crossing is no darker than elsewhere.
TEST(CapsuleRaster, TranslucentPolylineIsBlendedOnce) {
  Image image = Blank();
  std::vector<Point> loop{{10, 30}, {50, 30}, {40, 10}, {30, 50}};
  uint32_t end = static_cast<uint32_t>(loop.size());
  // At alpha 128 one layer takes the paper's red from 250 to about 125, and a second would take it
  // to about 62, so blending each segment on its own would show at the crossing.
  DrawPolylines(image, {loop, std::span(&end, 1)}, {3, {0, 0, 200, 128}, CapEnds::Round}, {0, 0, Size, Size});
  EXPECT_EQ(image.At(35, 30), image.At(20, 30));  // (35, 30): where the last segment crosses the first
  EXPECT_NE(image.At(20, 30), Paper);
}

TEST(CapsuleRaster, ClipIsRespectedExactly) {
  std::vector<Point> zigzag{{2, 2}, {60, 20}, {4, 40}, {62, 62}};
  Image whole = Blank();
  Draw(whole, zigzag, 2.5f, CapEnds::Round);
  // An ordinary clip, one reaching past both sides of the image, one with only column 63 inside
  // it, and one of zero width that must draw nothing.
  for (PixelRect clip : {PixelRect{13, 7, 21, 30}, PixelRect{-5, 50, 100, 3}, PixelRect{63, 0, 9, 64}, PixelRect{20, 20, 0, 5}}) {
    Image clipped = Blank();
    Draw(clipped, zigzag, 2.5f, CapEnds::Round, clip);
    for (int y = 0; y < Size; ++y) {
      for (int x = 0; x < Size; ++x) {
        bool inside = x >= clip.X && x < clip.X + clip.Width && y >= clip.Y && y < clip.Y + clip.Height;
        // Comparing with the unclipped drawing shows that the clip cuts pixels off without
        // changing the smoothing of those next to its edge.
        ASSERT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : Paper) << x << "," << y;
      }
    }
  }
}

// Many polylines over a large image: the rows split between threads give the single thread's pixels.
TEST(CapsuleRaster, SharedThreadsDrawTheSamePixels) {
  std::mt19937 rng(3);
  // Starting points reach 20 pixels beyond each side, so some strokes enter from outside or stay
  // there.
  std::uniform_real_distribution<float> x(-20, 660), y(-20, 500), turn(0, 6.2832f);
  std::vector<Point> points;
  std::vector<uint32_t> ends;
  for (int line = 0; line < 300; ++line) {
    Point p{x(rng), y(rng)};
    for (int step = 0; step < 20; ++step) {
      points.push_back(p);
      float t = turn(rng);
      p += Point{4 * std::cos(t), 4 * std::sin(t)};
    }
    // Taken after the inner loop, so it is the index one past this line's last point.
    ends.push_back(static_cast<uint32_t>(points.size()));
  }
  Image one = Blank(640, 480), shared = Blank(640, 480);
  CapsuleStyle style{2.5f, {220, 220, 220, 255}, CapEnds::Flat};
  DrawPolylines(one, {points, ends}, style, {0, 0, 640, 480}, RasterThreads::One);
  DrawPolylines(shared, {points, ends}, style, {0, 0, 640, 480}, RasterThreads::Shared);
  ASSERT_EQ(std::memcmp(one.Data(), shared.Data(), 640 * 480 * 4), 0);
  // Two blank images would also be equal, so this makes sure that something was drawn.
  EXPECT_NE(std::memcmp(one.Data(), Blank(640, 480).Data(), 640 * 480 * 4), 0);
}

// Crossing random walks of every length (dots and repeated points among them): drawn with several
// styles in one call they give the pixels of one call per style, in order, so a later style covers
// an earlier one everywhere, and an earlier style never covers a later one.
struct RandomWalks {
  std::vector<Point> points;
  std::vector<uint32_t> ends;
};

RandomWalks CrossingWalks() {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> x(-10, 330), y(-10, 250), turn(-1.2f, 1.2f), step(0, 6);
  RandomWalks walks;
  for (int line = 0; line < 120; ++line) {
    Point p{x(rng), y(rng)};
    float heading = turn(rng) * 3;
    for (int n = 1 + line % 25; n > 0; --n) {
      walks.points.push_back(p);
      if (n % 7 == 3) walks.points.push_back(p);
      heading += turn(rng);
      p += Point{step(rng) * std::cos(heading), step(rng) * std::sin(heading)};
    }
    walks.ends.push_back(static_cast<uint32_t>(walks.points.size()));
  }
  return walks;
}

TEST(CapsuleRaster, SeveralStylesInOneCallDrawAsOneCallEach) {
  const auto [points, ends] = CrossingWalks();
  const CapsuleStyle glow{2.5f, {220, 220, 220, 255}, CapEnds::Flat}, line{1.25f, Grey, CapEnds::Round},
      haze{4.5f, {0, 40, 200, 90}, CapEnds::Round}, hairline{0.4f, {200, 30, 0, 160}, CapEnds::Flat};
  const std::vector<std::vector<CapsuleStyle>> styleSets{
      {glow, line}, {line, glow}, {haze, glow, hairline}, {hairline, haze}, {haze}};
  for (const auto& styles : styleSets) {
    for (RasterThreads threads : {RasterThreads::One, RasterThreads::Shared}) {
      for (PixelRect clip : {PixelRect{0, 0, 320, 240}, PixelRect{37, 21, 250, 150}}) {
        Image separate = Blank(320, 240), together = Blank(320, 240);
        for (const CapsuleStyle& style : styles) DrawPolylines(separate, {points, ends}, style, clip, threads);
        DrawPolylines(PixelTarget{together.Data(), 320, 240, 320}, {points, ends}, styles, clip, threads);
        ASSERT_EQ(std::memcmp(separate.Data(), together.Data(), 320 * 240 * 4), 0)
            << styles.size() << " styles, clip x " << clip.X;
      }
    }
  }
}

// A target holding only a band of rows of a larger image gets those rows' pixels of the whole.
TEST(CapsuleRaster, ABandOfAnImageGetsTheWholeImagesRows) {
  const auto [points, ends] = CrossingWalks();
  const std::vector<CapsuleStyle> styles{{2.5f, {220, 220, 220, 255}, CapEnds::Flat}, {1.25f, Grey, CapEnds::Round}};
  const PixelRect everything{0, 0, 320, 240};
  Image whole = Blank(320, 240);
  DrawPolylines(PixelTarget{whole.Data(), 320, 240, 320}, {points, ends}, styles, everything);
  for (int top : {0, 37, 96, 200}) {
    const int rows = std::min(64, 240 - top);
    Image band = Blank(320, rows);
    DrawPolylines(PixelTarget{band.Data(), 320, rows, 320, 0, top}, {points, ends}, styles, everything);
    EXPECT_EQ(std::memcmp(band.Data(), whole.Data() + size_t(top) * 320, size_t(rows) * 320 * 4), 0) << top;
  }
}

// Each walk in a look of its own (a look may leave a pass out, and a look past the table draws
// nothing): the pixels are those of drawing pass by pass, walk by walk, each with its look's style.
TEST(CapsuleRaster, LooksDrawEachPolylineInItsOwnStyles) {
  const auto [points, ends] = CrossingWalks();
  const CapsuleStyle none{0, toolkit::Transparent, CapEnds::Round};
  const std::vector<CapsuleStyle> table{
      {2.5f, {220, 220, 220, 255}, CapEnds::Flat}, none, {1.25f, Grey, CapEnds::Round},
      none, {6, {250, 220, 0, 90}, CapEnds::Round}, none,
      {5, {220, 220, 220, 255}, CapEnds::Flat}, none, {2.5f, {200, 30, 0, 255}, CapEnds::Round}};
  constexpr size_t Passes = 3, Looks = 3;
  std::vector<uint16_t> looks;
  for (size_t i = 0; i < ends.size(); ++i) looks.push_back(uint16_t(i % 7 == 6 ? Looks : i % Looks));
  for (RasterThreads threads : {RasterThreads::One, RasterThreads::Shared}) {
    for (PixelRect clip : {PixelRect{0, 0, 320, 240}, PixelRect{37, 21, 250, 150}}) {
      Image separate = Blank(320, 240), together = Blank(320, 240);
      for (size_t pass = 0; pass < Passes; ++pass) {
        uint32_t from = 0;
        for (size_t i = 0; i < ends.size(); ++i) {
          const uint32_t end = ends[i] - from;
          if (looks[i] < Looks)
            DrawPolylines(separate, {std::span(points).subspan(from, end), std::span(&end, 1)},
                          table[looks[i] * Passes + pass], clip, threads);
          from = ends[i];
        }
      }
      DrawPolylines(PixelTarget{together.Data(), 320, 240, 320}, {points, ends, looks}, StyleTable{table, Passes}, clip,
                    threads);
      ASSERT_EQ(std::memcmp(separate.Data(), together.Data(), 320 * 240 * 4), 0) << "clip x " << clip.X;
    }
  }
}

TEST(CapsuleRaster, PolylinesWithUnusableCoordinatesAreSkipped) {
  constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
  std::vector<Point> points{{10, 10}, {NaN, 20}, {10, 40}, {5e7f, 40}, {20, 50}, {50, 50}};
  // Splits the points into three pairs: one with a NaN, one with a coordinate of 50 million, and
  // one that is usable.
  std::vector<uint32_t> ends{2, 4, 6};
  Image image = Blank();
  DrawPolylines(image, {points, ends}, {2, Grey, CapEnds::Round}, {0, 0, Size, Size});
  EXPECT_EQ(image.At(10, 12), Paper);
  // This pixel lies on the line towards the far point, so clipping that segment to the image
  // instead of skipping the polyline would paint it.
  EXPECT_EQ(image.At(12, 40), Paper);
  // The polyline after the two skipped ones is still drawn, so skipping must keep the ends in step
  // with the points.
  EXPECT_EQ(image.At(35, 50), Grey);
}

}  // namespace
}  // namespace sorvel::toolkit
