// The system's fonts through DirectWrite: its own fallback mapping first, then a walk of the
// system's font families, which finds fonts where the mapping knows none (as under Wine).
#include "system/font_files.h"

#include <windows.h>
#include <dwrite_2.h>
#include <wrl/client.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "system/windows_calls.h"

namespace sorvel::system {
namespace {

using Microsoft::WRL::ComPtr;

// The text MapCharacters reads: one cluster, left to right, with no locale of its own. It lives
// on the caller's stack for the one call, so counting references has nothing to free.
class ClusterSource final : public IDWriteTextAnalysisSource {
 public:
  explicit ClusterSource(const std::wstring& text) : text_(text) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id == __uuidof(IUnknown) || id == __uuidof(IDWriteTextAnalysisSource)) {
      *object = static_cast<IDWriteTextAnalysisSource*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE GetTextAtPosition(UINT32 position, const WCHAR** text, UINT32* length) override {
    const bool inside = position < text_.size();
    *text = inside ? text_.c_str() + position : nullptr;
    *length = inside ? static_cast<UINT32>(text_.size() - position) : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTextBeforePosition(UINT32 position, const WCHAR** text, UINT32* length) override {
    const bool inside = position > 0 && position <= text_.size();
    *text = inside ? text_.c_str() : nullptr;
    *length = inside ? position : 0;
    return S_OK;
  }
  DWRITE_READING_DIRECTION STDMETHODCALLTYPE GetParagraphReadingDirection() override {
    return DWRITE_READING_DIRECTION_LEFT_TO_RIGHT;
  }
  HRESULT STDMETHODCALLTYPE GetLocaleName(UINT32 position, UINT32* length, const WCHAR** locale) override {
    *length = static_cast<UINT32>(text_.size() - std::min<size_t>(position, text_.size()));
    *locale = L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetNumberSubstitution(UINT32 position, UINT32* length,
                                                  IDWriteNumberSubstitution** substitution) override {
    *length = static_cast<UINT32>(text_.size() - std::min<size_t>(position, text_.size()));
    *substitution = nullptr;
    return S_OK;
  }

 private:
  const std::wstring& text_;
};

class DirectWriteFontFiles final : public FontFiles {
 public:
  std::optional<FontFile> DefaultFace(FontTraits traits) override {
    IDWriteFontCollection* fonts = Collection();
    if (!fonts) return std::nullopt;
    for (const std::wstring& name : FamilyNames(traits)) {
      UINT32 index = 0;
      BOOL exists = FALSE;
      ComPtr<IDWriteFontFamily> family;
      ComPtr<IDWriteFont> font;
      if (FAILED(fonts->FindFamilyName(name.c_str(), &index, &exists)) || !exists ||
          FAILED(fonts->GetFontFamily(index, &family)) ||
          FAILED(family->GetFirstMatchingFont(Weight(traits), DWRITE_FONT_STRETCH_NORMAL, Style(traits), &font)))
        continue;
      if (std::optional<FontFile> file = FileOf(font.Get())) return file;
    }
    return std::nullopt;
  }

  bool OfferFaces(std::span<const uint32_t> cluster, FontTraits traits, GlyphPresentation wanted,
                  const std::function<bool(const FontFile&)>& take) override {
    if (cluster.empty() || !Collection()) return false;
    // Wine's mapping answers with the base font even when it lacks the character.
    std::optional<Candidate> mapped;
    if (ComPtr<IDWriteFont> font = Mapped(cluster, traits); font && Has(font.Get(), cluster.front())) {
      if (std::optional<FontFile> file = FileOf(font.Get())) mapped = Candidate{*std::move(file), IsColour(font.Get())};
    }
    // Colour faces first when emoji are wanted, none when text is; the mapping's pick first in
    // each, and the walk only when the mapping's pick was not taken.
    for (int pass = wanted == GlyphPresentation::Emoji ? 0 : 1; pass < 2; ++pass) {
      auto offer = [&](const Candidate& c) {
        if ((pass == 0 && !c.colour) || (wanted == GlyphPresentation::Text && c.colour)) return false;
        return take(c.file);
      };
      if (mapped && offer(*mapped)) return true;
      if (std::ranges::any_of(FacesWith(cluster.front(), traits), offer)) return true;
    }
    return false;
  }

 private:
  struct Candidate {
    FontFile file;
    bool colour = false;
  };
  // Per family, the face nearest the traits, and whether its pitch is the one they ask for.
  struct FamilyFace {
    ComPtr<IDWriteFont> font;
    bool pitchMatches = false;
  };

  static unsigned Group(FontTraits t) { return (t.Bold ? 1u : 0u) | (t.Italic ? 2u : 0u) | (t.Monospace ? 4u : 0u); }
  static DWRITE_FONT_WEIGHT Weight(FontTraits t) { return t.Bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_REGULAR; }
  static DWRITE_FONT_STYLE Style(FontTraits t) { return t.Italic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL; }

  // The user's message font first (what Windows itself writes text in), then the usual faces.
  static std::vector<std::wstring> FamilyNames(FontTraits traits) {
    if (traits.Monospace) return {L"Consolas", L"Courier New", L"Lucida Console", L"DejaVu Sans Mono"};
    std::vector<std::wstring> names;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) && metrics.lfMessageFont.lfFaceName[0])
      names.emplace_back(metrics.lfMessageFont.lfFaceName);
    for (const wchar_t* name : {L"Segoe UI", L"Tahoma", L"Arial", L"DejaVu Sans"}) names.emplace_back(name);
    return names;
  }

  // Made on first use, so text the theme's font covers never loads DirectWrite's font list.
  IDWriteFontCollection* Collection() {
    if (!tried_) {
      tried_ = true;
      if (SUCCEEDED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                        reinterpret_cast<IUnknown**>(factory_.GetAddressOf()))) &&
          SUCCEEDED(factory_->GetSystemFontCollection(&collection_, FALSE))) {
        // The mapping came with Windows 8.1; without it the walk alone finds fonts.
        ComPtr<IDWriteFactory2> factory2;
        if (SUCCEEDED(factory_.As(&factory2))) factory2->GetSystemFontFallback(&mapping_);
        defaultFamily_ = DefaultFamilyName();
      }
    }
    return collection_.Get();
  }

  std::wstring DefaultFamilyName() {
    for (const std::wstring& name : FamilyNames({})) {
      UINT32 index = 0;
      BOOL exists = FALSE;
      if (SUCCEEDED(collection_->FindFamilyName(name.c_str(), &index, &exists)) && exists) return name;
    }
    return L"";
  }

  // The font DirectWrite's own fallback picks for the cluster, if any.
  ComPtr<IDWriteFont> Mapped(std::span<const uint32_t> cluster, FontTraits traits) {
    ComPtr<IDWriteFont> font;
    if (!mapping_) return font;
    const std::wstring text = Widen(cluster);
    ClusterSource source(text);
    UINT32 mappedLength = 0;
    FLOAT scale = 1;
    if (FAILED(mapping_->MapCharacters(&source, 0, static_cast<UINT32>(text.size()), collection_.Get(),
                                       defaultFamily_.c_str(), Weight(traits), Style(traits),
                                       DWRITE_FONT_STRETCH_NORMAL, &mappedLength, &font, &scale)))
      font.Reset();
    return font;
  }

  // The faces of the system's families that have `c`, those of the asked pitch first; kept per
  // character and traits, as a walk touches every family.
  const std::vector<Candidate>& FacesWith(uint32_t c, FontTraits traits) {
    const uint64_t key = (uint64_t{c} << 3) | Group(traits);
    if (auto it = withCharacter_.find(key); it != withCharacter_.end()) return it->second;
    if (withCharacter_.size() >= 4096) withCharacter_.clear();
    std::vector<Candidate>& found = withCharacter_[key];
    const std::vector<FamilyFace>& families = Families(traits);
    for (bool pitchMatches : {true, false}) {
      for (const FamilyFace& f : families) {
        if (f.pitchMatches != pitchMatches || !Has(f.font.Get(), c)) continue;
        if (std::optional<FontFile> file = FileOf(f.font.Get())) found.push_back({*std::move(file), IsColour(f.font.Get())});
      }
    }
    return found;
  }

  // Every family's face nearest the traits: regular or bold, upright or italic as asked.
  const std::vector<FamilyFace>& Families(FontTraits traits) {
    auto [it, added] = families_.try_emplace(Group(traits));
    if (!added) return it->second;
    for (UINT32 i = 0, n = collection_->GetFontFamilyCount(); i < n; ++i) {
      ComPtr<IDWriteFontFamily> family;
      ComPtr<IDWriteFont> font;
      if (FAILED(collection_->GetFontFamily(i, &family)) ||
          FAILED(family->GetFirstMatchingFont(Weight(traits), DWRITE_FONT_STRETCH_NORMAL, Style(traits), &font)))
        continue;
      ComPtr<IDWriteFont1> font1;
      const bool monospaced = SUCCEEDED(font.As(&font1)) && font1->IsMonospacedFont();
      it->second.push_back({font, monospaced == traits.Monospace});
    }
    return it->second;
  }

  static bool Has(IDWriteFont* font, uint32_t c) {
    BOOL has = FALSE;
    return SUCCEEDED(font->HasCharacter(c, &has)) && has;
  }

  // DirectWrite calls only fonts of colour layers colour fonts; colour bitmaps (as in Noto Color
  // Emoji) and SVG glyphs are colour to FreeType and fontconfig too.
  static bool IsColour(IDWriteFont* font) {
    ComPtr<IDWriteFont2> font2;
    if (SUCCEEDED(font->QueryInterface(__uuidof(IDWriteFont2), &font2)) && font2->IsColorFont()) return true;
    ComPtr<IDWriteFontFace> face;
    if (FAILED(font->CreateFontFace(&face))) return false;
    for (UINT32 tag : {DWRITE_MAKE_OPENTYPE_TAG('C', 'B', 'D', 'T'), DWRITE_MAKE_OPENTYPE_TAG('s', 'b', 'i', 'x'),
                       DWRITE_MAKE_OPENTYPE_TAG('S', 'V', 'G', ' ')}) {
      const void* data = nullptr;
      UINT32 size = 0;
      void* context = nullptr;
      BOOL exists = FALSE;
      if (SUCCEEDED(face->TryGetFontTable(tag, &data, &size, &context, &exists)) && exists) {
        face->ReleaseFontTable(context);
        return true;
      }
    }
    return false;
  }

  // The file a font is read from, for FreeType to open; nothing for fonts not in a local file.
  static std::optional<FontFile> FileOf(IDWriteFont* font) {
    ComPtr<IDWriteFontFace> face;
    UINT32 count = 0;
    if (FAILED(font->CreateFontFace(&face)) || FAILED(face->GetFiles(&count, nullptr)) || count == 0)
      return std::nullopt;
    std::vector<IDWriteFontFile*> files(count, nullptr);
    if (FAILED(face->GetFiles(&count, files.data()))) return std::nullopt;
    std::optional<FontFile> result;
    const void* key = nullptr;
    UINT32 keySize = 0, length = 0;
    ComPtr<IDWriteFontFileLoader> loader;
    ComPtr<IDWriteLocalFontFileLoader> local;
    if (SUCCEEDED(files[0]->GetReferenceKey(&key, &keySize)) && SUCCEEDED(files[0]->GetLoader(&loader)) &&
        SUCCEEDED(loader.As(&local)) && SUCCEEDED(local->GetFilePathLengthFromKey(key, keySize, &length))) {
      std::wstring path(length + 1, L'\0');
      if (SUCCEEDED(local->GetFilePathFromKey(key, keySize, path.data(), length + 1))) {
        path.resize(length);
        result = FontFile{Narrow(path), static_cast<int>(face->GetIndex())};
      }
    }
    for (IDWriteFontFile* file : files)
      if (file) file->Release();
    return result;
  }

  bool tried_ = false;
  ComPtr<IDWriteFactory> factory_;
  ComPtr<IDWriteFontCollection> collection_;
  ComPtr<IDWriteFontFallback> mapping_;
  std::wstring defaultFamily_;
  std::map<unsigned, std::vector<FamilyFace>> families_;
  std::unordered_map<uint64_t, std::vector<Candidate>> withCharacter_;
};

}  // namespace

std::unique_ptr<FontFiles> NewFontFiles() { return std::make_unique<DirectWriteFontFiles>(); }

}  // namespace sorvel::system
