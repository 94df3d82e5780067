// Notices: a post with a known key replaces that notice in its place, a dismissed standing notice
// stays hidden until its key is resolved, and a passing one goes by itself and never blocks the next.
#include <gtest/gtest.h>

#include <chrono>

#include "app/notices.h"
#include "toolkit/headless_driver.h"

namespace sorvel::app {
namespace {

using namespace std::chrono_literals;

class NoticesTest : public ::testing::Test {
 protected:
  // The app is created for its driver's clock, which Advance moves to let passing notices run out.
  NoticesTest() {
    auto d = std::make_unique<toolkit::HeadlessDriver>();
    driver = d.get();
    app = std::make_unique<toolkit::App>("org.sorvel.test", std::move(d));
    notices.SetOnChanged([this] { ++changes; });
  }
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
  // Two new notices and one replaced text make 3 calls. The fourth post repeats the text already
  // shown and must not cause a redraw.
  EXPECT_EQ(changes, 3) << "the same text again changes nothing";
  notices.Resolve("a");
  EXPECT_EQ(texts(), std::vector<std::string>{"second"});
}

TEST_F(NoticesTest, ADismissedStandingNoticeStaysHiddenUntilResolved) {
  notices.Post({"save", "failing"});
  notices.Dismiss("save");
  // The text is new but the key is the dismissed one, so it stays hidden. Only Resolve clears that
  // state and lets the next failure show.
  notices.Post({"save", "still failing"});
  EXPECT_TRUE(notices.Showing().empty());
  notices.Resolve("save");
  notices.Post({"save", "failing again"});
  EXPECT_EQ(texts(), std::vector<std::string>{"failing again"});
}

TEST_F(NoticesTest, APassingNoticeGoesByItselfAndItsDismissalBlocksNothing) {
  notices.Post({"saved", "saved at last", 4s});
  // One millisecond short of 4 s the notice still stands, and the next one ends it.
  driver->Advance(3999ms);
  EXPECT_EQ(texts(), std::vector<std::string>{"saved at last"});
  driver->Advance(1ms);
  EXPECT_TRUE(notices.Showing().empty());

  notices.Post({"saved", "saved at last", 4s});
  notices.Dismiss("saved");
  // Posted again under the same key with no Resolve between. Unlike a standing notice, a passing
  // one must show again after being dismissed.
  notices.Post({"saved", "saved at last", 4s});
  EXPECT_EQ(texts(), std::vector<std::string>{"saved at last"});
  // Without a duration the notice becomes a standing one. The 10 s that follow are longer than the
  // 4 s countdown, which would otherwise have taken it away.
  notices.Post({"saved", "now standing"});
  driver->Advance(10s);
  EXPECT_EQ(texts(), std::vector<std::string>{"now standing"}) << "a standing post stops the old countdown";
}

}  // namespace
}  // namespace sorvel::app
