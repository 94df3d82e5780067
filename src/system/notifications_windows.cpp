#include "system/notifications.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <utility>

#include "system/hidden_window_windows.h"
#include "system/thread.h"
#include "system/windows_calls.h"

namespace sorvel::system {
namespace {

constexpr UINT IconMessage = WM_APP + 1;  // what the shell sends about the icon and its balloon
constexpr UINT ShowQueued = WM_APP + 2;
constexpr UINT IconID = 1;
constexpr const wchar_t* WindowClass = L"SorvelNotifier";

// `text` cut to fit a fixed field of the shell's with its terminator, never inside a surrogate pair.
template <size_t Size>
void copyInto(wchar_t (&field)[Size], const std::string& text) {
  const std::wstring wide = Widen(text);
  size_t length = std::min(wide.size(), Size - 1);
  if (length < wide.size() && length > 0 && IS_HIGH_SURROGATE(wide[length - 1])) --length;
  std::copy_n(wide.data(), length, field);
  field[length] = L'\0';
}

// Balloons of the notification area's icon, which Windows 10 and later show as toasts: the shell
// reports a click on one to the window that owns the icon, so a hidden window on a thread of its
// own owns it, and the notifications to show are posted to that thread. The shell shows one balloon
// at a time, so only the last one shown can be chosen.
class balloonNotifier final : public Notifier, HiddenWindowOwner {
 public:
  balloonNotifier() = default;
  ~balloonNotifier() override {
    if (window_) ::PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.Join();
  }

  // Makes the window on the notifier's thread and waits for the outcome.
  std::expected<void, std::string> Start() {
    std::promise<std::expected<HWND, std::string>> started;
    auto outcome = started.get_future();
    thread_ = Thread([this, &started] { run(started); });
    auto window = outcome.get();
    if (!window) {
      thread_.Join();
      return std::unexpected(window.error());
    }
    window_ = *window;
    return {};
  }

  void Show(Notification notification) override {
    {
      std::lock_guard lock(mutex_);
      queued_.push_back(std::move(notification));
    }
    ::PostMessageW(window_, ShowQueued, 0, 0);
  }

 private:
  void run(std::promise<std::expected<HWND, std::string>>& started) {
    NameCurrentThread("notifier");
    // Never shown; a top-level window, since only those hear that the taskbar came back after
    // Explorer restarted.
    const auto window = MakeHiddenWindow(WindowClass, L"Sorvel", *this, "the notifier's window");
    if (!window) {
      started.set_value(std::unexpected(window.error()));
      return;
    }
    taskbarCreated_ = ::RegisterWindowMessageW(L"TaskbarCreated");
    icon_.cbSize = sizeof icon_;
    icon_.hWnd = *window;
    icon_.uID = IconID;
    icon_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    icon_.uCallbackMessage = IconMessage;
    icon_.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), L"GLFW_ICON");
    if (!icon_.hIcon) icon_.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    copyInto(icon_.szTip, "Sorvel");
    started.set_value(*window);
    RunHiddenWindow();
  }

  // The icon is put in the notification area with the first notification, not before: a program
  // that has said nothing yet takes no place there.
  bool addIcon() {
    if (!::Shell_NotifyIconW(NIM_ADD, &icon_)) return false;
    // Version 4 reports the balloon's events in the low word of the message's lParam.
    icon_.uVersion = NOTIFYICON_VERSION_4;
    ::Shell_NotifyIconW(NIM_SETVERSION, &icon_);
    iconShown_ = true;
    return true;
  }

  void showQueued() {
    std::deque<Notification> taken;
    {
      std::lock_guard lock(mutex_);
      taken.swap(queued_);
    }
    for (Notification& notification : taken) {
      if (!iconShown_ && !addIcon()) {
        if (notification.Failed) notification.Failed("the notification area refused the icon: " + LastError().message());
        continue;
      }
      NOTIFYICONDATAW balloon = icon_;
      balloon.uFlags = NIF_INFO;
      balloon.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON;
      balloon.hBalloonIcon = icon_.hIcon;
      copyInto(balloon.szInfoTitle, notification.Title);
      copyInto(balloon.szInfo, notification.Body.empty() ? std::string(" ") : notification.Body);
      if (::Shell_NotifyIconW(NIM_MODIFY, &balloon)) {
        chosen_ = std::move(notification.Chosen);
      } else if (notification.Failed) {
        notification.Failed("the notification area would not show it: " + LastError().message());
      }
    }
  }

  std::optional<LRESULT> OnMessage(HWND window, UINT message, WPARAM, LPARAM lParam) override {
    if (message == ShowQueued) {
      showQueued();
      return 0;
    }
    if (message == IconMessage) {
      switch (LOWORD(lParam)) {
        case NIN_BALLOONUSERCLICK:
          if (auto chosen = std::exchange(chosen_, nullptr)) chosen();
          break;
        case NIN_BALLOONTIMEOUT:
          chosen_ = nullptr;
          break;
      }
      return 0;
    }
    if (message == taskbarCreated_ && taskbarCreated_ != 0 && iconShown_) {
      addIcon();
      return 0;
    }
    if (message == WM_CLOSE) {
      if (iconShown_) ::Shell_NotifyIconW(NIM_DELETE, &icon_);
      ::DestroyWindow(window);
      return 0;
    }
    return std::nullopt;
  }

  HWND window_ = nullptr;
  std::mutex mutex_;
  std::deque<Notification> queued_;
  // Only the notifier's thread touches these.
  NOTIFYICONDATAW icon_{};
  bool iconShown_ = false;
  UINT taskbarCreated_ = 0;
  std::function<void()> chosen_;
  Thread thread_;
};

// Whether a Windows time format (as "h:mm:ss tt") has a 12-hour hour or an am/pm marker, outside
// the quoted literal text it may hold.
bool formatHasTwelveHours(std::wstring_view format) {
  bool quoted = false;
  for (wchar_t c : format) {
    if (c == L'\'') quoted = !quoted;
    else if (!quoted && (c == L'h' || c == L't')) return true;
  }
  return false;
}

}  // namespace

std::expected<std::unique_ptr<Notifier>, std::string> NewDesktopNotifier() {
  auto notifier = std::make_unique<balloonNotifier>();
  if (auto started = notifier->Start(); !started) return std::unexpected(started.error());
  return notifier;
}

bool UsesTwelveHourClock() {
  wchar_t format[80];
  if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIMEFORMAT, format, std::size(format)) == 0) return false;
  return formatHasTwelveHours(format);
}

}  // namespace sorvel::system
