// Text measuring and drawing: the theme's font for the style first, then the system's fonts for
// every character it lacks, shaped with HarfBuzz, drawn with cairo_show_glyphs.
#pragma once

#include <string_view>
#include <vector>

#include <cairo.h>

#include "toolkit/geometry.h"

namespace sorvel::toolkit {

class Theme;

// Which way a row runs: from its first strong character, or as given (a wrapped paragraph's
// later rows keep the way its first row set).
enum class TextDirection { Auto, LeftToRight, RightToLeft };

struct TextStyle {
  TextDirection Direction = TextDirection::Auto;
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

// The width of the row's text before each of its positions and before its end, in logical order:
// one more entry than the text has positions (a code point, or a byte that starts no well-formed
// sequence). What wrapping measures with.
std::vector<float> TextWidths(std::string_view utf8, float size, const TextStyle& style, const Theme& theme);
// Where a caret stands, from the row's left edge, before each position and at the end, with the
// row laid out in visual order: in a right-to-left run a position's caret is at its character's
// right edge. Marks share their base letter's place.
std::vector<float> CaretStops(std::string_view utf8, float size, const TextStyle& style, const Theme& theme);
// True when the text's first strong character is right-to-left (Arabic, Hebrew, ...).
bool StartsRightToLeft(std::string_view utf8);

// Draws one row with its line box's top-left corner at `origin`, in the context's current units.
void DrawText(cairo_t* cr, std::string_view utf8, float size, const TextStyle& style, Color color,
              Point origin);
void DrawText(cairo_t* cr, std::string_view utf8, float size, const TextStyle& style, Color color,
              Point origin, const Theme& theme);

}  // namespace sorvel::toolkit
