#include "system/console.h"

namespace sorvel::system {

// A POSIX program always has the standard streams its starter gave it.
void UseParentConsole() {}

}  // namespace sorvel::system
