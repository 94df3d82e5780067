#include "app/second_start.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/machine_files.h"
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

std::expected<std::vector<storage::InstanceLock>, storage::InstanceLockError> LockStorageFolder() {
  auto folder = storage::FindStoragePath();
  if (!folder) return std::unexpected(storage::InstanceLockError{folder.error().Message});
  std::vector<storage::InstanceLock> held;
  std::vector<std::string> lockedPaths;
  for (auto path : {RuntimeFilePath(*folder, ".lock"), StateFilePath(*folder, ".lock")}) {
    // Without a runtime folder the state folder's lock alone decides. Where the two are one folder
    // (on Windows both are the local application data) its lock is taken once: a second lock of the
    // same file would be refused, even to this process.
    if (!path || std::ranges::find(lockedPaths, *path) != lockedPaths.end()) continue;
    auto lock = storage::AcquireInstanceLock(*path);
    if (!lock) return std::unexpected(lock.error());
    held.push_back(std::move(*lock));
    lockedPaths.push_back(*path);
  }
  if (held.empty()) {
    return std::unexpected(storage::InstanceLockError{"failed to lock storage directory: no runtime or state folder"});
  }
  return held;
}

bool AnotherCopyRuns() {
  auto lock = LockStorageFolder();
  return !lock && lock.error().HeldByAnotherCopy;
}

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
      if (request.Version) d->Restore(*request.Day, *request.Version);
      else if (request.Day) d->SwitchTo(*request.Day);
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
