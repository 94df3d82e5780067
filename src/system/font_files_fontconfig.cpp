// The system's fonts through fontconfig.
#include "system/font_files.h"

#include <fontconfig/fontconfig.h>

#include <map>

namespace sorvel::system {
namespace {

class FontconfigFontFiles final : public FontFiles {
 public:
  // No FcInit: fontconfig reads its configuration on the first query, so text the theme's font
  // covers never pays for it (tens of milliseconds at start-up, far more with a cold cache).
  FontconfigFontFiles() = default;

  ~FontconfigFontFiles() override {
    for (auto& [group, fonts] : sorted_)
      if (fonts) FcFontSetDestroy(fonts);
  }

  std::optional<FontFile> DefaultFace(FontTraits traits) override {
    FcPattern* pattern = TraitsPattern(traits);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<FontFile> file = FileOf(match);
    FcPatternDestroy(match);
    return file;
  }

  // Sorting the fonts once per set of traits and filtering by charset gives the order FcFontSort
  // gives for a pattern with the character in its charset, at a few microseconds per new cluster
  // instead of a sort.
  bool OfferFaces(std::span<const uint32_t> cluster, FontTraits traits, GlyphPresentation wanted,
                  const std::function<bool(const FontFile&)>& take) override {
    if (cluster.empty()) return false;
    FcFontSet* fonts = SortedFonts(traits);
    if (!fonts) return false;
    // Colour faces first when emoji are wanted, none when text is.
    for (int pass = wanted == GlyphPresentation::Emoji ? 0 : 1; pass < 2; ++pass) {
      for (int i = 0; i < fonts->nfont; ++i) {
        FcBool color = FcFalse;
        FcPatternGetBool(fonts->fonts[i], FC_COLOR, 0, &color);
        if ((pass == 0 && !color) || (wanted == GlyphPresentation::Text && color)) continue;
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, cluster.front()))
          continue;
        const std::optional<FontFile> file = FileOf(fonts->fonts[i]);
        if (file && take(*file)) return true;
      }
    }
    return false;
  }

 private:
  static unsigned Group(FontTraits t) { return (t.Bold ? 1u : 0u) | (t.Italic ? 2u : 0u) | (t.Monospace ? 4u : 0u); }

  // One request serves the match and the sort, so the fallbacks for a set of traits are ranked by
  // the same preferences that chose its own face. The caller destroys it.
  static FcPattern* TraitsPattern(FontTraits traits) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(traits.Monospace ? "monospace" : "sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, traits.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, traits.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
  }

  FcFontSet* SortedFonts(FontTraits traits) {
    const unsigned group = Group(traits);
    if (auto it = sorted_.find(group); it != sorted_.end()) return it->second;
    FcPattern* pattern = TraitsPattern(traits);
    FcResult result;
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    sorted_[group] = fonts;
    return fonts;
  }

  static std::optional<FontFile> FileOf(FcPattern* pattern) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    return FontFile{reinterpret_cast<const char*>(file), index};
  }

  std::map<unsigned, FcFontSet*> sorted_;
};

}  // namespace

std::unique_ptr<FontFiles> NewFontFiles() { return std::make_unique<FontconfigFontFiles>(); }

}  // namespace sorvel::system

#if defined(__SANITIZE_ADDRESS__)
// fontconfig 2.14 leaks a few bytes while parsing its configuration; not ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
