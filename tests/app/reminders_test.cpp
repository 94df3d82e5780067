// Reminders on a virtual clock: an item comes due once at its time, a ticked one never, a choice
// of the notification shows the day with its card, what came due while Sorvel was closed is shown
// once at the next start, and without a notification service the window shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/reminders.h"
#include "cards/sorv_widget.h"
#include "main_window.h"

namespace sorvel::app {
namespace {

using namespace std::chrono_literals;
using dates::DateTime;

// Stands for the desktop's notification service, which the end-to-end run talks to for real.
class ShownNotifications : public system::Notifier {
 public:
  explicit ShownNotifications(std::vector<system::Notification>& shown) : shown_(shown) {}
  void Show(system::Notification notification) override { shown_.push_back(std::move(notification)); }

 private:
  std::vector<system::Notification>& shown_;
};

const DateTime Sunday = DateTime::Local(2027, 1, 3, 14, 59, 0);

class RemindersTest : public ::testing::Test, protected testing::MainWindowFixture {
 protected:
  RemindersTest() {
    openMainWindow(Sunday);
    content.Days->Canvas().Day().AddCard({"card_1", "[] 15:00 call Ana\n[x] 14:00 done\n[] 16:00 later\n[] no time", {30, 60, 180, 90}, 0, {}});
  }
  std::shared_ptr<Reminders> reminders(bool withNotifier = true) {
    auto made = std::make_shared<Reminders>(
        content.Days, Reminders::Settings{.Now = [this] { return clock; }, .LastLookFile = lastLookFile()});
    if (withNotifier) made->SetNotifier(std::make_unique<ShownNotifications>(shown));
    return made;
  }
  std::filesystem::path lastLookFile() const { return config.Days().parent_path() / "state" / "reminders"; }
  std::vector<std::string> noticeTexts() {
    std::vector<std::string> texts;
    for (const Notice& notice : content.Days->GetNotices().Showing()) texts.push_back(notice.Text);
    return texts;
  }

  DateTime clock = Sunday;
  std::vector<system::Notification> shown;
};

TEST_F(RemindersTest, AnItemRemindsOnceAtItsTimeAndNeverOnceTicked) {
  auto r = reminders();
  r->Start();
  EXPECT_TRUE(shown.empty()) << "nothing missed on a first start";
  clock = Sunday.At(2027, 1, 3, 15, 0, 20);
  driver->Advance(Reminders::LookEvery);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Title, "Sorvel \u2013 Sun 3 Jan");
  EXPECT_EQ(shown[0].Body, "15:00 call Ana");
  r->Look();
  EXPECT_EQ(shown.size(), 1u) << "never twice";

  // 16:00 is ticked before it comes due.
  content.Days->Canvas().Day().SetCardText(1, "[] 15:00 call Ana\n[x] 14:00 done\n[x] 16:00 later");
  clock = Sunday.At(2027, 1, 3, 16, 5, 0);
  r->Look();
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(RemindersTest, ChoosingANotificationShowsItsDayWithTheCard) {
  auto r = reminders();
  r->Start();
  clock = Sunday.At(2027, 1, 3, 15, 1, 0);
  r->Look();
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_TRUE(content.Days->SwitchTo(Sunday.AddDays(1)));
  // As the notifier's thread would, handing it to the user-interface thread.
  shown[0].Chosen();
  driver->Flush();
  EXPECT_EQ(content.Days->Shown().DayText(), "2027-01-03");
  const auto widget = content.Days->Canvas().CardWidget(1);
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->HasFocus());
}

TEST_F(RemindersTest, WhatCameDueWhileClosedIsShownOnceInTheWindow) {
  // The last run ended on Saturday morning; Saturday had a reminder after that.
  const DateTime saturday = Sunday.AddDays(-1);
  ASSERT_TRUE(content.Days->Store().Open(saturday));
  content.Days->Store().Content(saturday)->AddCard({"card_1", "[] 11:00 dentist", {0, 0, 90, 60}, 0, {}});
  std::filesystem::create_directories(lastLookFile().parent_path());
  std::ofstream(lastLookFile()) << *saturday.At(2027, 1, 2, 10, 0, 0).FormatRfc3339() << "\n";
  clock = Sunday.At(2027, 1, 3, 15, 30, 0);

  reminders()->Start();
  EXPECT_EQ(noticeTexts(),
            std::vector<std::string>{"Missed while Sorvel was closed: 11:00 dentist (Sat 2 Jan); 15:00 call Ana (Sun 3 Jan)"});
  EXPECT_TRUE(shown.empty()) << "in the window, not as notifications";
  content.Days->GetNotices().Dismiss("reminders-missed");
  reminders()->Start();
  EXPECT_TRUE(noticeTexts().empty()) << "shown once";
}

TEST_F(RemindersTest, WithoutANotificationServiceTheWindowShowsThem) {
  auto r = reminders(false);
  r->Start();
  clock = Sunday.At(2027, 1, 3, 15, 0, 0);
  r->Look();
  EXPECT_EQ(noticeTexts(), std::vector<std::string>{"Reminder: 15:00 call Ana"});

  // And so when the service refuses one.
  content.Days->GetNotices().Dismiss(content.Days->GetNotices().Showing()[0].Key);
  auto refused = reminders();
  refused->Start();
  clock = Sunday.At(2027, 1, 3, 16, 0, 0);
  refused->Look();
  ASSERT_EQ(shown.size(), 1u);
  ::testing::internal::CaptureStderr();
  shown[0].Failed("no service");
  driver->Flush();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(noticeTexts(), std::vector<std::string>{"Reminder: 16:00 later"});
}

}  // namespace
}  // namespace sorvel::app
