// Runs the real sorvel program (its path comes from the build) with arguments and the test's
// environment, and collects what it printed and how it exited.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace sorvel::app::testing {

using Outcome = test_support::ProgramOutcome;

inline std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline Outcome runSorvel(const std::vector<std::string>& args) { return test_support::RunProgram(SORVEL_BINARY, args); }

// An argument written as text or as a path.
struct Argument {
  Argument(const char* text) : Text(text) {}
  Argument(std::string text) : Text(std::move(text)) {}
  Argument(const std::filesystem::path& path) : Text(path.string()) {}
  std::string Text;
};

inline Outcome runSorvel(std::initializer_list<Argument> args) {
  std::vector<std::string> texts;
  for (const Argument& a : args) texts.push_back(a.Text);
  return runSorvel(texts);
}

}  // namespace sorvel::app::testing
