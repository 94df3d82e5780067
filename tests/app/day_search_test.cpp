// Ctrl+F in the main window: results across days as the query is typed, newest first with the
// query marked, keys that go to the panel and not the sheet (shortcuts of its own aside), Enter landing on the row's day with
// its card in view, focused and the match selected, a save found at once, Escape closing.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/day_search.h"
#include "app/startup.h"
#include "cards/sorv_widget.h"
#include "storage/storage.h"
#include "temp_config.h"
#include "theme/palette.h"
#include "toolkit/headless_driver.h"
#include "toolkit/layout.h"
#include "toolkit/window.h"

namespace sorvel::app {
namespace {

// Drives the day search through a window on a headless driver, then reads the outcome back from
// the panel, the canvas and the captured pixels. The fixture writes two past days to a temporary
// configuration before it starts the search, so the first refresh has something to read. Where a
// test needs a settled panel, it waits for the refresh and then flushes the driver; one test skips
// the wait to see the panel while days are still being read. Hits are compared by their days in
// the order found, which checks the sorting as well.
std::vector<std::string> daysOf(const search::Found& found) {
  std::vector<std::string> days;
  for (const search::Hit& hit : found.Hits) days.push_back(hit.Day);
  return days;
}

class DaySearchTest : public ::testing::Test {
 protected:
  DaySearchTest() {
    saveDay(dates::DateTime::Local(2025, 3, 2), "[] call the plumber\nbuy bread", {900, 1200, 180, 90});
    saveDay(dates::DateTime::Local(2025, 3, 5), "Plumber invoice", {30, 60, 150, 90});
    auto d = std::make_unique<toolkit::HeadlessDriver>();
    driver = d.get();
    app = std::make_unique<toolkit::App>(std::string(AppID), std::move(d));
    days = setupDays(kDay);
    search = DaySearch::Start(days, BorderColor);
    window = setupMainWindow(*app);
    window->SetContent(std::make_shared<toolkit::ObjectGroup>(
        toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{days->CanvasPtr(), search->Layer()}));
    addSearchShortcut(*window, search);
    window->Show();
    search->WaitForRefresh();
    driver->Flush();
  }

  static void saveDay(const dates::DateTime& date, std::string text, geometry::Rect area) {
    storage::WorkspaceState state;
    state.Scale = 1;
    storage::SorvData card;
    card.ID = "card_1";
    card.Content = std::move(text);
    card.PosX = area.X, card.PosY = area.Y, card.Width = area.Width, card.Height = area.Height;
    state.Cards.push_back(std::move(card));
    ASSERT_TRUE(storage::SaveWorkspace(date, std::move(state)));
  }
  // Ctrl+F, and the refresh it starts let to end, so no line says the days are still being read.
  void openPanel() {
    window->InjectKey("F", toolkit::ModControl);
    search->WaitForRefresh();
    driver->Flush();
  }
  void type(std::string_view text) {
    for (char c : text) window->InjectCharacter(static_cast<unsigned char>(c));
  }
  ui::SearchPanel& panel() { return *search->Panel(); }
  int markPixels() {
    const toolkit::Image& picture = window->Capture();
    const toolkit::Point at = panel().AbsolutePosition();
    int marked = 0;
    for (int y = static_cast<int>(at.Y); y < static_cast<int>(at.Y + panel().Size().Height); ++y) {
      for (int x = static_cast<int>(at.X); x < static_cast<int>(at.X + panel().Size().Width); ++x) {
        // The comparison adds 1 or 0, so only pixels of exactly the selection colour count.
        marked += picture.At(x, y) == theme::SelectionBlue;
      }
    }
    return marked;
  }

  const dates::DateTime kDay = dates::DateTime::Local(2025, 3, 7, 14, 3, 22);
  // Built before the constructor's body runs, so the days saved there land in the temporary
  // configuration.
  testing::TempConfig config;
  toolkit::HeadlessDriver* driver;
  std::unique_ptr<toolkit::App> app;
  std::shared_ptr<Days> days;
  std::shared_ptr<DaySearch> search;
  std::shared_ptr<toolkit::Window> window;
};

TEST_F(DaySearchTest, TypedQueryFindsEveryDayAndEnterGoesToTheRow) {
  EXPECT_FALSE(panel().Visible());
  openPanel();
  ASSERT_TRUE(panel().IsOpen());
  EXPECT_EQ(window->Focused().get(), &panel());

  type("PLUMB");
  EXPECT_EQ(daysOf(panel().Found()), (std::vector<std::string>{"2025-03-05", "2025-03-02"}));
  EXPECT_EQ(panel().StatusLine(), "2 rows");
  // The hit holds the matching line alone, without "buy bread" from the same card.
  EXPECT_EQ(panel().Found().Hits[1].Row, "[] call the plumber");
  EXPECT_GT(markPixels(), 50) << "the match is marked";

  // Keys a sheet would take (a digit chooses a tool) go to the query while the panel is open.
  const tools::ToolType tool = days->Canvas().CurrentTool;
  // A press of a printable key arrives as a character and as a key event, so both are sent.
  // Together they add a single "1" to the query.
  type("1");
  window->InjectKey("1");
  EXPECT_EQ(days->Canvas().CurrentTool, tool);
  EXPECT_EQ(panel().StatusLine(), "No card of any day holds \u201cPLUMB1\u201d");
  window->InjectKey(toolkit::keys::Backspace);
  EXPECT_EQ(panel().Found().Hits.size(), 2u);

  // Row 0 is 5 March, so one step down chooses 2 March.
  window->InjectKey(toolkit::keys::Down);
  EXPECT_EQ(panel().Chosen(), 1u);
  window->InjectKey(toolkit::keys::Return);
  EXPECT_FALSE(panel().IsOpen());
  EXPECT_EQ(days->Shown().DayText(), "2025-03-02");
  const auto card = days->Canvas().Day().CardsMeeting({0, 0, 5000, 5000});
  ASSERT_EQ(card.size(), 1u);
  auto widget = days->Canvas().CardWidget(card[0]);
  EXPECT_EQ(window->Focused(), widget);
  // "[] " takes offsets 0 to 2, "call " 3 to 7 and "the " 8 to 11, so "plumb" starts at 12 and
  // ends before 17.
  EXPECT_EQ(widget->Selection(), (std::pair<int64_t, int64_t>(12, 17))) << "\"plumb\" in \"[] call the plumber\"";
  const geometry::Rect shown = days->Canvas().View().AreaToScreen(days->Canvas().Day().FindCard(card[0])->Area);
  const toolkit::Extent size = days->Canvas().Size();
  EXPECT_TRUE(shown.X >= 0 && shown.Y >= 0 && shown.Right() <= size.Width && shown.Bottom() <= size.Height)
      << "the card far off the first view is brought into it";
}

// A row far longer than the panel is shown from a little before its first match, the match marked.
TEST_F(DaySearchTest, ALongRowShowsItsFirstMatch) {
  days->Canvas().Day().AddCard({"card_1", std::string(50'000, 'x') + "dentist" + std::string(50'000, 'y'), {30, 60, 150, 90}, 0, {}});
  days->SaveManually();
  openPanel();
  type("dentist");
  ASSERT_EQ(panel().Found().Hits.size(), 1u);
  EXPECT_GT(markPixels(), 50);
}

TEST_F(DaySearchTest, ADaySavedNowIsFoundAtOnce) {
  days->Canvas().Day().AddCard({"card_1", "dentist at nine", {30, 60, 150, 90}, 0, {}});
  days->SaveManually();
  // The key is injected directly because openPanel would wait for the refresh and lose the state
  // checked next.
  window->InjectKey("F", toolkit::ModControl);
  EXPECT_EQ(panel().StatusLine(), "Type to search every day (still reading days)") << "the refresh has just begun";
  type("Dentist");
  EXPECT_EQ(daysOf(panel().Found()), (std::vector<std::string>{"2025-03-07"}));
}

// The open panel keeps the keys a text field keeps, so none of them acts on the sheet behind it;
// the other shortcuts still work.
TEST_F(DaySearchTest, TheOpenPanelKeepsItsKeysFromTheSheet) {
  setupKeyboardShortcuts(*window, days);
  app->GetDriver().SetClipboardText("pasted");
  model::Day& day = days->Canvas().Day();
  const auto key = day.AddCard({"card_1", "milk", {30, 60, 150, 90}, 0, {}});
  days->Canvas().SetSelection({key});
  openPanel();
  const std::pair<std::string_view, toolkit::Modifiers> keys[] = {
      {toolkit::keys::Delete, 0}, {toolkit::keys::Left, 0}, {"A", toolkit::ModControl},
      {"D", toolkit::ModControl}, {"V", toolkit::ModControl}};
  for (const auto& [name, mods] : keys) window->InjectKey(name, mods);
  EXPECT_EQ(day.Items().size(), 1u);
  ASSERT_NE(day.FindCard(key), nullptr);
  EXPECT_EQ(day.FindCard(key)->Area.X, 30);
  EXPECT_EQ(days->Canvas().Selection(), model::ItemKeys{key});
  EXPECT_TRUE(panel().IsOpen());
  ::testing::internal::CaptureStdout();
  window->InjectKey("S", toolkit::ModControl);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Workspace saved manually\n");
}

TEST_F(DaySearchTest, EscapeOrAPressElsewhereCloses) {
  openPanel();
  type("zebra");
  EXPECT_EQ(panel().StatusLine(), "No card of any day holds \u201czebra\u201d");
  window->InjectKey(toolkit::keys::Escape);
  EXPECT_FALSE(panel().IsOpen());
  // Focus left on the closed panel would keep sending keys to the query.
  EXPECT_FALSE(window->Focused());

  openPanel();
  EXPECT_EQ(panel().Query(), "zebra") << "the query of its last use stays";
  toolkit::Tap(*window, {300, 450});
  EXPECT_FALSE(panel().IsOpen());
}

}  // namespace
}  // namespace sorvel::app
