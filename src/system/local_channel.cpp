/*
 * Cuts one message out of a byte stream and writes bytes out until they are gone, leaving the
 * transport to the callbacks it is given.
 */
#include "system/local_channel_framing.h"

namespace sorvel::system {

bool IncomingMessage::Take(std::string_view bytes) {
  if (done_) return true;
  if (bytes.empty()) {
    message_ = received_;
    return done_ = true;
  }
  const size_t searched = received_.size();
  received_.append(bytes);
  if (const size_t end = received_.find('\n', searched); end != std::string::npos) {
    // The line feed's index is the message's length: with a limit of 5, "hello" and its line feed
    // pass, while six bytes before it are refused.
    if (end <= limit_) message_ = received_.substr(0, end);
    return done_ = true;
  }
  return done_ = received_.size() > limit_;
}

bool Receive(IncomingMessage& incoming, const ReceiveSome& receive) {
  char buffer[64];
  while (!incoming.Done()) {
    const std::optional<size_t> received = receive(buffer);
    if (!received) return false;
    incoming.Take({buffer, *received});
  }
  return true;
}

void SendAll(std::string_view bytes, const SendSome& send) {
  while (!bytes.empty()) {
    const std::optional<size_t> sent = send(bytes);
    if (!sent || *sent == 0) return;
    bytes.remove_prefix(*sent);
  }
}

}  // namespace sorvel::system
