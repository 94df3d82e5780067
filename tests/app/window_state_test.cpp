// The main window's placement and the chosen style kept between runs: the file's text both ways,
// what a damaged file or value does (nothing but a log line and the default; the file stays as it
// was), a file from before the style was kept, and the minimum size.
#include "app/window_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/kept_style.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"

namespace sorvel::app {
namespace {

namespace fs = std::filesystem;
using toolkit::WindowPlacement;

TEST(WindowStateTest, TextRoundTrips) {
  // The first case has no position; the second has a fractional width, a negative x and the
  // maximized flag, so a sign or fraction lost in the text would show.
  const WindowPlacement cases[] = {
      {{600, 500}, std::nullopt, false},
      {{1280.5f, 720}, toolkit::Point{-40, 1100}, true},
  };
  for (const WindowPlacement& p : cases) {
    auto back = parseWindowState(formatWindowState(p));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, p) << formatWindowState(p);
  }
  // The unknown name stands between known ones, so reading must go on past it. The text has no
  // maximized line either, and that reads as false.
  auto later = parseWindowState("width 700\nheight 400\ntheme dark\nx 5\n");
  ASSERT_TRUE(later) << "unknown names are skipped";
  EXPECT_EQ(*later, (WindowPlacement{{700, 400}, std::nullopt, false})) << "an x without a y places nothing";
}

TEST(WindowStateTest, LinesEndedWithCarriageReturnsReadTheSame) {
  // A carriage return left on the value would spoil the numbers and make the flag something other
  // than 0 or 1.
  auto edited = parseWindowState("width 700\r\nheight 400\r\nx 5\r\ny 6\r\nmaximized 1\r\n");
  ASSERT_TRUE(edited) << edited.error();
  EXPECT_EQ(*edited, (WindowPlacement{{700, 400}, toolkit::Point{5, 6}, true}));
}

TEST(WindowStateTest, DamagedTextIsRefusedWithItsCause) {
  // Besides missing sizes, the table has values a lenient number reader could let through: "6OO"
  // is a 6 followed by two letters, and "nan" and "1e9" are valid floating-point text but no
  // usable size.
  const struct {
    const char* text;
    const char* cause;
  } cases[] = {
      {"", "no width and height"},
      {"width 600\n", "no width and height"},
      {"width 6OO\nheight 500\n", "width is not a reasonable number"},
      {"width 600\nheight nan\n", "height is not a reasonable number"},
      {"width 600\nheight 1e9\n", "height is not a reasonable number"},
      {"width 0\nheight 500\n", "a size of 0"},
      {"width 600\nheight 500\nmaximized yes\n", "maximized is neither 0 nor 1"},
  };
  for (const auto& c : cases) {
    auto p = parseWindowState(c.text);
    ASSERT_FALSE(p) << c.text;
    // The cause is looked for inside the message, so the message may say more around it.
    EXPECT_NE(p.error().find(c.cause), std::string::npos) << p.error();
  }
}

// The tests use these values to tell a kept field from one that fell back. A field equal to its
// default would make a lost value look kept, so choose a different one when adding fields.
tools::StyleChoice someStyle() {
  tools::StyleChoice style;
  style.CardColor = 5;
  style.PenInk = 1;
  style.HighlighterInk = sheet::stroke::HighlighterBase + 2;
  style.Highlighting = true;
  style.Width = 7;
  return style;
}

TEST(KeptStyleTest, TextRoundTripsAndSitsBesideThePlacement) {
  for (const tools::StyleChoice& style : {tools::StyleChoice{}, someStyle()}) {
    const KeptStyle back = parseKeptStyle(formatKeptStyle(style));
    EXPECT_EQ(back.Choice, style) << formatKeptStyle(style);
    EXPECT_TRUE(back.Refused.empty());
  }
  // Both kinds of lines share one file, so each parser has to pass over the other's names.
  const std::string both = formatWindowState({{700, 400}, std::nullopt, false}) + formatKeptStyle(someStyle());
  EXPECT_EQ(parseWindowState(both), (WindowPlacement{{700, 400}, std::nullopt, false}));
  EXPECT_EQ(parseKeptStyle(both).Choice, someStyle());
}

// someStyle()'s lines with the one of the same name as `line` in its place.
std::string keptWith(const std::string& line) {
  // The name keeps its trailing space, so it cannot match the beginning of a longer name.
  const std::string name = line.substr(0, line.find(' ') + 1);
  std::string text = formatKeptStyle(someStyle());
  // The name must occur in the formatted style: if it were not found, replace would throw
  // std::out_of_range.
  const size_t at = text.find(name);
  // The count takes in the old line's newline, and the new line brings its own. If "card_color 5"
  // stood at 0, its newline would be at 12 and 13 characters would be replaced.
  return text.replace(at, text.find('\n', at) + 1 - at, line + "\n");
}

// Each broken or out-of-range value is the default's, the others are kept.
TEST(KeptStyleTest, AValueThatCannotBeUsedIsTheDefaultsAlone) {
  const tools::StyleChoice defaults;
  // A pointer to member names the field each line sets, so one loop can check them all. The
  // twenty-digit value is beyond what int64_t can hold.
  const struct {
    const char* line;
    int64_t tools::StyleChoice::*index;
  } cases[] = {
      {"card_color 8", &tools::StyleChoice::CardColor},
      {"card_color -1", &tools::StyleChoice::CardColor},
      {"pen_ink 8", &tools::StyleChoice::PenInk},
      {"pen_ink 1.5", &tools::StyleChoice::PenInk},
      {"highlighter_ink 3", &tools::StyleChoice::HighlighterInk},
      {"highlighter_ink 99999999999999999999", &tools::StyleChoice::HighlighterInk},
  };
  for (const auto& c : cases) {
    const KeptStyle kept = parseKeptStyle(keptWith(c.line));
    EXPECT_EQ(kept.Choice.*c.index, defaults.*c.index) << c.line;
    // The refused line is reported whole, and it is the sole one: no neighbouring line may be
    // refused with it.
    EXPECT_EQ(kept.Refused, std::vector<std::string>{c.line});
    EXPECT_EQ(kept.Choice.Width, someStyle().Width) << "the rest is kept";
  }
  // Widths have their own loop because the table's member pointers reach int64_t fields and Width
  // is not one.
  for (const char* width : {"ink_width 0", "ink_width -2", "ink_width nan", "ink_width 1e30", "ink_width wide"}) {
    const KeptStyle kept = parseKeptStyle(keptWith(width));
    EXPECT_EQ(kept.Choice.Width, defaults.Width) << width;
    EXPECT_EQ(kept.Choice.CardColor, someStyle().CardColor);
  }
  // Here the other names are absent altogether, and a word in place of the flag's value does not
  // switch highlighting on.
  EXPECT_FALSE(parseKeptStyle("highlighting yes\n").Choice.Highlighting);
}

class WindowStateFileTest : public testing::Test {
 protected:
  fs::path File() const { return root_ / "sorvel" / "window"; }
  // The folder has to be made first, as opening a file for writing does not create its parents.
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next step reads it.
  void Write(const std::string& text) {
    fs::create_directories(File().parent_path());
    std::ofstream(File()) << text;
  }
  // A file that cannot be opened gives an empty string, the same as an empty file.
  std::string Read() const {
    std::stringstream s;
    s << std::ifstream(File()).rdbuf();
    return s.str();
  }

  // The order of these members matters: they are built from top to bottom, state_ needs the path
  // of root_, and app_ starts with the variable already set. They are destroyed in reverse, so the
  // folder goes last.
  test_support::TempFolder root_{"sorvel-window-state-"};
  test_support::ScopedEnv state_{test_support::VariableOf(system::UserFolder::State), root_.Path().string()};
  toolkit::App app_{"test.window_state", std::make_unique<toolkit::HeadlessDriver>()};
};

TEST_F(WindowStateFileTest, TheNextRunOpensAtTheKeptSize) {
  auto first = app_.NewWindow("Sorvel", {600, 500});
  restoreWindowState(*first);
  EXPECT_EQ(first->Size(), (toolkit::Extent{600, 500})) << "the first run keeps the size it was made with";
  EXPECT_EQ(restoreStyleChoice(), tools::StyleChoice{}) << "and draws in the default style";
  first->Resize({820, 640});
  keepWindowState(*first, someStyle());
  // The whole text is compared, which fixes the order of the lines: placement first, then style.
  // No x or y is written for this window.
  EXPECT_EQ(Read(), "width 820\nheight 640\nmaximized 0\n" + formatKeptStyle(someStyle()));

  // The second window is made at 600 by 500 again, so 820 by 640 can come from nowhere but the
  // file.
  auto next = app_.NewWindow("Sorvel", {600, 500});
  restoreWindowState(*next);
  EXPECT_EQ(next->Size(), (toolkit::Extent{820, 640}));
  EXPECT_EQ(restoreStyleChoice(), someStyle());
}

TEST_F(WindowStateFileTest, AFileFromBeforeTheStyleWasKeptStillPlacesTheWindow) {
  Write("width 820\nheight 640\nmaximized 0\n");
  auto window = app_.NewWindow("Sorvel", {600, 500});
  restoreWindowState(*window);
  EXPECT_EQ(window->Size(), (toolkit::Extent{820, 640}));
  // With no style line to read, every field takes its default.
  EXPECT_EQ(restoreStyleChoice(), tools::StyleChoice{});
}

TEST_F(WindowStateFileTest, ADamagedFileChangesNothingAndStays) {
  Write("width many\nheight 500\n");
  auto window = app_.NewWindow("Sorvel", {600, 500});
  restoreWindowState(*window);
  // The bad width rejects the placement as a whole, and the window stays at the size it was made
  // with.
  EXPECT_EQ(window->Size(), (toolkit::Extent{600, 500}));
  EXPECT_EQ(Read(), "width many\nheight 500\n");
}

TEST_F(WindowStateFileTest, NeverSmallerThanTheMinimum) {
  Write("width 90\nheight 2000\n");
  auto window = app_.NewWindow("Sorvel", {600, 500});
  restoreWindowState(*window);
  EXPECT_EQ(window->MinSize(), MainWindowMinSize);
  // Each dimension is limited by itself: the width of 90 is raised to the minimum while the height
  // of 2000 stays.
  EXPECT_EQ(window->Size(), (toolkit::Extent{MainWindowMinSize.Width, 2000}));
  // The minimum holds for later resizing too, not just while the file is applied.
  window->Resize({10, 10});
  EXPECT_EQ(window->Size(), MainWindowMinSize);
}

}  // namespace
}  // namespace sorvel::app
