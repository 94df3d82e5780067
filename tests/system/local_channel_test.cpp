// The hand-over channel between two processes of one user: a message answered, too long a message
// and another user's refused, and a clear failure where nothing listens.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "scratch_folder.h"
#include "system/local_channel.h"

namespace sorvel::system {
namespace {

constexpr size_t kMaxMessage = 16;

class Heard {
 public:
  ChannelListener::Answer Answering() {
    return [this](const std::optional<std::string>& message) {
      const std::lock_guard lock(mutex_);
      messages_.push_back(message);
      return message ? "got " + *message + "\n" : std::string("refused\n");
    };
  }
  std::vector<std::optional<std::string>> Messages() {
    const std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::optional<std::string>> messages_;
};

TEST(LocalChannel, TheSameUsersMessageIsAnsweredAndTooLongOrAnotherUsersRefused) {
  ScratchFolder folder;
  const std::string path = folder / "channel.sock";
  Heard heard;
  {
    auto listener = ChannelListener::Start(path, CurrentUser(), kMaxMessage, heard.Answering());
    ASSERT_TRUE(listener) << listener.error();
    EXPECT_EQ(SendOverChannel(path, "2026-12-24", 64), "got 2026-12-24");
    EXPECT_EQ(SendOverChannel(path, std::string(kMaxMessage + 1, 'x'), 64), "refused");
    const auto cut = SendOverChannel(path, "show", 3);
    ASSERT_FALSE(cut) << "an answer past its limit is none";
    EXPECT_EQ(cut.error().At, ChannelFailure::Step::Answer);
  }
  {
    // As another user's copy would see this process: the digits or identifier of no user.
    auto strict = ChannelListener::Start(path, CurrentUser() + "0", kMaxMessage, heard.Answering());
    ASSERT_TRUE(strict) << strict.error();
    EXPECT_EQ(SendOverChannel(path, "show", 64), "refused");
  }
  EXPECT_EQ(heard.Messages(), (std::vector<std::optional<std::string>>{"2026-12-24", std::nullopt, "show", std::nullopt}));

  const auto nobody = SendOverChannel(path, "show", 64);
  ASSERT_FALSE(nobody) << "the listener took its channel with it";
  EXPECT_EQ(nobody.error().At, ChannelFailure::Step::Connect);
  EXPECT_FALSE(nobody.error().Cause.empty());
}

}  // namespace
}  // namespace sorvel::system
