// A window that is never shown, for what Windows tells top-level windows alone (a session's end,
// the taskbar coming back): made on the calling thread, and its messages handed to its owner.
#pragma once

#include <windows.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace sorvel::system {

class HiddenWindowOwner {
 public:
  // What the window answers to `message`; none leaves it to the system's default handling.
  virtual std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

 protected:
  ~HiddenWindowOwner() = default;
};

// Makes the window of class `className` (registered on first use) on the calling thread, its
// messages going to `owner` from its creation until it is destroyed. `purpose` names it in the
// error ("the notifier's window").
std::expected<HWND, std::string> MakeHiddenWindow(const wchar_t* className, const wchar_t* title,
                                                  HiddenWindowOwner& owner, std::string_view purpose);

// Dispatches the calling thread's messages until its hidden window is destroyed.
void RunHiddenWindow();

}  // namespace sorvel::system
