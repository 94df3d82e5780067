// The key sheet's layout: at every window size from the smallest the program allows, the panel
// lies inside the window, every row inside the panel (scrolled there where the window is too small
// for the whole guide, never at the first size of the window or larger), and every entry of the key
// guide is there word for word, its keys and its action.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "theme/theme.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/text.h"
#include "ui/key_guide.h"
#include "ui/key_sheet.h"

namespace sorvel::ui {
namespace {

using Role = KeySheet::Text::Role;

// The rows of one role joined by spaces, as wrapping split them.
std::string joined(const std::vector<KeySheet::Text>& texts, Role role) {
  std::string out;
  for (const auto& text : texts) {
    if (text.Kind != role) continue;
    if (!out.empty()) out += ' ';
    out += text.Content;
  }
  return out;
}

TEST(KeySheetTest, EveryEntryFitsInsideThePanelInsideTheWindow) {
  toolkit::App app("test.keys", std::make_unique<toolkit::HeadlessDriver>());
  app.SetTheme(theme::NewSorvelTheme());
  std::string keys, actions, headings;
  for (KeyGroup group : KeyGroups()) {
    headings += (headings.empty() ? "" : " ") + std::string(GroupTitle(group));
    for (const KeyEntry& entry : KeyGuide()) {
      if (entry.Group != group) continue;
      keys += (keys.empty() ? "" : " ") + std::string(entry.Keys);
      actions += (actions.empty() ? "" : " ") + std::string(entry.Action);
    }
  }
  for (const toolkit::Extent size : {toolkit::Extent{320, 300}, {600, 500}, {1280, 1024}, {2400, 1400}}) {
    SCOPED_TRACE(testing::Message() << size.Width << " x " << size.Height);
    auto sheet = NewKeySheet();
    sheet->Resize(size);
    const toolkit::Rect panel = sheet->Panel();
    EXPECT_GE(panel.X, 0);
    EXPECT_GE(panel.Y, 0);
    EXPECT_LE(panel.Right(), size.Width);
    EXPECT_LE(panel.Bottom(), size.Height);
    for (const auto& text : sheet->Texts()) {
      const toolkit::Extent natural = toolkit::MeasureText(text.Content, text.Size, {.Bold = text.Kind != Role::Action});
      EXPECT_GE(text.Size, 11) << "readable in a first window too: " << text.Content;
      EXPECT_GE(text.Origin.X, panel.X) << text.Content;
      EXPECT_GE(text.Origin.Y, panel.Y) << text.Content;
      // Widths are scaled from one measured size, so allow a pixel of rounding.
      EXPECT_LE(text.Origin.X + natural.Width, panel.Right() + 1) << text.Content;
      EXPECT_LE(text.Origin.Y + natural.Height, panel.Bottom() + sheet->Overflow() + 1) << text.Content;
    }
    if (size.Width >= 1280) {
      EXPECT_EQ(sheet->Overflow(), 0);
    }
    EXPECT_EQ(joined(sheet->Texts(), Role::Keys), keys);
    EXPECT_EQ(joined(sheet->Texts(), Role::Action), actions);
    EXPECT_EQ(joined(sheet->Texts(), Role::Heading), headings);
  }
}

// In the smallest window the guide scrolls, by the wheel and by keys, never past its ends.
TEST(KeySheetTest, ScrollsWhereTheWindowIsTooSmall) {
  toolkit::App app("test.keys", std::make_unique<toolkit::HeadlessDriver>());
  app.SetTheme(theme::NewSorvelTheme());
  auto sheet = NewKeySheet();
  sheet->Resize({320, 300});
  ASSERT_GT(sheet->Overflow(), 0);
  sheet->TypedKey({"Down"});
  EXPECT_GT(sheet->ScrollOffset(), 0);
  for (int i = 0; i < 20; ++i) sheet->TypedKey({"Next"});
  EXPECT_EQ(sheet->ScrollOffset(), sheet->Overflow());
  sheet->Scrolled({{}, 0, 1e6f});
  EXPECT_EQ(sheet->ScrollOffset(), 0);
}

}  // namespace
}  // namespace sorvel::ui
