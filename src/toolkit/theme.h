// The theme hook: colours by name and variant, fonts by text style, icons and sizes. Applications
// install their own theme, which may delegate to DefaultTheme().
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/geometry.h"
#include "toolkit/resource.h"
#include "toolkit/text.h"

namespace sorvel::toolkit {

enum class ThemeVariant { Light, Dark };

// Colour names the toolkit itself asks for.
namespace colors {
inline constexpr std::string_view Background = "background";
inline constexpr std::string_view Foreground = "foreground";
inline constexpr std::string_view Button = "button";
inline constexpr std::string_view Primary = "primary";
inline constexpr std::string_view Hover = "hover";
inline constexpr std::string_view InputBackground = "inputBackground";
inline constexpr std::string_view ScrollBar = "scrollBar";
inline constexpr std::string_view Shadow = "shadow";
inline constexpr std::string_view OnPrimary = "onPrimary";
inline constexpr std::string_view Disabled = "disabled";
inline constexpr std::string_view Tooltip = "tooltip";
inline constexpr std::string_view OnTooltip = "onTooltip";
}  // namespace colors

namespace sizes {
inline constexpr std::string_view Text = "text";
inline constexpr std::string_view Padding = "padding";
inline constexpr std::string_view IconInline = "iconInline";
inline constexpr std::string_view ScrollBar = "scrollBar";
}  // namespace sizes

class Theme {
 public:
  virtual ~Theme() = default;
  virtual Color GetColor(std::string_view name, ThemeVariant variant) const = 0;
  // The font for a style; null means the system's sans-serif face.
  virtual std::shared_ptr<const NamedResource> Font(const TextStyle& style) const = 0;
  // An icon by name; null when the theme has none.
  virtual std::shared_ptr<const NamedResource> Icon(std::string_view name) const = 0;
  virtual float Size(std::string_view name) const = 0;
};

// The built-in theme: text size 14, padding 4, system fonts, light and dark colour sets.
std::shared_ptr<const Theme> DefaultTheme();

}  // namespace sorvel::toolkit
