// The folders the platform keeps for each user's programs, each found by one rule here and only
// here. A folder named by the environment counts only as an absolute path: a relative one is
// invalid and ignored.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::system {

// Where each is on Linux; on Windows Configuration is %APPDATA%, else the RoamingAppData known
// folder, and the others %LOCALAPPDATA%, else the LocalAppData known folder (Runtime too: what runs
// names its pipes after paths there, and the folder is the user's alone).
enum class UserFolder {
  Configuration,  // $XDG_CONFIG_HOME, else ~/.config
  // Settings that hold this computer's paths. On Linux the configuration folder; on Windows the
  // local one, since the roaming folder's program folder (names there ignore case) is the days'.
  LocalSettings,  // $XDG_CONFIG_HOME, else ~/.config
  State,          // $XDG_STATE_HOME, else ~/.local/state
  Cache,          // $XDG_CACHE_HOME, else ~/.cache
  Runtime,        // $XDG_RUNTIME_DIR, with no default
};

// The name of the program's own folder in each user folder, as programs name
// theirs on each system: "sorvel" on Linux, "Sorvel" on Windows.
extern const std::string_view ProgramFolderName;

// The places `folder` may be, in the order the rule prefers them: the environment's, then the one
// under the home folder (on Windows the known folder). Empty when neither is set.
std::vector<std::string> UserFolderChoices(UserFolder folder);

// The first of the choices, or why there is none: "neither $XDG_CONFIG_HOME nor $HOME is defined",
// "XDG_RUNTIME_DIR is not set", ...
std::expected<std::string, std::string> FindUserFolder(UserFolder folder);

}  // namespace sorvel::system
