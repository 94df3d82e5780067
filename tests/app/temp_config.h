// Every per-user folder the program uses, each a folder of the test's own, so that nothing reads or
// writes the user's days, window state, calendars list or caches; and a look at the files in them.
#pragma once

#include <filesystem>
#include <fstream>
#include <list>
#include <set>
#include <sstream>
#include <string>

#include "scoped_env.h"
#include "temp_folder.h"

namespace sorvel::app::testing {

class TempConfig {
 public:
  TempConfig() : root_("sorvel-app-") {
    using system::UserFolder;
    std::set<std::string> named;  // one variable may name several of the folders
    for (UserFolder folder : {UserFolder::Configuration, UserFolder::LocalSettings, UserFolder::State,
                              UserFolder::Cache, UserFolder::Runtime}) {
      const char* variable = test_support::VariableOf(folder);
      if (!named.insert(variable).second) continue;
      const std::filesystem::path path = root_ / variable;
      // The runtime folder is the user's alone, as the system makes it.
      std::filesystem::create_directory(path);
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
      variables_.emplace_back(variable, path.string());
    }
  }

  // The folder the day files go to.
  std::filesystem::path Days() const {
    return root_ / test_support::VariableOf(system::UserFolder::Configuration) / "Sorvel";
  }

 private:
  test_support::TempFolder root_;
  std::list<test_support::ScopedEnv> variables_;
};

// The file's bytes; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace sorvel::app::testing
