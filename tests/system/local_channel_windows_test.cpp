// The hand-over pipe on Windows: named after its path, held by one listener at a time, and opened
// to the current user alone. That another user is refused by the access list needs a second
// account, which Wine does not have; what is checked is the list itself.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "system/local_channel_windows.h"

namespace sorvel::system {
namespace {

std::string sidText(PSID sid) {
  wchar_t* text = nullptr;
  if (!::ConvertSidToStringSidW(sid, &text)) return {};
  std::string narrow;
  for (const wchar_t* c = text; *c != 0; ++c) narrow += char(*c);
  ::LocalFree(text);
  return narrow;
}

TEST(WindowsChannel, ThePipeIsNamedAfterItsPathAndTooLongAPathIsRefused) {
  EXPECT_EQ(PipeNameOf("C:\\Users\\u\\AppData\\Local/sorvel/1f.sock"),
            LR"(\\.\pipe\sorvel|C:|Users|u|AppData|Local|sorvel|1f.sock)");
  const auto tooLong = PipeNameOf("C:/" + std::string(300, 'x'));
  ASSERT_FALSE(tooLong);
  EXPECT_TRUE(tooLong.error().starts_with("path too long")) << tooLong.error();
}

TEST(WindowsChannel, OnlyTheCurrentUserIsGrantedTheListenersPipe) {
  ASSERT_TRUE(CurrentUser().starts_with("S-1-")) << CurrentUser();
  ScratchFolder folder;
  const std::string path = folder / "channel.sock";
  auto listener = ChannelListener::Start(path, CurrentUser(), 16, [](const auto&) { return std::string("ok\n"); });
  ASSERT_TRUE(listener) << listener.error();
  const auto second = ChannelListener::Start(path, CurrentUser(), 16, [](const auto&) { return std::string(); });
  EXPECT_FALSE(second) << "the name is the first listener's while it runs";

  const HANDLE pipe = ::CreateFileW(PipeNameOf(path)->c_str(), GENERIC_READ | READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(::GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &descriptor),
            DWORD{ERROR_SUCCESS});
  ASSERT_NE(dacl, nullptr);
  ACL_SIZE_INFORMATION size{};
  ASSERT_TRUE(::GetAclInformation(dacl, &size, sizeof size, AclSizeInformation));
  ASSERT_EQ(size.AceCount, 1u);
  void* ace = nullptr;
  ASSERT_TRUE(::GetAce(dacl, 0, &ace));
  const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
  EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  EXPECT_EQ(sidText(PSID(&allowed->SidStart)), CurrentUser());
  ::LocalFree(descriptor);
  ::CloseHandle(pipe);
}

}  // namespace
}  // namespace sorvel::system
