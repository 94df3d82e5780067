// The terminal a program was started from, for a windowed program's printed output.
#pragma once

namespace sorvel::system {

// Where a windowed program starts with no standard output or error (Windows gives a GUI program
// none, even when a console started it), connects them to the console of the process that
// started it, if it has one, so that help, exports and log lines print as they would elsewhere.
// Streams already redirected to a file or a pipe stay as they are. Call it first in main.
void UseParentConsole();

}  // namespace sorvel::system
