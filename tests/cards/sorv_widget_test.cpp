// The note card in a headless window: its editing model in code points, how its text becomes
// rows, ticking checkboxes, the blink on the loop's clock, and what a rendered card looks like.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "cards/rows.h"
#include "cards/sorv_widget.h"
#include "theme/palette.h"
#include "theme/theme.h"
#include "toolkit/app.h"
#include "toolkit/event_loop.h"
#include "toolkit/headless_driver.h"
#include "toolkit/window.h"

namespace sorvel::cards {
namespace {

using namespace std::chrono_literals;
using toolkit::Extent;
using toolkit::Point;
namespace keys = toolkit::keys;
constexpr toolkit::Modifiers Ctrl = toolkit::ModControl;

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
    card_ = NewSorvWidget(theme::CardBg);
    window_->SetContent(card_);
    window_->Show();
    window_->Render();
  }

  ~CardTest() override {
    card_.reset();
    window_.reset();
    app_.reset();
  }

  // Focus by a tap, the way a user gives it.
  void focus() {
    toolkit::Tap(*window_, {120, 140});
    ASSERT_TRUE(card_->HasFocus());
  }

  // The card's rows as text: "check o:label", "check x:label" or the label's text.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (const auto& o : card_->ContentBox().Objects()) {
      if (auto* c = dynamic_cast<customCheck*>(o.get())) {
        out.push_back(std::string("check ") + (c->Checked ? "x:" : "o:") + c->Label);
      } else if (auto* l = dynamic_cast<coloredLabel*>(o.get())) {
        out.push_back(l->Text);
      } else {
        out.push_back("?");
      }
    }
    return out;
  }

  // Held, so a rebuilt row can never reuse its address.
  std::shared_ptr<toolkit::SceneObject> firstRow() const {
    const auto& objs = card_->ContentBox().Objects();
    return objs.empty() ? nullptr : objs.front();
  }

  // Puts `text` in the card with the cursor `fromEnd` code points before its end.
  void setTextAndCursor(const std::string& text, int fromEnd) {
    card_->SetText(text);
    card_->RefreshContent();
    for (int i = 0; i < fromEnd; ++i) window_->InjectKey(keys::Left);
  }

  toolkit::HeadlessDriver* driver_;
  std::unique_ptr<toolkit::App> app_;
  std::shared_ptr<toolkit::Window> window_;
  std::shared_ptr<SorvWidget> card_;
};

TEST_F(CardTest, NewCardIsEmptyUntilFirstRefresh) {
  auto card = NewSorvWidget(theme::CardBg);
  EXPECT_EQ(card->GetText(), "");
  EXPECT_EQ(card->CursorPos(), 0);
  EXPECT_FALSE(card->HasFocus());
  EXPECT_FALSE(card->IsSelected());
  EXPECT_TRUE(card->ContentBox().Objects().empty());
  EXPECT_EQ(card->Background().FillColor(), theme::CardBg);
  EXPECT_EQ(card->Background().CornerRadius(), 10);
  EXPECT_EQ(card->Background().StrokeWidth(), 0);

  card->RefreshContent();
  EXPECT_EQ(card->ContentBox().Objects().size(), 1u);
}

TEST_F(CardTest, RowsSitInsideTheSixteenUnitPaddingWithTwoUnitsBetween) {
  card_->SetText("one\ntwo");
  card_->RefreshContent();
  window_->Render();
  const auto& objs = card_->ContentBox().Objects();
  ASSERT_EQ(objs.size(), 2u);
  EXPECT_EQ(objs[0]->AbsolutePosition(), (Point{16, 16}));
  EXPECT_EQ(objs[0]->Size().Width, 240 - 32);
  EXPECT_GT(objs[0]->Size().Height, 10);
  EXPECT_EQ(objs[1]->AbsolutePosition().Y, 16 + objs[0]->Size().Height + 2);
}

// One action on a focused card: a typed character (key empty) or a named key.
struct EditCase {
  std::string text;
  int fromEnd;  // cursor position counted back from the end
  std::string key;
  char32_t character;
  std::string wantText;
  int64_t wantCursor;
  bool wantRebuild;  // also: the change callback ran once
  toolkit::Modifiers mods = toolkit::ModNone;
};

TEST_F(CardTest, EditingTable) {
  const EditCase cases[] = {
      {"", 0, "", U'a', "a", 1, true},
      {"ab", 0, std::string(keys::Return), 0, "ab\n", 3, true},
      {"ab", 1, "", U'X', "aXb", 2, true},
      {"ab", 1, std::string(keys::Backspace), 0, "b", 0, true},
      {"ab", 1, std::string(keys::Delete), 0, "a", 1, true},
      {"ab", 2, std::string(keys::Backspace), 0, "ab", 0, false},
      {"ab", 0, std::string(keys::Delete), 0, "ab", 2, false},
      {"ab", 2, std::string(keys::Left), 0, "ab", 0, false},
      {"ab", 0, std::string(keys::Right), 0, "ab", 2, false},
      {"ab", 1, std::string(keys::Left), 0, "ab", 0, false},
      {"ab", 1, std::string(keys::Right), 0, "ab", 2, false},
      {"ab", 1, std::string(keys::Up), 0, "ab", 1, false},
      {"ab", 1, std::string(keys::Down), 0, "ab", 1, false},
      {"ab", 1, std::string(keys::KeypadEnter), 0, "ab", 1, false},
      {"ab", 1, "F1", 0, "ab", 1, false},
      // Positions count code points, whatever their byte length.
      {"aé你", 0, std::string(keys::Backspace), 0, "aé", 2, true},
      {"aé你", 2, std::string(keys::Delete), 0, "a你", 1, true},
      {"aé你", 1, std::string(keys::Return), 0, "aé\n你", 3, true},
      {"aé你", 2, "", U'你', "a你é你", 2, true},
      {"a\nb", 1, std::string(keys::Backspace), 0, "ab", 1, true},
      // Home and End keep to the caret's line; with Control they go to the ends of the text.
      {"one\ntwo\nsix", 5, std::string(keys::Home), 0, "one\ntwo\nsix", 4, false},
      {"one\ntwo\nsix", 5, std::string(keys::End), 0, "one\ntwo\nsix", 7, false},
      {"one\ntwo", 3, std::string(keys::Home), 0, "one\ntwo", 4, false},
      {"one\ntwo", 4, std::string(keys::End), 0, "one\ntwo", 3, false},
      {"one\ntwo", 1, std::string(keys::Home), 0, "one\ntwo", 0, false, Ctrl},
      {"one\ntwo", 5, std::string(keys::End), 0, "one\ntwo", 7, false, Ctrl},
      // Word moves pass white space (line feeds too), then one run of letters and digits or of others.
      {"Call about Q3", 0, std::string(keys::Left), 0, "Call about Q3", 11, false, Ctrl},
      {"Call about Q3", 3, std::string(keys::Left), 0, "Call about Q3", 5, false, Ctrl},
      {"one,  two", 3, std::string(keys::Left), 0, "one,  two", 3, false, Ctrl},
      {"one\ntwo", 3, std::string(keys::Left), 0, "one\ntwo", 0, false, Ctrl},
      {"Call about Q3", 13, std::string(keys::Right), 0, "Call about Q3", 4, false, Ctrl},
      {"Call about Q3", 9, std::string(keys::Right), 0, "Call about Q3", 10, false, Ctrl},
      {"aé你 日本", 0, std::string(keys::Left), 0, "aé你 日本", 4, false, Ctrl},
      {"привет, мир", 11, std::string(keys::Right), 0, "привет, мир", 6, false, Ctrl},
      {"x → y", 2, std::string(keys::Left), 0, "x → y", 2, false, Ctrl},
      {"Call about Q3", 0, std::string(keys::Backspace), 0, "Call about ", 11, true, Ctrl},
      {"one two  ", 0, std::string(keys::Backspace), 0, "one ", 4, true, Ctrl},
      {"aé你 日本", 0, std::string(keys::Backspace), 0, "aé你 ", 4, true, Ctrl},
      {"ab", 2, std::string(keys::Backspace), 0, "ab", 0, false, Ctrl},
      {"Call about Q3", 13, std::string(keys::Delete), 0, " about Q3", 0, true, Ctrl},
      {"Call about Q3", 9, std::string(keys::Delete), 0, "Call Q3", 4, true, Ctrl},
      {"ab", 0, std::string(keys::Delete), 0, "ab", 2, false, Ctrl},
  };
  focus();
  int notified = 0;
  card_->SetOnChanged([&] { ++notified; });
  for (const auto& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\" key " + (c.mods ? "Ctrl+" : "") + c.key + " char " +
                 std::to_string(int(c.character)));
    setTextAndCursor(c.text, c.fromEnd);
    const auto before = firstRow();
    const int64_t caretBefore = card_->CursorPos();
    notified = 0;
    if (c.key.empty()) {
      window_->InjectCharacter(c.character);
    } else {
      window_->InjectKey(c.key, c.mods);
    }
    EXPECT_EQ(card_->GetText(), c.wantText);
    EXPECT_EQ(card_->CursorPos(), c.wantCursor);
    // A caret that moved is shown where it went at once.
    EXPECT_EQ(firstRow() != before, c.wantRebuild || card_->CursorPos() != caretBefore);
    EXPECT_EQ(notified, c.wantRebuild ? 1 : 0);
  }
}

TEST_F(CardTest, TypedCodePointsCountAsOnePositionEach) {
  focus();
  toolkit::Type(*window_, "Grüße, 你好");
  EXPECT_EQ(card_->GetText(), "Grüße, 你好");
  EXPECT_EQ(card_->CursorPos(), 9);
  window_->InjectKey(keys::Left);
  toolkit::Type(*window_, "é");
  EXPECT_EQ(card_->GetText(), "Grüße, 你é好");
  window_->InjectKey(keys::Backspace);
  EXPECT_EQ(card_->GetText(), "Grüße, 你好");
  EXPECT_EQ(card_->CursorPos(), 8);
}

TEST_F(CardTest, EachByteOfIllFormedTextIsOnePosition) {
  focus();
  card_->SetText("a\xe2\x82" "b\xc0\xa0");  // a cut sequence, then an overlong space
  EXPECT_EQ(card_->CursorPos(), 6);
  window_->InjectKey(keys::Backspace);
  window_->InjectKey(keys::Left);
  window_->InjectKey(keys::Left);
  window_->InjectKey(keys::Backspace);
  EXPECT_EQ(card_->GetText(), "a\xe2" "b\xc0");
}

TEST_F(CardTest, SetTextPutsTheCursorAtTheEndAndRebuildsNothing) {
  card_->SetText("old");
  card_->RefreshContent();
  card_->SetText("x\ny");
  EXPECT_EQ(card_->CursorPos(), 3);
  EXPECT_EQ(rows(), std::vector<std::string>{"old"});
}

// How a line (with the bar, when focused, `fromEnd` code points before the end) becomes rows.
struct RowCase {
  std::string text;
  bool focused;
  int fromEnd;
  std::vector<std::string> want;
};

TEST_F(CardTest, RefreshContentClassifiesLines) {
  const RowCase cases[] = {
      {"", false, 0, {" "}},
      {"", true, 0, {"|"}},
      {"[] buy milk", false, 0, {"check o:buy milk"}},
      {"[X] done\n[x] done\n[ ] call", false, 0, {"check x:done", "check x:done", "check o:call"}},
      {"  - item\n-item\n[]item", false, 0, {"\u2022 item", "-item", "[]item"}},
      {"[] ", false, 0, {"check o:"}},  // an empty item stays one without the bar behind it
      {"[] ", true, 0, {"check o:|"}},
      {"[] [ ] x", false, 0, {"check o:x"}},
      {"[x] [X] y", false, 0, {"check x:y"}},
      {"a\n", false, 0, {"a", " "}},
      {"  indented \t", false, 0, {"  indented \t"}},
      {" \t\u3000\u00a0", false, 0, {" "}},
      {"\u3000[x] wide", false, 0, {"check x:wide"}},
      {"[] task", true, 6, {"[|] task"}},
      {"- item", true, 6, {"|- item"}},
      {"[] task", true, 2, {"check o:ta|sk"}},
      {"- a\nb", true, 0, {"\u2022 a", "b|"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    if (c.focused) {
      focus();
    } else {
      window_->Unfocus();
    }
    setTextAndCursor(c.text, c.fromEnd);
    card_->RefreshContent();
    EXPECT_EQ(rows(), c.want);
  }
}

TEST_F(CardTest, RowsAreWhiteSizeFourteenAndTheCheckboxIsLaidOutAroundOneCentre) {
  card_->SetText("[x] done\nplain");
  card_->RefreshContent();
  window_->Render();
  const auto& objs = card_->ContentBox().Objects();
  ASSERT_EQ(objs.size(), 2u);

  auto check = objs[0]->Children();
  ASSERT_EQ(check.size(), 3u);  // ring, dot, label
  auto* ring = dynamic_cast<toolkit::CircleShape*>(check[0].get());
  auto* dot = dynamic_cast<toolkit::CircleShape*>(check[1].get());
  ASSERT_TRUE(ring && dot);
  EXPECT_EQ(ring->Position(), (Point{0, 4}));
  EXPECT_EQ(ring->Size(), (Extent{16, 16}));
  EXPECT_EQ(ring->StrokeColor(), theme::InkWhite);
  EXPECT_EQ(ring->StrokeWidth(), 2);
  EXPECT_EQ(ring->FillColor().A, 0);
  EXPECT_EQ(dot->Position(), (Point{3, 7}));
  EXPECT_EQ(dot->Size(), (Extent{10, 10}));
  EXPECT_TRUE(dot->Visible());
  EXPECT_EQ(check[2]->Position(), (Point{24, 0}));
  EXPECT_EQ(check[2]->Size().Width, objs[0]->Size().Width - 24);

  for (const auto& row : {check[2], objs[1]}) {
    auto texts = row->Children();
    ASSERT_EQ(texts.size(), 1u);
    auto* text = dynamic_cast<toolkit::TextShape*>(texts[0].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->TextColor(), theme::InkWhite);
    EXPECT_EQ(text->TextSize(), 14);
    EXPECT_EQ(text->Alignment(), toolkit::TextAlign::Leading);
  }
}

// Taps the checkbox of row `row` through the window.
void tapCheck(toolkit::Window& window, const SorvWidget& card, size_t row) {
  const auto& obj = card.ContentBox().Objects().at(row);
  ASSERT_NE(dynamic_cast<customCheck*>(obj.get()), nullptr);
  toolkit::Tap(window, obj->AbsolutePosition() + Point{8, 12});
}

TEST_F(CardTest, TickingRewritesOnlyThatLinesMarker) {
  card_->SetText("first\n    [ ] call mom  \n  last ");
  card_->RefreshContent();
  window_->Render();
  int notified = 0;
  card_->SetOnChanged([&] { ++notified; });

  tapCheck(*window_, *card_, 1);
  EXPECT_EQ(card_->GetText(), "first\n[x] call mom\n  last ");
  EXPECT_EQ(notified, 1);
  auto* check = dynamic_cast<customCheck*>(card_->ContentBox().Objects().at(1).get());
  EXPECT_TRUE(check->Checked);
  EXPECT_TRUE(check->Children()[1]->Visible());  // the dot shows at once

  card_->RefreshContent();
  window_->Render();
  tapCheck(*window_, *card_, 1);
  EXPECT_EQ(card_->GetText(), "first\n[] call mom\n  last ");
  EXPECT_EQ(notified, 2);
}

TEST_F(CardTest, TickingWhileTypingKeepsTheFocusAndTheBar) {
  focus();
  toolkit::Type(*window_, "[] milk");
  window_->Render();
  tapCheck(*window_, *card_, 0);
  EXPECT_TRUE(card_->HasFocus()) << "a press on the card's own checkbox took the focus away";
  EXPECT_EQ(card_->GetText(), "[x] milk");
  EXPECT_EQ(card_->CursorPos(), 8) << "the bar stays at the end of the text";
  auto* check = dynamic_cast<customCheck*>(card_->ContentBox().Objects().at(0).get());
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->Checked);
  EXPECT_TRUE(check->Children()[1]->Visible());
}

TEST_F(CardTest, EmptyItemsAreTickedWithThePointerFocusedOrNot) {
  struct Case {
    std::string text;
    bool focused;
    std::string want;
  };
  const Case cases[] = {{"[] ", true, "[x] "}, {"[x] ", true, "[] "}, {"[] ", false, "[x] "}, {"[x] ", false, "[] "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + (c.focused ? " focused" : ""));
    if (c.focused) focus();
    else window_->Unfocus();
    setTextAndCursor(c.text, 0);
    window_->Render();
    tapCheck(*window_, *card_, 0);
    EXPECT_EQ(card_->GetText(), c.want);
  }
}

TEST_F(CardTest, EscapeEndsEditing) {
  focus();
  toolkit::Type(*window_, "note");
  window_->InjectKey(keys::Escape);
  EXPECT_FALSE(card_->HasFocus());
  EXPECT_EQ(card_->GetText(), "note");
  EXPECT_FALSE(card_->CursorVisible());
}

TEST_F(CardTest, ACheckboxOfAnOutdatedRebuildLeavesTheTextAlone) {
  card_->SetText("a\nb\n[] c");
  card_->RefreshContent();
  window_->Render();
  card_->SetText("[] one line");  // rows still show three lines
  int notified = 0;
  card_->SetOnChanged([&] { ++notified; });
  tapCheck(*window_, *card_, 2);
  EXPECT_EQ(card_->GetText(), "[] one line");
  EXPECT_EQ(notified, 0);
}

TEST_F(CardTest, TickingARewrittenLineKeepsTheBarAtItsPlaceInTheText) {
  focus();
  setTextAndCursor("    [ ] call mom  ", 0);
  window_->Render();
  tapCheck(*window_, *card_, 0);
  ASSERT_EQ(card_->GetText(), "[x] call mom");
  EXPECT_EQ(card_->CursorPos(), 12) << "the bar stays at the end of the shortened line";
  EXPECT_EQ(rows(), std::vector<std::string>{"check x:call mom|"});
  window_->InjectKey(keys::Backspace);
  EXPECT_EQ(card_->GetText(), "[x] call mo");
}

TEST_F(CardTest, SelectionBorderFollowsSetSelected) {
  for (bool selected : {true, true, false, false}) {
    card_->SetSelected(selected);
    EXPECT_EQ(card_->IsSelected(), selected);
    EXPECT_EQ(card_->Background().StrokeWidth(), selected ? 2 : 0);
    EXPECT_EQ(card_->Background().StrokeColor(), selected ? theme::SelectionBlue : toolkit::Transparent);
  }
}

TEST_F(CardTest, BlinksEveryHalfSecondFromConstructionWhileFocused) {
  driver_->Advance(100ms);
  focus();
  EXPECT_EQ(rows(), std::vector<std::string>{"|"});
  driver_->Advance(400ms);  // tick at 500
  EXPECT_EQ(rows(), std::vector<std::string>{" "});
  toolkit::Type(*window_, "a");  // shows the bar at once
  EXPECT_EQ(rows(), std::vector<std::string>{"a|"});
  driver_->Advance(499ms);
  EXPECT_EQ(rows(), std::vector<std::string>{"a|"});
  driver_->Advance(1ms);  // tick at 1000
  EXPECT_EQ(rows(), std::vector<std::string>{"a"});
  driver_->Advance(500ms);
  EXPECT_EQ(rows(), std::vector<std::string>{"a|"});
}

TEST_F(CardTest, UnfocusedCardHidesTheBarAndDoesNotRedrawOnTicks) {
  focus();
  toolkit::Type(*window_, "a");
  window_->Unfocus();
  EXPECT_FALSE(card_->HasFocus());
  EXPECT_EQ(rows(), std::vector<std::string>{"a"});
  window_->Render();
  const auto row = firstRow();
  driver_->Advance(2s);
  EXPECT_EQ(firstRow(), row);
  EXPECT_FALSE(window_->NeedsRender());
}

TEST_F(CardTest, BlinkTickerStopsOnStopBlinkAndWithTheCard) {
  ASSERT_TRUE(app_->Loop().NextDeadline().has_value());
  focus();
  card_->StopBlink();
  EXPECT_FALSE(app_->Loop().NextDeadline().has_value());
  driver_->Advance(2s);
  EXPECT_EQ(rows(), std::vector<std::string>{"|"});

  auto other = NewSorvWidget(theme::CardBg);
  EXPECT_TRUE(app_->Loop().NextDeadline().has_value());
  other.reset();
  EXPECT_FALSE(app_->Loop().NextDeadline().has_value());
}

TEST_F(CardTest, RendersADarkRoundedCardWithRingAndDot) {
  card_->SetText("[] milk\n[x] eggs");
  card_->RefreshContent();
  const toolkit::Image& frame = window_->Capture();
  const auto& objs = card_->ContentBox().Objects();
  ASSERT_EQ(objs.size(), 2u);
  auto centre = [&](size_t row) { return objs[row]->AbsolutePosition() + Point{8, 12}; };
  auto at = [&](Point p) { return frame.At(int(p.X), int(p.Y)); };
  auto bright = [](toolkit::Color c) { return c.R > 200 && c.G > 200 && c.B > 200; };

  EXPECT_EQ(at({120, 150}), theme::CardBg);
  EXPECT_NE(at({0, 0}), theme::CardBg);  // the corner is rounded off
  EXPECT_EQ(at(centre(0)), theme::CardBg);  // an open ring
  EXPECT_TRUE(bright(at(centre(0) - Point{8, 0})));  // on the ring
  EXPECT_TRUE(bright(at(centre(1))));  // the dot
}

}  // namespace
}  // namespace sorvel::cards
