#include "system/foreground.h"

namespace sorvel::system {

void YieldForeground() {}

}  // namespace sorvel::system
