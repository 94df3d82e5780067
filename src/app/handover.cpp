/*
 * Turns a request into one line of text and back, and carries it between two starts of the
 * program. SendHandover writes the line and judges the answer; on the other side the lambda made
 * in Start parses it, passes a valid request to the callback and replies. HandoverMessage and
 * ParseHandover must change together, as both starts rely on the same wording.
 */
#include "app/handover.h"

#include <cstdint>
#include <utility>

#include <fmt/format.h>

#include "app/machine_files.h"
#include "system/files.h"

namespace sorvel::app {
namespace {

constexpr std::string_view Show = "show";
constexpr std::string_view RestoreVerb = "restore ";
constexpr std::string_view Accepted = "ok";
constexpr std::string_view Refused = "refused";
// Longer than any request; a peer that sends more is refused.
constexpr size_t MaxMessage = 64;

}  // namespace

std::optional<Handover> ParseHandover(std::string_view message) {
  if (message == Show) return Handover{};
  std::optional<std::string> version;
  // For "restore 2024-05-01 v3" the prefix goes, the space at index 10 splits the rest, and the
  // version is "v3". A missing or empty version, or a second space, refuses the message.
  if (message.starts_with(RestoreVerb)) {
    message.remove_prefix(RestoreVerb.size());
    const size_t space = message.find(' ');
    if (space == std::string_view::npos || space + 1 == message.size()) return std::nullopt;
    version = std::string(message.substr(space + 1));
    if (version->find(' ') != std::string::npos) return std::nullopt;
    message = message.substr(0, space);
  }
  const auto day = dates::DateTime::ParseDay(message);
  if (!day) return std::nullopt;
  return Handover{dates::DateTime::Local(day->Year(), day->Month(), day->Day()), std::move(version)};
}

std::string HandoverMessage(const Handover& handover) {
  if (!handover.Day) return std::string(Show);
  if (handover.Version) return fmt::format("{}{} {}", RestoreVerb, handover.Day->DayText(), *handover.Version);
  return handover.Day->DayText();
}

std::expected<std::string, std::string> HandoverSocketPath(const std::string& storageFolder) {
  // The name is a hash of the folder's text, so both starts must spell the path alike to meet at
  // one socket.
  return RuntimeFilePath(storageFolder, ".sock");
}

std::expected<std::unique_ptr<HandoverListener>, std::string> HandoverListener::Start(const std::string& socketPath,
                                                                                    const system::UserId& allowedUser,
                                                                                    OnRequest onRequest) {
  auto answer = [heard = std::move(onRequest)](const std::optional<std::string>& message) {
    // No message counts as an unreadable one: it is refused and the callback is not run.
    const auto request = message ? ParseHandover(*message) : std::nullopt;
    // Answered once handed on, so a second start that hears "ok" has been heard.
    if (request) heard(*request);
    return std::string(request ? Accepted : Refused) + "\n";
  };
  auto channel = system::ChannelListener::Start(socketPath, allowedUser, MaxMessage, std::move(answer));
  if (!channel) return std::unexpected(channel.error());
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<HandoverListener>(new HandoverListener(std::move(*channel)));
}

HandoverListener::~HandoverListener() = default;

std::expected<void, std::string> SendHandover(const std::string& socketPath, const Handover& handover) {
  auto answer = system::SendOverChannel(socketPath, HandoverMessage(handover), MaxMessage);
  if (!answer) {
    // Only a failed connection names the socket path; a setup failure passes its cause on
    // unchanged.
    switch (answer.error().At) {
      case system::ChannelFailure::Step::Setup: return std::unexpected(answer.error().Cause);
      case system::ChannelFailure::Step::Connect:
        return std::unexpected(
            fmt::format("the running copy does not answer at {}: {}", system::ShownPath(socketPath), answer.error().Cause));
      case system::ChannelFailure::Step::Answer: return std::unexpected(std::string("the running copy did not answer"));
    }
  }
  if (*answer != Accepted) return std::unexpected("the running copy refused the request");
  return {};
}

}  // namespace sorvel::app
