// A configuration folder of the test's own, so that nothing reads or writes the user's days, and a
// look at the files in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scoped_env.h"
#include "temp_folder.h"

namespace sorvel::app::testing {

class TempConfig {
 public:
  TempConfig()
      : root_("sorvel-app-"),
        variable_(test_support::VariableOf(system::UserFolder::Configuration), root_.Path().string()) {}

  // The folder the day files go to.
  std::filesystem::path Days() const { return root_ / "Sorvel"; }

 private:
  test_support::TempFolder root_;
  test_support::ScopedEnv variable_;
};

// The file's bytes; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace sorvel::app::testing
