// Picture files: named by their bytes' SHA-256 and kept once, written whole, and removed only when
// no file of the storage folder (a day, a kept version, a day set aside) still names them.
#include "storage/picture_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "storage/sha256.h"

namespace sorvel::storage {
namespace {

namespace fs = std::filesystem;

// Tests the content-addressed picture store and the SHA-256 it takes its names from. The fixture
// points XDG_CONFIG_HOME at a temporary directory, so KeepPictureFile, ReadPictureFile and
// RemoveUnreferencedPictures work in a Sorvel folder of their own. The removal test keeps four
// pictures, names three of them in other files of that folder and checks which survive.
std::span<const unsigned char> bytesOf(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

TEST(Sha256, MatchesTheStandardsVectors) {
  // A million bytes run through many 64-byte blocks, which the short texts do not.
  const std::string million(1'000'000, 'a');
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the block the text ends in.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [text, hex] : cases) EXPECT_EQ(Sha256Hex(bytesOf(text)), hex) << text.substr(0, 20);
}

class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/sorvel-pictures-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. A
    // variable that was not set leaves oldConfig_ empty, and TearDown then unsets it again.
    const char* old = ::getenv("XDG_CONFIG_HOME");
    if (old) oldConfig_ = old;
    ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    if (oldConfig_) ::setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path storage() const { return root_ / "Sorvel"; }
  void write(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path root_;
  std::optional<std::string> oldConfig_;
};

TEST_F(PictureFiles, KeepsEachImageOnceUnderItsHash) {
  const auto name = KeepPictureFile(bytesOf("abc"), "png");
  ASSERT_TRUE(name) << name.error().Message;
  EXPECT_EQ(*name, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.png");
  const auto again = KeepPictureFile(bytesOf("abc"), "png");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *name);
  // One entry means that the second call added no duplicate and that no temporary file stayed
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(storage() / "pictures"), fs::directory_iterator()), 1);
  const auto read = ReadPictureFile(*name);
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(read->begin(), read->end()), "abc");

  // The ending becomes part of the file name, so one that holds a path is refused; so is a name
  // that leads out of the pictures folder.
  EXPECT_FALSE(KeepPictureFile(bytesOf("abc"), "../png"));
  EXPECT_FALSE(ReadPictureFile("../2025-03-07.sorvel"));
  const auto missing = ReadPictureFile("00.png");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().Message.starts_with("failed to read picture file: ")) << missing.error().Message;
}

TEST_F(PictureFiles, RemovesOnlyWhatNoDayNorVersionNames) {
  const std::string inDay = *KeepPictureFile(bytesOf("day"), "png");
  const std::string inVersion = *KeepPictureFile(bytesOf("version"), "jpg");
  const std::string inSetAside = *KeepPictureFile(bytesOf("aside"), "png");
  const std::string unused = *KeepPictureFile(bytesOf("unused"), "png");
  write(storage() / "2025-03-07.sorvel", "{\"pictures\": [{\"file\": \"" + inDay + "\"}]}");
  write(storage() / ".versions" / "2025-03-06" / "20250306T100000.sorvel", "\"file\": \"" + inVersion + "\"");
  // This text is not valid JSON, yet the name in it must still keep the picture. A day set aside
  // as unreadable can thus be repaired later without losing its images.
  write(storage() / "2025-03-05.sorvel.unreadable-20250305T100000", inSetAside + " {");

  const auto removed = RemoveUnreferencedPictures();
  ASSERT_TRUE(removed) << removed.error().Message;
  EXPECT_EQ(*removed, 1);
  for (const std::string& kept : {inDay, inVersion, inSetAside}) EXPECT_TRUE(fs::exists(storage() / "pictures" / kept)) << kept;
  EXPECT_FALSE(fs::exists(storage() / "pictures" / unused));

  // With the day gone, nothing names its picture any more, so the next run removes exactly that
  // one. The other two are still named by the version and the set-aside file.
  fs::remove(storage() / "2025-03-07.sorvel");
  EXPECT_EQ(RemoveUnreferencedPictures().value_or(-1), 1);
  EXPECT_FALSE(fs::exists(storage() / "pictures" / inDay));
}

// The pictures folder does not exist here; that counts as zero removed, and -1 would show an
// error.
TEST_F(PictureFiles, ANewStorageFolderHasNothingToRemove) { EXPECT_EQ(RemoveUnreferencedPictures().value_or(-1), 0); }

}  // namespace
}  // namespace sorvel::storage
