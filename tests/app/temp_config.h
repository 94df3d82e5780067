// A configuration folder of the test's own, so that nothing reads or writes the user's days, and a
// look at the files in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace sorvel::app::testing {

class TempConfig {
 public:
  TempConfig() {
    char pattern[] = "/tmp/sorvel-app-XXXXXX";
    root_ = ::mkdtemp(pattern);
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  ~TempConfig() {
    if (old_) ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempConfig(const TempConfig&) = delete;
  TempConfig& operator=(const TempConfig&) = delete;

  // The folder the day files go to.
  std::filesystem::path Days() const { return root_ / "Sorvel"; }

 private:
  std::filesystem::path root_;
  std::optional<std::string> old_;
};

// The file's bytes; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace sorvel::app::testing
