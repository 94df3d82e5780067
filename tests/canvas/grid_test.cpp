// The grid behind the canvas: its tiles, that a pan only moves it, and the pixel rule at device
// scales 1 and 2.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "canvas/grid.h"
#include "canvas_window.h"
#include "theme/palette.h"
#include "toolkit/layout.h"
#include "toolkit/object_group.h"

namespace sorvel::canvas {
namespace {

using testing::CanvasWindow;
using theme::GridBg;
using theme::GridLine;

// A run of grid-line pixels along one row or column.
struct LineRun {
  int first, length;
  bool operator==(const LineRun&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LineRun& r) { return os << "{" << r.first << "," << r.length << "}"; }

// Runs of grid-line pixels over [from, to) of row y (or of column y when `column`).
std::vector<LineRun> LineRuns(const toolkit::Image& frame, int y, int from, int to, bool column = false) {
  std::vector<LineRun> runs;
  for (int i = from; i < to; ++i) {
    if ((column ? frame.At(y, i) : frame.At(i, y)) != GridLine) continue;
    if (!runs.empty() && runs.back().first + runs.back().length == i) {
      ++runs.back().length;
    } else {
      runs.push_back({i, 1});
    }
  }
  return runs;
}

// What the frame of an empty canvas at offset 0 shows, in device pixels: lines `spacing` apart
// through the origin, `width` wide, dashes and gaps of `dash`.
struct Picture {
  int spacing, width, dash;
};

void ExpectPicture(const toolkit::Image& frame, Picture p) {
  const int s = p.spacing, d = p.dash, from = s / 2, to = s / 2 + 4 * s;
  std::vector<LineRun> lines;
  for (int k = 1; k <= 4; ++k) lines.push_back({k * s - (p.width - 1) / 2, p.width});
  EXPECT_EQ(LineRuns(frame, d / 2, from, to), lines) << "vertical lines along a row inside a dash";
  EXPECT_EQ(LineRuns(frame, d / 2, from, to, true), lines) << "horizontal lines along a column inside a dash";
  // Along the vertical line at x = spacing, between two horizontal lines: dashes count from the
  // world origin, a whole number of spacings above, so every even dash is drawn.
  std::vector<LineRun> dashes;
  for (int j = 2; j < 10; j += 2) dashes.push_back({j * d, d});
  EXPECT_EQ(LineRuns(frame, s, d, s - d, true), dashes) << "dashes along a vertical line";
}

// The grid lines across the image, as runs of pixels from its top (or left, for `columns`): a row
// on a horizontal line is about half lit by its dashes, other rows far less. Lines cut by the
// image's edge are left out.
std::vector<LineRun> Lines(const toolkit::Image& image, bool columns = false) {
  const int along = columns ? image.Height() : image.Width(), across = columns ? image.Width() : image.Height();
  std::vector<LineRun> lines;
  int first = -1;
  for (int i = 0; i <= across; ++i) {
    int lit = 0;
    for (int j = 0; i < across && j < along; ++j) lit += (columns ? image.At(i, j) : image.At(j, i)) == GridLine;
    const bool heavy = lit > 0.42 * along;
    if (heavy && first < 0) first = i;
    if (!heavy && first >= 0) {
      if (first > 0 && i < across) lines.push_back({first, i - first});
      first = -1;
    }
  }
  return lines;
}

// Lines `width` pixels wide centred on `first`, `first` + `spacing`, ... that fit in [1, end - 1).
std::vector<LineRun> LinesEvery(double first, double spacing, int width, int end) {
  std::vector<LineRun> lines;
  for (double c = first; c - width / 2 < end - 1; c += spacing) {
    const int start = int(std::lround(c)) - (width - 1) / 2;
    if (start > 0 && start + width < end) lines.push_back({start, width});
  }
  return lines;
}

// The canvas as the program hosts it: in a stack group, so a window's refresh on a device scale
// change reaches the group, which re-lays the canvas out only when its size changes.
void HostInGroup(CanvasWindow& w) {
  w.window->SetContent(std::make_shared<toolkit::ObjectGroup>(
      toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{w.canvas}));
}

// A tile repeats the pattern seamlessly: a whole number of line spacings, however the spacing
// falls on the pixels.
TEST(GridTest, TilesHoldAWholeNumberOfSpacings) {
  struct Case {
    double pitch;
    int side;
  };
  const Case cases[] = {{30, 270}, {60, 300}, {8, 256}, {23.1, 462}, {12.5, 275}, {0.75 * 30 * 1.5, 270}};
  for (const auto& k : cases) EXPECT_EQ(TileSide(k.pitch, 256), k.side) << k.pitch;
  // No whole number of spacings near a whole pixel count: a tile far wider than a window.
  EXPECT_GE(TileSide(10 + std::sqrt(2.0) / 10, 256), 4096);
}

// Across the tiles' seams the window shows exactly the pattern computed pixel by pixel from the
// world origin, with spacings that are and are not whole pixels.
TEST(GridTest, TheSheetShowsNoSeams) {
  struct Case {
    float scale;
    float deviceScale;
  };
  for (const Case k : {Case{1, 1}, Case{1, 2}, Case{0.77f, 1}, Case{0.5f, 1.5f}}) {
    SCOPED_TRACE(::testing::Message() << "scale " << k.scale << " at device scale " << k.deviceScale);
    CanvasWindow w(k.deviceScale);
    w.canvas->SetView({{0, 0}, k.scale});
    const toolkit::Image& frame = w.window->Capture();
    toolkit::Image expected(frame.Width(), frame.Height());
    FillGrid(expected, k.deviceScale, CellUnits(GridSize, k.scale), GridLine, GridBg);
    int wrong = 0;
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x) wrong += frame.At(x, y) != expected.At(x, y);
    EXPECT_EQ(wrong, 0);
  }
}

// A pan or a resize draws with the tile it has; a new canvas scale makes a new one.
TEST(GridTest, OnlyAScaleChangeMakesANewTile) {
  CanvasWindow w;
  auto& c = *w.canvas;
  w.window->Render();
  const int generated = c.Grid().Generations();
  ASSERT_GE(generated, 1);

  for (int step = 0; step < 5; ++step) {
    c.SetView({c.View().Offset + Point{7, 0}, c.View().Scale});
    w.window->Render();
  }
  EXPECT_EQ(c.Grid().Position(), (Point{35, 0}));
  w.window->InjectResize({800, 500});
  w.window->Render();
  EXPECT_EQ(c.Grid().Generations(), generated);

  c.SetView({c.View().Offset, 2});
  w.window->Render();
  EXPECT_EQ(c.Grid().Generations(), generated + 1);
}

// Pixels of the whole window, which shows only the grid while the canvas is empty.
TEST(GridTest, DashedLinesOfOneUnitFollowTheOffsetAtDeviceScaleOne) {
  CanvasWindow w;
  w.canvas->SetView({{45, -10}, 1});
  const toolkit::Image& frame = w.window->Capture();
  // Vertical lines at x = 15, 45, ...; their dashes count from the world origin at y = -10, so
  // screen rows 2..4 are drawn (rows 12..14 of the pattern) and 5..7 are not.
  EXPECT_EQ(frame.At(15, 2), GridLine);
  EXPECT_EQ(frame.At(45, 4), GridLine);
  EXPECT_EQ(frame.At(15, 5), GridBg);
  EXPECT_EQ(frame.At(14, 2), GridBg);
  EXPECT_EQ(frame.At(16, 2), GridBg);
  // Horizontal lines at y = 20, 50, ...; dashes count from the world origin at x = 45.
  EXPECT_EQ(frame.At(0, 20), GridBg);  // 15 pixels before a line: the sixth dash period's gap
  EXPECT_EQ(frame.At(3, 20), GridLine);
  EXPECT_EQ(frame.At(3, 21), GridBg);
}

TEST(GridTest, LinesAreThreePixelsWideAtDeviceScaleTwo) {
  CanvasWindow w(2);
  w.canvas->Refresh();
  const toolkit::Image& frame = w.window->Capture();
  ASSERT_EQ(frame.Width(), 1200);
  // The vertical line at screen x = 30 is device column 60; dashes count from the origin at device
  // row 0, so device rows 0..5 are a drawn dash and 6..11 a gap. Row 3 is clear
  // of the horizontal line at row 0.
  EXPECT_EQ(frame.At(59, 3), GridLine);
  EXPECT_EQ(frame.At(60, 3), GridLine);
  EXPECT_EQ(frame.At(61, 3), GridLine);
  EXPECT_EQ(frame.At(58, 3), GridBg);
  EXPECT_EQ(frame.At(62, 3), GridBg);
  EXPECT_EQ(frame.At(60, 5), GridLine);
  EXPECT_EQ(frame.At(60, 6), GridBg);
}

// The tile is made at the device scale of the frame it is drawn into, whichever way the
// window came to it: opened on a HiDPI screen (the scale arrives when the window is shown, after
// the first layout), or moved between screens while open.
TEST(GridTest, TileFollowsTheDeviceScaleOfTheFrame) {
  const Picture atOne{30, 1, 3}, atTwo{60, 3, 6};
  struct Case {
    float openedAt;
    std::vector<float> scales;  // injected in turn, each followed by a frame
    std::vector<Picture> pictures;
  };
  const Case cases[] = {
      {1, {2}, {atTwo}},
      {2, {1, 2}, {atOne, atTwo}},
      {1, {2, 1, 2}, {atTwo, atOne, atTwo}},
  };
  for (const auto& k : cases) {
    CanvasWindow w(k.openedAt);
    HostInGroup(w);
    w.window->Render();
    for (size_t i = 0; i < k.scales.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "opened at " << k.openedAt << ", step " << i << " to " << k.scales[i]);
      w.window->InjectScale(k.scales[i]);
      ExpectPicture(w.window->Render(), k.pictures[i]);
      ExpectPicture(w.window->Capture(), k.pictures[i]);
    }
  }
}

TEST(GridTest, CellsFollowTheWorldScale) {
  CanvasWindow w;
  w.canvas->SetView({{0, 0}, 2});
  const toolkit::Image& frame = w.window->Capture();
  EXPECT_EQ(frame.At(60, 12), GridLine);
  EXPECT_EQ(frame.At(30, 12), GridBg) << "a line 30 units in does not lie on the world grid at scale 2";
  EXPECT_EQ(frame.At(12, 60), GridLine);
  EXPECT_EQ(frame.At(12, 30), GridBg);
}

// Lines that would lie closer than eight device pixels are thinned to every second (fourth, ...)
// line, so a zoomed-out sheet never turns solid; lines keep their width.
TEST(GridTest, DenseGridsDrawEveryPowerOfTwoLine) {
  struct Case {
    float scale;
    double deviceScale;
    double spacing;  // device pixels between drawn lines
    int width;       // device pixels a line covers
  };
  const Case cases[] = {
      {1, 1, 30, 1},      {1, 2, 60, 3},      {0.5f, 1, 15, 1},   {0.25f, 1, 15, 1}, {0.25f, 2, 15, 3},
      {0.2f, 1, 12, 1},   {0.1f, 1, 12, 1},   {0.1f, 2, 12, 3},   {0.1f, 1.5, 9, 3}, {0.05f, 1, 12, 1},
      {0.05f, 2, 12, 3},  {0.01f, 1, 8, 1},   {0.01f, 2, 8, 3},   {0.001f, 2, 8, 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << k.scale << " at device scale " << k.deviceScale);
    toolkit::Image image(100, 100);
    FillGrid(image, k.deviceScale, CellUnits(GridSize, k.scale), GridLine, GridBg);
    const std::vector<LineRun> expected = LinesEvery(0, k.spacing, k.width, 100);
    EXPECT_EQ(Lines(image), expected);
    EXPECT_EQ(Lines(image, true), expected);
  }
}

// Dashes are a tenth of the drawn spacing, not of the cell: along a 10-pixel grid of 5-unit
// cells drawn every second line, dashes and gaps of one pixel alternate.
TEST(GridTest, DashesFollowTheDrawnSpacing) {
  for (double deviceScale : {1.0, 2.0}) {
    toolkit::Image image(40, 40);
    FillGrid(image, deviceScale, 5 / deviceScale, GridLine, GridBg);
    for (int x = 0; x < 40; ++x) {
      if (x % 10 < 2 || x % 10 > 8) continue;  // on a vertical line
      EXPECT_EQ(image.At(x, 0), x % 2 == 0 ? GridLine : GridBg) << x << " at device scale " << deviceScale;
    }
  }
}

// On the canvas, thinned lines stay on world multiples of the drawn spacing through any offset,
// and a pan still only moves the pattern.
TEST(GridTest, DenseGridStaysOnTheWorldGridWhilePanning) {
  struct Case {
    float deviceScale;
    int firstLine;  // device column of the first vertical line at offset x = 42
    int spacing;    // device pixels
    int width;
  };
  // Scale 0.1: 3-unit cells; drawn every 12 units (world 120) at device scale 1, every 6 (world
  // 60) at device scale 2.
  for (const Case k : {Case{1, 6, 12, 1}, Case{2, 0, 12, 3}}) {
    SCOPED_TRACE(::testing::Message() << "device scale " << k.deviceScale);
    CanvasWindow w(k.deviceScale);
    auto& c = *w.canvas;
    c.SetView({{42, 0}, 0.1f});
    w.window->Render();
    const int generated = c.Grid().Generations();
    const int cellPixels = int(3 * k.deviceScale);
    for (int step = 0; step < 6; ++step) {
      const toolkit::Image& frame = w.window->Render();
      const int first = (k.firstLine + step * cellPixels) % k.spacing;
      EXPECT_EQ(Lines(frame, true), LinesEvery(first, k.spacing, k.width, frame.Width()))
          << "after " << step << " one-cell pans";
      c.SetView({c.View().Offset + Point{3, 0}, c.View().Scale});
    }
    EXPECT_EQ(c.Grid().Generations(), generated);
  }
}

TEST(GridTest, UnsetDeviceScaleDrawsAsScaleOne) {
  toolkit::Image unset(90, 90), one(90, 90);
  FillGrid(unset, 0, 30, GridLine, GridBg);
  FillGrid(one, 1, 30, GridLine, GridBg);
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 90; ++x) ASSERT_EQ(unset.At(x, y), one.At(x, y)) << x << "," << y;
  }
  EXPECT_EQ(one.At(0, 0), GridLine);
  EXPECT_EQ(one.At(30, 3), GridBg);
  EXPECT_EQ(one.At(30, 6), GridLine);
  EXPECT_EQ(one.At(1, 1), GridBg);
}

}  // namespace
}  // namespace sorvel::canvas
