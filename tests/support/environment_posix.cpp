#include <stdlib.h>

#include "environment.h"

namespace sorvel::test_support {

std::optional<std::string> GetVariable(const char* name) {
  if (const char* value = ::getenv(name)) return value;
  return std::nullopt;
}

void SetVariable(const char* name, const std::optional<std::string>& value) {
  if (value) ::setenv(name, value->c_str(), 1);
  else ::unsetenv(name);
}

const char* VariableOf(system::UserFolder folder) {
  switch (folder) {
    case system::UserFolder::Configuration:
    case system::UserFolder::LocalSettings: return "XDG_CONFIG_HOME";
    case system::UserFolder::State: return "XDG_STATE_HOME";
    case system::UserFolder::Cache: return "XDG_CACHE_HOME";
    case system::UserFolder::Runtime: return "XDG_RUNTIME_DIR";
  }
  return "";
}

}  // namespace sorvel::test_support
