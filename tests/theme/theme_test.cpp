// The application theme: one face for every style, six fixed colours, the rest from the base.
#include <gtest/gtest.h>

#include "theme/theme.h"

namespace sorvel::theme {
namespace {

using toolkit::Color;
using toolkit::ThemeVariant;
namespace colors = toolkit::colors;

TEST(SorvelThemeTest, EmbeddedFaceServesEveryStyle) {
  auto theme = NewSorvelTheme();
  // Fatal, since the next lines dereference the face.
  ASSERT_NE(theme->ComicFont(), nullptr);
  EXPECT_EQ(theme->ComicFont()->Name, "Comic.ttf");
  EXPECT_FALSE(theme->ComicFont()->Content.empty());
  for (toolkit::TextStyle style : {toolkit::TextStyle{}, toolkit::TextStyle{.Bold = true},
                                   toolkit::TextStyle{.Italic = true}, toolkit::TextStyle{.Monospace = true},
                                   toolkit::TextStyle{.Symbol = true}}) {
    // Compares pointers, so each style must yield the very same face, not an equal copy.
    EXPECT_EQ(theme->Font(style), theme->ComicFont());
  }
}

TEST(SorvelThemeTest, WithoutTheFaceTextUsesTheBaseFonts) {
  auto base = toolkit::DefaultTheme();
  // A null face is allowed and makes Font pass the style on to the base theme.
  SorvelTheme theme(base, nullptr);
  toolkit::TextStyle bold{.Bold = true};
  EXPECT_EQ(theme.Font(bold), base->Font(bold));
}

TEST(SorvelThemeTest, OwnColoursIgnoreTheVariant) {
  auto theme = NewSorvelTheme();
  struct Case {
    std::string_view name;
    // Components are red, green, blue and alpha, so the input background's four zeros are fully
    // transparent.
    Color expected;
  };
  const Case cases[] = {
      {colors::Hover, {0, 64, 92, 255}},       {colors::Button, {245, 245, 248, 255}},
      {colors::Primary, {0, 113, 162, 255}},   {colors::Background, GridBg},
      {colors::Foreground, InkGrey},           {colors::InputBackground, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Asking for both variants with one expected value shows that these names never reach the base
    // theme's choice between light and dark.
    EXPECT_EQ(theme->GetColor(c.name, ThemeVariant::Light), c.expected) << c.name;
    EXPECT_EQ(theme->GetColor(c.name, ThemeVariant::Dark), c.expected) << c.name;
  }
}

TEST(SorvelThemeTest, OtherColoursAndSizesComeFromTheBase) {
  auto theme = NewSorvelTheme();
  auto base = toolkit::DefaultTheme();
  for (auto variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
    // ScrollBar is not among the six own names, so the answer must follow the base in each
    // variant.
    EXPECT_EQ(theme->GetColor(colors::ScrollBar, variant), base->GetColor(colors::ScrollBar, variant));
  }
  // Sizes are compared with plain numbers, not with the base, so a change to the base theme's
  // defaults fails here.
  EXPECT_EQ(theme->Size(toolkit::sizes::Text), 14);
  EXPECT_EQ(theme->Size(toolkit::sizes::Padding), 4);
}

}  // namespace
}  // namespace sorvel::theme
