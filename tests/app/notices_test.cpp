// Notices: a post with a known key replaces that notice in its place, a dismissed standing notice
// stays hidden until its key is resolved, and a passing one goes by itself and never blocks the next.
// What a notice says reads cleanly: file names, not paths, and single stops.
#include <gtest/gtest.h>

#include <chrono>

#include "app/notices.h"
#include "toolkit/headless_driver.h"

namespace sorvel::app {
namespace {

using namespace std::chrono_literals;

// The driver's clock is what ends passing notices here, so the tests reach a deadline by advancing
// it. `changes` counts the calls of the change callback, which tells a post that altered something
// from one that did not.
class NoticesTest : public ::testing::Test {
 protected:
  NoticesTest() {
    auto d = std::make_unique<toolkit::HeadlessDriver>();
    driver = d.get();
    app = std::make_unique<toolkit::App>("org.sorvel.test", std::move(d));
    notices.SetOnChanged([this] { ++changes; });
  }
  // The texts come in the order shown, so comparing the whole list checks places as well as words.
  std::vector<std::string> texts() const {
    std::vector<std::string> shown;
    for (const Notice& n : notices.Showing()) shown.push_back(n.Text);
    return shown;
  }

  toolkit::HeadlessDriver* driver;
  std::unique_ptr<toolkit::App> app;
  Notices notices;
  int changes = 0;
};

TEST_F(NoticesTest, APostWithAKnownKeyReplacesThatNoticeInItsPlace) {
  notices.Post({"a", "first"});
  notices.Post({"b", "second"});
  notices.Post({"a", "first, again"});
  EXPECT_EQ(texts(), (std::vector<std::string>{"first, again", "second"}));
  notices.Post({"a", "first, again"});
  // The two new notices and the replacement make three calls; the identical fourth post makes
  // none. The count is read before Resolve, which is not part of it.
  EXPECT_EQ(changes, 3) << "the same text again changes nothing";
  notices.Resolve("a");
  EXPECT_EQ(texts(), std::vector<std::string>{"second"});
}

TEST_F(NoticesTest, ADismissedStandingNoticeStaysHiddenUntilResolved) {
  notices.Post({"save", "failing"});
  notices.Dismiss("save");
  // The dismissal holds for the key, not for the text, so new words do not bring the notice back.
  notices.Post({"save", "still failing"});
  EXPECT_TRUE(notices.Showing().empty());
  notices.Resolve("save");
  notices.Post({"save", "failing again"});
  EXPECT_EQ(texts(), std::vector<std::string>{"failing again"});
}

TEST_F(NoticesTest, APassingNoticeGoesByItselfAndItsDismissalBlocksNothing) {
  notices.Post({"saved", "saved at last", 4s});
  // One millisecond short of the four seconds the notice is still there; the next one reaches 4000
  // and removes it.
  driver->Advance(3999ms);
  EXPECT_EQ(texts(), std::vector<std::string>{"saved at last"});
  driver->Advance(1ms);
  EXPECT_TRUE(notices.Showing().empty());

  notices.Post({"saved", "saved at last", 4s});
  notices.Dismiss("saved");
  notices.Post({"saved", "saved at last", 4s});
  EXPECT_EQ(texts(), std::vector<std::string>{"saved at last"});
  // This post has no duration and replaces the passing one under the same key. The ten seconds go
  // well past the old four, so a countdown left running would have removed it.
  notices.Post({"saved", "now standing"});
  driver->Advance(10s);
  EXPECT_EQ(texts(), std::vector<std::string>{"now standing"}) << "a standing post stops the old countdown";
}

}  // namespace
}  // namespace sorvel::app

namespace sorvel::app {
namespace {

TEST(NoticeText, FilesAreNamedByNameAndNoStopIsDoubled) {
  struct Case {
    const char* raw;
    const char* shown;
  };
  // The cases pair each change with its limit: two stops become one but three stay, and a path
  // shrinks to its last part while a slash inside "1/2" or "and/or" is left alone.
  const Case cases[] = {
      {"Could not read 2025-03-07: failed to unmarshal workspace state: cards is not an array.. It is moved aside.",
       "Could not read 2025-03-07: failed to unmarshal workspace state: cards is not an array. It is moved aside."},
      {"Could not save 2025-03-07: open /home/ann/.config/Sorvel/2025-03-07.sorvel.tmp-12-ab: Is a directory. Sorvel "
       "keeps trying.",
       "Could not save 2025-03-07: open 2025-03-07.sorvel.tmp-12-ab: Is a directory. Sorvel keeps trying."},
      {"The file of 2025-03-07 is saved as /home/ann/.config/Sorvel/2025-03-07.sorvel.kept-20250307T140322",
       "The file of 2025-03-07 is saved as 2025-03-07.sorvel.kept-20250307T140322"},
      {"Wait... then go.", "Wait... then go."},
      {"A ratio 1/2 and and/or stay.", "A ratio 1/2 and and/or stay."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadableNoticeText(c.raw), c.shown);
  }
  // A slash at the end does not leave the name empty: "/srv/days/" gives "days". The closing
  // bracket and the colon are not taken as part of the path and stay.
  EXPECT_EQ(ReadableNoticeText("kept in (/srv/days/), then /var/x.sorvel:"), "kept in (days), then x.sorvel:");
}

}  // namespace
}  // namespace sorvel::app
