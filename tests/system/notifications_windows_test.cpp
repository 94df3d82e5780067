// The notifier's hidden window on its own thread: it starts, hands a notification to the shell's
// notification area without a refusal, and goes without waiting on a thread that never ends.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "system/notifications.h"

namespace sorvel::system {
namespace {

TEST(WindowsNotifications, ANotificationIsShownAndTheNotifierEndsWithItsThread) {
  auto notifier = NewDesktopNotifier();
  ASSERT_TRUE(notifier) << notifier.error();
  std::atomic<bool> failed = false;
  std::string cause;
  for (const char* title : {"Call the dentist", "A title far longer than the sixty-four characters the shell keeps of one, cut"}) {
    (*notifier)->Show({.Title = title,
                       .Body = "10:30 · עברית · 中文",
                       .Chosen = [] {},
                       .Failed = [&](const std::string& why) {
                         cause = why;
                         failed = true;
                       }});
  }
  // The notifier's thread takes what it was handed before it is told to go, however slow it is.
  notifier->reset();
  EXPECT_FALSE(failed) << cause;
}

}  // namespace
}  // namespace sorvel::system
