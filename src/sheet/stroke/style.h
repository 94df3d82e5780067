// How a stroke's ink looks: the one place that decides what its record's colour index and width
// are drawn as. Indexes from 0 are the pen's inks; from HighlighterBase up, the highlighter's, whose
// translucent ink is drawn HighlighterSpread times the stroke's width and under every pen's line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/records.h"
#include "theme/palette.h"
#include "toolkit/geometry.h"

namespace sorvel::sheet::stroke {

struct NamedInk {
  std::string_view Name;
  toolkit::Color Color;
};

// The pen's inks, each as readable on the grid and on every card colour as the first, the grey all
// ink had before colours could be chosen.
inline constexpr std::array<NamedInk, 8> PenInks{{
    {"grey", {130, 130, 140, 255}},
    {"red", {219, 75, 75, 255}},
    {"orange", {195, 100, 0, 255}},
    {"green", {46, 143, 69, 255}},
    {"blue", {78, 120, 229, 255}},
    {"violet", {162, 97, 207, 255}},
    {"teal", {6, 139, 149, 255}},
    {"pink", {209, 72, 155, 255}},
}};

static_assert(PenInks[0].Color == theme::InkGrey);

// Faint enough that a card's text stays readable under it.
inline constexpr std::array<NamedInk, 4> HighlighterInks{{
    {"yellow highlighter", {255, 214, 0, 64}},
    {"green highlighter", {70, 214, 96, 64}},
    {"pink highlighter", {255, 92, 178, 64}},
    {"blue highlighter", {72, 170, 255, 64}},
}};

inline constexpr int64_t HighlighterBase = 8;
inline constexpr float HighlighterSpread = 4;
// Every colour index that has an ink, pen inks first.
inline constexpr int64_t InkCount = HighlighterBase + int64_t(HighlighterInks.size());

// The widths offered for new strokes, world units; the default among them.
inline constexpr std::array<float, 4> Widths{1.5f, model::DefaultStrokeWidth, 4, 7};
// Widths from a file are drawn as they are (to a sixteenth of a unit) up to this; one that is not
// above 0 (or not a number) as the default.
inline constexpr float WidestWidth = 20;

// Whether the index is one of the highlighter's.
constexpr bool IsHighlighter(int64_t colorIndex) {
  return colorIndex >= HighlighterBase && colorIndex < InkCount;
}

// The index whose ink an index is drawn in: itself when it has one, else the first pen ink's.
constexpr int64_t InkSlot(int64_t colorIndex) {
  return (colorIndex >= 0 && colorIndex < int64_t(PenInks.size())) || IsHighlighter(colorIndex) ? colorIndex : 0;
}
// The ink an index is drawn in.
const NamedInk& InkNamed(int64_t colorIndex);

// A stroke's ink as drawn: its colour, the width of its line (world units) and whether it is the
// highlighter's.
struct Ink {
  toolkit::Color Color;
  float Width = model::DefaultStrokeWidth;
  bool Highlighter = false;
  friend bool operator==(const Ink&, const Ink&) = default;
};

Ink InkOf(int64_t colorIndex, float width);
inline Ink InkOf(const model::Stroke& stroke) { return InkOf(stroke.ColorIndex, stroke.Width); }
// The ink of the stroke's segment at `segment`: its own where the stroke's segments differ.
inline Ink InkOf(const model::Stroke& stroke, size_t segment) {
  if (segment >= stroke.SegmentInks.size()) return InkOf(stroke);
  return InkOf(stroke.SegmentInks[segment].ColorIndex, stroke.SegmentInks[segment].Width);
}

// How far past its segments the ink reaches, world units: a pen's glow twice its line's width,
// a highlighter half its own.
float Reach(const Ink& ink);
// The farthest any of the stroke's segments' ink reaches.
float Reach(const model::Stroke& stroke);
// The most any stroke's ink reaches.
float WidestReach();

}  // namespace sorvel::sheet::stroke
