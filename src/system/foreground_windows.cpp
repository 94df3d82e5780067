#include "system/foreground.h"

#include <windows.h>

namespace sorvel::system {

void YieldForeground() { AllowSetForegroundWindow(ASFW_ANY); }

}  // namespace sorvel::system
