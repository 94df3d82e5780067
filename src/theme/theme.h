// SorvelTheme: the application's look. Every text style uses the embedded comic face, six colours
// are Sorvel's own, everything else comes from the toolkit's default theme.
#pragma once

#include <memory>
#include <string_view>

#include "theme/palette.h"
#include "toolkit/theme.h"

namespace sorvel::theme {

// The theme's name for CardEdge.
inline constexpr std::string_view CardEdgeName = "card-edge";

class SorvelTheme : public toolkit::Theme {
 public:
  SorvelTheme(std::shared_ptr<const toolkit::Theme> base,
              std::shared_ptr<const toolkit::NamedResource> comicFont);

  toolkit::Color GetColor(std::string_view name, toolkit::ThemeVariant variant) const override;
  std::shared_ptr<const toolkit::NamedResource> Font(const toolkit::TextStyle& style) const override;
  std::shared_ptr<const toolkit::NamedResource> Icon(std::string_view name) const override;
  float Size(std::string_view name) const override;

  // The embedded face, or null when it could not be read.
  const std::shared_ptr<const toolkit::NamedResource>& ComicFont() const { return comicFont_; }

 private:
  std::shared_ptr<const toolkit::Theme> base_;
  std::shared_ptr<const toolkit::NamedResource> comicFont_;
};

// Reads "Comic.ttf" from the embedded assets; without it text falls back to the base theme's fonts.
std::shared_ptr<SorvelTheme> NewSorvelTheme();

}  // namespace sorvel::theme
