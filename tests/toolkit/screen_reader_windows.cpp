// A window's pixels as Windows holds them, copied out of its device context.
#include <windows.h>

#include <vector>

#include "screen_reader.h"
#include "toolkit/glfw_driver.h"

namespace sorvel::toolkit {
namespace {

// Both queries go through Read, which finds the window by title, copies a rectangle of its client
// area into a bitmap in memory and returns the pixels; an empty result becomes no colour or -1.
class WindowsScreenReader : public ScreenReader {
 public:
  bool Open() const override { return true; }

  std::optional<Color> Pixel(const std::string& title, int x, int y) override {
    const auto pixels = Read(title, x, y, 1, 1);
    if (pixels.empty()) return std::nullopt;
    const uint32_t p = pixels[0];
    // The top byte carries no alpha, so 255 is filled in: 0x00C80000 gives {200, 0, 0, 255}.
    return Color{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
  }

  int Differences(const std::string& title, const Image& frame) override {
    const auto pixels = Read(title, 0, 0, frame.Width(), frame.Height());
    if (pixels.empty()) return -1;
    int differ = 0;
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x)
        differ += (pixels[size_t(y) * frame.Width() + x] & 0xffffff) !=
                  (frame.Data()[size_t(y) * frame.StrideBytes() / 4 + x] & 0xffffff);
    return differ;
  }

 private:
  // The area's pixels top row first, as 0x00RRGGBB; empty without the window. Titles here are
  // ASCII, so the ANSI call finds them.
  static std::vector<uint32_t> Read(const std::string& title, int x, int y, int width, int height) {
    HWND window = FindWindowA(nullptr, title.c_str());
    if (!window) return {};
    HDC windowDc = GetDC(window);
    HDC memory = CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    // The negative height puts the top row first; 32-bit rows need no padding.
    info.bmiHeader = {sizeof(info.bmiHeader), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const bool copied = BitBlt(memory, 0, 0, width, height, windowDc, x, y, SRCCOPY);
    // GDI may batch calls, so the copy must be finished before the bits are read directly.
    GdiFlush();
    std::vector<uint32_t> pixels;
    // Copied out here because deleting the bitmap frees the bits.
    if (copied) pixels.assign(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + width * height);
    // A bitmap can't be deleted while selected into a device context.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
    return pixels;
  }
};

}  // namespace

std::unique_ptr<ScreenReader> NewScreenReader() { return std::make_unique<WindowsScreenReader>(); }

// GDI is the one way.
std::vector<std::string> PresentPaths() { return {"gdi"}; }

std::unique_ptr<Driver> NewDriverPresenting(const std::string&) { return NewGlfwDriver(); }

}  // namespace sorvel::toolkit
