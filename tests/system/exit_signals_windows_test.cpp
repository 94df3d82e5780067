// What asks a Windows program to end reaches the watcher once each: "taskkill" closing its windows
// and the session ending. Each test runs in a process of its own, as the session's end keeps its
// window answering until the process goes. The console's Ctrl+C and closing reach a handler too,
// which Wine cannot send to a test program.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "system/exit_signals.h"

namespace sorvel::system {
namespace {

using namespace std::chrono_literals;

// The watcher's hidden window, found as the system finds the windows it tells.
HWND watcherWindow() {
  struct Search {
    HWND Found = nullptr;
  } search;
  ::EnumWindows(
      [](HWND window, LPARAM found) -> BOOL {
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        wchar_t name[64] = {};
        ::GetClassNameW(window, name, 64);
        if (process != ::GetCurrentProcessId() || std::wstring_view(name) != L"SorvelExitSignals") return TRUE;
        reinterpret_cast<Search*>(found)->Found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

bool waitFor(const std::atomic<int>& heard, int count) {
  for (int wait = 0; heard < count && wait < 500; ++wait) std::this_thread::sleep_for(10ms);
  return heard == count;
}

TEST(WindowsExitSignals, ClosingTheHiddenWindowIsHeardOnceEachTimeAndItGoesWithTheWatcher) {
  std::atomic<int> heard = 0;
  {
    ExitSignals signals([&heard] { ++heard; });
    const HWND window = watcherWindow();
    ASSERT_NE(window, nullptr) << "a top-level window, which the session's end is told to";
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitFor(heard, 1));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitFor(heard, 2));
    EXPECT_TRUE(::IsWindow(window)) << "closing only asks";
  }
  EXPECT_EQ(watcherWindow(), nullptr);
}

TEST(WindowsExitSignals, TheSessionsEndIsAllowedAndHeardOnceWhenItComes) {
  std::atomic<int> heard = 0;
  ExitSignals signals([&heard] { ++heard; });
  const HWND window = watcherWindow();
  ASSERT_NE(window, nullptr);
  DWORD_PTR allowed = FALSE;
  ASSERT_TRUE(::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 5000, &allowed));
  EXPECT_EQ(allowed, DWORD_PTR{TRUE});
  ::PostMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);  // the end called off
  ::PostMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_TRUE(waitFor(heard, 1));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace sorvel::system
