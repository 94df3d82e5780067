#include "toolkit/gdi_presenter.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

namespace sorvel::toolkit {
namespace {

class GdiPresenter : public Presenter {
 public:
  // GLFW's window class has a DC of its own per window, so the one asked for here stays valid.
  explicit GdiPresenter(HWND window) : window_(window), dc_(GetDC(window)) {}

  ~GdiPresenter() override { ReleaseDC(window_, dc_); }

  std::vector<Rect> Present(const Image& frame, const PixelShift& shift, std::span<const Rect> damaged) override {
    const bool resized = frame.Width() != width_ || frame.Height() != height_;
    width_ = frame.Width(), height_ = frame.Height();
    std::vector<Rect> lost;
    if (!resized && shift.Moves()) lost = ScrollWithin(shift, damaged);
    const Rect whole{0, 0, float(width_), float(height_)};
    for (const Rect& r : resized ? std::span<const Rect>(&whole, 1) : damaged) {
      const PixelSpan s = ClampToImage(r, width_, height_);
      if (!s.Empty()) Put(frame, s);
    }
    GdiFlush();
    return lost;
  }

  bool ShiftsPixels() const override { return true; }

  // A shift leaves the frame up to date only where it was painted.
  bool Repaint() override { return false; }

 private:
  // The rows of the span as a top-down DIB of their own over the frame's pixels: with no rows
  // outside the source, the DIB's row order cannot pick the wrong ones.
  void Put(const Image& frame, PixelSpan s) {
    const int w = s.x1 - s.x0, h = s.y1 - s.y0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = frame.StrideBytes() / 4;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;  // Cairo's ARGB32 is the DIB's BGRX byte for byte
    info.bmiHeader.biCompression = BI_RGB;
    const auto* rows = reinterpret_cast<const BYTE*>(frame.Data()) + size_t(s.y0) * frame.StrideBytes();
    SetDIBitsToDevice(dc_, s.x0, s.y0, DWORD(w), DWORD(h), s.x0, 0, 0, UINT(h), rows, &info, DIB_RGB_COLORS);
  }

  // Moves the window's pixels in the shifted area; returns what could not be moved (parts of the
  // window another covered) beyond the `damaged` areas about to be put anyway.
  std::vector<Rect> ScrollWithin(const PixelShift& shift, std::span<const Rect> damaged) {
    const PixelSpan area = ClampToImage(shift.Area, width_, height_);
    // A move as large as the area keeps none of its pixels: the damaged areas cover it all.
    if (area.Empty() || std::abs(shift.DX) >= area.x1 - area.x0 || std::abs(shift.DY) >= area.y1 - area.y0) return {};
    const RECT scrolled{area.x0, area.y0, area.x1, area.y1};
    HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
    std::vector<Rect> lost;
    if (ScrollDC(dc_, shift.DX, shift.DY, &scrolled, &scrolled, uncovered, nullptr)) {
      for (const Rect& r : damaged) {
        const PixelSpan s = ClampToImage(r, width_, height_);
        if (s.Empty()) continue;
        HRGN put = CreateRectRgn(s.x0, s.y0, s.x1, s.y1);
        CombineRgn(uncovered, uncovered, put, RGN_DIFF);
        DeleteObject(put);
      }
      lost = Rects(uncovered);
    } else {
      lost.push_back({float(area.x0), float(area.y0), float(area.x1 - area.x0), float(area.y1 - area.y0)});
    }
    DeleteObject(uncovered);
    return lost;
  }

  static std::vector<Rect> Rects(HRGN region) {
    const DWORD bytes = GetRegionData(region, 0, nullptr);
    if (bytes == 0) return {};
    std::vector<std::byte> buffer(bytes);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (GetRegionData(region, bytes, data) == 0) return {};
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    std::vector<Rect> out;
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
      const RECT& r = rects[i];
      out.push_back({float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)});
    }
    return out;
  }

  HWND window_;
  HDC dc_;
  int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> NewGdiPresenter(HWND window) { return std::make_unique<GdiPresenter>(window); }

}  // namespace sorvel::toolkit
