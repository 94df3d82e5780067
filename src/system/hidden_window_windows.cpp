#include "system/hidden_window_windows.h"

#include "system/windows_calls.h"

namespace sorvel::system {
namespace {

// The owner rides in the creation parameters, so that no message after the first misses it.
LRESULT CALLBACK handOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  if (message == WM_DESTROY) ::PostQuitMessage(0);
  auto* owner = reinterpret_cast<HiddenWindowOwner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner) {
    if (const std::optional<LRESULT> answer = owner->OnMessage(window, message, wParam, lParam)) return *answer;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

std::expected<HWND, std::string> MakeHiddenWindow(const wchar_t* className, const wchar_t* title,
                                                  HiddenWindowOwner& owner, std::string_view purpose) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &handOn;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = className;
  // A second owner of the process finds the class there already.
  if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return std::unexpected("cannot register " + std::string(purpose) + ": " + LastError().message());
  // A top-level window rather than a message-only one: the system tells those nothing.
  const HWND window =
      ::CreateWindowExW(0, className, title, WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, instance, &owner);
  if (!window) return std::unexpected("cannot make " + std::string(purpose) + ": " + LastError().message());
  return window;
}

void RunHiddenWindow() {
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace sorvel::system
