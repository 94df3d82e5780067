// A channel between processes of one user on one machine: a listener at a path in a private folder
// (on Windows a named pipe named after the path, open to the user alone) hears one short message
// per connection and answers it. What the messages mean is the caller's.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sorvel::system {

// A user as the platform names one: the user id's digits, or on Windows the security identifier's
// text ("S-1-5-21-...").
using UserId = std::string;

// The user this process runs as.
UserId CurrentUser();

// Makes `folder` (mode 0700) when missing, and refuses it when it is no folder of this user's own,
// or others may enter it and it cannot be closed to them.
std::expected<void, std::string> EnsurePrivateFolder(const std::string& folder);

class ChannelListener {
 public:
  // Gets each peer's message without its line feed, or none when the peer is not the allowed user
  // or sent too much; returns the answer to send back. Called on a thread of the listener's, one
  // call at a time.
  using Answer = std::function<std::string(const std::optional<std::string>& message)>;

  // Listens at `path`, replacing whatever a crashed listener left there. Messages past
  // `maxMessage` bytes are refused.
  static std::expected<std::unique_ptr<ChannelListener>, std::string> Start(const std::string& path,
                                                                           const UserId& allowedUser, size_t maxMessage,
                                                                           Answer answer);
  ChannelListener(const ChannelListener&) = delete;
  ChannelListener& operator=(const ChannelListener&) = delete;
  // Stops listening and removes the path.
  ~ChannelListener();

 private:
  struct Running;
  explicit ChannelListener(std::unique_ptr<Running> running);
  std::unique_ptr<Running> running_;
};

struct ChannelFailure {
  enum class Step { Setup, Connect, Answer } At = Step::Setup;
  std::string Cause;  // the whole text for Setup, the reason for Connect, empty for Answer
};

// Sends `message` and a line feed, and waits (a second at most) for the answer, up to `maxAnswer`
// bytes, without its line feed.
std::expected<std::string, ChannelFailure> SendOverChannel(const std::string& path, std::string_view message,
                                                           size_t maxAnswer);

}  // namespace sorvel::system
