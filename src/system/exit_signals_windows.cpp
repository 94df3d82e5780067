#include "system/exit_signals.h"

#include <windows.h>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>

#include "system/hidden_window_windows.h"
#include "system/thread.h"

namespace sorvel::system {
namespace {

constexpr wchar_t kWindowClass[] = L"SorvelExitSignals";
// Asks the listening window to go.
constexpr UINT kStopMessage = WM_APP + 1;

}  // namespace

// A session that ends (logging off, shutting down) tells every top-level window; a hidden one hears
// it on a thread of its own.
// The console tells Ctrl+C, Ctrl+Break and its closing to a handler of the process.
struct ExitSignals::Watching final : HiddenWindowOwner {
  std::function<void()> OnSignal;
  HWND Window = nullptr;
  // Once the session ends the system may end the process as soon as the window has answered, so
  // it answers only when the process ends, after the save.
  std::atomic<bool> SessionEnding = false;
  Thread Listener;

  void listen(std::promise<HWND>& made) {
    NameCurrentThread("exit signals");
    const auto window = MakeHiddenWindow(kWindowClass, L"", *this, "the exit signals' window");
    made.set_value(window.value_or(nullptr));
    if (window) RunHiddenWindow();
  }

  std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM) override {
    switch (message) {
      case WM_QUERYENDSESSION: return TRUE;
      case WM_ENDSESSION:
        if (wParam == TRUE) {
          SessionEnding = true;
          OnSignal();
          ::Sleep(INFINITE);
        }
        return 0;
      case WM_CLOSE:  // what "taskkill" without /f sends: the ending SIGTERM asks for elsewhere
        OnSignal();
        return 0;
      case kStopMessage: ::DestroyWindow(window); return 0;
      default: return std::nullopt;
    }
  }

  // The console's handler runs on a thread the system makes, with no way to pass it anything.
  static inline std::mutex ConsoleMutex;
  static inline Watching* ConsoleWatcher = nullptr;

  static BOOL WINAPI onConsoleEvent(DWORD event) {
    {
      const std::lock_guard lock(ConsoleMutex);
      if (ConsoleWatcher == nullptr) return FALSE;
      ConsoleWatcher->OnSignal();
    }
    // The process ends when a closing, logoff or shutdown handler returns: it waits for the save
    // and ends with the process instead.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) ::Sleep(INFINITE);
    return TRUE;
  }
};

ExitSignals::ExitSignals(std::function<void()> onSignal) : watching_(std::make_unique<Watching>()) {
  watching_->OnSignal = std::move(onSignal);
  std::promise<HWND> made;
  std::future<HWND> window = made.get_future();
  watching_->Listener = Thread([w = watching_.get(), &made] { w->listen(made); });
  watching_->Window = window.get();
  {
    const std::lock_guard lock(Watching::ConsoleMutex);
    Watching::ConsoleWatcher = watching_.get();
  }
  ::SetConsoleCtrlHandler(&Watching::onConsoleEvent, TRUE);
}

ExitSignals::~ExitSignals() {
  ::SetConsoleCtrlHandler(&Watching::onConsoleEvent, FALSE);
  {
    const std::lock_guard lock(Watching::ConsoleMutex);
    Watching::ConsoleWatcher = nullptr;
  }
  // Its window still holds the session open until the process ends; nothing it uses goes before.
  if (watching_->SessionEnding) {
    [[maybe_unused]] Watching* kept = watching_.release();
    return;
  }
  if (watching_->Window != nullptr) ::PostMessageW(watching_->Window, kStopMessage, 0, 0);
  watching_->Listener.Join();
}

}  // namespace sorvel::system
