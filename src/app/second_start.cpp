#include "app/second_start.h"

#include <cstdio>

#include "app/messages.h"
#include "storage/storage.h"
#include "system/foreground.h"
#include "system/local_channel.h"
#include "toolkit/app.h"

namespace sorvel::app {
namespace {

std::expected<std::string, std::string> socketPath() {
  auto folder = storage::FindStoragePath();
  if (!folder) return std::unexpected(folder.error().Message);
  return HandoverSocketPath(*folder);
}

}  // namespace

int handOverToRunningCopy(const Handover& handover) {
  std::fprintf(stderr, "Sorvel is already running\n");
  auto path = socketPath();
  // The running copy raises its window for the day asked for.
  system::YieldForeground();
  auto sent = path ? SendHandover(*path, handover) : std::unexpected(path.error());
  if (!sent) log({"Could not reach the running copy:", sent.error()});
  return sent ? 0 : 1;
}

std::unique_ptr<HandoverListener> listenForSecondStarts(const std::shared_ptr<toolkit::Window>& window,
                                                        const std::shared_ptr<Days>& days) {
  auto path = socketPath();
  auto onRequest = [weakWindow = std::weak_ptr(window), weakDays = std::weak_ptr(days)](const Handover& request) {
    toolkit::RunOnUiThread([weakWindow, weakDays, request] {
      auto w = weakWindow.lock();
      auto d = weakDays.lock();
      if (!w || !d) return;
      if (request.Day) d->SwitchTo(*request.Day);
      w->Raise();
    });
  };
  auto listener = path ? HandoverListener::Start(*path, system::CurrentUser(), std::move(onRequest)) : std::unexpected(path.error());
  if (!listener) {
    log({"Could not listen for second starts:", listener.error()});
    return nullptr;
  }
  return std::move(*listener);
}

}  // namespace sorvel::app
