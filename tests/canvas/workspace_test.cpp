// The canvas and its day file: a save, a clear and a load give back every card and stroke as it
// was; a failed load changes nothing; an unusable scale in a file is replaced.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "canvas_window.h"
#include "cards/sorv_widget.h"
#include "model/workspace_conversion.h"

namespace sorvel::canvas {
namespace {

namespace fs = std::filesystem;
using testing::CanvasWindow;

// Gives each test its own configuration folder, so day files are written and read under a fresh
// temporary root and never in the user's own.
class WorkspaceTest : public ::testing::Test {
 protected:
  // The members, w included, are built before this body sets the variable, so the tests rely on
  // the canvas looking the folder up at each save or load, not on construction.
  WorkspaceTest() {
    // mkdtemp writes the generated name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/sorvel-canvas-XXXXXX";
    root = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
  }
  ~WorkspaceTest() override {
    ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root);
  }
  void writeDay(const std::string& day, const std::string& text) {
    fs::create_directories(root / "Sorvel");
    // The temporary stream is flushed and closed at the end of the statement, so the text is on
    // disk before a test loads it.
    std::ofstream(root / "Sorvel" / (day + ".sorvel")) << text;
  }
  SorvelCanvas& canvas() { return *w.canvas; }
  // The day as its file would hold it.
  storage::WorkspaceState encoded() {
    // Comparing this form covers the cards, strokes, view and stroke width at once; the selection
    // is not passed in, so it needs its own check.
    return model::ToWorkspaceState(canvas().Day(), {canvas().Scale, canvas().Offset}, "", canvas().StrokeWidth);
  }

  fs::path root;
  CanvasWindow w;
  const dates::DateTime day = dates::DateTime::Local(2025, 3, 7, 14, 3, 22);
};

TEST_F(WorkspaceTest, SaveClearLoadGivesTheDayBack) {
  canvas().SetCurrentDate(day);
  const auto created = dates::DateTime::WithOffset(2025, 3, 7, 9, 0, 0, 250000000, 3600);
  const auto first = canvas().Day().AddCard({"card_1", "[] milk\n[x] eggs", {30, 60, 150, 90}, 4, created});
  canvas().Day().AddCard({"card_3", "- note", {-90, 0, 60, 30}, 0, created});
  canvas().AddStroke({0, 0}, {10, 5}, 0);
  canvas().AddStroke({10, 5}, {20, 0}, 1);
  canvas().AddStroke({100, 100}, {90, 90}, 9);
  canvas().SetSelectedCard(first);
  canvas().Scale = 1.5f;
  canvas().Offset = {12, -7.5f};
  canvas().MarkDirty();
  // Taken after the last edit and before the save, as the state the load must reproduce.
  const auto before = encoded();

  ASSERT_TRUE(canvas().SaveCurrentWorkspace());
  EXPECT_FALSE(canvas().IsDirty());
  canvas().ClearCanvas();
  // Scale and offset are moved off their saved values here, so that the comparison after the load
  // can only succeed if the file brought them back.
  canvas().Scale = 1;
  canvas().Offset = {};
  EXPECT_TRUE(canvas().Day().Items().empty());
  ASSERT_TRUE(canvas().LoadWorkspace(day));

  EXPECT_EQ(encoded(), before);
  EXPECT_EQ(canvas().GetSelectedCard(), std::nullopt) << "a load drops the selection";
  // The highest stroke identifier in the file is 9, so the next one is 10; counting the three
  // segments instead would give a number that could later collide with 9.
  EXPECT_EQ(canvas().GenerateStrokeID(), 10);
  EXPECT_EQ(canvas().GetCurrentDate(), day);
  // (31, 61) is just inside the first card's corner at (30, 60), and the other card ends at x =
  // -30, so this reads the widget rebuilt for the first card, not only the model.
  EXPECT_EQ(canvas().CardWidget(canvas().Day().TopmostCardAt({31, 61}).value())->GetText(), "[] milk\n[x] eggs");
}

TEST_F(WorkspaceTest, ADayWithoutAFileIsAnEmptySheetAndWritesNothing) {
  canvas().Day().AddCard({"card_1", "", {0, 0, 30, 30}, 0, {}});
  canvas().Offset = {5, 5};
  canvas().MarkDirty();
  // The unsaved card and the offset are dropped without a save, and a missing file counts as
  // success, not as an error.
  ASSERT_TRUE(canvas().LoadWorkspace(day));
  EXPECT_TRUE(canvas().Day().Items().empty());
  EXPECT_EQ(canvas().Offset, (Point{0, 0}));
  EXPECT_FALSE(canvas().IsDirty());
  EXPECT_FALSE(fs::exists(root / "Sorvel" / "2025-03-07.sorvel"));
}

TEST_F(WorkspaceTest, AFailedLoadChangesNothing) {
  // The JSON breaks off inside the array, so parsing fails after the file has been opened and
  // read.
  writeDay("2025-03-08", "{\"cards\": [");
  const auto key = canvas().Day().AddCard({"card_1", "keep me", {0, 0, 30, 30}, 0, {}});
  canvas().SetCurrentDate(day);
  canvas().Offset = {5, 5};
  canvas().MarkDirty();
  // One day after the current date is 2025-03-08, the day of the broken file; a date switched too
  // early would show in the checks below.
  const auto loaded = canvas().LoadWorkspace(day.AddDays(1));
  ASSERT_FALSE(loaded);
  // Only the prefix is compared, since the parser's own wording follows it.
  EXPECT_TRUE(loaded.error().Message.starts_with("failed to unmarshal workspace state: ")) << loaded.error().Message;
  EXPECT_NE(canvas().Day().FindCard(key), nullptr);
  EXPECT_EQ(canvas().GetCurrentDate(), day);
  EXPECT_EQ(canvas().Offset, (Point{5, 5}));
  EXPECT_TRUE(canvas().IsDirty());
}

TEST_F(WorkspaceTest, AFailedSaveKeepsTheDayDirty) {
  // A folder in the day file's place: no save can replace it, whoever runs the test.
  fs::create_directories(root / "Sorvel" / "2025-03-07.sorvel");
  canvas().SetCurrentDate(day);
  canvas().MarkDirty();
  const auto saved = canvas().SaveCurrentWorkspace();
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().Message.starts_with("failed to write workspace file: "));
  // The day must stay dirty after a failed save, or a later one could take the changes as already
  // written.
  EXPECT_TRUE(canvas().IsDirty());
}

TEST_F(WorkspaceTest, AnUnusableScaleIsReplacedByOne) {
  // 1e-50 is positive as a double but smaller than the smallest float, so it becomes 0 once
  // narrowed; a check made only before the narrowing would let it through.
  const char* scales[] = {"0", "-2", "1e-50"};
  for (const char* scale : scales) {
    writeDay("2025-03-07", std::string("{\"scale\": ") + scale +
                               ", \"offset_x\": 3, \"cards\": [{\"id\": \"c\", \"pos_x\": 30, \"width\": 60, "
                               "\"height\": 30}]}");
    const auto loaded = canvas().LoadWorkspace(day);
    ASSERT_TRUE(loaded) << scale;
    EXPECT_TRUE(loaded->ReplacedScale.has_value()) << scale;
    EXPECT_EQ(canvas().Scale, 1) << scale;
    // The file has no offset_y, so that half of the offset comes out as 0.
    EXPECT_EQ(canvas().Offset, (Point{3, 0})) << "the rest of the day is kept";
    EXPECT_EQ(canvas().Day().CardCount(), 1u);
    EXPECT_TRUE(canvas().SaveCurrentWorkspace()) << "and it saves again";
  }
  // The counterpart: a usable scale is taken as it is and nothing is reported as replaced.
  writeDay("2025-03-07", "{\"scale\": 2}");
  EXPECT_FALSE(canvas().LoadWorkspace(day)->ReplacedScale.has_value());
  EXPECT_EQ(canvas().Scale, 2);
}

}  // namespace
}  // namespace sorvel::canvas
