// Handing the front of the screen to another program, as a second start does to the running copy.
#pragma once

namespace sorvel::system {

// Lets another program bring its window to the front next: Windows lets a program take the front
// only from the one the user is working in, which is this one after a start. Elsewhere a program
// may raise its window when it likes, and this does nothing.
void YieldForeground();

}  // namespace sorvel::system
