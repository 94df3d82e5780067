// One window per storage folder: a second start hands its day over to the running copy, which
// shows that day and comes to the front.
#pragma once

#include <memory>

#include "app/days.h"
#include "app/handover.h"
#include "toolkit/window.h"

namespace sorvel::app {

// The second start's side: asks the running copy to show `handover`, says "Sorvel is already
// running" on standard error either way, and returns the exit status: 0 when the running copy
// took the request, 1 when it could not be reached.
int handOverToRunningCopy(const Handover& handover);

// The running copy's side: listens for second starts while the result lives, switching to the day
// asked for and raising the window on the user-interface thread. None (and a log line) when the
// socket cannot be made; the program then runs without it.
std::unique_ptr<HandoverListener> listenForSecondStarts(const std::shared_ptr<toolkit::Window>& window,
                                                        const std::shared_ptr<Days>& days);

}  // namespace sorvel::app
