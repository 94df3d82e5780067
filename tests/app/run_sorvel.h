// Runs the real sorvel program (its path comes from the build) with arguments and the test's
// environment, and collects what it printed and how it exited.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Runs the built program as a child process, sends its standard output and error to two files in a
// fresh temporary folder, waits for it to end, then reads both files back and deletes the folder.
// With files in place of pipes, a child that prints a great deal cannot block on a full pipe while
// its parent waits.
extern char** environ;

namespace sorvel::app::testing {

struct Outcome {
  // Stays -1 when the program could not be started.
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

inline std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline Outcome runSorvel(const std::vector<std::string>& args) {
  char folder[] = "/tmp/sorvel-run-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(folder);
  const std::string out = dir / "out", err = dir / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(SORVEL_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Outcome outcome;
  pid_t pid = 0;
  if (posix_spawn(&pid, SORVEL_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal counts as 128 plus the signal's number, as in a shell: SIGABRT, 6,
    // gives 134.
    outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  outcome.Out = readAll(out);
  outcome.Err = readAll(err);
  std::filesystem::remove_all(dir);
  return outcome;
}

}  // namespace sorvel::app::testing
