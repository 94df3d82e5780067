// The grid behind the canvas: where the raster lies for an offset and scale, that a pan only
// moves it while a resize regenerates it, and the pixel rule at device scales 1 and 2.
#include <gtest/gtest.h>

#include "canvas/grid.h"
#include "canvas_window.h"
#include "theme/palette.h"

namespace sorvel::canvas {
namespace {

using testing::CanvasWindow;
using theme::GridBg;
using theme::GridLine;

TEST(GridTest, RasterIsTwoCellsLargerAndSitsAtTheOffsetRemainder) {
  struct Case {
    Point offset;
    float scale;
    Point position;
    toolkit::Extent size;
  };
  const Case cases[] = {
      {{0, 0}, 1, {-30, -30}, {660, 560}},
      {{45, -10}, 1, {-15, -40}, {660, 560}},
      {{-75, 90}, 1, {-45, -30}, {660, 560}},
      {{100, 0}, 2, {-20, -60}, {720, 620}},
      {{0, 0}, 0.01f, {-1, -1}, {602, 502}},  // a cell never falls below one unit
  };
  CanvasWindow w;
  auto& c = *w.canvas;
  for (const auto& k : cases) {
    c.SetOffset(k.offset);
    c.Scale = k.scale;
    c.Refresh();
    EXPECT_EQ(c.Grid->Position(), k.position) << k.offset.X << "," << k.offset.Y << " x" << k.scale;
    EXPECT_EQ(c.Grid->Size(), k.size) << k.offset.X << "," << k.offset.Y << " x" << k.scale;
  }
}

TEST(GridTest, PanMovesTheRasterAndResizeRegeneratesIt) {
  CanvasWindow w;
  auto& c = *w.canvas;
  w.window->Render();
  const int generated = c.Grid->Generations();
  ASSERT_GE(generated, 1);

  for (int step = 0; step < 5; ++step) {
    c.SetOffset(c.GetOffset() + Point{7, 0});
    c.Refresh();
    w.window->Render();
  }
  EXPECT_EQ(c.Grid->Position(), (Point{5 - 30, -30}));
  EXPECT_EQ(c.Grid->Generations(), generated);

  w.window->InjectResize({800, 500});
  w.window->Render();
  EXPECT_EQ(c.Grid->Size(), (toolkit::Extent{860, 560}));
  EXPECT_EQ(c.Grid->Generations(), generated + 1);
}

// Pixels of the whole window, which shows only the grid while the canvas is empty.
TEST(GridTest, DashedLinesOfOneUnitFollowTheOffsetAtDeviceScaleOne) {
  CanvasWindow w;
  w.canvas->SetOffset({45, -10});
  w.canvas->Refresh();
  const toolkit::Image& frame = w.window->Capture();
  // Vertical lines at x = 15, 45, ...; their dashes count from the raster's top at y = -40, so
  // screen rows 2..4 are drawn (raster rows 42..44) and 5..7 are not.
  EXPECT_EQ(frame.At(15, 2), GridLine);
  EXPECT_EQ(frame.At(45, 4), GridLine);
  EXPECT_EQ(frame.At(15, 5), GridBg);
  EXPECT_EQ(frame.At(14, 2), GridBg);
  EXPECT_EQ(frame.At(16, 2), GridBg);
  // Horizontal lines at y = 20, 50, ...; dashes count from the raster's left edge at x = -15.
  EXPECT_EQ(frame.At(0, 20), GridBg);  // raster column 15: the sixth dash period's gap
  EXPECT_EQ(frame.At(3, 20), GridLine);
  EXPECT_EQ(frame.At(3, 21), GridBg);
}

TEST(GridTest, LinesAreThreePixelsWideAtDeviceScaleTwo) {
  CanvasWindow w(2);
  w.canvas->Refresh();
  const toolkit::Image& frame = w.window->Capture();
  ASSERT_EQ(frame.Width(), 1200);
  // The vertical line at screen x = 30 is device column 60; raster rows count from device row -60,
  // so device rows 0..5 are a drawn dash (raster rows 60..65) and 6..11 a gap. Row 3 is clear
  // of the horizontal line at row 0.
  EXPECT_EQ(frame.At(59, 3), GridLine);
  EXPECT_EQ(frame.At(60, 3), GridLine);
  EXPECT_EQ(frame.At(61, 3), GridLine);
  EXPECT_EQ(frame.At(58, 3), GridBg);
  EXPECT_EQ(frame.At(62, 3), GridBg);
  EXPECT_EQ(frame.At(60, 5), GridLine);
  EXPECT_EQ(frame.At(60, 6), GridBg);
}

TEST(GridTest, CellsFollowTheWorldScale) {
  CanvasWindow w;
  w.canvas->Scale = 2;
  w.canvas->Refresh();
  const toolkit::Image& frame = w.window->Capture();
  EXPECT_EQ(frame.At(60, 12), GridLine);
  EXPECT_EQ(frame.At(30, 12), GridBg) << "a line 30 units in does not lie on the world grid at scale 2";
  EXPECT_EQ(frame.At(12, 60), GridLine);
  EXPECT_EQ(frame.At(12, 30), GridBg);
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
