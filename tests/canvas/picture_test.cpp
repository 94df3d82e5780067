// Pictures on the live canvas: the first frame shows a placeholder rather than waiting for the
// decode, the image follows and matches the day painter's picture pixel for pixel; a picture is
// selected, moved, resized with its aspect kept and erased like a card, each as one undoable step;
// the day shown and the days kept aside decode into one cache, under one memory bound.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "canvas/day_painter.h"
#include "canvas/picture_images.h"
#include "canvas_window.h"
#include "model/history.h"
#include "sheet/picture/style.h"
#include "storage/picture_files.h"
#include "theme/theme.h"
#include "tools/tool_type.h"

#include "scoped_env.h"
#include "temp_folder.h"

namespace sorvel::canvas {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr toolkit::Color Red{200, 30, 40, 255};

class CanvasPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = keep(Red);
    otherFile_ = keep({Red.R, Red.G, Red.B, 254});
  }
  // A kept 16 × 8 image in red, its first pixel in `corner`.
  std::string keep(toolkit::Color corner) {
    toolkit::Image image(16, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 16; ++x) image.Set(x, y, Red);
    }
    image.Set(0, 0, corner);
    EXPECT_TRUE(image.SavePng((root_ / "red.png").string()));
    std::ifstream in(root_ / "red.png", std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return storage::KeepPictureFile(bytes, "png").value();
  }
  // Frames until the pixel shows `color`, the decoding thread given up to 10 s.
  static bool shows(testing::CanvasWindow& w, toolkit::Point at, toolkit::Color color) {
    auto& driver = static_cast<toolkit::HeadlessDriver&>(w.app.GetDriver());
    for (int tries = 0; tries < 1000; ++tries) {
      driver.Flush();
      if (w.window->Capture().At(int(at.X), int(at.Y)) == color) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // The configuration folder, the pictures' home, is a folder of the test's own.
  test_support::TempFolder folder_{"sorvel-canvas-pictures-"};
  test_support::ScopedEnv config_{test_support::VariableOf(system::UserFolder::Configuration), folder_.Path().string()};
  const fs::path root_ = folder_.Path();
  std::string file_;
  std::string otherFile_;
};

TEST_F(CanvasPictures, TheFirstFrameShowsAPlaceholderAndTheImageFollows) {
  testing::CanvasWindow w;
  model::Day& day = w.canvas->Day();
  day.AddPicture({"picture_1", file_, {30, 30, 160, 80}, {}});
  day.AddPicture({"picture_2", "gone.png", {300, 30, 160, 80}, {}});
  const toolkit::Image& first = w.window->Capture();
  EXPECT_EQ(first.At(40, 40), sheet::picture::PlaceholderFill) << "the first frame never waits for a decode";
  ASSERT_TRUE(shows(w, {110, 70}, Red));
  EXPECT_EQ(w.window->Capture().At(310, 40), sheet::picture::PlaceholderFill) << "a missing file keeps its placeholder";

  // The same pixels as the day painter draws from the kept file, as exports do.
  const toolkit::Image& live = w.window->Capture();
  toolkit::Image painted(live.Width(), live.Height());
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(painted.Data()),
                                                                 CAIRO_FORMAT_ARGB32, painted.Width(), painted.Height(),
                                                                 painted.StrideBytes());
  cairo_t* cr = cairo_create(surface);
  std::vector<model::Picture> pictures;
  for (const auto& [key, item] : day.Items()) pictures.push_back(std::get<model::Picture>(item));
  PaintDay(cr, {{}, {}, pictures}, day.View(), {}, {600, 500}, toolkit::CurrentTheme());
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  int differing = 0;
  for (int y = 0; y < live.Height(); ++y) {
    for (int x = 0; x < live.Width(); ++x) differing += live.At(x, y) != painted.At(x, y);
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(CanvasPictures, APictureIsSelectedMovedResizedAndErasedAsOneStepEach) {
  testing::CanvasWindow w;
  model::Day& day = w.canvas->Day();
  model::History history([] { return model::History::TimePoint{}; });
  day.AddListener([&](const model::Change& change) { history.Record(day, change); });
  const model::ItemKey key = day.AddPicture({"picture_1", file_, {30, 30, 160, 80}, {}});
  w.window->Capture();

  toolkit::Tap(*w.window, {100, 60});
  EXPECT_EQ(w.canvas->Selection(), model::ItemKeys{key});

  toolkit::Drag(*w.window, {100, 60}, {160, 120});
  EXPECT_EQ(day.FindPicture(key)->Area, (geometry::Rect{90, 90, 160, 80})) << "moved, its corner on the grid";

  // The handle at the bottom-right corner.
  toolkit::Drag(*w.window, {245, 165}, {405, 165});
  const geometry::Rect resized = day.FindPicture(key)->Area;
  EXPECT_EQ(resized.X, 90);
  EXPECT_EQ(resized.Y, 90);
  EXPECT_FLOAT_EQ(resized.Width / resized.Height, 2) << "the aspect is kept";
  EXPECT_NEAR(resized.Width, 320, 1);

  w.canvas->SetTool(tools::ToolErase);
  toolkit::Tap(*w.window, {150, 120});
  EXPECT_EQ(day.PictureCount(), 0u);

  ASSERT_TRUE(history.Undo(day));
  EXPECT_EQ(day.FindPicture(key)->Area, resized);
  ASSERT_TRUE(history.Undo(day));
  EXPECT_EQ(day.FindPicture(key)->Area, (geometry::Rect{90, 90, 160, 80}));
  ASSERT_TRUE(history.Undo(day));
  EXPECT_EQ(day.FindPicture(key)->Area, (geometry::Rect{30, 30, 160, 80}));
}

TEST_F(CanvasPictures, TheDaysShownAndKeptAsideDecodeIntoOneCache) {
  testing::CanvasWindow w;
  w.canvas->Day().AddPicture({"picture_1", file_, {30, 30, 160, 80}, {}});
  ASSERT_TRUE(shows(w, {110, 70}, Red));
  auto other = std::make_shared<model::Day>();
  other->AddPicture({"picture_1", otherFile_, {30, 30, 160, 80}, {}});
  w.canvas->ShowDay(other);
  ASSERT_TRUE(shows(w, {110, 70}, Red));
  // Each image is held at its own 16 × 8 pixels.
  EXPECT_EQ(PictureImages::Shared()->Images().HeldBytes(), size_t(2 * 16 * 8 * 4));
}

}  // namespace
}  // namespace sorvel::canvas
