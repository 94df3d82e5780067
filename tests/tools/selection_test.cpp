// Selecting many items with the select tool through pointer events in a headless window (the
// Shift+drag rectangle, Shift+click, taps), moving the selection and resizing a card by its corner
// as one step each, and the edits the keys ask for: delete, nudge, copy and paste (onto another day
// too), text from other programs and duplicates.
#include <gtest/gtest.h>

#include "../canvas/canvas_window.h"
#include "cards/sorv_widget.h"
#include "model/history.h"
#include "sheet/card/measures.h"
#include "sheet/card/text_layout.h"
#include "theme/palette.h"
#include "tools/select_tool.h"
#include "toolkit/text.h"
#include "tools/sheet_edits.h"

namespace sorvel::tools {
namespace {

using canvas::Point;
using canvas::testing::DayChanges;
using model::ItemKeys;
using toolkit::MouseButton;

// One fixed instant stamps the cards added, pasted and duplicated here, which keeps the machine's
// clock out of the results.
const dates::DateTime Now = dates::DateTime::FromUnix(1741352602, 0, 3600);

// Each test gets a window and canvas of its own, since googletest makes a fresh fixture per test.
// Items go straight into the day through addCard and addStroke, while click and drag go through
// the window's pointer events. Tests that set no tool rely on the canvas starting with the select
// tool.
class SelectionTest : public ::testing::Test {
 protected:
  // With the view at offset {0, 0} a window point and the sheet point under it have the same
  // numbers, so the tests use one set of coordinates for item areas and pointer events.
  explicit SelectionTest(bool shiftsPixels = false) : w(1, {600, 500}, shiftsPixels) {}

  canvas::SorvelCanvas& canvas() { return *w.canvas; }
  toolkit::Window& window() { return *w.window; }
  // Asks the canvas at each call, so after ShowDay it gives the day then shown; a reference kept
  // from before would still mean the old one.
  model::Day& day() { return canvas().Day(); }

  // Bypasses the tools: the area is stored as given, even off the grid, with a fresh identifier
  // and colour index 0.
  model::ItemKey addCard(geometry::Rect area, std::string text = "") {
    return day().AddCard({day().NewCardID(), std::move(text), area, 0, Now});
  }
  // Splits the line at its midpoint into two joined segments, so {30, 200} to {300, 200} is stored
  // with a joint at {165, 200}. The result of AddStroke is dereferenced unchecked, so the day must
  // accept the stroke.
  model::ItemKey addStroke(Point from, Point to) {
    return *day().AddStroke({day().GenerateStrokeID(), {{from, from + Point{(to.X - from.X) / 2, (to.Y - from.Y) / 2}},
                                                       {from + Point{(to.X - from.X) / 2, (to.Y - from.Y) / 2}, to}}});
  }
  // The card must still be in the day, as the lookup is dereferenced without a check; the same
  // holds for strokeStart below.
  Point cardAt(model::ItemKey card) { return {day().FindCard(card)->Area.X, day().FindCard(card)->Area.Y}; }
  Point strokeStart(model::ItemKey stroke) { return day().FindStroke(stroke)->Segments.front().P1; }

  // A primary-button gesture with these modifiers: press, one move per step (relative), release.
  void drag(Point from, std::initializer_list<Point> steps, toolkit::Modifiers mods = toolkit::ModNone) {
    // The modifiers go with the press and the release but not with the moves between them.
    window().InjectMouseButton(from, MouseButton::Primary, true, mods);
    Point at = from;
    // The steps add up in the variable at, so the release lands on the last point moved to: steps
    // {20, 10} and {25, 11} from {200, 201} end at {245, 222}.
    for (Point step : steps) window().InjectMouseMove(at += step);
    window().InjectMouseButton(at, MouseButton::Primary, false, mods);
  }
  // No move comes between press and release, which is what sets a click apart from a drag here.
  void click(Point at, toolkit::Modifiers mods = toolkit::ModNone) {
    window().InjectMouseButton(at, MouseButton::Primary, true, mods);
    window().InjectMouseButton(at, MouseButton::Primary, false, mods);
  }

  // Owns the window and the canvas that the accessors above hand out by reference.
  canvas::testing::CanvasWindow w;
};

TEST_F(SelectionTest, ShiftDragSelectsWhatTheRectangleMeetsAndChangesNothing) {
  const auto card = addCard({60, 60, 90, 60});
  const auto under = addStroke({30, 200}, {300, 200});
  const auto across = addStroke({250, 0}, {250, 400});  // its box meets the rectangle, its line does not
  const auto far = addStroke({400, 400}, {500, 450});
  (void)across;
  (void)far;
  // Made after the items are added, so their own additions are not counted.
  DayChanges changes(day());
  window().InjectMouseButton({20, 20}, MouseButton::Primary, true, toolkit::ModShift);
  // The rectangle now spans x 20 to 120 and y 20 to 150. The card reaches x 150, so meeting part
  // of it is enough, and the stroke at y 200 is still out of reach.
  window().InjectMouseMove({120, 150});
  EXPECT_EQ(canvas().Selection(), (ItemKeys{card})) << "the rectangle selects as it grows";
  // Growing to y 210 takes in the stroke at y 200, although it runs on to x 300, well past the
  // rectangle's right edge at 200.
  window().InjectMouseMove({200, 210});
  window().InjectMouseButton({200, 210}, MouseButton::Primary, false, toolkit::ModShift);
  EXPECT_EQ(canvas().Selection(), (ItemKeys{card, under}));
  EXPECT_TRUE(canvas().CardWidget(card)->IsSelected());
  window().Render();
  EXPECT_EQ(canvas().View().Offset, (Point{0, 0})) << "a Shift+drag never pans";
  EXPECT_EQ(changes.Count(), 0);
}

TEST_F(SelectionTest, ClicksChooseShiftClicksAddAndRemove) {
  const auto card = addCard({60, 60, 90, 60});
  const auto stroke = addStroke({200, 300}, {400, 300});
  const auto other = addStroke({200, 400}, {400, 400});
  // The point is 3 below the line at y 300, so a near miss still picks the stroke; the Shift+click
  // at y 398 is 2 above its line.
  click({300, 303});
  EXPECT_EQ(canvas().Selection(), (ItemKeys{stroke})) << "a click on a stroke selects it alone";
  click({300, 398}, toolkit::ModShift);
  EXPECT_EQ(canvas().Selection(), (ItemKeys{stroke, other}));
  click({100, 100}, toolkit::ModShift);
  // The card was clicked last yet is listed first: the selection is compared by its items' keys,
  // not by the order of the clicks.
  EXPECT_EQ(canvas().Selection(), (ItemKeys{card, stroke, other})) << "a Shift+click on a card adds it";
  // The stroke is already selected, so the same Shift+click that adds an item takes this one out
  // again.
  click({300, 300}, toolkit::ModShift);
  EXPECT_EQ(canvas().Selection(), (ItemKeys{card, other}));
  click({500, 100}, toolkit::ModShift);
  EXPECT_EQ(canvas().Selection(), (ItemKeys{card, other})) << "a Shift+click on empty sheet keeps it";
  // Without Shift a click on empty sheet clears the selection, where the one before kept it.
  click({500, 100});
  EXPECT_EQ(canvas().Selection(), ItemKeys{});
  EXPECT_FALSE(canvas().CardWidget(card)->IsSelected());
}

// Either way of presenting (true: as the X server's, which keeps the window's pixels).
class SelectionRedrawTest : public SelectionTest, public ::testing::WithParamInterface<bool> {
 protected:
  // GetParam is a static function in googletest, so it can be read here even though the base that
  // declares it is constructed after SelectionTest.
  SelectionRedrawTest() : SelectionTest(GetParam()) {}
};

// The frame after each click is the only redraw: the stroke's pixels change with the selection.
TEST_P(SelectionRedrawTest, AClickedStrokeTurnsBlueAtTheNextFrameAndGreyWhenLeft) {
  canvas().SetTool(ToolDraw);
  // Drawn with the real tool instead of addStroke: four moves of 50 make a line from {100, 250} to
  // {300, 250}.
  drag({100, 250}, {{50, 0}, {50, 0}, {50, 0}, {50, 0}});
  canvas().SetTool(ToolSelect);
  // Each call renders one frame and samples the middle of the line, so the number of calls is also
  // the number of redraws.
  const auto shown = [&] { return window().Render().At(200, 250); };
  ASSERT_EQ(shown(), theme::InkGrey);
  struct Step {
    const char* what;
    Point at;
    toolkit::Modifiers mods;
    toolkit::Color color;
  };
  // The steps build on each other: each starts from the selection the one before it left, so their
  // order matters.
  const Step steps[] = {
      {"a click selects it", {200, 252}, toolkit::ModNone, theme::SelectionBlue},
      {"a click on empty sheet leaves it", {200, 400}, toolkit::ModNone, theme::InkGrey},
      {"a Shift+click adds it", {200, 252}, toolkit::ModShift, theme::SelectionBlue},
      {"a Shift+click again removes it", {200, 252}, toolkit::ModShift, theme::InkGrey},
  };
  for (const Step& step : steps) {
    click(step.at, step.mods);
    EXPECT_EQ(shown(), step.color) << step.what;
  }
  // The last step left the stroke unselected, so it is selected again before the drag.
  click({200, 252});
  // The two moves make 60, which is two cells, and carry the line from y 250 to y 310.
  drag({200, 250}, {{0, 30}, {0, 30}});
  EXPECT_EQ(shown(), theme::GridBg) << "the moved stroke left its place";
  EXPECT_EQ(window().Render().At(200, 310), theme::SelectionBlue) << "and is drawn selected where it went";
}

// While dragged the selection is drawn where it is going and the day waits for the drop, which
// changes it once; every frame on the way is what a fresh frame would show.
TEST_P(SelectionRedrawTest, ADraggedSelectionShowsMovedAndTheDayTakesItAtTheDrop) {
  const auto card = addCard({60, 60, 90, 60});
  const auto stroke = addStroke({100, 250}, {300, 250});
  const auto other = addStroke({100, 350}, {300, 350});
  canvas().SetSelection({card, stroke});
  // Draws the selection in its starting place first, so the frames that follow have old pixels to
  // replace.
  window().Render();
  DayChanges changes(day());
  // Pressing 1 below the selected stroke picks up the whole selection, the card included.
  window().InjectMouseButton({200, 251}, MouseButton::Primary, true);
  window().InjectMouseMove({200, 271});
  window().InjectMouseMove({200, 311});
  const toolkit::Image& moving = window().Render();
  EXPECT_EQ(moving.At(200, 250), theme::GridBg) << "the stroke left its place";
  EXPECT_EQ(moving.At(200, 310), theme::SelectionBlue) << "and shows where it goes";
  // The widget has moved two cells down while the card in the day still has its old area; the drop
  // below brings the two together.
  EXPECT_EQ(canvas().CardWidget(card)->Position(), (Point{60, 120}));
  EXPECT_EQ(changes.Count(), 0) << "the day waits for the drop";
  // Compares the frame reached by successive redraws with a capture of the whole window; pixels
  // left over from the old place would count as differences.
  EXPECT_EQ(canvas::testing::Differing(moving, window().Capture()), 0);

  window().InjectMouseButton({200, 311}, MouseButton::Primary, false);
  // Two items moved, yet they make one step, so a single undo can take both back.
  EXPECT_EQ(changes.Steps(), 1);
  EXPECT_EQ(strokeStart(stroke), (Point{100, 310}));
  EXPECT_EQ(cardAt(card), (Point{60, 120}));
  EXPECT_EQ(strokeStart(other), (Point{100, 350}));
  const toolkit::Image& dropped = window().Render();
  EXPECT_EQ(dropped.At(200, 310), theme::SelectionBlue);
  EXPECT_EQ(dropped.At(200, 350), theme::InkGrey);
  EXPECT_EQ(canvas::testing::Differing(dropped, window().Capture()), 0);
}

// The rectangle's outline is drawn over the sheet as it grows and shrinks, and leaves with it.
TEST_P(SelectionRedrawTest, TheRectanglesOutlineComesAndGoesAsAFreshFrameDrawsIt) {
  addCard({60, 60, 90, 60});
  addStroke({30, 200}, {300, 200});
  window().Render();
  window().InjectMouseButton({20, 20}, MouseButton::Primary, true, toolkit::ModShift);
  // The corner goes out and then back in: the second point grows the rectangle, and the third
  // shrinks it on both axes, which must uncover what the larger outline had covered.
  for (Point at : {Point{125, 150}, Point{250, 260}, Point{95, 110}}) {
    window().InjectMouseMove(at);
    const toolkit::Image& frame = window().Render();
    // Samples the right edge halfway down its height: for {125, 150} that is the pixel {125, 85},
    // which lies on the card, and for {250, 260} it is {250, 140}, on bare sheet.
    const toolkit::Color edge = frame.At(int(at.X), (20 + int(at.Y)) / 2);
    // Compares two channels instead of one exact colour, since the edge is sampled over both the
    // card and the sheet.
    EXPECT_GT(edge.B, edge.R + 40) << "the right edge is drawn in blue";
    EXPECT_EQ(canvas::testing::Differing(frame, window().Capture()), 0) << at.X;
  }
  window().InjectMouseButton({95, 110}, MouseButton::Primary, false, toolkit::ModShift);
  const toolkit::Image& after = window().Render();
  EXPECT_EQ(canvas::testing::Differing(after, window().Capture()), 0);
}

// Bool supplies false and true, so each redraw test runs once for either way of presenting.
INSTANTIATE_TEST_SUITE_P(Presenting, SelectionRedrawTest, ::testing::Bool());

TEST_F(SelectionTest, DraggingASelectedItemMovesTheWholeSelectionByCellsInOneStep) {
  const auto card = addCard({60, 60, 90, 60});
  const auto stroke = addStroke({100, 200}, {300, 200});
  const auto left = addStroke({100, 300}, {300, 300});
  canvas().SetSelection({card, stroke});
  // The history is given a clock that stands still, so the speed of the test run cannot change how
  // many steps it counts.
  model::History history([] { return model::History::TimePoint{}; });
  // Added after the items, so the history knows nothing of their creation and the count of 1 below
  // is the drag alone.
  day().AddListener([&](const model::Change& change) { history.Record(day(), change); });

  drag({200, 201}, {{20, 10}, {20, 10}, {25, 11}});  // picked up by the stroke: (65, 31)
  // The card would go to {125, 91} and lands on the cell at {120, 90}, an offset of {60, 30}. The
  // stroke takes that same offset from {100, 200} to {160, 230} and is not fitted to the grid
  // itself.
  EXPECT_EQ(cardAt(card), (Point{120, 90}));
  EXPECT_EQ(strokeStart(stroke), (Point{160, 230})) << "strokes go by the cards' offset";
  EXPECT_EQ(strokeStart(left), (Point{100, 300}));
  EXPECT_EQ(canvas().View().Offset, (Point{0, 0}));
  EXPECT_EQ(history.UndoCount(), 1u);
  // The release must also close the step it recorded, leaving none open for later changes to fall
  // into.
  EXPECT_EQ(day().OpenStep(), std::nullopt);
  history.Undo(day());
  EXPECT_EQ(cardAt(card), (Point{60, 60}));
  EXPECT_EQ(strokeStart(stroke), (Point{100, 200}));

  // A press on a card outside the selection picks that card alone, as ever.
  const auto other = addCard({300, 60, 60, 60});
  // The card and the stroke were selected when this press came, so the check that the first card
  // stays put shows the old selection is dropped before anything moves.
  drag({310, 70}, {{30, 0}});
  EXPECT_EQ(canvas().Selection(), (ItemKeys{other}));
  EXPECT_EQ(cardAt(other), (Point{330, 60}));
  EXPECT_EQ(cardAt(card), (Point{60, 60}));
}

TEST_F(SelectionTest, TheCornerHandleResizesInWholeCellsDownToOneCell) {
  const auto card = addCard({60, 60, 90, 60});
  // The movement is relative to the press, and the area is what the card should have after the
  // release.
  struct Case {
    Point movement;
    geometry::Rect area;
  } cases[] = {
      {{65, 31}, {60, 60, 150, 90}},
      {{29, 29}, {60, 60, 90, 60}},
      {{-5, 0}, {60, 60, 60, 60}},
      {{-120, -100}, {60, 60, 30, 30}},
  };
  // Sizes are cut down to whole cells, not rounded to the nearest: 90 + 29 = 119 stays 90, and 90
  // - 5 = 85 gives 60. A result below one cell, such as 90 - 120, is held at 30.
  for (const Case& k : cases) {
    // Puts the card back before the counter is made, so each case starts from the same area and
    // the reset is not counted.
    day().MoveCard(card, {60, 60, 90, 60});
    DayChanges changes(day());
    // The card's corner is at {150, 120}, so the press is 2 inside it on both axes.
    drag({148, 118}, {k.movement});
    EXPECT_EQ(day().FindCard(card)->Area, k.area) << k.movement.X << "," << k.movement.Y;
    // The width tells whether a step is due, because the cases that change the area all change the
    // width. A case that changed only the height would need another condition.
    EXPECT_EQ(changes.Steps(), k.area.Width != 90 ? 1 : 0);
  }
}

TEST_F(SelectionTest, DeleteNudgeAndSelectAllWorkOnTheWholeSelection) {
  const auto card = addCard({65, 60, 90, 60});  // off the grid, as a day file may have it
  const auto stroke = addStroke({100, 200}, {300, 200});
  const auto kept = addStroke({100, 300}, {300, 300});
  canvas().SetSelection({card, stroke});
  DayChanges changes(day());
  // One cell on from 65 is 95, which lands on 90, so the real offset is 25. The stroke moves by
  // that 25 as well, from 100 to 125, and keeps its place beside the card.
  NudgeSelection(canvas(), 1, 0);
  EXPECT_EQ(cardAt(card), (Point{90, 60})) << "the card lands on the grid";
  EXPECT_EQ(strokeStart(stroke), (Point{125, 200}));
  NudgeSelection(canvas(), 0, -1);
  EXPECT_EQ(cardAt(card), (Point{90, 30}));
  DeleteSelection(canvas());
  EXPECT_EQ(day().Items().size(), 1u);
  // Two nudges and one deletion make three steps, though each of them touched two items.
  EXPECT_EQ(changes.Steps(), 3);
  EXPECT_EQ(canvas().Selection(), ItemKeys{}) << "what went left the selection";
  SelectAll(canvas());
  EXPECT_EQ(canvas().Selection(), (ItemKeys{kept}));
  // The result tells whether there was anything to clear, hence true and then false.
  EXPECT_TRUE(ClearSelection(canvas()));
  EXPECT_FALSE(ClearSelection(canvas()));

  // The selection shrinks as its items go: a large one goes whole all the same.
  for (int i = 0; i < 300; ++i) addStroke({float(i), 0}, {float(i), 40});
  SelectAll(canvas());
  // The selection holds 301 items here, the 300 new strokes and the one kept above.
  DeleteSelection(canvas());
  EXPECT_TRUE(day().Items().empty());
}

TEST_F(SelectionTest, CopiedItemsPasteAtThePointerOnAnotherDay) {
  const auto card = addCard({60, 60, 90, 60}, "call about Q3");
  const auto stroke = addStroke({60, 130}, {150, 130});
  canvas().SetSelection({card, stroke});
  SheetClipboard clipboard;
  clipboard.Copy(canvas());
  // Copying also puts the card's text on the system clipboard, where other programs can read it.
  EXPECT_EQ(toolkit::ClipboardText(), "call about Q3");

  // This day already has a card_1 and a stroke 1, so the pasted items must take the next
  // identifiers, card_2 and 2.
  auto other = std::make_shared<model::Day>();
  other->AddCard({"card_1", "there", {0, 0, 30, 30}, 0, Now});
  other->AddStroke({1, {{{0, 0}, {5, 5}}}});
  canvas().ShowDay(other);
  window().InjectMouseMove({310, 250});
  DayChanges changes(*other);
  clipboard.Paste(canvas(), Now);
  EXPECT_EQ(changes.Steps(), 1);
  ASSERT_EQ(canvas().Selection().size(), 2u) << "what was pasted is selected";
  // The selection is in key order, with the card's key before the stroke's, so begin gives the
  // card and rbegin the stroke.
  const model::Card& pasted = *other->FindCard(*canvas().Selection().begin());
  EXPECT_EQ(pasted.ID, "card_2");
  EXPECT_EQ(pasted.Text, "call about Q3");
  // The pointer at {310, 250} is in the cell that starts at {300, 240}.
  EXPECT_EQ(pasted.Area, (geometry::Rect{300, 240, 90, 60})) << "its corner in the pointer's cell";
  const model::Stroke& line = *other->FindStroke(*canvas().Selection().rbegin());
  EXPECT_EQ(line.ID, 2);
  // The card went from {60, 60} to {300, 240}, an offset of {240, 180}, which takes the stroke's
  // start from {60, 130} to {300, 310}.
  EXPECT_EQ(line.Segments.front().P1, (Point{300, 310})) << "strokes keep their place beside the cards";

  // Off the sheet the copies land one cell from the originals.
  window().InjectMouseMove({-10, -10});
  canvas().ShowDay(std::make_shared<model::Day>());
  // The window is 600 by 500, so this point is outside it and gives the paste no cell to aim for.
  window().InjectMouseMove({700, 700});
  clipboard.Paste(canvas(), Now);
  // Without a pointer on the sheet the paste adds one cell of 30 to the original corner at {60,
  // 60}.
  EXPECT_EQ(canvas().Day().FindCard(*canvas().Selection().begin())->Area, (geometry::Rect{90, 90, 90, 60}));
}

TEST_F(SelectionTest, TextFromElsewherePastesAsACardSizedToIt) {
  const auto card = addCard({60, 60, 90, 60}, "mine");
  canvas().SetSelection({card});
  SheetClipboard clipboard;
  clipboard.Copy(canvas());
  // The clipboard's text no longer matches what Copy put there, so the paste must take this text
  // and not the card it still remembers.
  toolkit::SetClipboardText("milk\r\n[] a much longer line of eggs and bread\r\n");
  window().InjectMouseMove({310, 250});
  clipboard.Paste(canvas(), Now);
  ASSERT_EQ(canvas().Selection().size(), 1u);
  const model::Card& pasted = *day().FindCard(*canvas().Selection().begin());
  // Line ends become plain newlines, and the one at the end of the text is kept.
  EXPECT_EQ(pasted.Text, "milk\n[] a much longer line of eggs and bread\n");
  EXPECT_EQ(pasted.Area.X, 300);
  EXPECT_EQ(pasted.Area.Y, 240);
  // Measured with the row text size a card uses, the brackets included, as this is the line that
  // sets the width.
  const float longest = toolkit::MeasureText("[] a much longer line of eggs and bread", sheet::card::RowTextSize, {}).Width;
  EXPECT_GE(pasted.Area.Width, longest + 2 * sheet::card::CardPadding);
  EXPECT_LT(pasted.Area.Width, longest + 2 * sheet::card::CardPadding + 30) << "in whole cells, no more";
  EXPECT_GE(pasted.Area.Height, 60);

  // All of it shows, in no more cells than it takes: a long book, and lines too long for the widest
  // card wrapped there.
  std::string book, paragraph;
  for (int i = 0; i < 10'000; ++i) book += "a line of a long text\n";
  for (int i = 0; i < 60; ++i) paragraph += "words that run on ";
  for (const std::string& text : {book, "- " + paragraph + "\n" + paragraph}) {
    toolkit::SetClipboardText(text);
    clipboard.Paste(canvas(), Now);
    const model::Card& card = *day().FindCard(*canvas().Selection().begin());
    EXPECT_EQ(card.Text, text) << "nothing is cut off";
    // Lays the text out again at the pasted card's own inner width, so the height is checked
    // against the rows as they really wrap.
    const float rows = sheet::card::LayOutCardText(text, card.Area.Width - 2 * sheet::card::CardPadding,
                                                   toolkit::CurrentTheme()).Height;
    EXPECT_GE(card.Area.Height, rows + 2 * sheet::card::CardPadding);
    EXPECT_LT(card.Area.Height, rows + 2 * sheet::card::CardPadding + 30);
    if (text != book) {
      // Lines too long for any card wrap at 16 cells, a width of 480. The book is left out because
      // its lines are short.
      EXPECT_EQ(card.Area.Width, 16 * 30);
    }
  }
}

TEST_F(SelectionTest, DuplicatesLandOneCellAwayAndLeaveTheClipboard) {
  // Foreign text is put on the clipboard first, so that a duplicate made by way of the clipboard
  // would overwrite it and show.
  toolkit::SetClipboardText("from elsewhere");
  const auto card = addCard({60, 60, 90, 60}, "twice");
  canvas().SetSelection({card});
  DayChanges changes(day());
  SheetClipboard::Duplicate(canvas(), Now);
  EXPECT_EQ(changes.Steps(), 1);
  ASSERT_EQ(canvas().Selection().size(), 1u);
  // The selection has passed from the original to its copy, so its only item is the new card.
  const model::Card& copy = *day().FindCard(*canvas().Selection().begin());
  EXPECT_EQ(copy.Area, (geometry::Rect{90, 90, 90, 60}));
  EXPECT_NE(copy.ID, day().FindCard(card)->ID);
  EXPECT_EQ(toolkit::ClipboardText(), "from elsewhere");
}

}  // namespace
}  // namespace sorvel::tools
