// The X server's copy of a window, through a connection of the test's own.
#include <cstdlib>

#include "screen_reader.h"
#include "toolkit/glfw_driver.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace sorvel::toolkit {
namespace {

// Reads window pixels back from the X server over a separate connection, so a test can compare
// what was presented with what was rendered. Both readers flush with XSync, look the window up by
// title from the root, then fetch an image from it. Open() must be true before either is called,
// since they use the connection unchecked.
class X11ScreenReader : public ScreenReader {
 public:
  X11ScreenReader() : display_(XOpenDisplay(nullptr)) {}
  ~X11ScreenReader() override {
    if (display_) XCloseDisplay(display_);
  }
  bool Open() const override { return display_ != nullptr; }

  std::optional<Color> Pixel(const std::string& title, int x, int y) override {
    XSync(display_, False);
    ::Window w = Find(DefaultRootWindow(display_), title);
    if (!w) return std::nullopt;
    XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Assumes red, green and blue in the low 24 bits: 0xC81E28 gives 200, 30, 40. Alpha is fixed
    // at 255.
    return Color{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
  }

  int Differences(const std::string& title, const Image& frame) override {
    XSync(display_, False);
    ::Window w = Find(DefaultRootWindow(display_), title);
    // -1 means no comparison took place, which keeps it apart from 0, a perfect match.
    if (!w) return -1;
    XImage* image = XGetImage(display_, w, 0, 0, unsigned(frame.Width()), unsigned(frame.Height()), AllPlanes, ZPixmap);
    if (!image) return -1;
    int differ = 0;
    for (int y = 0; y < frame.Height(); ++y) {
      for (int x = 0; x < frame.Width(); ++x) {
        // The stride is in bytes but the index counts 32-bit pixels: stride 1600, y 2, x 5 gives
        // 805. The mask leaves the top byte out of the comparison.
        const uint32_t want = frame.Data()[size_t(y) * frame.StrideBytes() / 4 + x] & 0xffffff;
        differ += (XGetPixel(image, x, y) & 0xffffff) != want;
      }
    }
    XDestroyImage(image);
    return differ;
  }

 private:
  ::Window Find(::Window parent, const std::string& title) {
    char* name = nullptr;
    // The match is settled before the name is freed.
    bool match = XFetchName(display_, parent, &name) && name && title == name;
    if (name) XFree(name);
    if (match) return parent;
    ::Window root, up, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(display_, parent, &root, &up, &children, &count)) {
      // Depth-first, stopping at the first match; window managers may nest a titled window inside
      // a frame.
      for (unsigned i = 0; i < count && !found; ++i) found = Find(children[i], title);
      if (children) XFree(children);
    }
    return found;
  }

  Display* display_;
};

}  // namespace

std::unique_ptr<ScreenReader> NewScreenReader() { return std::make_unique<X11ScreenReader>(); }

// The X server's shared-memory images, its plain image requests, an OpenGL texture.
std::vector<std::string> PresentPaths() { return {"x11", "x11-noshm", "gl"}; }

std::unique_ptr<Driver> NewDriverPresenting(const std::string& path) {
  // Set only while the driver is constructed, then removed so that later drivers don't inherit the
  // choice.
  setenv("SORVEL_PRESENT", path.c_str(), 1);
  auto driver = NewGlfwDriver();
  unsetenv("SORVEL_PRESENT");
  return driver;
}

}  // namespace sorvel::toolkit
