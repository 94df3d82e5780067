// Sets or clears an environment variable for the life of the object, then puts back what was there.
#pragma once

#include <optional>
#include <string>

#include "environment.h"

namespace sorvel::test_support {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name), old_(GetVariable(name)) {
    SetVariable(name_, value);
  }
  ~ScopedEnv() { SetVariable(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace sorvel::test_support
