// Days as the shell keeps them: start-up load, the auto-save on the loop's clock, Ctrl+S and day
// stepping with their messages (Ctrl+arrows giving way to a card being edited), a file that failed
// to load kept aside, failed saves shown and tried again with back-off, the save on the way out and
// the rescue file when it fails, and undo and redo through their shortcuts, each day keeping its
// own history.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <regex>
#include <thread>

#include "app/exit_safety.h"
#include "app/rescue.h"
#include "app/startup.h"
#include "cards/sorv_widget.h"
#include "scoped_env.h"
#include "storage/storage.h"
#include "system/wall_clock.h"
#include "temp_config.h"
#include "toolkit/event_loop.h"
#include "toolkit/headless_driver.h"
#include "toolkit/layout.h"
#include "toolkit/object_group.h"
#include "toolkit/shapes.h"
#include "toolkit/window.h"
#include "tools/strokes.h"
#include "tools/tool_type.h"
#include "ui/frame.h"

namespace sorvel::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using dates::DateTime;

using testing::Slurp;

// Runs the real days, canvas and window over a temporary folder with a headless driver. Tests move
// its clock with Advance, so pauses of minutes cost no waiting and a save can be pinned to the
// millisecond.
class DaysTest : public ::testing::Test {
 protected:
  // The app takes ownership of the driver, so the plain pointer is kept before the move; it is
  // good for as long as the app lives.
  DaysTest() {
    auto d = std::make_unique<toolkit::HeadlessDriver>();
    driver = d.get();
    app = std::make_unique<toolkit::App>(std::string(AppID), std::move(d));
  }

  // Starts on `today` in a real window, with the shortcuts, and returns what start-up logged.
  std::string start(const DateTime& today) {
    ::testing::internal::CaptureStderr();
    // Standard error is captured around the load alone, where an unreadable day is reported. A
    // test may call this again: the days and the window are then replaced by new ones over the
    // same folder.
    days = setupDays(today);
    std::string logged = ::testing::internal::GetCapturedStderr();
    window = setupMainWindow(*app);
    window->SetContent(days->CanvasPtr());
    setupKeyboardShortcuts(*window, days);
    window->Show();
    return logged;
  }
  canvas::SorvelCanvas& canvas() { return days->Canvas(); }
  fs::path file(const std::string& day) { return config.Days() / (day + ".sorvel"); }
  // Writes past the store, as another program would, and replaces what the file held. The folder
  // is made first because nothing may have been saved yet.
  void writeFile(const std::string& day, const std::string& text) {
    fs::create_directories(config.Days());
    std::ofstream(file(day)) << text;
  }
  // A key with Control, and what it printed and logged.
  std::pair<std::string, std::string> ctrl(const char* key) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // GoogleTest allows one capture of a stream at a time, so a test must end its own before it
    // calls this helper.
    window->InjectKey(key, toolkit::ModControl);
    std::string err = ::testing::internal::GetCapturedStderr();
    return {::testing::internal::GetCapturedStdout(), err};
  }
  std::vector<std::string> notices() {
    std::vector<std::string> texts;
    for (const Notice& notice : days->GetNotices().Showing()) texts.push_back(notice.Text);
    return texts;
  }
  // Changes the day's model directly, which makes the day unsaved and adds an undo step. Two calls
  // give two cards although both pass the id card_1; the returned key is what tells them apart.
  model::ItemKey addCard(std::string text) {
    return canvas().Day().AddCard({"card_1", std::move(text), {30, 30, 90, 60}, 0, DateTime::At(system::Now())});
  }

  // Members are destroyed from the last to the first: the window and the days go before the app,
  // and the folder goes last.
  testing::TempConfig config;
  toolkit::HeadlessDriver* driver;
  std::unique_ptr<toolkit::App> app;
  std::shared_ptr<Days> days;
  std::shared_ptr<toolkit::Window> window;
};

// A fixed Friday afternoon, so file names, labels and the calendar's layout are constants. The
// time of day counts as well, since stepping keeps it.
const DateTime kDay = DateTime::Local(2025, 3, 7, 14, 3, 22);

// `sorvel restore` while the day is open with unsaved changes: the version shows at once, and the
// unsaved changes are a version of their own, never lost.
TEST_F(DaysTest, ARestoreShowsTheVersionAtOnceAndKeepsUnsavedChangesAsAVersion) {
  // Three texts follow one card through the test: "saved" in the day's file, "old" in the version
  // and "unsaved" in memory.
  writeFile("2025-03-07", R"({"cards": [{"id": "card_1", "content": "saved"}]})");
  fs::create_directories(config.Days() / ".versions" / "2025-03-07");
  std::ofstream(config.Days() / ".versions" / "2025-03-07" / "20250307T100000.sorvel")
      << R"({"cards": [{"id": "card_1", "content": "old"}]})";
  start(kDay);
  // A view other than the default, so the check further down can tell that the restore left it
  // alone.
  days->Canvas().SetView({{40, 20}, 1});
  addCard("unsaved");
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(days->Restore(kDay, "2025-03-07T10:00:00"));
  ::testing::internal::GetCapturedStdout();
  std::vector<std::string> shown;
  for (const auto& [key, item] : canvas().Day().Items()) shown.push_back(std::get<model::Card>(item).Text);
  // The version replaces what was shown and is not merged with it, so neither "saved" nor
  // "unsaved" remains on the sheet.
  EXPECT_EQ(shown, std::vector<std::string>{"old"});
  EXPECT_EQ(canvas().View().Offset, (geometry::Point{40, 20}));
  EXPECT_FALSE(days->Store().IsDirty(kDay));
  EXPECT_NE(Slurp(file("2025-03-07")).find("old"), std::string::npos);
  // All versions are read into one string, so the checks need not know the names of those the
  // restore made.
  std::string versions;
  for (const auto& version : fs::directory_iterator(config.Days() / ".versions" / "2025-03-07")) versions += Slurp(version.path());
  EXPECT_NE(versions.find("unsaved"), std::string::npos) << "the unsaved changes are a version";
  // The quotes matter: a bare saved would also be found inside "unsaved".
  EXPECT_NE(versions.find("\"saved\""), std::string::npos) << "the file the restore replaced is a version";
}

TEST_F(DaysTest, ABurstOfChangesIsSavedOnceTwoSecondsAfterItsLast) {
  start(kDay);
  const auto key = addCard("");
  ::testing::internal::CaptureStdout();
  // The changes come at 500, 1000 and 1500 ms.
  for (const char* text : {"f", "fir", "first"}) {
    driver->Advance(500ms);
    canvas().Day().SetCardText(key, text);
  }
  // This ends at 2999 ms. More than two seconds have passed since the card was added, yet there is
  // no file, so a later change puts the save off.
  driver->Advance(1499ms);
  EXPECT_FALSE(fs::exists(file("2025-03-07")));
  driver->Advance(1ms);
  // Goes well past the time the save is due; the single line printed shows that the burst led to
  // one save, not one for each change.
  driver->Advance(5s);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Auto-saved workspace for 2025-03-07\n");
  EXPECT_NE(Slurp(file("2025-03-07")).find("\"content\": \"first\""), std::string::npos);
  EXPECT_FALSE(days->Store().IsDirty(kDay));
}

TEST_F(DaysTest, TypingIntoACardIsSavedTwoSecondsLater) {
  start(kDay);
  const auto key = addCard("");
  auto widget = canvas().CardWidget(key);
  // The text goes through the focused card's widget and not straight into the model, so the test
  // covers the way from a key press to the file.
  window->Focus(widget);
  toolkit::Type(*window, "milk");
  ::testing::internal::CaptureStdout();
  driver->Advance(2s);
  ::testing::internal::GetCapturedStdout();
  EXPECT_NE(Slurp(file("2025-03-07")).find("\"content\": \"milk\""), std::string::npos);
}

TEST_F(DaysTest, StepsAcrossMonthAndYearEndsSavingTheDayLeft) {
  struct Case {
    DateTime from;
    const char* key;
    const char* left;
    const char* reached;
  };
  // Half past eleven and a quarter past midnight lie close to the day's edge, where an error of an
  // hour would land on the wrong day. The two steps back from 1 March differ by the leap year: 28
  // February in 2025, 29 in 2024.
  const Case cases[] = {
      {DateTime::Local(2025, 12, 31, 23, 30), "Right", "2025-12-31", "2026-01-01"},
      {DateTime::Local(2025, 3, 1, 0, 15), "Left", "2025-03-01", "2025-02-28"},
      {DateTime::Local(2024, 3, 1, 12, 0), "Left", "2024-03-01", "2024-02-29"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    // Each round starts anew in the same folder; the cases leave different days, so their files do
    // not meet.
    start(c.from);
    // The card's text is the name of its own day, so the check of the file also shows that the
    // right day was written.
    addCard(c.left);
    const auto [printed, logged] = ctrl(c.key);
    EXPECT_EQ(printed, std::string("Navigated to: ") + c.reached + "\n");
    EXPECT_EQ(logged, "");
    EXPECT_FALSE(fs::exists(file(c.left))) << "the day left waits for the next one's first frame";
    ::testing::internal::CaptureStdout();
    driver->Advance(Days::LeftDaySaveDelay);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string("Auto-saved workspace for ") + c.left + "\n");
    EXPECT_NE(Slurp(file(c.left)).find(c.left), std::string::npos) << "the day left was saved";
    EXPECT_EQ(days->Shown().DayText(), c.reached);
    EXPECT_EQ(days->Shown().Hour(), c.from.Hour()) << "the clock time is kept";
    EXPECT_TRUE(canvas().Day().Items().empty());
  }
}

// A large day's auto-save writes on a thread of its own. Until its outcome is taken in the day
// stays changed, and what changed while it was written is saved by the next round.
TEST_F(DaysTest, TheAutoSaveWritesALargeDayOffTheWindowsThread) {
  start(kDay);
  model::Day& day = canvas().Day();
  // Adds strokes of 50 segments until the limit is reached. The later checks compare with the
  // constant itself, so it must be a multiple of 50 for the count to come out even.
  for (size_t segments = 0; segments < Days::BackgroundSaveSegments; segments += 50) {
    model::Stroke stroke{.ID = 0, .Segments = {}, .ColorIndex = 0, .Width = 2};
    // Whole-number division gives the stroke's index, so each stroke is a flat line one unit below
    // the last, starting again at 0 after 500 of them.
    const float y = float(segments / 50 % 500);
    for (int i = 0; i < 50; ++i) stroke.Segments.push_back({{float(i), y}, {float(i + 1), y}});
    day.AddStroke(std::move(stroke));
  }
  // Lets the write on the other thread end and takes in its outcome, which is when the line is
  // printed; returns that line, or nothing if the write failed.
  const auto settled = [this] {
    ::testing::internal::CaptureStdout();
    days->SettleSaves();
    return ::testing::internal::GetCapturedStdout();
  };
  // Reads the file afresh. A saved day lists segments and not whole strokes, so the size is the
  // number of segments.
  const auto segmentsInFile = [] { return storage::LoadWorkspace(kDay)->Strokes.size(); };

  ctrl("Right");
  driver->Advance(Days::LeftDaySaveDelay);
  EXPECT_TRUE(days->Store().IsDirty(kDay)) << "changed until the write's outcome is in";
  EXPECT_EQ(settled(), "Auto-saved workspace for 2025-03-07\n");
  EXPECT_FALSE(days->Store().IsDirty(kDay));
  EXPECT_EQ(segmentsInFile(), Days::BackgroundSaveSegments);

  ctrl("Left");
  // One more segment, which the auto-save two seconds later takes along.
  tools::AddStroke(canvas().Day(), {0, 0}, {30, 30}, 0);
  ::testing::internal::CaptureStdout();
  driver->Advance(2s);
  ::testing::internal::GetCapturedStdout();
  // Drawn after that write began and before its outcome is taken in, so the file gets one segment
  // more than before and this stroke has to wait for the next round.
  tools::AddStroke(canvas().Day(), {30, 30}, {60, 0}, 1);
  EXPECT_EQ(settled(), "Auto-saved workspace for 2025-03-07\n");
  EXPECT_TRUE(days->Store().IsDirty(kDay)) << "the second stroke came after the write began";
  EXPECT_EQ(segmentsInFile(), Days::BackgroundSaveSegments + 1);
  ::testing::internal::CaptureStdout();
  driver->Advance(2s);
  ::testing::internal::GetCapturedStdout();
  settled();
  EXPECT_FALSE(days->Store().IsDirty(kDay));
  EXPECT_EQ(segmentsInFile(), Days::BackgroundSaveSegments + 2);

  // A write that fails is shown and tried again, as any failed save is.
  tools::AddStroke(canvas().Day(), {60, 0}, {90, 30}, 0);
  // The file has to go first, as a folder cannot be made where a file stands. With the folder
  // there, the write cannot put the day in place.
  fs::remove(file("2025-03-07"));
  fs::create_directories(file("2025-03-07"));
  // Starts the write; its failure is not reported before the outcome is taken in, so standard
  // error is captured from here on.
  driver->Advance(2s);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(settled(), "");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Auto-save failed: failed to write workspace file: "),
            std::string::npos);
  EXPECT_TRUE(days->Store().IsDirty(kDay));
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_TRUE(notices()[0].starts_with("Could not save 2025-03-07: ")) << notices()[0];
  fs::remove(file("2025-03-07"));
  ::testing::internal::CaptureStdout();
  // The retry is due this long after the failure was taken in, and it too writes on the other
  // thread, so it has to be settled before the output is read.
  driver->Advance(Days::FirstRetryDelay);
  days->SettleSaves();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Auto-saved workspace for 2025-03-07\n");
  EXPECT_EQ(notices(), std::vector<std::string>{"Saved 2025-03-07 at last."});
  // The stroke whose first write failed is in the file now: three more than the day began with.
  EXPECT_EQ(segmentsInFile(), Days::BackgroundSaveSegments + 3);
}

TEST_F(DaysTest, StepAwayAndBackShowsTheDayExactly) {
  start(kDay);
  addCard("[] milk\n[x] eggs");
  tools::AddStroke(canvas().Day(), {0, 0}, {30, 30}, 0);
  tools::AddStroke(canvas().Day(), {30, 30}, {60, 0}, 1);
  const geometry::ViewTransform view{{-25, 40}, 1.5f};
  canvas().SetView(view);
  ctrl("Right");
  EXPECT_EQ(canvas().View(), geometry::ViewTransform{}) << "the next day has a view of its own";
  // Changes the next day's view as well, so that a view shared between days would show up on the
  // way back.
  canvas().SetView({{90, 0}, 0.5f});
  ctrl("Left");
  EXPECT_EQ(canvas().View(), view);
  // The save set off by leaving the day still comes, although the day is shown again by then.
  driver->Advance(Days::LeftDaySaveDelay);
  const std::string saved = Slurp(file("2025-03-07"));
  ctrl("S");
  EXPECT_EQ(Slurp(file("2025-03-07")), saved) << "the day came back exactly";
  // Two strokes of one segment each.
  EXPECT_EQ(canvas().Day().SegmentCount(), 2u);
}

TEST_F(DaysTest, ManualSaveWorksWhileACardHasFocusAndDigitsGoIntoTheCard) {
  start(kDay);
  const auto key = addCard("");
  window->Focus(canvas().CardWidget(key));
  // Outside a card a digit chooses a tool; with the focus in a card it has to end up as text.
  toolkit::Type(*window, "2");
  EXPECT_EQ(canvas().CurrentTool, tools::ToolSelect) << "a digit typed into a card chose a tool";
  EXPECT_EQ(canvas().Day().FindCard(key)->Text, "2");
  const auto [printed, logged] = ctrl("S");
  EXPECT_EQ(printed, "Workspace saved manually\n");
  EXPECT_NE(Slurp(file("2025-03-07")).find("\"content\": \"2\""), std::string::npos);
  ::testing::internal::CaptureStdout();
  window->InjectKey("S", toolkit::ModControl | toolkit::ModShift);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "Control must be the only modifier";
}

TEST_F(DaysTest, ControlArrowsMoveByWordsInAFocusedCardAndAltArrowsStepDaysAlways) {
  start(kDay);
  const auto key = addCard("Call about Q3");
  const auto card = canvas().CardWidget(key);
  window->Focus(card);
  // "Call about Q3" has 13 characters and Q3 starts at 11, so the caret goes back to the start of
  // that word. The empty output shows that the day was not stepped.
  EXPECT_EQ(ctrl("Left").first, "");
  EXPECT_EQ(card->CursorPos(), 11);
  toolkit::Type(*window, "x");
  EXPECT_EQ(canvas().Day().FindCard(key)->Text, "Call about xQ3") << "the next letter went into the card";
  EXPECT_EQ(days->Shown().DayText(), "2025-03-07");

  ::testing::internal::CaptureStdout();
  // The card still has the focus here, so unlike Ctrl+Left this combination is not given up to the
  // text.
  window->InjectKey("Left", toolkit::ModAlt);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Navigated to: 2025-03-06\n");
  EXPECT_EQ(ctrl("Right").first, "Navigated to: 2025-03-07\n") << "no card has the focus on the day shown";
}

TEST_F(DaysTest, AFailedSaveIsLoggedAndTriedAgainOnTheWayOut) {
  start(kDay);
  addCard("keep");
  fs::create_directories(file("2025-03-07"));  // no save can replace a folder
  auto [printed, logged] = ctrl("S");
  EXPECT_EQ(printed, "");
  EXPECT_NE(logged.find("Manual save failed: failed to write workspace file: "), std::string::npos) << logged;
  // The failed save leaves the day marked as changed, which is what makes the save on the way out
  // try it again.
  EXPECT_TRUE(days->Store().IsDirty(kDay));
  fs::remove(file("2025-03-07"));
  ::testing::internal::CaptureStdout();
  // 0 means the changed day reached its file. The rescue test below gets 1 even where a rescue
  // file keeps the text.
  EXPECT_EQ(days->SaveOnExit(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Auto-saved workspace for 2025-03-07\n");
  EXPECT_TRUE(fs::exists(file("2025-03-07")));
}

TEST_F(DaysTest, AFailedSaveIsShownAndTriedAgainWithBackOffUntilItSucceeds) {
  start(kDay);
  addCard("keep");
  fs::create_directories(file("2025-03-07"));
  // How many saves failed while the clock moved on by `d`.
  auto failuresDuring = [&](toolkit::Duration d) {
    ::testing::internal::CaptureStderr();
    driver->Advance(d);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    int count = 0;
    // Steps one character past each match; without that the search would find the same one for
    // ever.
    for (size_t at = 0; (at = logged.find("Auto-save failed: ", at)) != std::string::npos; ++at) ++count;
    return count;
  };
  // Exactly one try at the end of each pause.
  auto expectRetryAfter = [&](std::chrono::seconds pause) {
    SCOPED_TRACE(pause.count());
    // One millisecond short of the pause nothing may happen, and the last one brings exactly one
    // try. The clock is then at that try, so calls in a row measure the pauses between tries.
    EXPECT_EQ(failuresDuring(pause - 1ms), 0);
    EXPECT_EQ(failuresDuring(1ms), 1);
  };
  expectRetryAfter(2s);  // the auto-save
  ASSERT_EQ(notices().size(), 1u);
  // The path and the system's own message differ from one computer to another, so that part is
  // left open.
  EXPECT_TRUE(std::regex_match(notices()[0], std::regex("Could not save 2025-03-07: failed to write workspace file: "
                                                        ".+\\. Sorvel keeps trying\\.")))
      << notices()[0];
  // The pause doubles from 2 seconds; after 32 it would be 64 but is held at 60.
  for (auto pause : {2s, 4s, 8s, 16s, 32s, 60s, 60s}) expectRetryAfter(pause);

  addCard("more");  // a change starts the series over
  expectRetryAfter(2s);
  expectRetryAfter(2s);
  expectRetryAfter(4s);

  fs::remove(file("2025-03-07"));
  ::testing::internal::CaptureStdout();
  // After 2 and 4 seconds the next pause is 8, and with the folder gone that try succeeds.
  EXPECT_EQ(failuresDuring(8s), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Auto-saved workspace for 2025-03-07\n");
  EXPECT_NE(Slurp(file("2025-03-07")).find("more"), std::string::npos);
  EXPECT_EQ(notices(), std::vector<std::string>{"Saved 2025-03-07 at last."});
  // The good news is a passing notice, unlike the failure, which stayed up while the tries went
  // on.
  driver->Advance(Days::SavedAtLastShownFor);
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(failuresDuring(120s), 0) << "nothing is tried once the day is saved";
}

using test_support::ScopedEnv;

TEST_F(DaysTest, ADayThatCannotBeSavedOnTheWayOutIsKeptInARescueFile) {
  const fs::path root = fs::path(config.Days()).parent_path();
  // An ordinary file: no folder can be made beneath it, so a variable that points to it rules out
  // that place for a rescue.
  const fs::path blocked = root / "not-a-folder";
  std::ofstream(blocked) << "";
  struct Case {
    const char* name;
    // The three places in the order they are tried: the state folder, the home folder, the
    // temporary one.
    fs::path stateHome, home, tmp;
    fs::path expectedFolder;  // empty: no rescue is possible
  };
  // Each row blocks one more place than the row before, so the rescue has to move on to the next.
  // Under the home folder it goes to .local/state; in the temporary folder it lies directly, with
  // no folder of its own.
  const Case cases[] = {
      {"state home", root / "state", blocked, blocked, root / "state/sorvel/rescue"},
      {"home", blocked, root / "home", blocked, root / "home/.local/state/sorvel/rescue"},
      {"temporary folder", blocked, blocked, root, root},
      {"nowhere", blocked, blocked, blocked, {}},
  };
  start(kDay);
  addCard("[] the last words");
  fs::create_directories(file("2025-03-07"));
  const std::regex rescueName("2025-03-07-\\d{8}T\\d{6}(-2)?\\.sorvel");
  std::vector<fs::path> rescued;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The variables are set anew in each round, so one case does not see the folders of another.
    ScopedEnv state("XDG_STATE_HOME", c.stateHome.string()), home("HOME", c.home.string()), tmp("TMPDIR", c.tmp.string());
    ::testing::internal::CaptureStderr();
    // The status is 1 in each case, whether or not a rescue file could be written, because the
    // day's own file was not saved.
    EXPECT_EQ(days->SaveOnExit(), 1);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    if (c.expectedFolder.empty()) {
      EXPECT_NE(logged.find("Could not save 2025-03-07, nor keep it in a rescue file: "), std::string::npos) << logged;
      continue;
    }
    std::smatch kept;
    // The path is taken up to the first blank, so the test needs a temporary folder without blanks
    // in its name.
    ASSERT_TRUE(std::regex_search(logged, kept, std::regex("Could not save 2025-03-07; kept it in (\\S+)\n"))) << logged;
    const fs::path path = kept[1].str();
    EXPECT_EQ(path.parent_path(), c.expectedFolder);
    EXPECT_TRUE(std::regex_match(path.filename().string(), rescueName)) << path;
    rescued.push_back(path);
  }
  // What a save of the day would have written, once the way is clear.
  fs::remove(file("2025-03-07"));
  EXPECT_EQ(days->SaveOnExit(), 0);
  // A rescue file holds the same bytes a normal save writes, so it can be read back like any day.
  for (const fs::path& path : rescued) EXPECT_EQ(Slurp(path), Slurp(file("2025-03-07")));
}

// An exit signal while the window is busy: the days go out from another thread as the window last
// left them, never half way through what keeps it busy.
TEST_F(DaysTest, ABusyWindowsExitSavesTheDaysAsTheWindowLastLeftThem) {
  start(kDay);
  addCard("[] before the long carry");
  // Gives the window's loop time to take its copy of the day, with one card on it.
  driver->Advance(Days::ExitCopyDelay);
  // Busy from here on: nothing of the window's loop runs.
  canvas().Day().AddCard({"card_2", "half carried", {30, 120, 90, 60}, 0, DateTime::At(system::Now())});
  int status = -1;
  // The save runs on another thread, as it would while the window is stuck. The join comes before
  // the status is read, so the two threads do not touch it at once. The second card is missing
  // from the copy because the clock has not moved since it was added.
  std::thread([&] { status = days->SaveExitCopy(); }).join();
  EXPECT_EQ(status, 0);
  const std::string saved = Slurp(file("2025-03-07"));
  EXPECT_NE(saved.find("before the long carry"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("half carried"), std::string::npos) << saved;
}

// A change after the day's copy was taken goes into the copy too, not only the first.
TEST_F(DaysTest, TheExitCopyFollowsEveryChangeOfADay) {
  start(kDay);
  addCard("[] first");
  driver->Advance(Days::ExitCopyDelay);
  canvas().Day().AddCard({"card_2", "second", {30, 120, 90, 60}, 0, DateTime::At(system::Now())});
  // A second pause for the second change; a copy made once and then kept would lack this card.
  driver->Advance(Days::ExitCopyDelay);
  int status = -1;
  std::thread([&] { status = days->SaveExitCopy(); }).join();
  EXPECT_EQ(status, 0);
  const std::string saved = Slurp(file("2025-03-07"));
  EXPECT_NE(saved.find("[] first"), std::string::npos) << saved;
  EXPECT_NE(saved.find("second"), std::string::npos) << saved;
}

// Closing the window while a changed day can be kept nowhere asks first; with a way to keep it, or
// once the user chose to lose it, the window closes.
TEST_F(DaysTest, ClosingWhenNothingCanBeSavedAsksFirst) {
  const fs::path root = fs::path(config.Days()).parent_path();
  const fs::path blocked = root / "not-a-folder";
  std::ofstream(blocked) << "";
  start(kDay);
  AskBeforeLosingChanges(window, days);
  addCard("[] the last words");
  fs::create_directories(file("2025-03-07"));
  // Looks the question up among the notices anew each time, since answering it changes the list;
  // null when it is not being asked.
  const auto closeQuestion = [&]() -> const Notice* {
    for (const Notice& notice : days->GetNotices().Showing())
      if (notice.Key == CloseQuestionKey) return &notice;
    return nullptr;
  };
  {
    // With all three places blocked and a folder in the way of the day's file, the change could be
    // kept nowhere.
    ScopedEnv state("XDG_STATE_HOME", blocked.string()), home("HOME", blocked.string()), tmp("TMPDIR", blocked.string());
    // The order counts: the first answer leaves the window open so that it can be closed again,
    // while the second ends it.
    for (const char* choice : {"Keep Sorvel open", "Quit and lose"}) {
      SCOPED_TRACE(choice);
      ::testing::internal::CaptureStderr();
      window->InjectClose();
      ::testing::internal::GetCapturedStderr();
      ASSERT_FALSE(window->Closed());
      const Notice* asked = closeQuestion();
      ASSERT_TRUE(asked);
      ASSERT_EQ(asked->Actions.size(), 2u);
      // Finds the button by its label, whichever comes first. If the label is on neither, the
      // index is 1 and the next check stops the test.
      const size_t chosen = asked->Actions[0].Label == choice ? 0 : 1;
      ASSERT_EQ(asked->Actions[chosen].Label, choice);
      days->GetNotices().Act(CloseQuestionKey, chosen);
      if (std::string_view(choice) == "Keep Sorvel open") {
        EXPECT_FALSE(window->Closed());
        EXPECT_FALSE(closeQuestion());
      } else {
        EXPECT_TRUE(window->Closed());
      }
    }
  }
}

TEST_F(DaysTest, ClosingWhenARescueFileCanBeWrittenAsksNothing) {
  const fs::path root = fs::path(config.Days()).parent_path();
  // The state folder can be written here, so although the day's file is blocked the change has
  // somewhere to go.
  ScopedEnv state(test_support::VariableOf(system::UserFolder::State), (root / "state").string());
  start(kDay);
  AskBeforeLosingChanges(window, days);
  addCard("[] the last words");
  fs::create_directories(file("2025-03-07"));
  ::testing::internal::CaptureStderr();
  window->InjectClose();
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(window->Closed());
  // Whether a rescue is possible is found out by trying it in the folder, and the file used for
  // that must be gone afterwards.
  EXPECT_FALSE(fs::exists(root / "state/sorvel/rescue/.sorvel-probe.sorvel")) << "the probe leaves nothing";
}

// A rescue file an earlier exit wrote: named at the next start, and merged into its day on request.
TEST_F(DaysTest, ARescueFileOfAnEarlierExitIsNamedAndBroughtBack) {
  const fs::path state = fs::path(config.Days()).parent_path() / "state";
  ScopedEnv stateHome(test_support::VariableOf(system::UserFolder::State), state.string());
  // card_1 stands in both files and card_2 in the rescue alone, so a merge has to give two cards
  // and not three.
  writeFile("2025-03-07", R"({"cards": [{"id": "card_1", "content": "saved"}]})");
  fs::create_directories(state / "sorvel/rescue");
  const fs::path rescue = state / "sorvel/rescue/2025-03-07-20250307T180001.sorvel";
  std::ofstream(rescue) << R"({"cards": [{"id": "card_1", "content": "saved"}, {"id": "card_2", "content": "rescued"}]})";
  start(kDay);
  OfferRescueFiles(days);
  ASSERT_EQ(days->GetNotices().Showing().size(), 1u);
  // Copied, because acting on the notice removes it from the list while its key is still needed.
  const Notice offer = days->GetNotices().Showing()[0];
  EXPECT_NE(offer.Text.find("2025-03-07-20250307T180001.sorvel"), std::string::npos) << offer.Text;
  ASSERT_EQ(offer.Actions.size(), 1u);
  ::testing::internal::CaptureStdout();
  days->GetNotices().Act(offer.Key, 0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(days->GetNotices().Showing().empty());
  EXPECT_EQ(canvas().Day().CardCount(), 2u);
  // The clock was not moved, so bringing the file back saves the day itself and does not wait for
  // the auto-save.
  EXPECT_NE(Slurp(file("2025-03-07")).find("rescued"), std::string::npos);
  EXPECT_FALSE(fs::exists(rescue)) << "kept among the day's versions instead";
}

TEST_F(DaysTest, RescuesInTheSameSecondNeverReplaceOneAnother) {
  const fs::path state = fs::path(config.Days()).parent_path() / "state";
  ScopedEnv stateHome(test_support::VariableOf(system::UserFolder::State), state.string());
  const DateTime now = DateTime::Local(2025, 3, 7, 18, 0, 1);
  // Both calls get the same day and the same second, so they want the same name: the first takes
  // it and the second gets -2 at its end.
  ASSERT_TRUE(WriteRescueFile(kDay, now, "first"));
  auto second = WriteRescueFile(kDay, now, "second");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->filename(), "2025-03-07-20250307T180001-2.sorvel");
  EXPECT_EQ(Slurp(state / "sorvel/rescue/2025-03-07-20250307T180001.sorvel"), "first");
  EXPECT_EQ(Slurp(*second), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(state / "sorvel/rescue"), fs::directory_iterator()), 2)
      << "no temporary file is left behind";
}

TEST_F(DaysTest, VisitingDaysWithoutChangingThemWritesNothing) {
  start(kDay);
  for (int i = 0; i < 16; ++i) ctrl("Right");
  for (int i = 0; i < 16; ++i) ctrl("Left");
  ctrl("S");
  days->SaveOnExit();
  // Either the folder was never made or it is empty; both mean that no visited day left a file.
  EXPECT_TRUE(!fs::exists(config.Days()) || fs::is_empty(config.Days()));

  // Nor is an unchanged day rewritten.
  addCard("kept");
  ctrl("S");
  const auto written = fs::last_write_time(file("2025-03-07"));
  // Sets the file's time back by an hour, so that a rewrite would show even where the file system
  // keeps coarse times.
  fs::last_write_time(file("2025-03-07"), written - 1h);
  ctrl("Right");
  ctrl("Left");
  ctrl("S");
  days->SaveOnExit();
  EXPECT_EQ(fs::last_write_time(file("2025-03-07")), written - 1h);
}

TEST_F(DaysTest, AnUnreadableDayIsSetAsideBeforeItsFirstSaveAndNeverLost) {
  writeFile("2025-03-07", "{\"cards\": [ broken");
  const std::string logged = start(kDay);
  EXPECT_NE(logged.find("Could not load today's workspace: failed to unmarshal workspace state: "),
            std::string::npos)
      << logged;
  // The day is shown in spite of the failed load, empty and ready for new work.
  EXPECT_EQ(days->Shown(), kDay);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_TRUE(notices()[0].starts_with("Could not read 2025-03-07: failed to unmarshal workspace state: ")) << notices()[0];
  addCard("new work");
  // The first save moves the broken file out of the way before it writes, so the new work does not
  // replace the old bytes.
  auto [printed, saveLog] = ctrl("S");
  EXPECT_EQ(printed, "Workspace saved manually\n");
  EXPECT_NE(saveLog.find("Moved the unreadable workspace file for 2025-03-07 to "), std::string::npos) << saveLog;
  int asides = 0;
  for (const auto& entry : fs::directory_iterator(config.Days())) {
    const std::string name = entry.path().filename().string();
    // The rest of the name is not fixed, so the file is found by how it begins.
    if (name.starts_with("2025-03-07.sorvel.unreadable-")) {
      ++asides;
      EXPECT_EQ(Slurp(entry.path()), "{\"cards\": [ broken");
    }
  }
  EXPECT_EQ(asides, 1);
  // Still a single notice: the one about the failed load has given way to the one about the move.
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_TRUE(notices()[0].starts_with("The unreadable file of 2025-03-07 was moved to 2025-03-07.sorvel.unreadable-"))
      << notices()[0];
  EXPECT_NE(Slurp(file("2025-03-07")).find("new work"), std::string::npos);
  ctrl("S");
  // Two entries, the day's file and the one set aside; a second move would have made a third.
  EXPECT_EQ(std::distance(fs::directory_iterator(config.Days()), fs::directory_iterator()), 2)
      << "the next save moves nothing aside";
}

TEST_F(DaysTest, AFailedStepStaysOnTheDayAndStillSaysWhereItWent) {
  writeFile("2025-03-08", "not json");
  start(kDay);
  addCard("today");
  auto [printed, logged] = ctrl("Right");
  // The message names the day aimed at even though the load fails; what is shown does not change.
  EXPECT_EQ(printed, "Navigated to: 2025-03-08\n");
  EXPECT_NE(logged.find("Failed to load next day: failed to unmarshal workspace state: "), std::string::npos) << logged;
  EXPECT_EQ(days->Shown(), kDay);
  EXPECT_EQ(canvas().Day().CardCount(), 1u);
  EXPECT_EQ(Slurp(file("2025-03-08")), "not json");
}

TEST_F(DaysTest, UndoingEverythingAfterStepsAwayAndBackRestoresTheFileExactly) {
  start(kDay);
  auto& day = canvas().Day();
  const auto lower = addCard("[] milk");
  tools::AddStroke(canvas().Day(), {0, 0}, {30, 30}, 7);
  day.AddCard({"card_2", "top", {90, 30, 60, 60}, 2, DateTime::At(system::Now())});
  ctrl("S");
  const std::string before = Slurp(file("2025-03-07"));
  // The keys in the order the day holds its items, which is the order they are stacked in, so the
  // test can tell that an item came back to its old place and not on top.
  std::vector<model::ItemKey> order;
  for (const auto& [key, item] : day.Items()) order.push_back(key);

  // Two changes after the save, a removal and a stroke. The steps away and back add nothing to the
  // history, so two undos bring back the saved state, the stroke going first.
  day.RemoveCard(lower);
  tools::AddStroke(canvas().Day(), {60, 60}, {90, 60}, 0);
  ctrl("Right");
  ctrl("Left");
  const auto [printed, logged] = ctrl("Z");
  EXPECT_EQ(printed + logged, "");
  ctrl("Z");
  std::vector<model::ItemKey> restored;
  for (const auto& [key, item] : day.Items()) restored.push_back(key);
  EXPECT_EQ(restored, order) << "the card is back below the stroke";
  ::testing::internal::CaptureStdout();
  driver->Advance(2s);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Auto-saved workspace for 2025-03-07\n");
  EXPECT_EQ(Slurp(file("2025-03-07")), before);
  // A third undo goes behind the save and takes back the card added last before it, which leaves
  // one of the two.
  ctrl("Z");
  EXPECT_EQ(day.CardCount(), 1u) << "steps from before the save are still there";
}

TEST_F(DaysTest, EachDayKeepsItsOwnHistory) {
  start(kDay);
  addCard("seventh");
  ctrl("Right");
  addCard("eighth");
  tools::AddStroke(canvas().Day(), {0, 0}, {30, 30}, 0);
  ctrl("Left");
  // The latest changes were made on the next day, but the undo acts on the day shown and removes
  // its card.
  ctrl("Z");
  EXPECT_EQ(canvas().Day().CardCount(), 0u);
  ctrl("Z");
  EXPECT_EQ(canvas().Day().CardCount(), 0u) << "nothing older on this day";
  ctrl("Right");
  // The next day's own history is still there after the visit elsewhere: its last step, the
  // stroke, goes and the card stays.
  ctrl("Z");
  EXPECT_EQ(canvas().Day().SegmentCount(), 0u);
  EXPECT_EQ(canvas().Day().CardCount(), 1u);
  window->InjectKey("Y", toolkit::ModControl);
  EXPECT_EQ(canvas().Day().SegmentCount(), 1u);
}

TEST_F(DaysTest, OneControlZUndoesAWholeGesture) {
  start(kDay);
  auto& day = canvas().Day();
  // Three upright strokes at x 100, 140 and 180, each from y 100 to 200. Each is added by a call
  // of its own and so is an undo step of its own.
  for (float x : {100.f, 140.f, 180.f}) day.AddStroke({0, {{{x, 100}, {x, 200}}}});
  ASSERT_EQ(day.SegmentCount(), 3u);

  canvas().SetTool(tools::ToolErase);
  // The eraser moves at height 150 from x 80 to 200 and so crosses all three in one press.
  toolkit::Drag(*window, {80, 150}, {200, 150}, 12);
  ASSERT_EQ(day.SegmentCount(), 0u) << "the sweep erased all three";
  ctrl("Z");
  EXPECT_EQ(day.SegmentCount(), 3u) << "one undo brings the whole sweep back";

  canvas().SetTool(tools::ToolDraw);
  // The pointer moves in ten steps along a straight line, so the points in between can be dropped
  // and one segment is left.
  toolkit::Drag(*window, {300, 300}, {400, 380}, 10);
  EXPECT_EQ(day.SegmentCount(), 4u) << "the drawn stroke was simplified to one segment";
  ctrl("Z");
  EXPECT_EQ(day.SegmentCount(), 3u) << "the whole stroke goes with one undo";
  ctrl("Z");
  EXPECT_EQ(day.SegmentCount(), 2u) << "then the strokes added before, one by one";
}

TEST_F(DaysTest, TypingIsUndoneRunByRunWhileTheCardHasFocus) {
  start(kDay);
  const auto key = addCard("");
  window->Focus(canvas().CardWidget(key));
  toolkit::Type(*window, "milk");
  // The pause ends the run of typing, so what follows becomes an undo step of its own.
  driver->Advance(1500ms);
  toolkit::Type(*window, " eggs");
  auto text = [&] { return canvas().Day().FindCard(key)->Text; };
  ctrl("Z");
  EXPECT_EQ(text(), "milk");
  ctrl("Z");
  EXPECT_EQ(text(), "");
  // Ctrl+Shift+Z and Ctrl+Y both redo; the test uses each once.
  window->InjectKey("Z", toolkit::ModControl | toolkit::ModShift);
  EXPECT_EQ(text(), "milk");
  ctrl("Y");
  EXPECT_EQ(text(), "milk eggs");
  // The caret stands after the nine characters of "milk eggs", where the typing had ended.
  EXPECT_EQ(canvas().CardWidget(key)->CursorPos(), 9);
  EXPECT_TRUE(days->Store().IsDirty(kDay));
}

// Undo and redo of typing, by their keys while the card is edited, put the caret where the edit
// was, and a removed selection comes back selected.
TEST_F(DaysTest, UndoAndRedoWhileTypingPutTheCaretWhereTheEditWas) {
  using Range = std::pair<int64_t, int64_t>;
  start(kDay);
  const auto key = addCard("");
  const auto card = canvas().CardWidget(key);
  window->Focus(card);
  toolkit::Type(*window, "abc");
  // Without this pause "abc" and X could fall into one run, and the undo below would take both.
  driver->Advance(1500ms);
  window->InjectKey(toolkit::keys::Home);
  toolkit::Type(*window, "X");
  auto text = [&] { return canvas().Day().FindCard(key)->Text; };
  ctrl("Z");
  EXPECT_EQ(text(), "abc");
  EXPECT_EQ(card->Selection(), (Range{0, 0})) << "at the start, where X was typed";
  ctrl("Y");
  EXPECT_EQ(text(), "Xabc");
  EXPECT_EQ(card->Selection(), (Range{1, 1}));

  driver->Advance(1500ms);
  // From the caret at 1, two steps select 1 to 3, the "ab" of "Xabc", so Backspace leaves "Xc".
  window->InjectKey(toolkit::keys::Right, toolkit::ModShift);
  window->InjectKey(toolkit::keys::Right, toolkit::ModShift);
  window->InjectKey(toolkit::keys::Backspace);
  EXPECT_EQ(text(), "Xc");
  ctrl("Z");
  EXPECT_EQ(text(), "Xabc");
  EXPECT_EQ(card->Selection(), (Range{1, 3})) << "the removed selection is selected again";
  EXPECT_EQ(card->CursorPos(), 3);
  window->InjectKey("Z", toolkit::ModControl | toolkit::ModShift);
  EXPECT_EQ(text(), "Xc");
  // The redo removes the selection again, which leaves a bare caret at 1, where it began.
  EXPECT_EQ(card->Selection(), (Range{1, 1}));
  EXPECT_EQ(window->Focused(), card) << "the card is still being edited";
}

TEST_F(DaysTest, AChangeOfTheDayFileIsMergedAsOneStepAndAFailedLoadKeepsTheHistory) {
  start(kDay);
  addCard("mine");
  ctrl("Right");
  // Lets the pending save of the day left happen first; otherwise it would still be due when the
  // file is changed from outside.
  driver->Advance(Days::LeftDaySaveDelay);
  writeFile("2025-03-07", "{\"cards\": [{\"id\": \"card_1\", \"content\": \"theirs\"}]}");
  ctrl("Left");
  EXPECT_EQ(canvas().Day().FindCard(canvas().Day().Items().begin()->first)->Text, "theirs");
  // What came from the file is an undo step like any other, so one key brings back the text from
  // before the merge.
  ctrl("Z");
  EXPECT_EQ(canvas().Day().FindCard(canvas().Day().Items().begin()->first)->Text, "mine") << "the merge undone";

  addCard("after");
  writeFile("2025-03-08", "not json");
  ctrl("Right");
  EXPECT_EQ(days->Shown(), kDay) << "the failed step stays";
  // Takes back the card added last, so the failed step neither cleared the history nor added to
  // it.
  ctrl("Z");
  EXPECT_EQ(canvas().Day().CardCount(), 1u) << "the day still shown keeps its history";
}

// The calendar in the frame, opened by a tap on the bottom tab of a 600 × 500 window: its panel
// sits at (210, 250), 180 × 220, March 2025 starting on a Saturday after six blanks.
class CalendarPickTest : public DaysTest {
 protected:
  void open() {
    start(kDay);
    frame = setupBorder(kDay, days);
    // As at start-up: built on another thread once the first frame is shown, and handed over.
    std::async(std::launch::async, attachCalendar, kDay, std::weak_ptr(days), frame, std::weak_ptr<Week>()).wait();
    // The other thread is done by now; this runs on the window's side what it handed over, before
    // the frame is put into the window.
    driver->Flush();
    window->SetContent(std::make_shared<toolkit::ObjectGroup>(
        toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{days->CanvasPtr(), frame}));
    // Lays the window out before the tap, so that the tab is in its place at the middle of the
    // bottom edge.
    window->Render();
    toolkit::Tap(*window, {300, 485});
    // A second on the loop's clock lets the panel finish opening before its cells are tapped.
    driver->Advance(1s);
    window->Render();
    ASSERT_TRUE(frame->BottomTabExpanded());
  }
  // Taps the day's cell and returns what was printed and logged.
  std::pair<std::string, std::string> pick(int day) {
    // Six blanks come before the 1st, so day 10 has index 15: row 2, column 1. With cells 180 / 7
    // wide and rows 24 high, the tap lands at about (248.6, 394.5).
    const int index = 6 + day - 1;
    const float cell = 180.f / 7;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    toolkit::Tap(*window, {210 + (index % 7) * cell + cell / 2, 250 + 85.5f + (index / 7) * 24 + 11});
    driver->Advance(1s);
    std::string err = ::testing::internal::GetCapturedStderr();
    return {::testing::internal::GetCapturedStdout(), err};
  }
  std::shared_ptr<ui::MetaballBorder> frame;
};

TEST_F(CalendarPickTest, APickedDayIsShownOnTheFrameAndClosesThePanel) {
  open();
  addCard("left behind");
  const auto [printed, logged] = pick(10);
  // The save of the day left follows the switch and falls within the second that pick() lets pass.
  EXPECT_EQ(printed, "Switched to workspace: 2025-03-10\nAuto-saved workspace for 2025-03-07\n");
  EXPECT_EQ(logged, "");
  EXPECT_EQ(days->Shown().DayText(), "2025-03-10");
  EXPECT_EQ(frame->DateLabel().Text(), "2025 / 03 / 10 - Monday");
  EXPECT_FALSE(frame->BottomTabExpanded());
  EXPECT_NE(Slurp(file("2025-03-07")).find("left behind"), std::string::npos) << "the day left was saved";
  ctrl("Right");
  EXPECT_EQ(frame->DateLabel().Text(), "2025 / 03 / 11 - Tuesday") << "the frame follows the keyboard too";
}

// The text colour of the day's number in the open panel.
std::optional<toolkit::Color> numberColour(const toolkit::SceneObject& object, const std::string& day) {
  // Searches depth first and returns the colour of the first text that equals the number; nothing
  // if no text does.
  if (auto* text = dynamic_cast<const toolkit::TextShape*>(&object); text && text->Text() == day) return text->TextColor();
  for (const auto& child : object.Children()) {
    if (auto colour = numberColour(*child, day)) return colour;
  }
  return std::nullopt;
}

TEST_F(CalendarPickTest, ADaySavedDuringTheSessionIsTintedAndDottedWhenThePanelOpensAgain) {
  open();
  // The colour before the 10th has a file, to compare with after the save.
  const auto untinted = numberColour(*frame, "10");
  ASSERT_TRUE(untinted);
  pick(10);
  addCard("[] call the plumber");
  ctrl("S");
  // The pick had closed the panel; it is opened again because the tint is looked for at that
  // moment.
  toolkit::Tap(*window, {300, 485});
  driver->Advance(1s);
  window->Render();
  ASSERT_TRUE(frame->BottomTabExpanded());
  const auto tinted = numberColour(*frame, "10");
  ASSERT_TRUE(tinted);
  EXPECT_NE(*tinted, *untinted);
  EXPECT_EQ(*tinted, (toolkit::Color{164, 159, 234, 255}));
}

TEST_F(CalendarPickTest, APickWhoseLoadFailsChangesNothingAndKeepsThePanelOpen) {
  // Written before the panel opens, so the 12th is a day with a file, though one that cannot be
  // read.
  writeFile("2025-03-12", "{ not json");
  open();
  const auto [printed, logged] = pick(12);
  EXPECT_EQ(printed, "");
  EXPECT_NE(logged.find("Failed to load workspace for 2025-03-12 : failed to unmarshal workspace state: "),
            std::string::npos)
      << logged;
  EXPECT_EQ(days->Shown(), kDay);
  // The label is still that of the old day: the frame follows a switch that succeeded, not the
  // tap.
  EXPECT_EQ(frame->DateLabel().Text(), "2025 / 03 / 07 - Friday");
  EXPECT_TRUE(frame->BottomTabExpanded());
}

}  // namespace
}  // namespace sorvel::app
