// Each per-user folder by its one rule: the environment's value when it is an absolute path,
// else the default under the home folder, else a clear error.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scoped_env.h"
#include "system/user_folders.h"

namespace sorvel::system {
namespace {

using test_support::ScopedEnv;

TEST(UserFolders, TheEnvironmentCountsOnlyAsAnAbsolutePath) {
  struct Case {
    UserFolder folder;
    const char* variable;
    // For both, nullopt stands for an unset variable and "" for one set to nothing; the table has
    // cases of each, since neither may count as a path.
    std::optional<std::string> value, home;
    std::vector<std::string> choices;
    // The folder found when there are choices, else the whole error text.
    std::string foundOrError;
  };
  const std::nullopt_t unset = std::nullopt;
  // Configuration and LocalSettings read the same variable. Runtime is the one folder with no
  // default under the home folder: with XDG_RUNTIME_DIR=run and HOME=/home/u there are no choices
  // at all, and its error does not mention $HOME. An empty HOME gives no default either, so State
  // with both variables empty ends in the error.
  const Case cases[] = {
      {UserFolder::Configuration, "XDG_CONFIG_HOME", "/xdg/config", "/home/u", {"/xdg/config", "/home/u/.config"}, "/xdg/config"},
      {UserFolder::Configuration, "XDG_CONFIG_HOME", "relative/config", "/home/u", {"/home/u/.config"}, "/home/u/.config"},
      {UserFolder::Configuration, "XDG_CONFIG_HOME", "", "/home/u", {"/home/u/.config"}, "/home/u/.config"},
      {UserFolder::Configuration, "XDG_CONFIG_HOME", unset, unset, {}, "neither $XDG_CONFIG_HOME nor $HOME is defined"},
      {UserFolder::LocalSettings, "XDG_CONFIG_HOME", "/xdg/config", unset, {"/xdg/config"}, "/xdg/config"},
      {UserFolder::State, "XDG_STATE_HOME", "/xdg/state", "/home/u", {"/xdg/state", "/home/u/.local/state"}, "/xdg/state"},
      {UserFolder::State, "XDG_STATE_HOME", "state", "/home/u", {"/home/u/.local/state"}, "/home/u/.local/state"},
      {UserFolder::State, "XDG_STATE_HOME", "", "", {}, "neither $XDG_STATE_HOME nor $HOME is defined"},
      {UserFolder::Cache, "XDG_CACHE_HOME", unset, "/home/u", {"/home/u/.cache"}, "/home/u/.cache"},
      {UserFolder::Cache, "XDG_CACHE_HOME", "/xdg/cache", unset, {"/xdg/cache"}, "/xdg/cache"},
      {UserFolder::Runtime, "XDG_RUNTIME_DIR", "/run/user/1000", "/home/u", {"/run/user/1000"}, "/run/user/1000"},
      {UserFolder::Runtime, "XDG_RUNTIME_DIR", "run", "/home/u", {}, "XDG_RUNTIME_DIR is not set"},
      {UserFolder::Runtime, "XDG_RUNTIME_DIR", unset, "/home/u", {}, "XDG_RUNTIME_DIR is not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
    // HOME is set for each case too, because the defaults are built from it and the developer's
    // own home folder must not leak into the results.
    ScopedEnv variable(c.variable, c.value), home("HOME", c.home);
    // Compares the order as well: the environment's value comes first, then the default under the
    // home folder.
    EXPECT_EQ(UserFolderChoices(c.folder), c.choices);
    const auto found = FindUserFolder(c.folder);
    // One string stands for either outcome, so this line alone would accept an error text returned
    // as a folder. The next check rules that out: there is a folder exactly when there are
    // choices.
    EXPECT_EQ(found ? *found : found.error(), c.foundOrError);
    EXPECT_EQ(found.has_value(), !c.choices.empty());
  }
}

}  // namespace
}  // namespace sorvel::system
