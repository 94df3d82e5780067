// Files this machine keeps about a storage folder (the hand-over socket, the one-copy lock): never
// in the storage folder itself, which a sync tool may share with other computers, but in a folder
// of the user's that only the user may enter, each named by the storage folder it is about.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace sorvel::app {

// "<runtime folder>/sorvel/<hash of storageFolder><extension>" ($XDG_RUNTIME_DIR on Linux). The
// folder is made (mode 0700) when missing, and refused when it is no folder of this user's own or
// others may enter it and it cannot be closed to them. An error without a runtime folder.
std::expected<std::string, std::string> RuntimeFilePath(const std::string& storageFolder, std::string_view extension);

// The same in the user's state folder, for what must exist without a runtime folder.
std::expected<std::string, std::string> StateFilePath(const std::string& storageFolder, std::string_view extension);

}  // namespace sorvel::app
