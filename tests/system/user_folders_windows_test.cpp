// Each per-user folder on Windows: the environment's value when it is an absolute path, else the
// known folder, so the days go under the roaming AppData and the rest under the local one.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "system/files.h"
#include "system/user_folders.h"

namespace sorvel::system {
namespace {

// Sets or clears a variable of the process's environment for the scope.
class ScopedVariable {
 public:
  // Reads the old value before overwriting it, so a scope always puts back what it found. A
  // Windows variable holds at most 32767 characters, so the buffer takes the longest one with its
  // terminator. On success the call returns the length without that terminator, which is why old_
  // is built from a length.
  ScopedVariable(const wchar_t* name, const std::optional<std::wstring>& value) : name_(name) {
    wchar_t old[32768];
    const DWORD size = ::GetEnvironmentVariableW(name, old, 32768);
    if (size > 0) old_.emplace(old, size);
    ::SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
  }
  // A null value deletes the variable, so one that was not there before the scope is gone again
  // after it.
  ~ScopedVariable() { ::SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }

 private:
  // Only the pointer is kept and the destructor uses it again, so the name must outlive the
  // object, as the string literals passed here do.
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

TEST(WindowsUserFolders, TheEnvironmentCountsOnlyAsAnAbsolutePathBeforeTheKnownFolder) {
  struct Case {
    UserFolder folder;
    const wchar_t* variable;
    std::optional<std::wstring> value;
    std::optional<std::string> first;  // none: the known folder
  };
  // Drive paths with either slash and a \\server share count as absolute, and come back with their
  // slashes unchanged. A relative value gives the same result as an unset one.
  const Case cases[] = {
      {UserFolder::Configuration, L"APPDATA", LR"(D:\roaming)", R"(D:\roaming)"},
      {UserFolder::Configuration, L"APPDATA", L"relative", std::nullopt},
      {UserFolder::Configuration, L"APPDATA", std::nullopt, std::nullopt},
      {UserFolder::State, L"LOCALAPPDATA", L"D:/local", "D:/local"},
      {UserFolder::LocalSettings, L"LOCALAPPDATA", L"D:/local", "D:/local"},
      {UserFolder::Cache, L"LOCALAPPDATA", L"local", std::nullopt},
      {UserFolder::Runtime, L"LOCALAPPDATA", LR"(\\server\share\local)", R"(\\server\share\local)"},
      {UserFolder::Runtime, L"LOCALAPPDATA", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.folder) << " " << (c.value ? "set" : "unset") << " " << c.first.value_or("known"));
    // Has to stay alive through the lookups below. It is undone at the end of each pass, so no
    // case sees the variable of the one before.
    const ScopedVariable variable(c.variable, c.value);
    const auto choices = UserFolderChoices(c.folder);
    ASSERT_FALSE(choices.empty());
    // An accepted value is put before the known folder and does not replace it, hence two choices;
    // a refused one leaves the known folder alone.
    EXPECT_EQ(choices.size(), c.first ? 2u : 1u);
    if (c.first) {
      EXPECT_EQ(choices.front(), *c.first);
    }
    // The last choice is the known folder in every case. Its path depends on the user and machine,
    // so only its being absolute can be checked.
    EXPECT_TRUE(IsAbsolutePath(choices.back())) << choices.back();
    EXPECT_EQ(FindUserFolder(c.folder), choices.front());
  }
}

TEST(WindowsUserFolders, TheDaysRoamAndTheRestStaysOnThisComputer) {
  // Both variables are cleared, so the answers below can come only from the known folders,
  // whatever environment the test was started in.
  const ScopedVariable roaming(L"APPDATA", std::nullopt), local(L"LOCALAPPDATA", std::nullopt);
  const std::string configuration = *FindUserFolder(UserFolder::Configuration);
  const std::string state = *FindUserFolder(UserFolder::State);
  EXPECT_NE(configuration, state);
  EXPECT_TRUE(configuration.ends_with("Roaming")) << configuration;
  EXPECT_EQ(*FindUserFolder(UserFolder::LocalSettings), state);
  EXPECT_EQ(*FindUserFolder(UserFolder::Cache), state);
  EXPECT_EQ(*FindUserFolder(UserFolder::Runtime), state);
}

}  // namespace
}  // namespace sorvel::system
