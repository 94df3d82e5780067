// The hand-over from a second start to the copy already running on the same storage folder: a
// Unix socket in $XDG_RUNTIME_DIR/sorvel (a folder only its user may enter) through which the new
// start asks the running copy to show a day, or just to come to the front. Only the socket's own
// user is heard, and only a day ("YYYY-MM-DD"), "show" or a restore of a day's version; anything
// else is refused.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dates/date_time.h"
#include "system/local_channel.h"

namespace sorvel::app {

// What a second start asks for: a day to show, or none to come to the front only; or a version of
// the day to restore and show.
struct Handover {
  std::optional<dates::DateTime> Day;  // local midnight
  std::optional<std::string> Version = std::nullopt;
};

// The request a message holds: exactly "show", a day that exists, or "restore DAY VERSION" (a
// version's name has no spaces); anything else is none.
std::optional<Handover> ParseHandover(std::string_view message);
// The message that asks for `handover`.
std::string HandoverMessage(const Handover& handover);

// The socket of the copy running on `storageFolder`: "$XDG_RUNTIME_DIR/sorvel/<hash>.sock". The
// folder is made (mode 0700) when missing, and refused when it is no folder of this user's own or
// others may enter it and it cannot be closed to them. An error without XDG_RUNTIME_DIR.
std::expected<std::string, std::string> HandoverSocketPath(const std::string& storageFolder);

// Listens on a thread of its own while it lives; the running copy's side.
class HandoverListener {
 public:
  // Called on the listening thread with each request accepted.
  using OnRequest = std::function<void(const Handover&)>;

  // Listens at `socketPath`, replacing a socket a crashed copy left there (the caller holds the
  // storage folder's lock, so no other copy listens). Peers whose user is not `allowedUser` are
  // refused.
  static std::expected<std::unique_ptr<HandoverListener>, std::string> Start(const std::string& socketPath,
                                                                           const system::UserId& allowedUser, OnRequest onRequest);
  HandoverListener(const HandoverListener&) = delete;
  HandoverListener& operator=(const HandoverListener&) = delete;
  // Stops listening and removes the socket.
  ~HandoverListener();

 private:
  explicit HandoverListener(std::unique_ptr<system::ChannelListener> channel) : channel_(std::move(channel)) {}
  std::unique_ptr<system::ChannelListener> channel_;
};

// The second start's side: sends the request and waits (a second at most) for the answer. An
// error when no copy listens or the request was refused.
std::expected<void, std::string> SendHandover(const std::string& socketPath, const Handover& handover);

}  // namespace sorvel::app
