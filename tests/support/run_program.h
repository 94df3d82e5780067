// Runs another program with arguments and the test's environment, and collects what it printed and
// how it ended.
#pragma once

#include <string>
#include <vector>

namespace sorvel::test_support {

struct ProgramOutcome {
  int ExitCode = -1;  // -1: it could not start
  std::string Out;
  std::string Err;
};

ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace sorvel::test_support
