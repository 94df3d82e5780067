/*
 * Answers the toolkit's theme queries by laying a few fixed colours and one embedded font over a
 * base theme, to which every other request is forwarded.
 */
#include "theme/theme.h"

#include "assets/assets.h"

namespace sorvel::theme {

namespace colors = toolkit::colors;

SorvelTheme::SorvelTheme(std::shared_ptr<const toolkit::Theme> base,
                         std::shared_ptr<const toolkit::NamedResource> comicFont)
    : base_(std::move(base)), comicFont_(std::move(comicFont)) {}

// Colours matched here do not depend on the variant; `variant` counts only once a name falls
// through to the base theme.
toolkit::Color SorvelTheme::GetColor(std::string_view name, toolkit::ThemeVariant variant) const {
  if (name == colors::Hover) return {0, 64, 92, 255};
  if (name == colors::Button) return {245, 245, 248, 255};
  if (name == colors::Primary) return {0, 113, 162, 255};
  if (name == colors::Background) return GridBg;
  if (name == colors::Foreground) return InkGrey;
  if (name == colors::InputBackground) return toolkit::Transparent;
  if (name == CardEdgeName) return CardEdge;
  // Tooltips in the frame's colours.
  if (name == colors::Tooltip) return CardBg;
  if (name == colors::OnTooltip) return InkWhite;
  return base_->GetColor(name, variant);
}

// `style` matters only without the embedded face: with it, every style gets the same resource.
std::shared_ptr<const toolkit::NamedResource> SorvelTheme::Font(const toolkit::TextStyle& style) const {
  return comicFont_ ? comicFont_ : base_->Font(style);
}

std::shared_ptr<const toolkit::NamedResource> SorvelTheme::Icon(std::string_view name) const {
  return base_->Icon(name);
}

float SorvelTheme::Size(std::string_view name) const { return base_->Size(name); }

std::shared_ptr<SorvelTheme> NewSorvelTheme() {
  auto font = assets::loadEmbeddedResource("Comic.ttf");
  std::shared_ptr<const toolkit::NamedResource> comicFont;
  // A failed load leaves the pointer null, which is the state Font() tests to choose the base
  // theme.
  if (font) comicFont = std::make_shared<const toolkit::NamedResource>(std::move(*font));
  return std::make_shared<SorvelTheme>(toolkit::DefaultTheme(), std::move(comicFont));
}

}  // namespace sorvel::theme
