// The embedded asset set: every file of assets/ and the comic font come back byte for byte under
// their bare names; anything else is a read error.
#include "assets/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Assets, EveryFileOfTheFolderIsEmbeddedByBareName) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SORVEL_ASSETS_DIR)) {
    std::string name = entry.path().filename().string();
    auto resource = sorvel::assets::loadEmbeddedResource(name);
    ASSERT_TRUE(resource.has_value()) << name << ": " << resource.error();
    EXPECT_EQ(resource->Name, name);
    EXPECT_EQ(resource->Content, ReadFile(entry.path())) << name;
    ++count;
  }
  EXPECT_GE(count, 5);  // the window icon and the four tool icons
}

TEST(Assets, ComicFontIsTheConfiguredFile) {
  auto font = sorvel::assets::loadEmbeddedResource("Comic.ttf");
  ASSERT_TRUE(font.has_value()) << font.error();
  EXPECT_EQ(font->Name, "Comic.ttf");
  EXPECT_EQ(font->Content, ReadFile(SORVEL_COMIC_FONT));
}

TEST(Assets, MissingOrNotBareNamesAreReadErrors) {
  for (std::string name : {"missing.png", "assets/select.svg", "", "SELECT.SVG"}) {
    auto resource = sorvel::assets::loadEmbeddedResource(name);
    ASSERT_FALSE(resource.has_value()) << name;
    EXPECT_EQ(resource.error(), "open " + name + ": file does not exist");
  }
}

}  // namespace
