// The system's font lookup: it names a usual face that opens, offers only faces that have the
// character asked for, and stops offering once one is taken. Runs on whatever fonts the system
// has, so it asks only for scripts every test machine carries (Hebrew, Chinese).
#include "system/font_files.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <string>
#include <vector>

namespace sorvel::system {
namespace {

bool FaceHas(const FontFile& file, uint32_t c) {
  hb_blob_t* blob = hb_blob_create_from_file(file.Path.c_str());
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(file.Index));
  hb_font_t* font = hb_font_create(face);
  hb_codepoint_t glyph = 0;
  const bool has = hb_face_get_glyph_count(face) > 0 && hb_font_get_nominal_glyph(font, c, &glyph);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return has;
}

TEST(FontFiles, DefaultFacesAreFontFilesWithLatinLetters) {
  auto fonts = NewFontFiles();
  for (FontTraits traits : {FontTraits{}, FontTraits{.Bold = true}, FontTraits{.Italic = true},
                            FontTraits{.Monospace = true}}) {
    SCOPED_TRACE(std::to_string(traits.Bold) + std::to_string(traits.Italic) + std::to_string(traits.Monospace));
    const std::optional<FontFile> file = fonts->DefaultFace(traits);
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(FaceHas(*file, 'a')) << file->Path;
  }
}

TEST(FontFiles, OffersOnlyFacesWithTheCharacterUntilOneIsTaken) {
  auto fonts = NewFontFiles();
  const std::vector<std::vector<uint32_t>> clusters = {{0x05D0}, {0x05E9, 0x05C1}, {0x4E2D}};
  for (const std::vector<uint32_t>& cluster : clusters) {
    SCOPED_TRACE(cluster.front());
    std::vector<FontFile> offered;
    const bool taken = fonts->OfferFaces(cluster, {}, GlyphPresentation::Any, [&](const FontFile& file) {
      offered.push_back(file);
      return false;
    });
    EXPECT_FALSE(taken);
    ASSERT_FALSE(offered.empty());
    for (const FontFile& file : offered) EXPECT_TRUE(FaceHas(file, cluster.front())) << file.Path;
    // Taking the second offer ends the offers there.
    int offers = 0;
    const bool tookSecond = fonts->OfferFaces(cluster, {}, GlyphPresentation::Any, [&](const FontFile&) { return ++offers == 2; });
    EXPECT_EQ(tookSecond, offered.size() >= 2);
    EXPECT_EQ(offers, std::min<int>(2, static_cast<int>(offered.size())));
  }
}

TEST(FontFiles, OffersNothingForACharacterNoFontHas) {
  auto fonts = NewFontFiles();
  const uint32_t unassigned[] = {0x0378};
  int offers = 0;
  EXPECT_FALSE(fonts->OfferFaces(unassigned, {}, GlyphPresentation::Any, [&](const FontFile&) { return ++offers, false; }));
  EXPECT_EQ(offers, 0);
}

}  // namespace
}  // namespace sorvel::system
