// The note card in a headless window over a day's card with its history: editing by keys in code
// points and the steps edits make, lists that go on by Return, nest by Tab and tick by key, selection, the clipboard and the primary selection, the caret placed by clicks and kept
// through the day's changes, keys the card takes never reaching the window's shortcuts, rows
// wrapped at the card's width, ticking by the ring only, scrolling to the caret, the blink on the
// loop's clock, and what a rendered card looks like.
#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "cards/sorv_widget.h"
#include "model/history.h"
#include "sheet/card/measures.h"
#include "sheet/card/text_positions.h"
#include "theme/palette.h"
#include "theme/theme.h"
#include "toolkit/app.h"
#include "toolkit/event_loop.h"
#include "toolkit/headless_driver.h"
#include "toolkit/text.h"
#include "toolkit/window.h"

namespace sorvel::cards {
namespace {

using namespace sheet::card;

using namespace std::chrono_literals;
using toolkit::Point;
namespace keys = toolkit::keys;
constexpr toolkit::Modifiers Ctrl = toolkit::ModControl;
constexpr toolkit::Modifiers Shift = toolkit::ModShift;

// One key (or typed character, when the key is empty) on a focused card.
struct EditCase {
  std::string text;
  int fromEnd;  // caret position counted back from the end
  std::string key;
  char32_t character;
  std::string wantText;
  int64_t wantCursor;
  toolkit::Modifiers mods = toolkit::ModNone;
};

class CardTest : public ::testing::Test {
 protected:
  CardTest() {
    auto driver = std::make_unique<toolkit::HeadlessDriver>();
    driver_ = driver.get();
    app_ = std::make_unique<toolkit::App>("test", std::move(driver));
    app_->SetTheme(theme::NewSorvelTheme());
    window_ = app_->NewWindow("cards");
    window_->SetPadded(false);
    window_->Resize({240, 160});
    key_ = day_->AddCard({"card_1", "", {0, 0, 240, 160}, 0, {}});
    // As the canvas does, the card hears its day's changes, after the history.
    day_->AddListener([this](const model::Change& change) {
      history_.Record(*day_, change);
      if (card_) card_->Heard(change);
    });
    card_ = NewSorvWidget(theme::CardBg, day_, key_);
    window_->SetContent(card_);
    window_->Show();
    window_->Render();
  }

  ~CardTest() override {
    card_.reset();
    window_.reset();
    app_.reset();
  }

  // Focus by a tap below the text, the way a user gives it.
  void focus() {
    if (card_->HasFocus()) return;
    toolkit::Tap(*window_, {120, 150});
    ASSERT_TRUE(card_->HasFocus());
  }

  const std::string& text() const { return day_->FindCard(key_)->Text; }

  // Puts `text` in the card, as a step apart from the ones before and after it, with the caret
  // `fromEnd` positions before its end.
  void setTextAndCursor(const std::string& text, int fromEnd) {
    now_ += 2s;
    day_->SetCardText(key_, text);
    now_ += 2s;
    const int64_t at = PositionCount(text) - fromEnd;
    card_->SelectText(at, at);
    steps_ = history_.UndoCount();
  }
  // Each case on the text put in with its caret, as one key or character.
  void runEdits(std::span<const EditCase> cases) {
    focus();
    for (const auto& c : cases) {
      SCOPED_TRACE("text \"" + c.text + "\" key " + (c.mods & Ctrl ? "Ctrl+" : "") + (c.mods & Shift ? "Shift+" : "") +
                   c.key + " char " + std::to_string(int(c.character)));
      setTextAndCursor(c.text, c.fromEnd);
      if (c.key.empty()) window_->InjectCharacter(c.character);
      else window_->InjectKey(c.key, c.mods);
      EXPECT_EQ(text(), c.wantText);
      EXPECT_EQ(card_->CursorPos(), c.wantCursor);
      EXPECT_EQ(newSteps(), c.wantText != c.text ? 1u : 0u);
    }
  }

  // The undo steps made since the text was put in.
  size_t newSteps() const { return history_.UndoCount() - steps_; }

  // The card's rows as text, a checklist row's first row as "o:" or "x:" before it.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    const CardTextLayout& layout = card_->Layout();
    for (size_t i = 0; i < layout.Rows.size(); ++i) {
      const VisualRow& row = layout.Rows[i];
      const LaidLine& line = layout.Lines[row.Line];
      std::string marker;
      if (line.FirstRow == i && line.Kind == model::LineKind::Unticked) marker = "o:";
      if (line.FirstRow == i && line.Kind == model::LineKind::Ticked) marker = "x:";
      if (line.FirstRow == i && line.Kind == model::LineKind::Bullet) marker = "\u2022";
      out.push_back(marker + row.Text);
    }
    return out;
  }

  // Where position `pos` shows, in window units.
  Point at(int64_t pos) const {
    return CaretPoint(card_->Layout(), pos) + Point{CardPadding, CardPadding + card_->Layout().RowHeight / 2};
  }

  toolkit::HeadlessDriver* driver_;
  std::unique_ptr<toolkit::App> app_;
  std::shared_ptr<toolkit::Window> window_;
  std::shared_ptr<model::Day> day_ = std::make_shared<model::Day>();
  model::ItemKey key_ = 0;
  model::History::TimePoint now_{};
  model::History history_{[this] { return now_; }};
  size_t steps_ = 0;
  std::shared_ptr<SorvWidget> card_;
};


TEST_F(CardTest, EditingTable) {
  const EditCase cases[] = {
      {"", 0, "", U'a', "a", 1},
      {"ab", 0, std::string(keys::Return), 0, "ab\n", 3},
      {"ab", 1, "", U'X', "aXb", 2},
      {"ab", 1, std::string(keys::Backspace), 0, "b", 0},
      {"ab", 1, std::string(keys::Delete), 0, "a", 1},
      {"ab", 2, std::string(keys::Backspace), 0, "ab", 0},
      {"ab", 0, std::string(keys::Delete), 0, "ab", 2},
      {"ab", 2, std::string(keys::Left), 0, "ab", 0},
      {"ab", 0, std::string(keys::Right), 0, "ab", 2},
      {"ab", 1, std::string(keys::KeypadEnter), 0, "ab", 1},
      {"ab", 1, "F1", 0, "ab", 1},
      // Positions count code points, whatever their byte length.
      {"aé你", 0, std::string(keys::Backspace), 0, "aé", 2},
      {"aé你", 2, std::string(keys::Delete), 0, "a你", 1},
      {"aé你", 2, "", U'你', "a你é你", 2},
      {"a\nb", 1, std::string(keys::Backspace), 0, "ab", 1},
      // Up and Down go by rows keeping the column, to the text's ends past the first and last.
      {"one\ntwo\nsix", 5, std::string(keys::Up), 0, "one\ntwo\nsix", 2},
      {"one\ntwo\nsix", 5, std::string(keys::Down), 0, "one\ntwo\nsix", 10},
      {"ab", 1, std::string(keys::Up), 0, "ab", 0},
      {"ab", 1, std::string(keys::Down), 0, "ab", 2},
      {"one\ntwo\nsix", 9, std::string(keys::PageDown), 0, "one\ntwo\nsix", 11},
      // Home and End keep to the caret's row; with Control they go to the ends of the text.
      {"one\ntwo\nsix", 5, std::string(keys::Home), 0, "one\ntwo\nsix", 4},
      {"one\ntwo\nsix", 5, std::string(keys::End), 0, "one\ntwo\nsix", 7},
      {"one\ntwo", 1, std::string(keys::Home), 0, "one\ntwo", 0, Ctrl},
      {"one\ntwo", 5, std::string(keys::End), 0, "one\ntwo", 7, Ctrl},
      // An item's marker is never a caret place: Home stops at the label, Left from there goes to
      // the line before, and Backspace there takes the marker away.
      {"a\n[] task", 2, std::string(keys::Home), 0, "a\n[] task", 5},
      {"a\n[] task", 4, std::string(keys::Left), 0, "a\n[] task", 1},
      {"a\n[] task", 4, std::string(keys::Backspace), 0, "a\ntask", 2},
      {"- item", 4, std::string(keys::Left), 0, "- item", 2},
      // Word moves pass white space (line feeds too), then one run of letters and digits or of others.
      {"Call about Q3", 0, std::string(keys::Left), 0, "Call about Q3", 11, Ctrl},
      {"one,  two", 3, std::string(keys::Left), 0, "one,  two", 3, Ctrl},
      {"one\ntwo", 3, std::string(keys::Left), 0, "one\ntwo", 0, Ctrl},
      {"Call about Q3", 13, std::string(keys::Right), 0, "Call about Q3", 4, Ctrl},
      {"привет, мир", 11, std::string(keys::Right), 0, "привет, мир", 6, Ctrl},
      {"Call about Q3", 0, std::string(keys::Backspace), 0, "Call about ", 11, Ctrl},
      {"aé你 日本", 0, std::string(keys::Backspace), 0, "aé你 ", 4, Ctrl},
      {"Call about Q3", 9, std::string(keys::Delete), 0, "Call Q3", 4, Ctrl},
  };
  runEdits(cases);
}

// Lists go on: Return continues a list line with its marker at its depth (an item unticked, a
// number one on), ends the list on an empty one and splits a label; Tab and Shift+Tab nest;
// Backspace at a label steps out, then drops the marker; Control+Return ticks.
TEST_F(CardTest, ListEditingTable) {
  const std::string ret(keys::Return), tab(keys::Tab), back(keys::Backspace);
  const EditCase cases[] = {
      {"[] milk", 0, ret, 0, "[] milk\n[] ", 11},
      {"[x] done", 0, ret, 0, "[x] done\n[] ", 12},
      {"[>] moved", 0, ret, 0, "[>] moved\n[] ", 13},
      {"- a", 0, ret, 0, "- a\n- ", 6},
      {"1. a", 0, ret, 0, "1. a\n2. ", 8},
      {"9. a", 0, ret, 0, "9. a\n10. ", 9},
      {"  [] sub", 0, ret, 0, "  [] sub\n  [] ", 14},
      {"\t- sub", 0, ret, 0, "\t- sub\n\t- ", 10},
      {"[] buymilk", 4, ret, 0, "[] buy\n[] milk", 10},
      {"[] milk", 4, ret, 0, "[] \n[] milk", 7},
      {"1. a\n2. b", 5, ret, 0, "1. a\n2. \n2. b", 8},
      {"[] a\n[] ", 0, ret, 0, "[] a\n", 5},
      {"- a\n  - ", 0, ret, 0, "- a\n", 4},
      {"1. a\n2. ", 0, ret, 0, "1. a\n", 5},
      {"[] a", 0, ret, 0, "[] a\n", 5, Shift},
      {"plain", 0, ret, 0, "plain\n", 6},
      {"[] a", 0, tab, 0, "  [] a", 6},
      {"ab", 1, tab, 0, "  ab", 3},
      {"1. a\n2. b", 0, tab, 0, "1. a\n  1. b", 11},  // nested anew, it counts from one
      {"  [] a", 0, tab, 0, "[] a", 4, Shift},
      {"    - a", 0, tab, 0, "  - a", 5, Shift},
      {"\t- a", 0, tab, 0, "- a", 3, Shift},
      {" x", 0, tab, 0, "x", 1, Shift},
      {"[] a", 0, tab, 0, "[] a", 4, Shift},
      {"  [] a", 1, back, 0, "[] a", 3},
      {"    1. a", 1, back, 0, "  1. a", 5},
      {"[] a", 1, back, 0, "a", 0},
      {"1. a", 1, back, 0, "a", 0},
      {"x\n- ", 0, back, 0, "x\n", 2},
      {"[] a", 0, ret, 0, "[x] a", 5, Ctrl},
      {"  [x] a", 1, ret, 0, "  [] a", 5, Ctrl},
      {"- a", 0, ret, 0, "- a", 3, Ctrl},
  };
  runEdits(cases);
}

TEST_F(CardTest, TabAndShiftTabMoveEverySelectedLine) {
  focus();
  setTextAndCursor("[] a\n- b\nc\nd", 0);
  card_->SelectText(2, 11);  // from inside the first line to the start of the fourth
  window_->InjectKey(keys::Tab);
  EXPECT_EQ(text(), "  [] a\n  - b\n  c\nd");
  EXPECT_EQ(card_->Selection(), (std::pair<int64_t, int64_t>(4, 17))) << "the selection moves with its text";
  window_->InjectKey(keys::Tab, Shift);
  window_->InjectKey(keys::Tab, Shift);
  EXPECT_EQ(text(), "[] a\n- b\nc\nd");
  EXPECT_EQ(newSteps(), 2u) << "one step each, none for the Shift+Tab with nothing to take";
  history_.Undo(*day_);
  EXPECT_EQ(text(), "  [] a\n  - b\n  c\nd") << "an undo puts every line of the step back";
}

TEST_F(CardTest, NumbersFollowAsLinesComeAndGo) {
  focus();
  setTextAndCursor("1. a\n2. b\n3. c", 10);  // at the end of "a"
  const auto numbers = [this] {
    std::vector<int64_t> shown;
    for (const LaidLine& line : card_->Layout().Lines) shown.push_back(line.Number);
    return shown;
  };
  window_->InjectKey(keys::Return);
  window_->InjectCharacter(U'n');
  EXPECT_EQ(text(), "1. a\n2. n\n2. b\n3. c");
  EXPECT_EQ(numbers(), (std::vector<int64_t>{1, 2, 3, 4}));
  window_->InjectKey(keys::Tab);
  EXPECT_EQ(text(), "1. a\n  1. n\n2. b\n3. c");
  EXPECT_EQ(numbers(), (std::vector<int64_t>{1, 1, 2, 3})) << "nested, it starts a run of its own";
  card_->SelectText(12, 17);
  window_->InjectKey(keys::Delete);
  EXPECT_EQ(text(), "1. a\n  1. n\n3. c");
  EXPECT_EQ(numbers(), (std::vector<int64_t>{1, 1, 2})) << "the number shown follows the one before";
}

TEST_F(CardTest, EachByteOfIllFormedTextIsOnePosition) {
  focus();
  day_->SetCardText(key_, "a\xe2\x82" "b\xc0\xa0");  // a cut sequence, then an overlong space
  EXPECT_EQ(card_->CursorPos(), 6) << "the caret was at the end, so it stays there";
  window_->InjectKey(keys::Backspace);
  window_->InjectKey(keys::Left);
  window_->InjectKey(keys::Left);
  window_->InjectKey(keys::Backspace);
  EXPECT_EQ(text(), "a\xe2" "b\xc0");
}

// Keys pressed in order on a focused card holding "one two\nthree" with the caret at the end.
struct SelectionCase {
  std::vector<std::pair<std::string, toolkit::Modifiers>> keys;
  std::string typed;  // typed after the keys
  std::string wantText;
  int64_t wantCursor;
  std::pair<int64_t, int64_t> wantSelection;
};

TEST_F(CardTest, SelectionByKeysAndWhatReplacesIt) {
  const SelectionCase cases[] = {
      {{{"Left", Shift}, {"Left", Shift}}, "", "one two\nthree", 11, {11, 13}},
      {{{"Left", Shift}, {"Left", Shift}}, "X", "one two\nthrX", 12, {12, 12}},
      {{{"Left", Ctrl | Shift}}, "", "one two\nthree", 8, {8, 13}},
      {{{"Up", Shift}}, "", "one two\nthree", 5, {5, 13}},
      {{{"Home", Ctrl | Shift}, {"BackSpace", 0}}, "", "", 0, {0, 0}},
      {{{"A", Ctrl}}, "new", "new", 3, {3, 3}},
      // Without Shift, Left and Right end a selection at its start and its end.
      {{{"Left", Ctrl | Shift}, {"Left", 0}}, "", "one two\nthree", 8, {8, 8}},
      {{{"Home", Shift}, {"Right", 0}}, "", "one two\nthree", 13, {13, 13}},
      {{{"Left", Shift}, {"Delete", 0}}, "", "one two\nthre", 12, {12, 12}},
  };
  focus();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.front().first + " typed " + c.typed);
    setTextAndCursor("one two\nthree", 0);
    for (const auto& [key, mods] : c.keys) window_->InjectKey(key, mods);
    toolkit::Type(*window_, c.typed);
    EXPECT_EQ(text(), c.wantText);
    EXPECT_EQ(card_->CursorPos(), c.wantCursor);
    EXPECT_EQ(card_->Selection(), c.wantSelection);
  }
}

TEST_F(CardTest, ClipboardCopiesCutsAndPastesPlainTextAsStepsOfTheirOwn) {
  focus();
  setTextAndCursor("one two", 0);
  window_->InjectKey("Left", Ctrl | Shift);
  window_->InjectKey("C", Ctrl);
  EXPECT_EQ(app_->GetDriver().ClipboardText(), "two");
  EXPECT_EQ(newSteps(), 0u);

  window_->InjectKey("X", Ctrl);
  EXPECT_EQ(text(), "one ");
  window_->InjectKey("Home");
  window_->InjectKey("V", Ctrl);
  EXPECT_EQ(text(), "twoone ");
  EXPECT_EQ(card_->CursorPos(), 3);
  toolkit::Type(*window_, "!");
  EXPECT_EQ(newSteps(), 3u) << "the letter typed right after the paste does not join it";

  // Line ends of other systems arrive as line feeds.
  app_->GetDriver().SetClipboardText("a\r\nb\rc");
  window_->InjectKey("A", Ctrl);
  window_->InjectKey("V", Ctrl);
  EXPECT_EQ(text(), "a\nb\nc");
}

// Text selected by a drag, clicks, Shift with a key or Ctrl+A goes to the primary selection, a plain
// click leaves it; a middle click pastes it where it lands as a step of its own.
TEST_F(CardTest, SelectingFillsThePrimarySelectionAndAMiddleClickPastesItAtTheClick) {
  toolkit::Driver& driver = app_->GetDriver();
  setTextAndCursor("Call about Q3\nbuy milk", 0);
  window_->Render();
  toolkit::Tap(*window_, at(7));
  driver_->Advance(1s);
  toolkit::Drag(*window_, at(0), at(4));
  EXPECT_EQ(driver.PrimarySelectionText(), "Call");
  driver_->Advance(1s);
  for (int i = 0; i < 2; ++i) {
    window_->InjectMouseButton(at(7), toolkit::MouseButton::Primary, true);
    window_->InjectMouseButton(at(7), toolkit::MouseButton::Primary, false);
  }
  EXPECT_EQ(driver.PrimarySelectionText(), "about") << "a double click's word";
  driver_->Advance(1s);
  toolkit::Tap(*window_, at(2));
  EXPECT_EQ(driver.PrimarySelectionText(), "about") << "a click selects nothing, so it keeps what was there";
  window_->InjectKey(keys::End, Shift);
  EXPECT_EQ(driver.PrimarySelectionText(), "ll about Q3");
  EXPECT_EQ(driver.ClipboardText(), "") << "selecting never touches the clipboard";

  driver.SetPrimarySelectionText("big ");
  steps_ = history_.UndoCount();
  toolkit::Tap(*window_, at(PositionCount("Call about Q3\n")), toolkit::MouseButton::Tertiary);
  EXPECT_EQ(text(), "Call about Q3\nbig buy milk");
  EXPECT_EQ(card_->CursorPos(), PositionCount("Call about Q3\nbig "));
  EXPECT_EQ(newSteps(), 1u);
  window_->InjectKey("A", Ctrl);
  EXPECT_EQ(driver.PrimarySelectionText(), text());
}

// Edits the card did not make move the caret with the text around it; undo and redo put it where
// the undone or redone edit was, with what undo brings back selected (counted in code points).
TEST_F(CardTest, TheCaretFollowsTheDaysChangesAndUndoPutsItWhereTheEditWas) {
  using Range = std::pair<int64_t, int64_t>;
  focus();
  setTextAndCursor("milk eggs", 4);
  day_->InsertCardText(key_, 0, "[] ");
  EXPECT_EQ(card_->CursorPos(), 8) << "text put in before the caret";
  day_->InsertCardText(key_, 12, "!");
  EXPECT_EQ(card_->CursorPos(), 8) << "text put in after it";
  day_->RemoveCardText(key_, 6, 10);
  EXPECT_EQ(card_->CursorPos(), 6) << "text around it taken away";
  history_.Undo(*day_);
  EXPECT_EQ(text(), "[] milk eggs!");
  EXPECT_EQ(card_->Selection(), (Range{6, 10}));
  EXPECT_EQ(card_->CursorPos(), 10);
  history_.Redo(*day_);
  EXPECT_EQ(card_->Selection(), (Range{6, 6}));

  setTextAndCursor("日本 milk", 0);
  card_->SelectText(1, 4);
  window_->InjectKey(keys::Delete);
  EXPECT_EQ(text(), "日ilk");
  toolkit::Type(*window_, "x");
  history_.Undo(*day_);
  EXPECT_EQ(card_->Selection(), (Range{1, 1}));
  history_.Undo(*day_);
  EXPECT_EQ(text(), "日本 milk");
  EXPECT_EQ(card_->Selection(), (Range{1, 4}));
  history_.Redo(*day_);
  EXPECT_EQ(card_->Selection(), (Range{1, 1}));
  history_.Redo(*day_);
  EXPECT_EQ(card_->Selection(), (Range{2, 2}));
}

// The focused card takes its keys before the window's shortcuts can; the rest go on to them.
TEST_F(CardTest, KeysTheFocusedCardTakesNeverFireTheWindowsShortcuts) {
  using Key = std::pair<std::string, toolkit::Modifiers>;
  const Key taken[] = {{std::string(keys::Delete), 0}, {std::string(keys::Left), 0}, {std::string(keys::Left), Ctrl},
                       {std::string(keys::Home), Ctrl | Shift}, {std::string(keys::Return), Ctrl}, {std::string(keys::Tab), Shift}, {"A", Ctrl}, {"V", Ctrl}, {"D", Ctrl}, {"5", 0},
                       {std::string(keys::Escape), 0}};
  const Key passed[] = {{"Z", Ctrl}, {"Z", Ctrl | Shift}, {"S", Ctrl}, {std::string(keys::Left), toolkit::ModAlt},
                        {"C", Ctrl | Shift}, {"0", Ctrl}, {"F1", 0}};
  std::vector<Key> fired;
  for (const auto& list : {std::span<const Key>(taken), std::span<const Key>(passed)}) {
    for (const Key& key : list) {
      window_->AddShortcut({key.first, key.second}, [&fired, key] { fired.push_back(key); });
    }
  }
  setTextAndCursor("one two", 0);
  for (const Key& key : taken) {
    SCOPED_TRACE(key.first);
    focus();
    window_->InjectKey(key.first, key.second);
    EXPECT_TRUE(fired.empty());
  }
  EXPECT_FALSE(card_->HasFocus()) << "Escape, the last, ended the editing";
  focus();
  const std::string before = text();
  for (const Key& key : passed) window_->InjectKey(key.first, key.second);
  EXPECT_EQ(fired, std::vector<Key>(std::begin(passed), std::end(passed)));
  EXPECT_EQ(text(), before);
  EXPECT_TRUE(card_->HasFocus());
  window_->Unfocus();
  window_->InjectKey(keys::Delete);
  EXPECT_EQ(fired.back(), taken[0]) << "with no focus the shortcut fires";
}

TEST_F(CardTest, ClicksPlaceTheCaretAndSelectWordsAndLines) {
  setTextAndCursor("Call about Q3\n[] buy milk", 0);
  window_->Render();
  // The first click gives focus and places the caret inside "about" already.
  toolkit::Tap(*window_, at(7));
  ASSERT_TRUE(card_->HasFocus());
  EXPECT_EQ(card_->CursorPos(), 7);

  driver_->Advance(1s);
  window_->InjectMouseButton(at(7), toolkit::MouseButton::Primary, true);
  window_->InjectMouseButton(at(7), toolkit::MouseButton::Primary, false);
  window_->InjectMouseButton(at(7), toolkit::MouseButton::Primary, true);
  window_->InjectMouseButton(at(7), toolkit::MouseButton::Primary, false);
  EXPECT_EQ(card_->Selection(), (std::pair<int64_t, int64_t>{5, 10})) << "a double click selects the word";
  window_->InjectMouseButton(at(7), toolkit::MouseButton::Primary, true);
  window_->InjectMouseButton(at(7), toolkit::MouseButton::Primary, false);
  EXPECT_EQ(card_->Selection(), (std::pair<int64_t, int64_t>{0, 13})) << "a triple click selects the line";

  // A drag selects from the press to the pointer; Shift with a click extends.
  driver_->Advance(1s);
  toolkit::Drag(*window_, at(0), at(4));
  EXPECT_EQ(card_->Selection(), (std::pair<int64_t, int64_t>{0, 4}));
  driver_->Advance(1s);
  window_->InjectMouseButton(at(19), toolkit::MouseButton::Primary, true, Shift);
  window_->InjectMouseButton(at(19), toolkit::MouseButton::Primary, false, Shift);
  EXPECT_EQ(card_->Selection(), (std::pair<int64_t, int64_t>{0, 19}));
  EXPECT_EQ(newSteps(), 0u);
}

TEST_F(CardTest, OnlyTheRingTicksAnItem) {
  setTextAndCursor("first\n    [ ] call mom  \n  last ", 0);
  window_->Render();
  // Nested two levels, the ring stands two steps in.
  const toolkit::Rect ring = card_->Layout().Lines[1].Ring;
  EXPECT_EQ(ring.X, 2 * IndentStep);
  const Point ringCentre{CardPadding + ring.X + 8, CardPadding + ring.Y + 8};
  toolkit::Tap(*window_, ringCentre);
  EXPECT_EQ(text(), "first\n    [x] call mom\n  last ");
  EXPECT_EQ(newSteps(), 1u);
  EXPECT_FALSE(card_->HasFocus()) << "a tick is not an edit of the text";

  toolkit::Tap(*window_, at(card_->Layout().Lines[1].LabelStart + 2));
  EXPECT_EQ(text(), "first\n    [x] call mom\n  last ") << "a click on the label places the caret";
  EXPECT_TRUE(card_->HasFocus());
  EXPECT_EQ(card_->CursorPos(), card_->Layout().Lines[1].LabelStart + 2);

  toolkit::Tap(*window_, ringCentre);
  EXPECT_EQ(text(), "first\n    [] call mom\n  last ");
  EXPECT_TRUE(card_->HasFocus()) << "ticking while typing keeps the focus";
  EXPECT_EQ(card_->CursorPos(), card_->Layout().Lines[1].LabelStart + 2) << "the caret keeps its place in the label";
}

TEST_F(CardTest, LinesBecomeRowsWithTheirMarkers) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {""}},
      {"[] buy milk", {"o:buy milk"}},
      {"[X] done\n[ ] call", {"x:done", "o:call"}},
      {"  - item\n-item\n[]item", {"\u2022item", "-item", "[]item"}},
      {"[] ", {"o:"}},
      {"a\n", {"a", ""}},
      {"  indented", {"  indented"}},
  };
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(text);
    setTextAndCursor(text, 0);
    EXPECT_EQ(rows(), want);
  }
}

TEST_F(CardTest, ARightToLeftLineRunsFromTheRightWithItsRingThere) {
  setTextAndCursor("[] \u05E7\u05E0\u05D4 \u05D7\u05DC\u05D1\nplain", 0);
  const CardTextLayout& layout = card_->Layout();
  const float room = 240 - 2 * CardPadding;
  ASSERT_TRUE(layout.Lines[0].RightToLeft);
  EXPECT_FALSE(layout.Lines[1].RightToLeft);
  EXPECT_EQ(layout.Lines[0].Ring.X + layout.Lines[0].Ring.Width, room);
  EXPECT_NEAR(layout.Rows[0].X + layout.Rows[0].Width, room - CheckLabelX, 0.01);
  // The label's first letter is at its right end, and a click there puts the caret before it.
  focus();
  toolkit::Tap(*window_, at(layout.Lines[0].LabelStart) - Point{1, 0});
  EXPECT_EQ(card_->CursorPos(), layout.Lines[0].LabelStart);
}

TEST_F(CardTest, CaretAndUpDownFollowWrappedRows) {
  focus();
  setTextAndCursor("abcd abcd abcd abcd abcd abcd abcd abcd", 0);
  ASSERT_GT(card_->Layout().Rows.size(), 1u);
  const VisualRow second = card_->Layout().Rows[1];
  window_->InjectKey(keys::Home, Ctrl);
  window_->InjectKey(keys::Down);
  EXPECT_EQ(card_->CursorPos(), second.Begin);
  window_->InjectKey(keys::End);
  EXPECT_EQ(RowAt(card_->Layout(), card_->CursorPos()), 1u) << "End stays on the wrapped row";
}

TEST_F(CardTest, TheCardScrollsToKeepTheCaretInView) {
  focus();
  for (int i = 0; i < 12; ++i) {
    toolkit::Type(*window_, "line");
    window_->InjectKey(keys::Return);
  }
  const CardTextLayout& layout = card_->Layout();
  const float room = 160 - 2 * CardPadding;
  const float caretTop = CaretPoint(layout, card_->CursorPos()).Y;
  EXPECT_GT(card_->ScrollOffset(), 0);
  EXPECT_GE(caretTop, card_->ScrollOffset());
  EXPECT_LE(caretTop + layout.RowHeight, card_->ScrollOffset() + room + 0.01f);
  window_->InjectKey(keys::Home, Ctrl);
  EXPECT_EQ(card_->ScrollOffset(), 0);
  // The wheel scrolls a focused card holding more than it shows; with Control it is the sheet's.
  window_->InjectScroll({120, 80}, 0, -2, Ctrl);
  EXPECT_EQ(card_->ScrollOffset(), 0);
  window_->InjectScroll({120, 80}, 0, -2);
  EXPECT_GT(card_->ScrollOffset(), 0);
}

TEST_F(CardTest, EscapeEndsEditing) {
  focus();
  toolkit::Type(*window_, "note");
  window_->InjectKey(keys::Escape);
  EXPECT_FALSE(card_->HasFocus());
  EXPECT_EQ(text(), "note");
  EXPECT_FALSE(card_->CursorVisible());
}

TEST_F(CardTest, SelectionBorderFollowsSetSelected) {
  for (bool selected : {true, true, false, false}) {
    card_->SetSelected(selected);
    EXPECT_EQ(card_->IsSelected(), selected);
    EXPECT_EQ(card_->Background().StrokeWidth(), selected ? 2 : 0);
    EXPECT_EQ(card_->Background().StrokeColor(), selected ? theme::SelectionBlue : toolkit::Transparent);
  }
}

TEST_F(CardTest, BlinksEveryHalfSecondWhileFocusedAndShowsAMovedCaretAtOnce) {
  driver_->Advance(100ms);
  focus();
  EXPECT_TRUE(card_->CursorVisible());
  driver_->Advance(499ms);
  EXPECT_TRUE(card_->CursorVisible()) << "a whole half second from the focus";
  driver_->Advance(1ms);
  EXPECT_FALSE(card_->CursorVisible());
  toolkit::Type(*window_, "a");
  EXPECT_TRUE(card_->CursorVisible());
  driver_->Advance(500ms);
  EXPECT_FALSE(card_->CursorVisible());
  window_->InjectKey(keys::Left);
  EXPECT_TRUE(card_->CursorVisible());

  window_->Unfocus();
  window_->Render();
  driver_->Advance(2s);
  EXPECT_FALSE(window_->NeedsRender()) << "an unfocused card does not redraw on ticks";
}

// Only a focused card keeps a ticker, and none past StopBlink until it is focused again.
TEST_F(CardTest, BlinkTickerRunsOnlyWhileTheCardHasTheFocus) {
  auto ticking = [&] { return app_->Loop().NextDeadline().has_value(); };
  window_->Unfocus();
  EXPECT_FALSE(ticking());
  auto other = NewSorvWidget(theme::CardBg, day_, key_);
  EXPECT_FALSE(ticking()) << "a new card";
  window_->Focus(card_);
  EXPECT_TRUE(ticking());
  window_->Unfocus();
  EXPECT_FALSE(ticking()) << "after the focus went";
  window_->Focus(card_);
  card_->StopBlink();
  EXPECT_FALSE(ticking()) << "after StopBlink";
  window_->Unfocus();
  window_->Focus(card_);
  EXPECT_TRUE(ticking()) << "focused again";
}

TEST_F(CardTest, RendersRingsApartDimsDoneItemsAndShowsTheSelection) {
  for (float scale : {1.0f, 1.5f, 2.0f}) {
    SCOPED_TRACE(scale);
    window_->InjectScale(scale);
    day_->SetCardText(key_, "[] milk\n[x] eggs\n[] tea");
    const toolkit::Image& frame = window_->Capture();
    const CardTextLayout& layout = card_->Layout();
    auto pixel = [&](Point p) { return frame.At(int(p.X * scale), int(p.Y * scale)); };
    auto ringCentre = [&](size_t line) {
      const toolkit::Rect ring = RingArea(layout.Lines[line].Y, layout.RowHeight);
      return Point{CardPadding + ring.X + 8, CardPadding + ring.Y + 8};
    };
    EXPECT_EQ(pixel({0, 0}) == theme::CardBg, false) << "the corner is rounded off";
    EXPECT_EQ(pixel(ringCentre(0)), theme::CardBg) << "an open ring";
    EXPECT_GT(pixel(ringCentre(0) - Point{7, 0}).R, 200) << "on the ring";
    // Between two rings lies the card, so they never touch.
    const Point between{ringCentre(0).X, (ringCentre(0).Y + ringCentre(1).Y) / 2};
    EXPECT_EQ(pixel(between), theme::CardBg);
    const toolkit::Color dot = pixel(ringCentre(1));
    EXPECT_GT(dot.R, theme::CardBg.R + 60) << "the dot";
    EXPECT_LT(dot.R, 200) << "a done item is dimmed";
  }
}

}  // namespace
}  // namespace sorvel::cards
