// Frames reach the screen on each way of presenting (the X server's shared-memory images, its
// plain image requests, an OpenGL texture): the first frame, a frame with only part of it damaged,
// and the first frame after the window grew, pixel for pixel. Reads the window back from the X
// server, so it needs a display (the test runner provides Xvfb).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "toolkit/app.h"
#include "toolkit/glfw_driver.h"
#include "toolkit/scene_object.h"
#include "toolkit/window.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// The window's pixels as the X server holds them, through a connection of the test's own.
class ScreenReader {
 public:
  ScreenReader() : display_(XOpenDisplay(nullptr)) {}
  ~ScreenReader() {
    if (display_) XCloseDisplay(display_);
  }
  bool Open() const { return display_ != nullptr; }

  std::optional<Color> Pixel(const std::string& title, int x, int y) {
    XSync(display_, False);
    ::Window w = Find(DefaultRootWindow(display_), title);
    if (!w) return std::nullopt;
    XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return Color{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
  }

 private:
  ::Window Find(::Window parent, const std::string& title) {
    char* name = nullptr;
    bool match = XFetchName(display_, parent, &name) && name && title == name;
    if (name) XFree(name);
    if (match) return parent;
    ::Window root, up, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(display_, parent, &root, &up, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) found = Find(children[i], title);
      if (children) XFree(children);
    }
    return found;
  }

  Display* display_;
};

struct Step {
  std::string what;
  std::function<void()> action;
};

class GlfwPresentTest : public testing::TestWithParam<const char*> {
 protected:
  // One connection for every case: an X server that resets once its last client leaves would
  // refuse the next case's while it does.
  static void SetUpTestSuite() { screen = new ScreenReader; }
  static void TearDownTestSuite() {
    delete screen;
    screen = nullptr;
  }
  static ScreenReader* screen;
};
ScreenReader* GlfwPresentTest::screen = nullptr;

TEST_P(GlfwPresentTest, FramesArriveWholeDamagedAndAfterAResize) {
  setenv("SORVEL_PRESENT", GetParam(), 1);
  auto driver = NewGlfwDriver();
  unsetenv("SORVEL_PRESENT");
  ASSERT_TRUE(driver) << "needs an X display";
  ASSERT_TRUE(screen->Open());
  App app("test.present", std::move(driver));
  const std::string title = std::string("present-") + GetParam() + "-" + std::to_string(getpid());
  auto window = app.NewWindow(title, {160, 100});
  window->SetPadded(false);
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
    pending = app.After(std::chrono::milliseconds(150), [&] {
      steps[next++].action();
      if (next < steps.size()) window->RunAfterNextPresent(afterPresent);
    });
  };
  window->RunAfterNextPresent(afterPresent);
  auto giveUp = app.After(std::chrono::seconds(10), [&] { window->Close(); });
  window->ShowAndRun();
  EXPECT_EQ(next, steps.size()) << "stopped before: " << (next < steps.size() ? steps[next].what : "");
}

INSTANTIATE_TEST_SUITE_P(Paths, GlfwPresentTest, testing::Values("x11", "x11-noshm", "gl"),
                         [](const auto& info) { return std::string(info.param) == "x11-noshm" ? "x11_noshm" : info.param; });

}  // namespace
}  // namespace sorvel::toolkit
