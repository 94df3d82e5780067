// The hand-over channel between two processes of one user: a message answered, too long a message
// and another user's refused, a clear failure where nothing listens, and peers heard side by side,
// so a stuck one keeps no other start waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "channel_peer.h"
#include "scratch_folder.h"
#include "system/local_channel.h"

namespace sorvel::system {
namespace {

// Sends real messages to a listener and compares both ends: what the sender got back and what the
// listener's callback was handed. Heard supplies the callback and keeps the messages, an empty
// optional standing for a refused one. A listener runs as long as the object from Start lives, so
// the scopes in the tests decide when the channel is open. The limit is small enough that 17
// characters already pass it.
constexpr size_t kMaxMessage = 16;

// Must outlive the listener that holds its callback, since the lambda captures this; the tests
// declare it first, so it is destroyed last. The lock allows the callback to run on another thread
// while a test reads, and Messages returns a copy.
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
    // The answer "got show" has 8 characters against a limit of 3. The message itself was heard,
    // so it still appears in the list below.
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
  // One Heard serves both listeners: the first three entries come from the first, the last from
  // the strict one.
  EXPECT_EQ(heard.Messages(), (std::vector<std::optional<std::string>>{"2026-12-24", std::nullopt, "show", std::nullopt}));

  const auto nobody = SendOverChannel(path, "show", 64);
  ASSERT_FALSE(nobody) << "the listener took its channel with it";
  EXPECT_EQ(nobody.error().At, ChannelFailure::Step::Connect);
  EXPECT_FALSE(nobody.error().Cause.empty());
}

TEST(LocalChannel, StuckPeersAreDroppedUnheardWhileAnotherIsAnswered) {
  ScratchFolder folder;
  const std::string path = folder / "channel.sock";
  Heard heard;
  auto listener = ChannelListener::Start(path, CurrentUser(), kMaxMessage, heard.Answering());
  ASSERT_TRUE(listener) << listener.error();
  // One says nothing, one stops halfway through its message.
  const auto silent = ChannelPeer::Connect(path);
  const auto halfway = ChannelPeer::Connect(path);
  ASSERT_TRUE(silent && halfway);
  halfway->Send("2026-12");

  // Both stuck peers are connected before this send, so an answer here shows that the listener
  // does not serve its peers strictly in turn.
  EXPECT_EQ(SendOverChannel(path, "show", 64), "got show");
  EXPECT_EQ(silent->ReadUntilEnd(), "") << "let go without an answer";
  EXPECT_EQ(halfway->ReadUntilEnd(), "");
  EXPECT_EQ(heard.Messages(), (std::vector<std::optional<std::string>>{"show"}));
}

TEST(LocalChannel, PeersSendingAtOnceAreEachAnswered) {
  ScratchFolder folder;
  const std::string path = folder / "channel.sock";
  Heard heard;
  auto listener = ChannelListener::Start(path, CurrentUser(), kMaxMessage, heard.Answering());
  ASSERT_TRUE(listener) << listener.error();
  constexpr int kPeers = 8;
  // Filled to its full size beforehand, so each thread writes only its own element and needs no
  // lock.
  std::vector<std::expected<std::string, ChannelFailure>> answers(kPeers, std::unexpected(ChannelFailure{}));
  {
    // The threads join when this scope ends, so all answers are in before they are read.
    std::vector<std::jthread> peers;
    for (int i = 0; i < kPeers; ++i)
      peers.emplace_back([&, i] { answers[i] = SendOverChannel(path, "peer " + std::to_string(i), 64); });
  }
  std::vector<std::optional<std::string>> expected;
  for (int i = 0; i < kPeers; ++i) {
    EXPECT_EQ(answers[i].value_or("no answer"), "got peer " + std::to_string(i));
    expected.emplace_back("peer " + std::to_string(i));
  }
  std::vector<std::optional<std::string>> messages = heard.Messages();
  // Peers may arrive in any order. Sorting as text matches the counted order only for single
  // digits: "peer 10" would come before "peer 2".
  std::ranges::sort(messages);
  EXPECT_EQ(messages, expected);
}

}  // namespace
}  // namespace sorvel::system
