// The few threads that large capsule rasterizing jobs share, started once and kept for the life of
// the program, since starting a thread costs as much as drawing a few hundred segments.
#pragma once

#include <functional>

namespace sorvel::toolkit::capsule_pool {

// Runs `job` on the calling thread and, when no other caller holds them, at once on every pooled
// thread; returns once every run has finished. Each run must therefore pull its share of work
// from state the runs share (an atomic counter), never assume how many runs there are.
void RunShared(const std::function<void()>& job);

}  // namespace sorvel::toolkit::capsule_pool
