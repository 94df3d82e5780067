/*
 * Finds a user folder from two sources, an environment variable and the shell's known folder.
 * ruleFor picks the pair, UserFolderChoices lists what the two give, and FindUserFolder takes the
 * front of that list or words its error from the same rule. A source with nothing to offer gives
 * an empty string.
 */
#include "system/user_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "system/files.h"
#include "system/windows_calls.h"

namespace sorvel::system {

const std::string_view ProgramFolderName = "Sorvel";

namespace {

struct Rule {
  const wchar_t* Variable;
  const KNOWNFOLDERID* Known;
  const char* Described;  // as the error names both
};

Rule ruleFor(UserFolder folder) {
  if (folder == UserFolder::Configuration) return {L"APPDATA", &FOLDERID_RoamingAppData, "neither %APPDATA% nor the RoamingAppData folder"};
  return {L"LOCALAPPDATA", &FOLDERID_LocalAppData, "neither %LOCALAPPDATA% nor the LocalAppData folder"};
}

std::string variable(const wchar_t* name) {
  // Without a buffer the call returns the size including the terminating null; the second call
  // returns the length without it, so the resize drops the null.
  const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(::GetEnvironmentVariableW(name, value.data(), size));
  return Narrow(value);
}

std::string knownFolder(const KNOWNFOLDERID& id) {
  // Freed whether or not the call succeeds; CoTaskMemFree accepts null.
  wchar_t* path = nullptr;
  std::string found;
  // KF_FLAG_DONT_VERIFY: a folder that is not there yet is still the place.
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path))) found = Narrow(path);
  ::CoTaskMemFree(path);
  return found;
}

}  // namespace

std::vector<std::string> UserFolderChoices(UserFolder folder) {
  const Rule rule = ruleFor(folder);
  std::vector<std::string> choices;
  if (std::string named = variable(rule.Variable); IsAbsolutePath(named)) choices.push_back(std::move(named));
  std::string known = knownFolder(*rule.Known);
  // Both sources often name the same folder, which is then listed once. The comparison is exact,
  // so another spelling stays a second choice.
  if (!known.empty() && (choices.empty() || choices.front() != known)) choices.push_back(std::move(known));
  return choices;
}

std::expected<std::string, std::string> FindUserFolder(UserFolder folder) {
  auto choices = UserFolderChoices(folder);
  if (!choices.empty()) return std::move(choices.front());
  return std::unexpected(std::string(ruleFor(folder).Described) + " is defined");
}

}  // namespace sorvel::system
