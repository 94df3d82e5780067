// Frames reach a Windows window through GDI pixel for pixel: the first frame whole, then only the
// damaged areas (pixels outside them stay as the window had them), and a pan, which moves the
// window's own pixels and puts only the uncovered strip, leaves the window as a fresh frame would.
// Reads the window back through its device context, so it needs a desktop (Wine on Xvfb will do).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <vector>

#include "toolkit/gdi_presenter.h"

namespace sorvel::toolkit {
namespace {

constexpr int Width = 160, Height = 100;

// A picture of the sheet's world at an offset: every pixel tells where in the world it is, so a
// pan that lands pixels in the wrong place shows.
Image World(int offsetX, int offsetY, uint32_t tint = 0) {
  Image image(Width, Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const int wx = x + offsetX, wy = y + offsetY;
      const uint32_t rgb = (uint32_t(wx * 3 & 0xff) << 16) | (uint32_t(wy * 5 & 0xff) << 8) | uint32_t((wx + wy) & 0xff);
      image.Data()[y * Width + x] = 0xff000000u | (rgb ^ tint);
    }
  return image;
}

class GdiPresenterTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SorvelGdiPresenterTest";
    RegisterClassW(&windowClass);
    RECT outer{0, 0, Width, Height};
    AdjustWindowRect(&outer, WS_POPUP, FALSE);
    window_ = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"gdi presenter test", WS_POPUP | WS_VISIBLE,
                              0, 0, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    Pump();
    presenter_ = NewGdiPresenter(window_);
  }

  void TearDown() override {
    presenter_.reset();
    if (window_) DestroyWindow(window_);
  }

  // The window's pixels, row by row, as 0xRRGGBB.
  std::vector<uint32_t> Shown() {
    Pump();
    HDC windowDc = GetDC(window_);
    HDC memory = CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(info.bmiHeader), Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, Width, Height, windowDc, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + Width * Height);
    for (uint32_t& p : pixels) p &= 0xffffff;
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window_, windowDc);
    return pixels;
  }

  static int Differences(const std::vector<uint32_t>& shown, const Image& frame) {
    int differ = 0;
    for (int i = 0; i < Width * Height; ++i) differ += shown[i] != (frame.Data()[i] & 0xffffff);
    return differ;
  }

  static void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  HWND window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
};

TEST_F(GdiPresenterTest, PutsTheFirstFrameWholeThenOnlyTheDamagedAreas) {
  const Image first = World(0, 0);
  presenter_->Present(first, {}, {});
  EXPECT_EQ(Differences(Shown(), first), 0) << "a new frame size puts the whole frame";

  const Image tinted = World(0, 0, 0x3c);
  const Rect damaged[] = {{10.5f, 20.25f, 30, 15}, {150, 90, 40, 40}};
  presenter_->Present(tinted, {}, damaged);
  const std::vector<uint32_t> shown = Shown();
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const bool inside = (x >= 10 && x < 41 && y >= 20 && y < 36) || (x >= 150 && y >= 90);
      const Image& want = inside ? tinted : first;
      ASSERT_EQ(shown[y * Width + x], want.Data()[y * Width + x] & 0xffffff) << "at (" << x << ", " << y << ")";
    }
}

TEST_F(GdiPresenterTest, APanMovesTheWindowsPixelsAndPutsOnlyTheUncoveredStrips) {
  presenter_->Present(World(0, 0), {}, {});
  ASSERT_TRUE(presenter_->ShiftsPixels());
  // The sheet moves 7 right and 4 down on the screen, below a 10-pixel bar that stays put: the
  // uncovered strips are the left and top edges of the moved area.
  const Image moved = World(-7, -4);
  Image expected = moved;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < Width; ++x) expected.Data()[y * Width + x] = World(0, 0).Data()[y * Width + x];
  const PixelShift shift{{0, 10, float(Width), float(Height - 10)}, 7, 4};
  const Rect strips[] = {{0, 10, 7, float(Height - 10)}, {0, 10, float(Width), 4}};
  const std::vector<Rect> lost = presenter_->Present(moved, shift, strips);
  EXPECT_TRUE(lost.empty()) << "nothing covers the window";
  EXPECT_EQ(Differences(Shown(), expected), 0);
}

}  // namespace
}  // namespace sorvel::toolkit
