// The calendar panel in a headless 180 × 220 window over a backdrop that counts the taps reaching
// it, with real day files in a temporary configuration folder: where the days of a month go, the
// month moves, the colours and the unfinished-items dot of each day, and where taps land.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "days/day_summary.h"
#include "scoped_env.h"
#include "storage/storage.h"
#include "temp_folder.h"
#include "theme/palette.h"
#include "theme/theme.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/shapes.h"
#include "toolkit/widgets.h"
#include "toolkit/window.h"
#include "ui/calendar.h"
#include "ui/calendar_tappable.h"

namespace sorvel::ui {
namespace {

namespace fs = std::filesystem;
using dates::DateTime;
using toolkit::Color;
using toolkit::Extent;
using toolkit::Point;
using toolkit::Rect;
using toolkit::SceneObject;

// The width is shared by seven columns of about 25.7 each, so cell positions are fractions and are
// compared as floats.
constexpr Extent PanelSize{180, 220};
// The colour expected for the number of a day with saved work, and for its dot.
constexpr Color SavedWorkColor{164, 159, 234, 255};
// The backdrop's fill, dark enough for the dot test to tell it from the dot by its red and blue
// channels.
constexpr Color FrameColor{0, 31, 45, 255};

// Counts the taps that pass through the panel, of either button.
class backdrop : public toolkit::Widget, public toolkit::Tappable, public toolkit::SecondaryTappable {
 public:
  // Starts at 0 with each new backdrop, so a second call to show begins a new count.
  int taps = 0;
  void Tapped(const toolkit::PointEvent&) override { ++taps; }
  void TappedSecondary(const toolkit::PointEvent&) override { ++taps; }

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override {
    struct fill : toolkit::WidgetView {
      std::shared_ptr<toolkit::RectShape> rect = std::make_shared<toolkit::RectShape>(FrameColor);
      std::vector<std::shared_ptr<SceneObject>> Objects() const override { return {rect}; }
      void Layout(Extent size) override { rect->Resize(size); }
      // Asks for no room of its own, so the backdrop never affects the size of the panel stacked
      // on it.
      Extent MinSize() const override { return {}; }
      void Refresh() override { rect->Refresh(); }
    };
    return std::make_unique<fill>();
  }
};

// Walks the scene depth first and puts an object before its children, so the results come in scene
// order. The helpers below rely on this when they take the first match as the title or the number.
template <class T>
void collect(const SceneObject& object, std::vector<const T*>& out) {
  if (auto* hit = dynamic_cast<const T*>(&object)) out.push_back(hit);
  for (const auto& child : object.Children()) collect(*child, out);
}

// The pointers own nothing and are good only while the scene is. A rebuild may replace the
// objects, so the helpers search again at each use.
template <class T>
std::vector<const T*> all(const SceneObject& object) {
  std::vector<const T*> out;
  collect(object, out);
  return out;
}

// Gives window coordinates, which is what Tap expects, however deep the object sits in the scene.
Point centre(const SceneObject& o) {
  const Point at = o.AbsolutePosition();
  return {at.X + o.Size().Width / 2, at.Y + o.Size().Height / 2};
}

// Shows the panel on top of a tap-counting backdrop, with storage pointed at a temporary folder. A
// test usually saves its day files, calls show, acts, and calls rebuild when it wants the panel to
// read the files again.
class CalendarTest : public ::testing::Test {
 protected:
  CalendarTest() : app("org.sorvel.test", std::make_unique<toolkit::HeadlessDriver>()) {
    app.SetTheme(theme::NewSorvelTheme());
    window = app.NewWindow("calendar");
    // Without padding the content gets the whole 180 by 220, which the position checks need.
    window->SetPadded(false);
    window->Resize(PanelSize);
  }
  ~CalendarTest() override {
    // Lets go of the window while the app, the panel and the backdrop are still held; left to the
    // members' own order, the panel and backdrop handles would go first.
    window.reset();
  }

  // May be called several times in one test: panel and backdrop are replaced, but picked keeps
  // what it has gathered.
  void show(const DateTime& date) {
    // The clock callback reads the fixture's now each time it is called, so a test changes the
    // current day by assigning to now.
    panel = NewCalendarContent(
        date, [this](const DateTime& picked) { this->picked.push_back(picked); }, [this] { return now; });
    under = std::make_shared<backdrop>();
    // The stack draws its objects in order, so the backdrop lies beneath the panel and receives
    // only the taps the panel lets through.
    window->SetContent(std::make_shared<toolkit::ObjectGroup>(
        toolkit::NewStackLayout(), std::vector<std::shared_ptr<SceneObject>>{under, panel}));
    window->Show();
    window->Render();
  }
  // What the frame does on every step of its animation.
  void rebuild() {
    panel->Refresh();
    window->Render();
  }

  // Replaces any file the day already has. An empty list writes a file with no cards. The
  // assertion inside ends only this function, so the calling test goes on after a failed save.
  static void saveDay(const DateTime& day, std::vector<std::string> cardTexts) {
    storage::WorkspaceState state;
    state.Scale = 1;
    for (std::string& text : cardTexts) {
      state.Cards.push_back({"card_" + std::to_string(state.Cards.size() + 1), std::move(text), 0, 0, 150, 90, 0, {}});
    }
    ASSERT_TRUE(storage::SaveWorkspace(day, std::move(state)));
  }
  fs::path dayFile(const DateTime& day) const { return root / "Sorvel" / (day.DayText() + ".sorvel"); }

  // The day cells, day 1 first.
  std::vector<const tappableButton*> cells() const { return all<tappableButton>(*panel->MonthView()); }
  // The button covers the day, and its parent holds the number and the dot as well, so the parent
  // is the cell to search. A day outside the month throws from at.
  const SceneObject& cell(int day) const { return *cells().at(static_cast<size_t>(day - 1))->Parent(); }
  const toolkit::TextShape& number(int day) const { return *all<toolkit::TextShape>(cell(day)).at(0); }
  // The dot is the only circle in a cell, so finding one is enough.
  bool marked(int day) const { return !all<toolkit::CircleShape>(cell(day)).empty(); }
  std::string title() const { return all<toolkit::TextShape>(*panel->MonthView()).at(0)->Text(); }
  const toolkit::Button& button(std::string_view label) const {
    for (const toolkit::Button* b : all<toolkit::Button>(*panel)) {
      if (b->Label == label) return *b;
    }
    // Throws instead of returning a null pointer, so a missing button fails the test by name and
    // is not dereferenced.
    throw std::runtime_error("no button " + std::string(label));
  }
  // Taps through the window, as a user would, so whatever lies over the button would get the tap
  // instead.
  void press(std::string_view label) {
    toolkit::Tap(*window, centre(button(label)));
    window->Render();
  }

  // Must come before the two members below, which read its path as they are constructed; members
  // are initialised in the order they are declared.
  test_support::TempFolder config{"sorvel-calendar-"};
  // Points the program's configuration folder at the temporary one before the app is made, so the
  // tests never touch the user's own day files.
  test_support::ScopedEnv configVariable{test_support::VariableOf(system::UserFolder::Configuration),
                                         config.Path().string()};
  const fs::path root = config.Path();
  toolkit::App app;
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<CalendarContent> panel;
  std::shared_ptr<backdrop> under;
  std::vector<DateTime> picked;
  // The panel's clock: late on a day none of the other tests shows.
  DateTime now = DateTime::Local(2024, 11, 29, 23, 59, 59);
};

// Layout, as numbers.

TEST_F(CalendarTest, DaysFollowTheBlanksOfTheFirstWeekdaySundayFirst) {
  struct Case {
    int year, month;
    int blanks, days, rows;
    const char* title;
  };
  const Case cases[] = {
      {2025, 6, 0, 30, 5, "Jun 25"},  // starts on a Sunday
      {2025, 3, 6, 31, 6, "Mar 25"},  // starts on a Saturday: six blanks, six rows
      {2024, 2, 4, 29, 5, "Feb 24"},  // leap February
      {2026, 2, 0, 28, 4, "Feb 26"},  // exactly four weeks
      {2099, 12, 2, 31, 5, "Dec 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    show(DateTime::Local(c.year, c.month, 10, 9, 30));
    EXPECT_EQ(title(), c.title);
    const auto days = cells();
    ASSERT_EQ(days.size(), static_cast<size_t>(c.days));
    const float top = days[0]->AbsolutePosition().Y;
    for (int d = 1; d <= c.days; ++d) {
      const SceneObject& dayCell = *days[static_cast<size_t>(d - 1)];
      // Counts cells from the top left with the blanks included. In March 2025, day 1 is slot 6,
      // the last column of row 0, and day 2 is slot 7, the first column of row 1.
      const int slot = c.blanks + d - 1;
      EXPECT_EQ(number(d).Text(), std::to_string(d));
      EXPECT_FLOAT_EQ(dayCell.AbsolutePosition().X, static_cast<float>(slot % 7) * PanelSize.Width / 7) << d;
      // Rows start 24 apart while a cell is 22 high, which leaves a gap of 2 between them.
      EXPECT_FLOAT_EQ(dayCell.AbsolutePosition().Y, top + static_cast<float>(slot / 7) * 24) << d;
      EXPECT_EQ(dayCell.Size(), (Extent{PanelSize.Width / 7, 22})) << d;
    }
    // Checks the row count by the last day: 31 March 2025 is slot 36, in row 5, the sixth.
    EXPECT_FLOAT_EQ(days.back()->AbsolutePosition().Y, top + static_cast<float>(c.rows - 1) * 24);
  }
}

TEST_F(CalendarTest, ATitleNavigationAndSundayFirstWeekdaysSitAboveTheDays) {
  show(DateTime::Local(2025, 3, 10));
  EXPECT_EQ(panel->Size(), PanelSize);
  EXPECT_EQ(panel->MonthView()->Size(), PanelSize);

  const auto texts = all<toolkit::TextShape>(*panel->MonthView());
  std::string letters;
  const toolkit::TextShape* firstLetter = nullptr;
  for (const toolkit::TextShape* t : texts) {
    // Picks out the weekday letters: the title is longer, and the one-digit day numbers are not
    // upper case. The cast is needed because isupper is undefined for negative values.
    if (t->Text().size() == 1 && std::isupper(static_cast<unsigned char>(t->Text()[0]))) {
      if (!firstLetter) firstLetter = t;
      EXPECT_EQ(t->TextColor(), theme::InkLightGrey);
      EXPECT_TRUE(t->Style().Bold);
      // The letters gathered so far give the column this one belongs in, so the check comes before
      // the append.
      EXPECT_FLOAT_EQ(t->AbsolutePosition().X, static_cast<float>(letters.size()) * PanelSize.Width / 7);
      letters += t->Text();
    }
  }
  EXPECT_EQ(letters, "SMTWTFS");
  ASSERT_NE(firstLetter, nullptr);

  const toolkit::TextShape& heading = *texts.at(0);
  EXPECT_EQ(heading.TextColor(), theme::InkWhite);
  const float rowTop = cells()[0]->AbsolutePosition().Y;
  const Rect prev{button("<").AbsolutePosition().X, button("<").AbsolutePosition().Y, button("<").Size().Width,
                  button("<").Size().Height};
  EXPECT_LT(heading.AbsolutePosition().Y, prev.Y) << "title above the buttons";
  EXPECT_FLOAT_EQ(prev.X, 0) << "\"<\" at the left edge";
  EXPECT_FLOAT_EQ(button(">").AbsolutePosition().X + button(">").Size().Width, PanelSize.Width) << "\">\" at the right";
  const float pairLeft = button("Today").AbsolutePosition().X;
  const float pairRight = button("Week").AbsolutePosition().X + button("Week").Size().Width;
  // Measures the two buttons as a pair, from the left edge of one to the right edge of the other,
  // and allows half a pixel for rounding.
  EXPECT_NEAR((pairLeft + pairRight) / 2, PanelSize.Width / 2, 0.5f) << "\"Today\" and \"Week\" centred between them";
  EXPECT_LT(centre(button("Today")).X, centre(button("Week")).X);
  EXPECT_LT(prev.Y + prev.Height, firstLetter->AbsolutePosition().Y) << "buttons above the weekday letters";
  EXPECT_LE(firstLetter->AbsolutePosition().Y + firstLetter->MinSize().Height, rowTop) << "letters above the days";
  for (std::string_view label : {"<", ">", "Today", "Week"}) EXPECT_EQ(button(label).ButtonImportance, toolkit::Importance::Low);
}

// Month moves.

TEST_F(CalendarTest, MonthMovesGoToTheAdjacentCalendarMonthWhateverTheDay) {
  struct Case {
    DateTime from;
    std::vector<std::string_view> presses;
    DateTime shown;
    const char* title;
  };
  // A day the target month lacks becomes that month's last: 31 January goes to 28 February in
  // 2025, and 31 March back to 29 February in 2024. The time of day is kept, and the year turns at
  // either end.
  const Case cases[] = {
      {DateTime::Local(2025, 1, 31, 14, 3, 22), {">"}, DateTime::Local(2025, 2, 28, 14, 3, 22), "Feb 25"},
      {DateTime::Local(2025, 3, 31, 14, 3, 22), {"<"}, DateTime::Local(2025, 2, 28, 14, 3, 22), "Feb 25"},
      {DateTime::Local(2024, 3, 31, 8, 0), {"<"}, DateTime::Local(2024, 2, 29, 8, 0), "Feb 24"},
      {DateTime::Local(2025, 5, 31), {"<"}, DateTime::Local(2025, 4, 30), "Apr 25"},
      {DateTime::Local(2025, 1, 15), {">", ">"}, DateTime::Local(2025, 3, 15), "Mar 25"},
      {DateTime::Local(2025, 12, 31, 23, 59), {">"}, DateTime::Local(2026, 1, 31, 23, 59), "Jan 26"},
      {DateTime::Local(2026, 1, 1), {"<"}, DateTime::Local(2025, 12, 1), "Dec 25"},
      {DateTime::Local(2025, 6, 10), {"<", ">"}, DateTime::Local(2025, 6, 10), "Jun 25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.FormatRfc3339().value_or("?"));
    show(c.from);
    for (std::string_view label : c.presses) press(label);
    EXPECT_EQ(panel->CurrentDate(), c.shown);
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(cells().size(), static_cast<size_t>(dates::DaysInMonth(c.shown.Year(), c.shown.Month())));
    // The list is not cleared between the cases, so this also covers the presses of the earlier
    // ones.
    EXPECT_TRUE(picked.empty()) << "a month move picks no day";
  }
}

// Colours.

TEST_F(CalendarTest, TodayOutranksSavedWorkWhichOutranksOtherDays) {
  // The 29th is today and has saved work too, so its colour shows which of the two wins.
  saveDay(now, {"plan"});
  saveDay(DateTime::Local(2024, 11, 1), {"plan"});
  saveDay(DateTime::Local(2024, 11, 2), {});
  show(DateTime::Local(2024, 11, 5));
  EXPECT_EQ(number(29).TextColor(), theme::CardTurquoise);
  EXPECT_EQ(number(1).TextColor(), SavedWorkColor);
  EXPECT_EQ(number(2).TextColor(), theme::InkLightGrey) << "a file with nothing on it is no saved work";
  EXPECT_EQ(number(3).TextColor(), theme::InkLightGrey);
  EXPECT_EQ(number(29).TextSize(), 16);
  EXPECT_FALSE(number(29).Style().Bold);
  // The clock is asked again at every rebuild, so a panel left open past midnight moves on.
  now = DateTime::Local(2024, 11, 30, 0, 0, 1);
  rebuild();
  // No longer today, the 29th falls back to the colour of its saved work.
  EXPECT_EQ(number(29).TextColor(), SavedWorkColor);
  EXPECT_EQ(number(30).TextColor(), theme::CardTurquoise);
}

TEST_F(CalendarTest, ADayFileThatAppearsTintsItsDayAtTheNextRebuild) {
  show(DateTime::Local(2025, 3, 10));
  EXPECT_EQ(number(7).TextColor(), theme::InkLightGrey);
  saveDay(DateTime::Local(2025, 3, 7), {"[] milk"});
  EXPECT_EQ(number(7).TextColor(), theme::InkLightGrey) << "the colours hold until the panel is rebuilt";
  rebuild();
  EXPECT_EQ(number(7).TextColor(), SavedWorkColor);
  EXPECT_TRUE(marked(7));
  // The change has to work both ways: with the file gone, the next rebuild drops the tint and the
  // dot.
  fs::remove(dayFile(DateTime::Local(2025, 3, 7)));
  rebuild();
  EXPECT_EQ(number(7).TextColor(), theme::InkLightGrey);
  EXPECT_FALSE(marked(7));
}

TEST_F(CalendarTest, AnUnreadableStorageFolderStillShowsTheMonthUntinted) {
  saveDay(DateTime::Local(2025, 3, 7), {"[] milk"});
  fs::remove_all(root / "Sorvel");
  // A plain file now has the folder's name, so reading it as a folder fails. The panel must take
  // that as a month without saved work and still show 31 days.
  std::ofstream(root / "Sorvel") << "not a folder";
  show(DateTime::Local(2025, 3, 10));
  ASSERT_EQ(cells().size(), 31u);
  for (int day = 1; day <= 31; ++day) {
    EXPECT_EQ(number(day).TextColor(), theme::InkLightGrey) << day;
    EXPECT_FALSE(marked(day)) << day;
  }
}

// Taps.

TEST_F(CalendarTest, ADayTapPicksMidnightOfThatDayTodayPicksTheCurrentTimeAndWeekAsksForTheWeek) {
  // The date shown has a time of day, so the midnight expected below cannot simply be that time
  // carried over.
  show(DateTime::Local(2025, 3, 20, 14, 3, 22));
  toolkit::Tap(*window, centre(cell(7)));
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], DateTime::Local(2025, 3, 7));

  press("Today");
  ASSERT_EQ(picked.size(), 2u);
  // Today hands over the clock's full time, not midnight, and here it lies in another month than
  // the one shown.
  EXPECT_EQ(picked[1], now);
  EXPECT_EQ(panel->CurrentDate(), DateTime::Local(2025, 3, 20, 14, 3, 22)) << "picking moves no month";
  EXPECT_EQ(title(), "Mar 25");
  // The day and the button each kept their tap, so none reached the backdrop.
  EXPECT_EQ(under->taps, 0);

  int weeksAsked = 0;
  panel->SetOnWeekAsked([&weeksAsked] { ++weeksAsked; });
  press("Week");
  EXPECT_EQ(weeksAsked, 1);
  EXPECT_EQ(picked.size(), 2u) << "the week is no day picked";
}

TEST_F(CalendarTest, ARightClickOnADayDoesNothing) {
  show(DateTime::Local(2025, 3, 20));
  toolkit::Tap(*window, centre(cell(7)), toolkit::MouseButton::Secondary);
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(under->taps, 0) << "taken by the day, not passed beneath";
}

TEST_F(CalendarTest, WithoutAnActionDaysTodayAndWeekDoNothing) {
  // There is no action to call and no callback for the week, so the taps below must find nothing
  // to run. The panel is set without a backdrop, so show is not used.
  panel = NewCalendarContent(DateTime::Local(2025, 3, 20), nullptr);
  window->SetContent(panel);
  window->Show();
  window->Render();
  toolkit::Tap(*window, centre(cell(7)));
  press("Today");
  press("Week");
  EXPECT_EQ(title(), "Mar 25");
}

TEST_F(CalendarTest, TapsOnWhatTakesNoTapsReachWhatLiesBeneath) {
  show(DateTime::Local(2025, 3, 20));  // starts on a Saturday: six blanks
  // Only the corner is used below, as the origin for points above, in and under the first row.
  const Rect firstRow{cells()[0]->AbsolutePosition().X, cells()[0]->AbsolutePosition().Y, 0, 22};
  const float cellWidth = PanelSize.Width / 7;
  const toolkit::TextShape& heading = *all<toolkit::TextShape>(*panel->MonthView()).at(0);
  struct Case {
    const char* what;
    Point at;
  };
  // Half columns aim at the middle of a cell: 2.5 widths is the third column, blank in this
  // month's first row. An offset of 23 falls in the gap, since cells end at 22 and the next row
  // starts at 24.
  const Case cases[] = {
      {"the title", centre(heading)},
      {"a weekday letter", {cellWidth * 2.5f, firstRow.Y - 8}},
      {"a blank before day 1", {cellWidth * 2.5f, firstRow.Y + 11}},
      {"the gap between two rows", {cellWidth * 3.5f, firstRow.Y + 23}},
      {"the navigation row beside \"Today\"", {button("<").Size().Width + 6, centre(button("<")).Y}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = under->taps;
    toolkit::Tap(*window, c.at);
    // The count must rise by exactly one for each tap, so a tap delivered twice would fail as
    // well.
    EXPECT_EQ(under->taps, before + 1);
  }
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(title(), "Mar 25");
}

// The unfinished-items dot.

TEST_F(CalendarTest, ADayWithUntickedItemsCarriesADotUntilEveryItemIsTicked) {
  const DateTime day = DateTime::Local(2025, 3, 7);
  // One unticked line in the second card is enough, even though the first card is all ticked and
  // the line is indented.
  saveDay(day, {"[x] eggs", "shopping\n  [ ] milk"});
  // The second card's lines look like items but are not: one is a bullet, and the other has no
  // space after its brackets.
  saveDay(DateTime::Local(2025, 3, 8), {"[x] eggs\n[X] bread", "- [] not an item\n[]nor this"});
  std::ofstream(dayFile(DateTime::Local(2025, 3, 9))) << "{ not json";
  show(DateTime::Local(2025, 3, 20));
  EXPECT_TRUE(marked(7));
  EXPECT_FALSE(marked(8)) << "all ticked";
  EXPECT_FALSE(marked(9)) << "unreadable: tinted for its file, but nothing to count";
  // A file that cannot be read still counts as saved work, unlike a readable one with no cards,
  // which leaves its day untinted.
  EXPECT_EQ(number(9).TextColor(), SavedWorkColor);
  EXPECT_FALSE(marked(10)) << "no file";

  // Ticking swaps one character for another, so the text keeps its length and its size alone would
  // not give the change away.
  saveDay(day, {"[x] eggs", "shopping\n  [x] milk"});
  rebuild();
  EXPECT_FALSE(marked(7));
  saveDay(day, {"[] call the plumber"});
  rebuild();
  EXPECT_TRUE(marked(7));
}

TEST_F(CalendarTest, ARebuildReadsNoDayFileWhoseStampIsUnchanged) {
  const DateTime day = DateTime::Local(2025, 3, 7);
  saveDay(day, {"[] milk"});
  // In whole seconds, which every system's library can read back and set exactly.
  const fs::path file = dayFile(day);
  const fs::file_time_type written = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(file));
  // Set before the panel first reads the file, so the stamp it remembers is the same whole second
  // that is put back later.
  fs::last_write_time(file, written);
  show(DateTime::Local(2025, 3, 20));
  ASSERT_TRUE(marked(7));

  // Rewritten in place to the same size, with its old modification time put back: nothing a
  // stamp sees has changed, so the rebuilds keep the summary read before.
  std::string text;
  // Reads up to a null character, which the text does not contain, and so takes in the whole file
  // at once.
  std::getline(std::ifstream(file), text, '\0');
  const size_t at = text.find("[] milk");
  ASSERT_NE(at, std::string::npos);
  // Both strings are 7 characters, so the file keeps its size. The new text has no unticked item,
  // so reading it would remove the dot.
  text.replace(at, 7, "[x]milk");
  // Opening for input and output writes into the existing file without emptying it. The temporary
  // stream closes at the end of the statement, so its write is done before the old time is put
  // back.
  std::ofstream(file, std::ios::in | std::ios::out | std::ios::binary) << text;
  fs::last_write_time(file, written);
  for (int step = 0; step < 3; ++step) rebuild();
  EXPECT_TRUE(marked(7)) << "the file was read again";

  // Any real change to the stamp has it read again.
  fs::last_write_time(file, written + std::chrono::seconds(1));
  rebuild();
  // A time one second later is enough for the file to be read again, and the replaced text now
  // shows.
  EXPECT_FALSE(marked(7));
}

TEST_F(CalendarTest, TheDotIsDrawnUnderTheNumberInItsColour) {
  saveDay(DateTime::Local(2025, 3, 7), {"[] milk"});
  // Its number has the same colour as day 7's but it has no dot, so it shows whether the digits
  // alone would colour the strip.
  saveDay(DateTime::Local(2025, 3, 8), {"[x] milk"});
  show(DateTime::Local(2025, 3, 20));
  const toolkit::Image& frame = window->Capture();
  // The strip between the digits' baseline and the cell's bottom edge, across the middle.
  auto dotPixels = [&](int day) {
    const Point at = cell(day).AbsolutePosition();
    int count = 0;
    // Covers 4 rows of 8 pixels, 18 to 21 down and 9 to 16 across, around the cell's middle at
    // about 12.9.
    for (int y = static_cast<int>(at.Y) + 18; y < static_cast<int>(at.Y) + 22; ++y) {
      for (int x = static_cast<int>(at.X) + 9; x < static_cast<int>(at.X) + 17; ++x) {
        const Color c = frame.At(x, y);
        // Adds 1 for a pixel that passes both limits. The saved-work colour does with blue 234 and
        // red 164, while the backdrop with blue 45 and red 0 does not.
        count += c.B > 150 && c.R > 100;
      }
    }
    return count;
  };
  EXPECT_GE(dotPixels(7), 4);
  EXPECT_EQ(dotPixels(8), 0);
}

// Counting unticked items the way a card shows them.

TEST(UntickedItems, CountsTheLinesACardShowsAsEmptyCheckboxes) {
  struct Case {
    const char* text;
    int count;
  };
  // An item starts its line, after white space at most, and needs white space after the brackets.
  // So "[] " counts with nothing behind it, while a bare "[]" does not, and neither does "[]milk".
  const Case cases[] = {
      {"", 0},
      {"[] milk", 1},
      {"[ ] milk", 1},
      {"[] ", 1},
      {"  \t[] indented", 1},
      {"\u00a0\u3000[ ] after other white space", 1},
      {"[x] done\n[X] done", 0},
      {"[]milk\n[ ]milk\n[]", 0},
      {"- [] a bullet\nsay [] later", 0},
      {"[] one\r\n[x] two\n[ ] three\n\n[] four", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(days::CountUntickedItems(c.text), c.count) << c.text;
}

}  // namespace
}  // namespace sorvel::ui
