// Text layout: UTF-8 → code points → runs by font coverage → HarfBuzz shaping → cairo glyphs.
// Shaped layouts are kept in em units, so one cached layout serves every text size.
#include "toolkit/text.h"

#include <cairo-ft.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "system/font_files.h"
#include "toolkit/app.h"
#include "toolkit/theme.h"
#include "unicode/utf8.h"

namespace sorvel::toolkit {
namespace {

// One font face, opened once for the life of the process: FreeType for cairo's rasteriser and
// HarfBuzz (from the same bytes) for shaping, coverage and metrics.
struct Face {
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  cairo_font_face_t* cairo = nullptr;
  float upem = 1000;
  float ascent = 0.8f;  // em units
  float descent = 0.2f;
  float underlineOffset = 0.1f;  // below the baseline, em units
  float underlineSize = 0.05f;
  std::shared_ptr<const NamedResource> bytes;  // memory faces read their data in place

  bool Has(char32_t c) const {
    hb_codepoint_t glyph;
    return hb_font_get_nominal_glyph(hb, c, &glyph);
  }
};

struct Glyph {
  uint32_t index;
  float x;  // em units from the start of the row
  float y;
};

struct Run {
  const Face* face;
  std::vector<Glyph> glyphs;
  FriBidiLevel level = 0;  // odd: right to left
  float advance = 0;       // em units
  float offset = 0;        // where the run starts in the row
  // Per glyph: the pen before it, from the run's start, and the code point its cluster starts at.
  std::vector<float> pens;
  std::vector<uint32_t> clusters;
  // The run's own UTF-8 and which glyphs show which of its bytes, for surfaces that keep text
  // (a PDF's text layer then reads in logical order); empty when the glyphs cannot be mapped so.
  std::string text;
  std::vector<cairo_text_cluster_t> textClusters;
};

struct Layout {
  const Face* primary = nullptr;
  float advance = 0;  // em units
  std::vector<Run> runs;
  // Per position of the text and its end (a code point, or one byte that starts no well-formed
  // sequence), em units: the logical width before it, and its caret's place in the visual row.
  std::vector<float> widths;
  std::vector<float> carets;
};

bool IsContinuation(char32_t c) {
  if (c == 0x200D || c == 0x20E3) return true;                           // joiner, keycap
  if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF)) return true;  // selectors
  if (c >= 0x1F3FB && c <= 0x1F3FF) return true;                         // skin tones
  if (c >= 0xE0020 && c <= 0xE007F) return true;                         // tag sequences
  auto cat = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
  return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
         cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
}

// Characters of the right-to-left scripts, their presentation forms and the direction controls.
bool MayRunRightToLeft(hb_codepoint_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || (c >= 0x200E && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Where the grapheme cluster starting at `i` ends: a base with its marks, selectors and modifiers,
// what a joiner joins, and a pair of regional indicators (a flag).
size_t ClusterEnd(const std::vector<hb_codepoint_t>& text, size_t i) {
  size_t end = i + 1;
  if (IsRegionalIndicator(text[i]) && end < text.size() && IsRegionalIndicator(text[end])) ++end;
  while (end < text.size() && (IsContinuation(text[end]) || text[end - 1] == 0x200D)) ++end;
  return end;
}

// Characters shown as emoji unless text presentation is asked for: the emoji blocks of the
// supplementary planes and the older symbols with emoji presentation by default.
bool ShowsAsEmoji(char32_t c) {
  if (c >= 0x1F000) return (c >= 0x1F300 && c <= 0x1FAFF) || c == 0x1F004 || c == 0x1F0CF || c == 0x1F18E ||
                           (c >= 0x1F191 && c <= 0x1F19A) || IsRegionalIndicator(c) || c == 0x1F201 ||
                           c == 0x1F21A || c == 0x1F22F || (c >= 0x1F232 && c <= 0x1F236) ||
                           (c >= 0x1F238 && c <= 0x1F23A) || c == 0x1F250 || c == 0x1F251;
  static constexpr char32_t bmp[] = {
      0x231A, 0x231B, 0x23E9, 0x23EA, 0x23EB, 0x23EC, 0x23F0, 0x23F3, 0x25FD, 0x25FE, 0x2614, 0x2615,
      0x2648, 0x2649, 0x264A, 0x264B, 0x264C, 0x264D, 0x264E, 0x264F, 0x2650, 0x2651, 0x2652, 0x2653,
      0x267F, 0x2693, 0x26A1, 0x26AA, 0x26AB, 0x26BD, 0x26BE, 0x26C4, 0x26C5, 0x26CE, 0x26D4, 0x26EA,
      0x26F2, 0x26F3, 0x26F5, 0x26FA, 0x26FD, 0x2705, 0x270A, 0x270B, 0x2728, 0x274C, 0x274E, 0x2753,
      0x2754, 0x2755, 0x2757, 0x2795, 0x2796, 0x2797, 0x27B0, 0x27BF, 0x2B1B, 0x2B1C, 0x2B50, 0x2B55};
  return std::ranges::binary_search(bmp, c);
}

// Decodes UTF-8; each maximal invalid subsequence becomes one U+FFFD, as Unicode recommends. Tabs
// become spaces and other control characters are dropped, since a row has no line breaks.
// `sources` gets, for each code point out, the text position it came from (see Layout::stops).
void Decode(std::string_view s, int tabWidth, std::vector<hb_codepoint_t>& out, std::vector<uint32_t>& sources,
            std::vector<uint32_t>& bytes, uint32_t& positions) {
  out.clear();
  sources.clear();
  bytes.clear();
  positions = 0;
  for (size_t i = 0; i < s.size();) {
    const unicode::Decoded d = unicode::Decode(s, i);
    const char32_t c = d.CodePoint;
    const auto start = static_cast<uint32_t>(i);
    i += d.Length;
    const size_t before = out.size();
    if (c == '\t') {
      out.insert(out.end(), tabWidth > 0 ? tabWidth : 4, ' ');
    } else if (c >= 0x20 && !(c >= 0x7F && c < 0xA0)) {
      out.push_back(c);
    }
    sources.insert(sources.end(), out.size() - before, positions);
    bytes.insert(bytes.end(), out.size() - before, start);
    positions += d.Valid ? 1 : static_cast<uint32_t>(d.Length);
  }
}

class FontCache {
 public:
  FontCache() : system_(system::NewFontFiles()) {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    options_ = cairo_font_options_create();
    cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_SLIGHT);
    // Positions come from HarfBuzz's unhinted advances; hinted metrics would disagree with them.
    cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
  }

  std::mutex mutex;

  const Layout& LayoutFor(std::string_view text, const TextStyle& style, const Theme& theme) {
    const Face* primary = PrimaryFace(style, theme);
    unsigned group = StyleGroup(style);
    key_.assign(reinterpret_cast<const char*>(&primary), sizeof primary);
    key_.push_back(static_cast<char>(group));
    key_.push_back(static_cast<char>(style.TabWidth));
    key_.push_back(static_cast<char>(style.Direction));
    key_.append(text);
    if (auto it = layouts_.find(key_); it != layouts_.end()) return it->second;
    if (layouts_.size() >= kMaxLayouts) layouts_.clear();
    auto& layout = layouts_[key_];
    Build(layout, text, style, primary, group);
    return layout;
  }

  const cairo_font_options_t* Options() const { return options_; }

 private:
  static constexpr size_t kMaxLayouts = 4096;

  // Bold, italic and monospace pick different system faces; the other style fields do not.
  static unsigned StyleGroup(const TextStyle& s) {
    return (s.Bold ? 1u : 0u) | (s.Italic ? 2u : 0u) | (s.Monospace ? 4u : 0u);
  }
  static system::FontTraits Traits(unsigned group) {
    return {.Bold = (group & 1) != 0, .Italic = (group & 2) != 0, .Monospace = (group & 4) != 0};
  }

  const Face* PrimaryFace(const TextStyle& style, const Theme& theme) {
    std::shared_ptr<const NamedResource> font = theme.Font(style);
    if (!font) return SystemFace(StyleGroup(style));
    if (auto it = byPointer_.find(font.get()); it != byPointer_.end()) return it->second.face;
    // A theme may hand out a new resource object for the same bytes; share the face then.
    std::string contentKey = font->Name + '\0' + std::to_string(font->Content.size()) + '\0' +
                             std::to_string(std::hash<std::string_view>{}(std::string_view(
                                 reinterpret_cast<const char*>(font->Content.data()), font->Content.size())));
    const Face* face;
    if (auto it = byContent_.find(contentKey); it != byContent_.end()) {
      face = it->second;
    } else {
      face = OpenMemory(font);
      if (!face) face = SystemFace(StyleGroup(style));
      byContent_[contentKey] = face;
    }
    if (byPointer_.size() >= 64) byPointer_.clear();
    byPointer_[font.get()] = {font, face};
    return face;
  }

  const Face* SystemFace(unsigned group) {
    if (auto it = systemFaces_.find(group); it != systemFaces_.end()) return it->second;
    const std::optional<system::FontFile> file = system_->DefaultFace(Traits(group));
    const Face* face = file ? OpenFile(*file) : nullptr;
    systemFaces_[group] = face;
    return face;
  }

  // The face a grapheme cluster is drawn in: one that covers all of it, so a base letter and its
  // marks, a keycap or an emoji sequence never split across fonts. A cluster asking for emoji
  // (U+FE0F, or a character shown as emoji by default) prefers a colour font; U+FE0E asks for text.
  const Face* ClusterFace(std::span<const hb_codepoint_t> cluster, const Face* primary, unsigned group) {
    const bool textAsked = std::ranges::find(cluster, 0xFE0Eu) != cluster.end();
    const bool emojiAsked = !textAsked && (std::ranges::find(cluster, 0xFE0Fu) != cluster.end() ||
                                           std::ranges::any_of(cluster, ShowsAsEmoji));
    if (!emojiAsked && Covers(*primary, cluster)) return primary;
    using enum system::GlyphPresentation;
    const system::GlyphPresentation wanted = emojiAsked ? Emoji : textAsked ? Text : Any;
    if (const Face* face = FallbackFace(cluster, group, wanted)) return face;
    if (emojiAsked && Covers(*primary, cluster)) return primary;
    if (const Face* face = FallbackFace(cluster.first(1), group, Any)) return face;
    return primary;  // no font has it: the primary face's missing-glyph box
  }

  // Joiners and selectors are format characters many fonts lack and none draws.
  static bool Covers(const Face& face, std::span<const hb_codepoint_t> cluster) {
    return std::ranges::all_of(cluster, [&](hb_codepoint_t c) {
      return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || face.Has(c);
    });
  }

  // The first system face, in the system's order of preference, that covers the cluster.
  const Face* FallbackFace(std::span<const hb_codepoint_t> cluster, unsigned group, system::GlyphPresentation wanted) {
    std::string key(reinterpret_cast<const char*>(cluster.data()), cluster.size_bytes());
    key.push_back(static_cast<char>(group));
    key.push_back(static_cast<char>(wanted));
    if (auto it = fallback_.find(key); it != fallback_.end()) return it->second;
    const Face* found = nullptr;
    system_->OfferFaces(cluster, Traits(group), wanted, [&](const system::FontFile& file) {
      const Face* face = OpenFile(file);
      if (face && Covers(*face, cluster)) found = face;
      return found != nullptr;
    });
    if (fallback_.size() >= 4096) fallback_.clear();
    fallback_[key] = found;
    return found;
  }

  const Face* OpenFile(const system::FontFile& file) {
    std::string key = file.Path + '#' + std::to_string(file.Index);
    if (auto it = files_.find(key); it != files_.end()) return it->second;
    const Face* face = nullptr;
    FT_Face ft = nullptr;
    hb_blob_t* blob = hb_blob_create_from_file(file.Path.c_str());
    if (library_ && FT_New_Face(library_, file.Path.c_str(), file.Index, &ft) == 0) {
      face = Finish(ft, blob, static_cast<unsigned>(file.Index), nullptr);
    }
    hb_blob_destroy(blob);
    files_[key] = face;
    return face;
  }

  const Face* OpenMemory(const std::shared_ptr<const NamedResource>& font) {
    if (!library_ || font->Content.empty()) return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(library_, font->Content.data(), static_cast<FT_Long>(font->Content.size()), 0,
                           &ft) != 0)
      return nullptr;
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(font->Content.data()),
                                     static_cast<unsigned>(font->Content.size()), HB_MEMORY_MODE_READONLY,
                                     nullptr, nullptr);
    const Face* face = Finish(ft, blob, 0, font);
    hb_blob_destroy(blob);
    return face;
  }

  const Face* Finish(FT_Face ft, hb_blob_t* blob, unsigned index, std::shared_ptr<const NamedResource> bytes) {
    hb_face_t* hbFace = hb_face_create(blob, index);
    if (hb_face_get_glyph_count(hbFace) == 0) {
      hb_face_destroy(hbFace);
      FT_Done_Face(ft);
      return nullptr;
    }
    auto& face = faces_.emplace_back(std::make_unique<Face>());
    face->ft = ft;
    face->hb = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    face->bytes = std::move(bytes);
    face->upem = static_cast<float>(hb_face_get_upem(hb_font_get_face(face->hb)));
    hb_font_set_scale(face->hb, static_cast<int>(face->upem), static_cast<int>(face->upem));
    hb_font_extents_t extents{};
    if (hb_font_get_h_extents(face->hb, &extents) && extents.ascender > 0) {
      face->ascent = static_cast<float>(extents.ascender) / face->upem;
      face->descent = static_cast<float>(-extents.descender) / face->upem;
    }
    hb_position_t pos;
    if (hb_ot_metrics_get_position(face->hb, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &pos))
      face->underlineOffset = static_cast<float>(-pos) / face->upem;
    if (hb_ot_metrics_get_position(face->hb, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &pos) && pos > 0)
      face->underlineSize = static_cast<float>(pos) / face->upem;
    // FreeType renders CFF as well as TrueType outlines, and colour bitmaps for emoji.
    face->cairo = cairo_ft_font_face_create_for_ft_face(ft, 0);
    return face.get();
  }

  void Build(Layout& layout, std::string_view text, const TextStyle& style, const Face* primary,
             unsigned group) {
    layout.primary = primary;
    if (!primary) return;
    uint32_t positions = 0;
    Decode(text, style.TabWidth, codepoints_, sources_, bytes_, positions);
    text_ = text;
    const size_t n = codepoints_.size();
    clusterAdvance_.assign(n, 0);
    clusterLeft_.assign(n, kUnplaced);
    Levels(style.Direction);
    size_t start = 0;
    const Face* current = nullptr;
    for (size_t i = 0; i <= n;) {
      const size_t end = i < n ? ClusterEnd(codepoints_, i) : n;
      const Face* face = i < n ? ClusterFace({codepoints_.data() + i, end - i}, primary, group) : nullptr;
      if (i == n || (current && (face != current || levels_[i] != levels_[start]))) {
        if (current) Shape(layout, current, start, i - start);
        start = i;
      }
      current = face;
      if (i == n) break;
      i = end;
    }
    PlaceRunsInVisualOrder(layout);
    // A cluster's advance belongs to the code point that starts it, so a caret never lands
    // inside a base letter and its marks.
    layout.widths.assign(positions + 1, 0);
    for (size_t i = 0; i < n; ++i) layout.widths[sources_[i] + 1] += clusterAdvance_[i];
    for (size_t p = 1; p < layout.widths.size(); ++p) layout.widths[p] += layout.widths[p - 1];
    PlaceCarets(layout, positions);
  }

  // The embedding level of every code point: all zero for text without right-to-left characters,
  // which is most text and needs no analysis.
  void Levels(TextDirection direction) {
    const size_t n = codepoints_.size();
    levels_.assign(n, direction == TextDirection::RightToLeft ? 1 : 0);
    if (n == 0 || (direction != TextDirection::RightToLeft && !std::ranges::any_of(codepoints_, MayRunRightToLeft)))
      return;
    const auto* text = reinterpret_cast<const FriBidiChar*>(codepoints_.data());
    const auto length = static_cast<FriBidiStrIndex>(n);
    bidiTypes_.resize(n);
    brackets_.resize(n);
    fribidi_get_bidi_types(text, length, bidiTypes_.data());
    fribidi_get_bracket_types(text, length, bidiTypes_.data(), brackets_.data());
    FriBidiParType base = direction == TextDirection::Auto ? FRIBIDI_PAR_ON
                          : direction == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    // Without memory for the analysis the row stays left to right rather than fail.
    if (!fribidi_get_par_embedding_levels_ex(bidiTypes_.data(), brackets_.data(), length, &base, levels_.data()))
      levels_.assign(n, 0);
  }

  // Lays the runs out left to right by the reordering rule: from the highest level down to the
  // lowest odd one, every stretch of runs at that level or above is reversed.
  static void PlaceRunsInVisualOrder(Layout& layout) {
    std::vector<Run>& runs = layout.runs;
    int highest = 0, lowestOdd = 256;
    for (const Run& run : runs) {
      highest = std::max<int>(highest, run.level);
      if (run.level % 2) lowestOdd = std::min<int>(lowestOdd, run.level);
    }
    for (int level = highest; level >= lowestOdd; --level) {
      for (size_t i = 0; i < runs.size();) {
        if (runs[i].level < level) {
          ++i;
          continue;
        }
        size_t end = i;
        while (end < runs.size() && runs[end].level >= level) ++end;
        std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
      }
    }
    float x = 0;
    for (Run& run : runs) {
      for (Glyph& glyph : run.glyphs) glyph.x += x;
      run.offset = x;
      x += run.advance;
    }
    layout.advance = x;
  }

  // A caret stands at its character's leading edge: the left in a left-to-right run, the right in
  // a right-to-left one; at the end, past the last character the same way.
  void PlaceCarets(Layout& layout, uint32_t positions) {
    const size_t n = codepoints_.size();
    for (const Run& run : layout.runs) {
      for (size_t g = 0; g < run.glyphs.size(); ++g) {
        float& left = clusterLeft_[run.clusters[g]];
        left = std::min(left, run.offset + run.pens[g]);
      }
    }
    auto edge = [&](size_t i, bool leading) {
      size_t c = i;
      while (c > 0 && clusterLeft_[c] == kUnplaced) --c;
      const float left = clusterLeft_[c] == kUnplaced ? 0 : clusterLeft_[c];
      const bool rightToLeft = levels_[i] % 2;
      return leading != rightToLeft ? left : left + clusterAdvance_[c];
    };
    layout.carets.assign(positions + 1, 0);
    size_t decoded = 0;
    for (uint32_t p = 0; p <= positions; ++p) {
      while (decoded < n && sources_[decoded] < p) ++decoded;
      layout.carets[p] = decoded < n ? edge(decoded, true) : (n == 0 ? 0 : edge(n - 1, false));
    }
  }

  void Shape(Layout& layout, const Face* face, size_t start, size_t length) {
    if (!buffer_) buffer_ = hb_buffer_create();
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_codepoints(buffer_, codepoints_.data(), static_cast<int>(codepoints_.size()),
                             static_cast<unsigned>(start), static_cast<int>(length));
    hb_buffer_guess_segment_properties(buffer_);
    const FriBidiLevel level = levels_[start];
    hb_buffer_set_direction(buffer_, level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_shape(face->hb, buffer_, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    Run run{.face = face, .glyphs = {}, .level = level, .advance = 0, .offset = 0, .pens = {}, .clusters = {}, .text = {}, .textClusters = {}};
    run.glyphs.reserve(count);
    const float scale = 1.0f / face->upem;
    for (unsigned g = 0; g < count; ++g) {
      const float advance = static_cast<float>(pos[g].x_advance) * scale;
      run.glyphs.push_back({info[g].codepoint, run.advance + static_cast<float>(pos[g].x_offset) * scale,
                            -static_cast<float>(pos[g].y_offset) * scale});
      run.pens.push_back(run.advance);
      run.clusters.push_back(info[g].cluster);
      run.advance += advance;
      clusterAdvance_[info[g].cluster] += advance;
    }
    MapTextClusters(run, start, length);
    layout.runs.push_back(std::move(run));
  }

  // Groups the glyphs by cluster in the order of the text (a right-to-left run's glyphs stand in
  // reverse), each with the bytes it shows, up to the next cluster's first byte.
  void MapTextClusters(Run& run, size_t start, size_t length) {
    const size_t end = start + length;
    const uint32_t firstByte = bytes_[start];
    const auto lastByte = static_cast<uint32_t>(end < bytes_.size() ? bytes_[end] : text_.size());
    run.text.assign(text_.substr(firstByte, lastByte - firstByte));
    const bool backward = run.level % 2;
    const auto count = static_cast<std::ptrdiff_t>(run.clusters.size());
    uint32_t previous = 0;
    bool any = false;
    for (std::ptrdiff_t k = 0; k < count;) {
      const auto at = [&](std::ptrdiff_t i) { return run.clusters[static_cast<size_t>(backward ? count - 1 - i : i)]; };
      const uint32_t cluster = at(k);
      if (any && cluster <= previous) {  // out of order: no mapping rather than a wrong one
        run.textClusters.clear();
        return;
      }
      std::ptrdiff_t glyphs = 0;
      while (k < count && at(k) == cluster) ++k, ++glyphs;
      run.textClusters.push_back({0, static_cast<int>(glyphs)});
      if (any) run.textClusters[run.textClusters.size() - 2].num_bytes = static_cast<int>(bytes_[cluster] - bytes_[previous]);
      previous = cluster;
      any = true;
    }
    if (any) run.textClusters.back().num_bytes = static_cast<int>(lastByte - bytes_[previous]);
    // Bytes before the first cluster (a dropped control character) would be shown by no glyph.
    if (any && bytes_[backward ? run.clusters.back() : run.clusters.front()] != firstByte) run.textClusters.clear();
  }

  struct Held {
    std::shared_ptr<const NamedResource> resource;  // keeps the pointer key from being reused
    const Face* face;
  };

  FT_Library library_ = nullptr;
  cairo_font_options_t* options_ = nullptr;
  std::vector<std::unique_ptr<Face>> faces_;
  std::unordered_map<const NamedResource*, Held> byPointer_;
  std::unordered_map<std::string, const Face*> byContent_;
  std::unordered_map<std::string, const Face*> files_;
  std::unique_ptr<system::FontFiles> system_;
  std::map<unsigned, const Face*> systemFaces_;
  std::unordered_map<std::string, const Face*> fallback_;
  std::unordered_map<std::string, Layout> layouts_;
  std::string key_;
  std::vector<hb_codepoint_t> codepoints_;
  std::vector<uint32_t> sources_;
  std::vector<uint32_t> bytes_;
  std::string_view text_;
  std::vector<float> clusterAdvance_;
  static constexpr float kUnplaced = 1e30f;
  std::vector<float> clusterLeft_;
  std::vector<FriBidiLevel> levels_;
  std::vector<FriBidiCharType> bidiTypes_;
  std::vector<FriBidiBracketType> brackets_;
  hb_buffer_t* buffer_ = nullptr;
};

// Never destroyed: cairo may still hold its faces' scaled fonts at exit.
FontCache& Cache() {
  static FontCache* cache = new FontCache();
  return *cache;
}

}  // namespace

Extent MeasureText(std::string_view utf8, float size, const TextStyle& style) {
  return MeasureText(utf8, size, style, CurrentTheme());
}

Extent MeasureText(std::string_view utf8, float size, const TextStyle& style, const Theme& theme) {
  FontCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  const Layout& layout = cache.LayoutFor(utf8, style, theme);
  if (!layout.primary) return {0, size * 1.2f};
  return {layout.advance * size, (layout.primary->ascent + layout.primary->descent) * size};
}

namespace {

std::vector<float> scaledPlaces(std::vector<float> Layout::*places, std::string_view utf8, float size,
                                const TextStyle& style, const Theme& theme) {
  FontCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  std::vector<float> out = cache.LayoutFor(utf8, style, theme).*places;
  for (float& x : out) x *= size;
  return out;
}

}  // namespace

std::vector<float> TextWidths(std::string_view utf8, float size, const TextStyle& style, const Theme& theme) {
  return scaledPlaces(&Layout::widths, utf8, size, style, theme);
}

std::vector<float> CaretStops(std::string_view utf8, float size, const TextStyle& style, const Theme& theme) {
  return scaledPlaces(&Layout::carets, utf8, size, style, theme);
}

bool StartsRightToLeft(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const unicode::Decoded d = unicode::Decode(utf8, i);
    i += d.Length;
    const FriBidiCharType type = fribidi_get_bidi_type(d.CodePoint);
    if (FRIBIDI_IS_LETTER(type)) return FRIBIDI_IS_RTL(type);
  }
  return false;
}

void DrawText(cairo_t* cr, std::string_view utf8, float size, const TextStyle& style, Color color,
              Point origin) {
  DrawText(cr, utf8, size, style, color, origin, CurrentTheme());
}

void DrawText(cairo_t* cr, std::string_view utf8, float size, const TextStyle& style, Color color,
              Point origin, const Theme& theme) {
  FontCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  const Layout& layout = cache.LayoutFor(utf8, style, theme);
  if (!layout.primary || size <= 0) return;
  const float baseline = origin.Y + layout.primary->ascent * size;

  cairo_save(cr);
  cairo_set_source_rgba(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0);
  cairo_set_font_options(cr, cache.Options());
  thread_local std::vector<cairo_glyph_t> glyphs;
  const bool keepsText = cairo_surface_has_show_text_glyphs(cairo_get_target(cr));
  for (const Run& run : layout.runs) {
    glyphs.clear();
    for (const Glyph& g : run.glyphs)
      glyphs.push_back({g.index, origin.X + g.x * size, baseline + g.y * size});
    cairo_set_font_face(cr, run.face->cairo);
    cairo_set_font_size(cr, size);
    if (keepsText && !run.textClusters.empty()) {
      cairo_show_text_glyphs(cr, run.text.data(), static_cast<int>(run.text.size()), glyphs.data(),
                             static_cast<int>(glyphs.size()), run.textClusters.data(),
                             static_cast<int>(run.textClusters.size()),
                             run.level % 2 ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t{});
    } else {
      cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    }
  }
  if (style.Underline && layout.advance > 0) {
    const Face* f = layout.primary;
    cairo_rectangle(cr, origin.X, baseline + f->underlineOffset * size, layout.advance * size,
                    std::max(f->underlineSize * size, 1.0f / 1024));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

}  // namespace sorvel::toolkit
