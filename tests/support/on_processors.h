// Runs `body` in a child process whose affinity allows only `processors` of this process's
// processors, and gives its exit status: what `body` returned (0–254), 255 when the affinity could
// not be narrowed; none when fewer are allowed here or the child did not finish.
#pragma once

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

namespace sorvel::test_support {

template <typename Body>
std::optional<int> OnProcessors(int processors, Body body) {
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < processors) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, taken = 0; taken < processors; ++cpu) {
      if (CPU_ISSET(cpu, &allowed)) {
        CPU_SET(cpu, &some);
        ++taken;
      }
    }
    if (::sched_setaffinity(0, sizeof some, &some) != 0) ::_exit(255);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

}  // namespace sorvel::test_support
