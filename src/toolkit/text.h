// Text measuring and drawing: the theme's font for the style first, then system fonts found with
// fontconfig for every character it lacks, shaped with HarfBuzz, drawn with cairo_show_glyphs.
#pragma once

#include <string_view>
#include <vector>

#include <cairo.h>

#include "toolkit/geometry.h"

namespace sorvel::toolkit {

class Theme;

struct TextStyle {
  bool Bold = false;
  bool Italic = false;
  bool Monospace = false;
  bool Symbol = false;
  int TabWidth = 0;
  bool Underline = false;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

enum class TextAlign { Leading, Center, Trailing };

// Natural size of one row of UTF-8 text (invalid bytes show as U+FFFD): the advance width and the
// line height of the primary font at that size.
Extent MeasureText(std::string_view utf8, float size, const TextStyle& style);
// The same with `theme`'s font rather than the current app's, for drawing without an app.
Extent MeasureText(std::string_view utf8, float size, const TextStyle& style, const Theme& theme);

// Where a caret stands before each code point of the row and after the last, as distances from
// the row's start: one more entry than the text has code points (a byte that starts no
// well-formed sequence counts as one). Marks share their base letter's place.
std::vector<float> CaretStops(std::string_view utf8, float size, const TextStyle& style, const Theme& theme);

// Draws one row with its line box's top-left corner at `origin`, in the context's current units.
void DrawText(cairo_t* cr, std::string_view utf8, float size, const TextStyle& style, Color color,
              Point origin);
void DrawText(cairo_t* cr, std::string_view utf8, float size, const TextStyle& style, Color color,
              Point origin, const Theme& theme);

}  // namespace sorvel::toolkit
