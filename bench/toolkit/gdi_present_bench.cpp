// What putting frames on a Windows window costs with GDI: the whole frame, one damaged strip, and a
// pan (the window's pixels moved, then the uncovered strip put), so the pan's saving shows beside
// taking the whole frame again. Needs a desktop (Wine on Xvfb will do); under Wine the figures are
// Wine's, not Windows's.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <memory>

#include "toolkit/gdi_presenter.h"

namespace sorvel::toolkit {
namespace {

constexpr int Width = 1600, Height = 1000, Strip = 40;

class Presenting {
 public:
  Presenting() : frame_(Width, Height) {
    for (int i = 0; i < Width * Height; ++i) frame_.Data()[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
    WNDCLASSW windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SorvelGdiPresentBench";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, windowClass.lpszClassName, L"gdi present bench", WS_POPUP | WS_VISIBLE, 0, 0, Width,
                              Height, nullptr, nullptr, windowClass.hInstance, nullptr);
    presenter_ = NewGdiPresenter(window_);
    presenter_->Present(frame_, {}, {});
  }
  ~Presenting() {
    presenter_.reset();
    DestroyWindow(window_);
  }
  bool Ready() const { return window_ != nullptr; }

  void Put(const PixelShift& shift, const Rect& damaged) {
    presenter_->Present(frame_, shift, std::span<const Rect>(&damaged, 1));
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

 private:
  Image frame_;
  HWND window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
};

void BM_GdiWholeFrame(benchmark::State& state) {
  Presenting p;
  if (!p.Ready()) return state.SkipWithError("no window");
  for (auto _ : state) p.Put({}, {0, 0, Width, Height});
}
BENCHMARK(BM_GdiWholeFrame)->Unit(benchmark::kMillisecond);

void BM_GdiDamagedStrip(benchmark::State& state) {
  Presenting p;
  if (!p.Ready()) return state.SkipWithError("no window");
  for (auto _ : state) p.Put({}, {0, 0, Width, Strip});
}
BENCHMARK(BM_GdiDamagedStrip)->Unit(benchmark::kMillisecond);

void BM_GdiPanAndStrip(benchmark::State& state) {
  Presenting p;
  if (!p.Ready()) return state.SkipWithError("no window");
  int direction = 1;
  for (auto _ : state) {
    p.Put({{0, 0, Width, Height}, 0, Strip * direction}, {0, direction > 0 ? 0.f : float(Height - Strip), Width, Strip});
    direction = -direction;
  }
}
BENCHMARK(BM_GdiPanAndStrip)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::toolkit

BENCHMARK_MAIN();
