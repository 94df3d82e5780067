/*
 * Supplies the toolkit's default look from two constant tables, one of light and dark colours and
 * one of sizes, behind a single stateless theme object. A lookup scans its table in order and
 * compares names, and the first match wins. Fonts and icons are left null, so text falls to the
 * system's sans-serif face.
 */
#include "toolkit/theme.h"

#include <array>
#include <utility>

namespace sorvel::toolkit {
namespace {

struct NamedColor {
  std::string_view name;
  Color light;
  Color dark;
};

// Neutral greys with a blue accent; translucent tints so hover and scroll bars work on any fill.
constexpr std::array kColors{
    NamedColor{colors::Background, {245, 245, 247, 255}, {28, 28, 31, 255}},
    NamedColor{colors::Foreground, {33, 33, 38, 255}, {235, 235, 240, 255}},
    NamedColor{colors::Button, {228, 228, 233, 255}, {54, 54, 60, 255}},
    NamedColor{colors::Primary, {38, 110, 230, 255}, {72, 142, 255, 255}},
    NamedColor{colors::Hover, {0, 0, 0, 24}, {255, 255, 255, 30}},
    NamedColor{colors::InputBackground, {255, 255, 255, 255}, {40, 40, 45, 255}},
    NamedColor{colors::ScrollBar, {0, 0, 0, 110}, {255, 255, 255, 110}},
    NamedColor{colors::Shadow, {0, 0, 0, 60}, {0, 0, 0, 110}},
    NamedColor{colors::OnPrimary, {255, 255, 255, 255}, {255, 255, 255, 255}},
    NamedColor{colors::Disabled, {0, 0, 0, 70}, {255, 255, 255, 70}},
    NamedColor{colors::Tooltip, {33, 33, 38, 255}, {235, 235, 240, 255}},
    NamedColor{colors::OnTooltip, {245, 245, 247, 255}, {28, 28, 31, 255}},
};

// The name "scrollBar" stands in both tables without a clash, since colours and sizes are looked
// up separately.
constexpr std::array<std::pair<std::string_view, float>, 4> kSizes{{
    {sizes::Text, 14},
    {sizes::Padding, 4},
    {sizes::IconInline, 20},
    {sizes::ScrollBar, 3},
}};

class BuiltinTheme : public Theme {
 public:
  // Unknown names are transparent, so a misspelt colour shows as nothing rather than as noise.
  Color GetColor(std::string_view name, ThemeVariant variant) const override {
    // Asking for colors::Hover in the Dark variant passes four entries and returns {255, 255, 255,
    // 30}.
    for (const auto& c : kColors)
      if (c.name == name) return variant == ThemeVariant::Dark ? c.dark : c.light;
    return Transparent;
  }
  std::shared_ptr<const NamedResource> Font(const TextStyle&) const override { return nullptr; }
  std::shared_ptr<const NamedResource> Icon(std::string_view) const override { return nullptr; }
  float Size(std::string_view name) const override {
    for (const auto& [n, v] : kSizes)
      if (n == name) return v;
    // An unknown size counts as zero, so a misspelt padding closes the gap instead of failing.
    return 0;
  }
};

}  // namespace

std::shared_ptr<const Theme> DefaultTheme() {
  // Made on the first call and shared by later ones; the language makes this initialisation
  // thread-safe.
  static const std::shared_ptr<const Theme> theme = std::make_shared<BuiltinTheme>();
  return theme;
}

}  // namespace sorvel::toolkit
