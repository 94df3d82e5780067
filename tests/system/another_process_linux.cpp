#include "another_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include "system/instance_lock.h"

namespace sorvel::system {

// A child forked for it: its exit status says.
bool AnotherProcessTakesLock(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(InstanceLock::Acquire(path) ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace sorvel::system
