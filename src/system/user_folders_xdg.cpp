/*
 * Applies the XDG base directory rules from environment variables alone. ruleFor gives a folder's
 * variable and its default under $HOME, UserFolderChoices lists those that are usable, and
 * FindUserFolder takes the first or words its error from the same rule. No step checks that a
 * folder exists.
 */
#include "system/user_folders.h"

#include <cstdlib>
#include <string_view>

namespace sorvel::system {

const std::string_view ProgramFolderName = "sorvel";

namespace {

struct Rule {
  const char* Variable;
  const char* UnderHome;  // nullptr: no default
};

Rule ruleFor(UserFolder folder) {
  switch (folder) {
    case UserFolder::Configuration:
    case UserFolder::LocalSettings: return {"XDG_CONFIG_HOME", ".config"};
    case UserFolder::State: return {"XDG_STATE_HOME", ".local/state"};
    case UserFolder::Cache: return {"XDG_CACHE_HOME", ".cache"};
    case UserFolder::Runtime: return {"XDG_RUNTIME_DIR", nullptr};
  }
  return {"", nullptr};
}

std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty read alike. The view points into the environment, so the choices copy it.
  return value != nullptr ? value : "";
}

}  // namespace

std::vector<std::string> UserFolderChoices(UserFolder folder) {
  const Rule rule = ruleFor(folder);
  std::vector<std::string> choices;
  if (const std::string_view named = variable(rule.Variable); named.starts_with('/')) choices.emplace_back(named);
  // With HOME=/home/a, Cache adds "/home/a/.cache", even after an absolute $XDG_CACHE_HOME.
  // Runtime has no default and adds nothing.
  if (const std::string_view home = variable("HOME"); rule.UnderHome != nullptr && !home.empty()) {
    choices.push_back(std::string(home) + "/" + rule.UnderHome);
  }
  return choices;
}

std::expected<std::string, std::string> FindUserFolder(UserFolder folder) {
  auto choices = UserFolderChoices(folder);
  if (!choices.empty()) return std::move(choices.front());
  const Rule rule = ruleFor(folder);
  if (rule.UnderHome == nullptr) return std::unexpected(std::string(rule.Variable) + " is not set");
  return std::unexpected("neither $" + std::string(rule.Variable) + " nor $HOME is defined");
}

}  // namespace sorvel::system
