// What both ends of the channel agree on, whatever carries the bytes: a message is ended by a line
// feed or by its sender closing its side, and is refused past its limit; and how long each end
// waits for the other.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sorvel::system {

// How long a sender waits for its answer.
inline constexpr std::chrono::milliseconds kAnswerWait{1000};
// How long the listener waits for a peer's whole message: well within the sender's wait, so a
// request it acts on is one whose sender still waits.
inline constexpr std::chrono::milliseconds kMessageWait{400};
// Connections heard at once.
inline constexpr size_t kMaxPeers = 64;

// One message as its bytes arrive.
class IncomingMessage {
 public:
  explicit IncomingMessage(size_t limit) : limit_(limit) {}

  // Takes the next bytes received; empty ones are the end of the stream. True once the message is
  // whole or refused, when the rest of the stream is not read.
  bool Take(std::string_view bytes);
  bool Done() const { return done_; }
  // The message without its line feed; none when it ran past the limit.
  const std::optional<std::string>& Message() const { return message_; }

 private:
  size_t limit_;
  std::string received_;
  std::optional<std::string> message_;
  bool done_ = false;
};

// Reads some bytes into the buffer: how many, 0 at the end of the stream, none when reading failed
// or ran out of time.
using ReceiveSome = std::function<std::optional<size_t>(std::span<char> into)>;
// Writes some of the bytes: how many, none when writing failed.
using SendSome = std::function<std::optional<size_t>(std::string_view bytes)>;

// Feeds `incoming` until it is done; false when reading failed first.
bool Receive(IncomingMessage& incoming, const ReceiveSome& receive);

// Writes every byte, or stops at the first failure.
void SendAll(std::string_view bytes, const SendSome& send);

}  // namespace sorvel::system
