// The process's environment as the tests change it: on Windows through the calls the program reads
// it with, so a variable set here reaches both the C runtime and the system.
#pragma once

#include <optional>
#include <string>

#include "system/user_folders.h"

namespace sorvel::test_support {

std::optional<std::string> GetVariable(const char* name);

// Sets `name` to `value`, or removes it when there is none.
void SetVariable(const char* name, const std::optional<std::string>& value);

// The variable that names `folder` on this system (XDG_CONFIG_HOME, APPDATA, ...).
const char* VariableOf(system::UserFolder folder);

}  // namespace sorvel::test_support
