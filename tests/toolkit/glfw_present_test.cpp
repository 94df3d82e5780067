// Frames reach the screen on each way of presenting the system has (on X11 the X server's
// shared-memory images, its plain image requests and an OpenGL texture; on Windows GDI): the
// first frame, a frame with only part of it damaged, and the first frame after the window grew,
// pixel for pixel; and pans, which the X server's paths and GDI put as a shift of the window's own
// pixels and a few areas, leave the screen as a fresh frame. Reads the window back from the
// windowing system, so it needs a display (the test runner provides Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "screen_reader.h"
#include "toolkit/app.h"
#include "toolkit/object_group.h"
#include "toolkit/scene_object.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {
namespace {

constexpr Color Red{200, 30, 30, 255}, Blue{20, 40, 210, 255}, Green{30, 180, 60, 255};

// A field of one colour with a 10 × 10 square of another at (10, 10).
class Field : public SceneObject {
 public:
  Color field = Red;
  Color square = Blue;
  void SetSquare(Color c) {
    square = c;
    InvalidateArea({10, 10, 10, 10});
  }
  void Paint(cairo_t* cr) const override {
    auto fill = [cr](Color c, double x, double y, double w, double h) {
      cairo_set_source_rgb(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0);
      cairo_rectangle(cr, x, y, w, h);
      cairo_fill(cr);
    };
    fill(field, 0, 0, Size().Width, Size().Height);
    fill(square, 10, 10, 10, 10);
  }
};

// A sheet wider and taller than the window whose every pixel tells where it is: a pan that lands
// its pixels in the wrong place shows.
class Sheet : public SceneObject {
 public:
  void Paint(cairo_t* cr) const override {
    for (int y = 0; y < Size().Height; y += 8) {
      for (int x = 0; x < Size().Width; x += 8) {
        cairo_set_source_rgb(cr, (x % 256) / 255.0, (y % 256) / 255.0, ((x + y) / 8 % 7) / 6.0);
        cairo_rectangle(cr, x, y, 8, 8);
        cairo_fill(cr);
      }
    }
  }
};

// A translucent shape over the sheet, as the frame and the toolbar lie over the canvas.
class Veil : public SceneObject {
 public:
  void Paint(cairo_t* cr) const override {
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.4, 0.6);
    cairo_rectangle(cr, 0, 0, Size().Width, Size().Height);
    cairo_fill(cr);
  }
};

struct Step {
  std::string what;
  std::function<void()> action;
};

class GlfwPresentTest : public testing::TestWithParam<std::string> {
 protected:
  // One connection for every case: an X server that resets once its last client leaves would
  // refuse the next case's while it does.
  static void SetUpTestSuite() { screen = NewScreenReader(); }
  static void TearDownTestSuite() { screen.reset(); }
  static std::unique_ptr<ScreenReader> screen;

  // An app presenting the way under test and an unpadded window of it titled after `name`.
  struct Opened {
    std::unique_ptr<App> app;
    std::shared_ptr<Window> window;
    std::string title;
  };
  static Opened Open(const std::string& name, Extent size) {
    auto driver = NewDriverPresenting(GetParam());
    if (!driver) return {};
    // Other programs' windows may share the display.
    Opened o{std::make_unique<App>("test.present", std::move(driver)), nullptr,
             name + "-" + GetParam() + "-" + std::to_string(std::random_device()())};
    o.window = o.app->NewWindow(o.title, size);
    o.window->SetPadded(false);
    return o;
  }
};
std::unique_ptr<ScreenReader> GlfwPresentTest::screen;

TEST_P(GlfwPresentTest, FramesArriveWholeDamagedAndAfterAResize) {
  auto [app, window, title] = Open("present", {160, 100});
  ASSERT_TRUE(app) << "needs a display";
  ASSERT_TRUE(screen->Open());
  auto field = std::make_shared<Field>();
  window->SetContent(field);

  auto expect = [&](const char* what, int x, int y, Color c) {
    std::optional<Color> p = screen->Pixel(title, x, y);
    ASSERT_TRUE(p) << what << ": window not found";
    EXPECT_EQ(*p, c) << what << " at (" << x << ", " << y << ") on " << GetParam();
  };
  // Each step runs a little after the frame before it is on the screen, as a GL swap may still be
  // on its way to the server.
  std::vector<Step> steps = {
      {"first frame",
       [&] {
         expect("first frame", 5, 5, Red);
         expect("first frame", 15, 15, Blue);
         expect("first frame", 155, 95, Red);
         field->SetSquare(Green);
       }},
      {"damaged square",
       [&] {
         expect("damaged square", 15, 15, Green);
         expect("damaged square", 25, 25, Red);
         window->Resize({320, 200});
       }},
      {"grown window",
       [&] {
         // Stretched, the square would reach past (20, 20).
         expect("grown window", 22, 22, Red);
         expect("grown window", 19, 19, Green);
         expect("grown window", 315, 195, Red);
         window->Close();
       }},
  };
  size_t next = 0;
  std::shared_ptr<Timer> pending;
  std::function<void()> afterPresent = [&] {
    pending = app->After(std::chrono::milliseconds(150), [&] {
      steps[next++].action();
      if (next < steps.size()) window->RunAfterNextPresent(afterPresent);
    });
  };
  window->RunAfterNextPresent(afterPresent);
  auto giveUp = app->After(std::chrono::seconds(10), [&] { window->Close(); });
  window->ShowAndRun();
  EXPECT_EQ(next, steps.size()) << "stopped before: " << (next < steps.size() ? steps[next].what : "");
}

TEST_P(GlfwPresentTest, PannedFramesMatchFreshOnes) {
  auto [app, window, title] = Open("pan", {200, 150});
  ASSERT_TRUE(app) << "needs a display";
  ASSERT_TRUE(screen->Open());
  auto sheet = std::make_shared<Sheet>();
  sheet->Resize({1200, 450});
  sheet->Move({-500, -150});
  auto veil = std::make_shared<Veil>();
  veil->Resize({40, 30});
  veil->Move({20, 100});
  auto canvas = std::make_shared<ObjectGroup>(nullptr, std::vector<std::shared_ptr<SceneObject>>{sheet});
  canvas->SetCached(true);
  canvas->SetOpaque(true);
  canvas->Resize({200, 150});
  window->SetContent(std::make_shared<ObjectGroup>(nullptr, std::vector<std::shared_ptr<SceneObject>>{canvas, veil}));

  // Pans in every direction, one while the veil moves and one while it goes; then the screen must
  // hold what a frame painted from scratch holds.
  const std::vector<std::pair<Point, std::function<void()>>> pans = {
      {{7, 0}, {}},  {{0, -5}, {}}, {{-13, 9}, {}}, {{3, 3}, [&] { veil->Move({60, 20}); }},
      {{-9, -4}, [&] { veil->Hide(); }}, {{250, 0}, {}},
  };
  size_t next = 0;
  std::shared_ptr<Timer> pending;
  std::function<void()> afterPresent = [&] {
    pending = app->After(std::chrono::milliseconds(100), [&] {
      if (next > 0) {
        const int differ = screen->Differences(title, window->Capture());
        EXPECT_EQ(differ, 0) << "after pan " << next << " on " << GetParam();
      }
      if (next == pans.size()) return window->Close();
      const auto& [by, also] = pans[next++];
      sheet->Move(sheet->Position() + by);
      if (also) also();
      window->RunAfterNextPresent(afterPresent);
    });
  };
  window->RunAfterNextPresent(afterPresent);
  auto giveUp = app->After(std::chrono::seconds(10), [&] { window->Close(); });
  window->ShowAndRun();
  EXPECT_EQ(next, pans.size());
}

INSTANTIATE_TEST_SUITE_P(Paths, GlfwPresentTest, testing::ValuesIn(PresentPaths()), [](const auto& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

}  // namespace
}  // namespace sorvel::toolkit
