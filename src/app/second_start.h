// One window per storage folder: a second start hands its day over to the running copy, which
// shows that day and comes to the front.
#pragma once

#include <expected>
#include <memory>
#include <vector>

#include "app/days.h"
#include "app/handover.h"
#include "storage/instance_lock.h"
#include "toolkit/window.h"

namespace sorvel::app {

// Takes the one-copy lock of the storage folder: a lock in the runtime folder beside the hand-over
// socket, and one in the state folder, which every start finds, with a runtime folder or without.
std::expected<std::vector<storage::InstanceLock>, storage::InstanceLockError> LockStorageFolder();

// Whether another copy runs on the storage folder, holding its lock.
bool AnotherCopyRuns();

// The second start's side: asks the running copy to show `handover`, says "Sorvel is already
// running" on standard error either way, and returns the exit status: 0 when the running copy
// took the request, 1 when it could not be reached.
int handOverToRunningCopy(const Handover& handover);

// The running copy's side: listens for second starts while the result lives, switching to the day
// asked for (restoring its version first, when one is asked for) and raising the window on the
// user-interface thread. None (and a log line) when the
// socket cannot be made; the program then runs without it.
std::unique_ptr<HandoverListener> listenForSecondStarts(const std::shared_ptr<toolkit::Window>& window,
                                                        const std::shared_ptr<Days>& days);

}  // namespace sorvel::app
