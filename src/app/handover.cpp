#include "app/handover.h"

#include <cstdint>
#include <utility>

#include <fmt/format.h>

#include "system/user_folders.h"

namespace sorvel::app {
namespace {

constexpr std::string_view Show = "show";
constexpr std::string_view Accepted = "ok";
constexpr std::string_view Refused = "refused";
// Longer than any request; a peer that sends more is refused.
constexpr size_t MaxMessage = 32;

// FNV-1a: a short name that stays the same for the same folder from run to run.
uint64_t stableHash(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

}  // namespace

std::optional<Handover> ParseHandover(std::string_view message) {
  if (message == Show) return Handover{};
  const auto day = dates::DateTime::ParseDay(message);
  if (!day) return std::nullopt;
  return Handover{dates::DateTime::Local(day->Year(), day->Month(), day->Day())};
}

std::string HandoverMessage(const Handover& handover) {
  return handover.Day ? handover.Day->DayText() : std::string(Show);
}

std::expected<std::string, std::string> HandoverSocketPath(const std::string& storageFolder) {
  auto runtime = system::FindUserFolder(system::UserFolder::Runtime);
  if (!runtime) return std::unexpected(runtime.error());
  const std::string folder = *runtime + "/" + std::string(system::ProgramFolderName);
  if (auto made = system::EnsurePrivateFolder(folder); !made) return std::unexpected(made.error());
  return fmt::format("{}/{:016x}.sock", folder, stableHash(storageFolder));
}

std::expected<std::unique_ptr<HandoverListener>, std::string> HandoverListener::Start(const std::string& socketPath,
                                                                                    const system::UserId& allowedUser,
                                                                                    OnRequest onRequest) {
  auto answer = [heard = std::move(onRequest)](const std::optional<std::string>& message) {
    const auto request = message ? ParseHandover(*message) : std::nullopt;
    // Answered once handed on, so a second start that hears "ok" has been heard.
    if (request) heard(*request);
    return std::string(request ? Accepted : Refused) + "\n";
  };
  auto channel = system::ChannelListener::Start(socketPath, allowedUser, MaxMessage, std::move(answer));
  if (!channel) return std::unexpected(channel.error());
  return std::unique_ptr<HandoverListener>(new HandoverListener(std::move(*channel)));
}

HandoverListener::~HandoverListener() = default;

std::expected<void, std::string> SendHandover(const std::string& socketPath, const Handover& handover) {
  auto answer = system::SendOverChannel(socketPath, HandoverMessage(handover), MaxMessage);
  if (!answer) {
    switch (answer.error().At) {
      case system::ChannelFailure::Step::Setup: return std::unexpected(answer.error().Cause);
      case system::ChannelFailure::Step::Connect:
        return std::unexpected(fmt::format("the running copy does not answer at {}: {}", socketPath, answer.error().Cause));
      case system::ChannelFailure::Step::Answer: return std::unexpected(std::string("the running copy did not answer"));
    }
  }
  if (*answer != Accepted) return std::unexpected("the running copy refused the request");
  return {};
}

}  // namespace sorvel::app
