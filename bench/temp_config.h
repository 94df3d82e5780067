// A throw-away configuration directory for the benchmarks that write day files.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace sorvel::bench {

// Points the configuration directory at a fresh folder for as long as it lives.
class TempConfig {
 public:
  TempConfig() {
    char pattern[] = "/tmp/sorvel-bench-XXXXXX";
    path_ = ::mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
  }
  ~TempConfig() { std::filesystem::remove_all(path_); }
  TempConfig(const TempConfig&) = delete;
  TempConfig& operator=(const TempConfig&) = delete;

 private:
  std::string path_;
};

}  // namespace sorvel::bench
