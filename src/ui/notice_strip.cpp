/*
 * Shows a stack of notices as rounded boxes with wrapped text, a cross and optional buttons, and
 * fades the passing ones. SetEntries stores a changed list and asks for a refresh; the view's
 * Refresh then drops its rows, builds new shapes from the entries, lays them out and sets their
 * fade. Layout wraps each text to the window's width and places every shape by hand, so measuring
 * and drawing must use the same text size. A timer runs the fade while some notice has a time to
 * go. Taking a notice off the list is left to the owner, as the callbacks and a finished fade
 * change no entries here.
 */
#include "ui/notice_strip.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "theme/palette.h"
#include "toolkit/input.h"
#include "toolkit/shapes.h"
#include "toolkit/text.h"
#include "ui/frame_tapper.h"

namespace sorvel::ui {
namespace {

constexpr toolkit::Color TextColor = theme::InkWhite;
constexpr float PadX = 10;
constexpr float PadY = 6;
constexpr float CornerRadius = 8;
// Room kept right of the text for the cross. The wrapping width, the box width and the cross's tap
// target all count it, which keeps the three in step.
constexpr float CrossWidth = 16;
// The "×": two white strokes this wide, across a square this big.
constexpr float CrossStroke = 1.5f;
constexpr float CrossSide = 7;
constexpr float Gap = 6;
// Floor for the wrapping width in a narrow window: at 200 wide, 200 - 2 * 80 - 2 * 10 - 16 leaves
// 4, so 60 is used.
constexpr float MinTextWidth = 60;
constexpr std::string_view Ellipsis = "…";
// With a FadeDuration of 800 ms this gives about 20 steps from opaque to gone.
constexpr toolkit::Duration FadeStep = std::chrono::milliseconds(40);

// Scales the colour's own alpha, rounded to the nearest step: 255 at 0.5 gives 128. `alpha` must
// lie in 0 to 1, or the result may not fit the byte.
toolkit::Color faded(toolkit::Color color, float alpha) {
  color.A = static_cast<uint8_t>(static_cast<float>(color.A) * alpha + 0.5f);
  return color;
}

float widthOf(std::string_view text) { return toolkit::MeasureText(text, NoticeStrip::TextSize, {}).Width; }

// Steps over one UTF-8 character by skipping continuation bytes (10xxxxxx), so a two-byte "é" at 0
// gives 2. It moves at least one byte even at the end of the text, where the result lies past
// size(); callers have to allow for that.
size_t nextCodePoint(std::string_view text, size_t at) {
  do ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  return at;
}

// The longest start of `text` no wider than `width`, cut between code points; none when not even
// the first fits.
size_t fittingPrefix(std::string_view text, float width) {
  size_t cut = 0;
  // An empty text makes `next` 1, past its size of 0, so the loop ends at once with 0. Whole
  // prefixes are measured rather than single characters added up, so the width is that of the text
  // as it will be drawn.
  for (size_t next = nextCodePoint(text, 0); next <= text.size() && widthOf(text.substr(0, next)) <= width;
       next = nextCodePoint(text, next)) {
    cut = next;
    if (next == text.size()) break;
  }
  return cut;
}

// Where a word too long for a row breaks, at most `fits` bytes in: after the last stop, dash,
// underscore or slash there (the parts of a file name), else at `fits` itself.
size_t breakWithin(std::string_view word, size_t fits) {
  // Searching backwards finds the longest piece. For "report_final.pdf" with `fits` 10 it returns
  // 7, leaving "report_" on this row and "final.pdf" for the next. With `fits` 0 the loop is
  // skipped and 0 comes back.
  for (size_t at = fits; at > 0; --at) {
    if (std::string_view(".-_/").find(word[at - 1]) != std::string_view::npos) return at;
  }
  return fits;
}

// Rows no wider than `width`, broken at spaces, and within a word too long for a row (a file name)
// where its parts meet.
// A text too long for MaxLines rows loses its middle: its start says what happened, its end why
// and what comes next, so the last row is "…" and the end.
std::vector<std::string> wrap(std::string_view text, float width) {
  std::vector<std::string> rows;
  size_t lastRowStart = text.size();
  std::string row;
  size_t at = 0;
  while (at < text.size()) {
    // Remembers where the last permitted row begins in `text`, because the shortened ending below
    // must not reach back into text that the rows before it already show.
    if (row.empty() && rows.size() == NoticeStrip::MaxLines - 1) lastRowStart = at;
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    const std::string joined = row.empty() ? std::string(word) : row + " " + std::string(word);
    if (widthOf(joined) <= width) {
      row = joined;
      // Steps past the space as well; the min keeps `at` from passing the end after the last word,
      // where there is none.
      at = std::min(end + 1, text.size());
      continue;
    }
    if (widthOf(word) <= width) {
      // `at` stays put, so the same word is tried again on the now empty row, where it is known to
      // fit.
      rows.push_back(std::exchange(row, {}));
      continue;
    }
    // A word longer than a row fills what is left of this one.
    const std::string lead = row.empty() ? "" : row + " ";
    // On an empty row at least one character is taken even if it is too wide, or `at` would stand
    // still and the loop would never end. After other words a cut of 0 is fine: the row is closed
    // and the next pass starts on an empty one.
    const size_t cut =
        std::max(breakWithin(word, fittingPrefix(word, width - widthOf(lead))), row.empty() ? nextCodePoint(word, 0) : 0);
    rows.push_back(lead + std::string(word.substr(0, cut)));
    row.clear();
    at += cut;
  }
  if (!row.empty()) rows.push_back(std::move(row));
  if (rows.size() <= NoticeStrip::MaxLines) return rows;
  rows.resize(NoticeStrip::MaxLines - 1);
  // Measured with the space, although the space is added only when the ending starts at a word, so
  // the row fits either way.
  const float room = width - widthOf(std::string(Ellipsis) + " ");
  size_t from = text.size();
  // Grows the ending backwards one whole character at a time, stopping before it gets wider than
  // `room`. `from` stays on a character boundary, so the cut can't split a UTF-8 sequence.
  while (from > lastRowStart) {
    size_t before = from - 1;
    while (before > lastRowStart && (static_cast<unsigned char>(text[before]) & 0xC0) == 0x80) --before;
    if (widthOf(text.substr(before)) > room) break;
    from = before;
  }
  std::string last(Ellipsis);
  // Start the end at a word when one begins within it.
  if (const size_t space = text.find(' ', from); from > lastRowStart && space != std::string_view::npos) {
    // If the cut falls inside "again" in "try again later", the row becomes "… later" instead of
    // starting with a piece of a word.
    from = space + 1;
    last += ' ';
  }
  rows.push_back(last + std::string(text.substr(from)));
  return rows;
}

// The box behind a notice: it takes every kind of pointer input, so none reaches the sheet below.
class noticeBox : public toolkit::Widget,
                  public toolkit::Tappable,
                  public toolkit::SecondaryTappable,
                  public toolkit::Draggable,
                  public toolkit::MouseButtonHandler,
                  public toolkit::Scrollable,
                  public toolkit::Hoverable,
                  public toolkit::CursorProvider {
 public:
  explicit noticeBox(toolkit::Color color) : color_(color) {}

  void SetAlpha(float alpha);

  void Tapped(const toolkit::PointEvent&) override {}
  void TappedSecondary(const toolkit::PointEvent&) override {}
  void Dragged(const toolkit::DragEvent&) override {}
  void DragEnd() override {}
  void MouseDown(const toolkit::MouseEvent&) override {}
  void MouseUp(const toolkit::MouseEvent&) override {}
  void Scrolled(const toolkit::ScrollEvent&) override {}
  void MouseIn(const toolkit::PointEvent&) override {}
  void MouseMoved(const toolkit::PointEvent&) override {}
  void MouseOut() override {}
  // Answers for the whole box, so the pointer doesn't take on a cursor meant for what lies
  // beneath.
  toolkit::Cursor GetCursor() const override { return toolkit::Cursor::Arrow; }

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;

 private:
  toolkit::Color color_;
};

// Draws the box as one rounded rectangle filling the widget. SetFill recolours that same shape, so
// a fade step needs no new objects. The minimum size is empty because the strip's Layout dictates
// the size.
class noticeBoxView : public toolkit::WidgetView {
 public:
  explicit noticeBoxView(toolkit::Color color) : fill_(std::make_shared<toolkit::RectShape>(color)) {
    fill_->SetCornerRadius(CornerRadius);
  }
  void SetFill(toolkit::Color color) {
    fill_->SetFillColor(color);
    fill_->Refresh();
  }
  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override { return {fill_}; }
  void Layout(toolkit::Extent size) override {
    fill_->Move({0, 0});
    fill_->Resize(size);
  }
  toolkit::Extent MinSize() const override { return {}; }
  void Refresh() override { fill_->Refresh(); }

 private:
  std::shared_ptr<toolkit::RectShape> fill_;
};

std::unique_ptr<toolkit::WidgetView> noticeBox::CreateView() { return std::make_unique<noticeBoxView>(color_); }

// Fades from the untouched color_ each time, so repeated steps don't compound. The cast holds
// because CreateView makes no other kind of view.
void noticeBox::SetAlpha(float alpha) { static_cast<noticeBoxView&>(View()).SetFill(faded(color_, alpha)); }

// Must use the size that widthOf measures with, or rows wrapped to fit would be drawn wider or
// narrower than their box.
std::shared_ptr<toolkit::TextShape> whiteText(std::string text) {
  auto shape = std::make_shared<toolkit::TextShape>(std::move(text), TextColor);
  shape->SetTextSize(NoticeStrip::TextSize);
  return shape;
}

}  // namespace

// Holds one Row of shapes for each entry, in the same order. Refresh replaces them all, Layout
// only moves, resizes, shows and hides them and swaps line texts, and fade only recolours them.
class noticeStripView : public toolkit::WidgetView {
 public:
  explicit noticeStripView(NoticeStrip& strip) : m(strip) {}

  // Runs back to front within a row: the box first, then what lies on it, with each tap target
  // after the shapes it covers.
  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override {
    std::vector<std::shared_ptr<toolkit::SceneObject>> objects;
    for (const Row& row : rows_) {
      objects.push_back(row.box);
      objects.insert(objects.end(), row.lines.begin(), row.lines.end());
      objects.insert(objects.end(), row.cross.begin(), row.cross.end());
      objects.push_back(row.closer);
      for (const ActionButton& button : row.actions) {
        objects.push_back(button.frame);
        objects.push_back(button.label);
        objects.push_back(button.tap);
      }
    }
    return objects;
  }

  // Stacks the boxes downwards from Top, each centred and as wide as its longest row of text or
  // its buttons need. With a line height of 16, a one-line notice is 28 high, so the second box
  // starts at 16 + 28 + 6 = 50.
  void Layout(toolkit::Extent size) override {
    const float textWidth =
        std::max(std::min(NoticeStrip::MaxBoxWidth, size.Width - 2 * NoticeStrip::SideMargin) - 2 * PadX - CrossWidth,
                 MinTextWidth);
    // "Ag" has both a tall letter and one with a descender, which gives one row height whatever
    // the text holds.
    const float lineHeight = toolkit::MeasureText("Ag", NoticeStrip::TextSize, {}).Height;
    const float lowest = size.Height / 2;
    float y = NoticeStrip::Top;
    bool room = true;
    for (Row& row : rows_) {
      const std::vector<std::string> texts = wrap(row.text, textWidth);
      float widest = 0;
      for (const std::string& text : texts) widest = std::max(widest, widthOf(text));
      float buttonsWidth = 0;
      for (const ActionButton& button : row.actions) buttonsWidth += widthOf(button.label->Text()) + 2 * PadX + Gap;
      // Each button added a Gap after itself, so the last one comes off. Without buttons this is
      // -6 and the max ignores it.
      widest = std::max(widest, buttonsWidth - Gap);
      const float textHeight = static_cast<float>(texts.size()) * lineHeight;
      const float buttonsHeight = row.actions.empty() ? 0 : Gap + lineHeight + PadY;
      const toolkit::Extent box{widest + 2 * PadX + CrossWidth, textHeight + buttonsHeight + 2 * PadY};
      // Once one box would pass the middle of the window, it and all after it are hidden, so a
      // shorter later notice can't jump ahead of an earlier one.
      room = room && y + box.Height <= lowest;
      const float x = (size.Width - box.Width) / 2;
      place(*row.box, {x, y}, box, room);
      for (size_t i = 0; i < row.lines.size(); ++i) {
        auto& line = *row.lines[i];
        // The row has MaxLines shapes whatever the text needs; those left over are emptied, as an
        // earlier layout in a narrower window may have filled them.
        const std::string text = i < texts.size() ? texts[i] : "";
        if (line.Text() != text) {
          line.SetText(text);
          line.Refresh();
        }
        place(line, {x + PadX, y + PadY + static_cast<float>(i) * lineHeight}, {widest, lineHeight}, room);
      }
      // Puts the cross's centre 13 in from the right edge, the middle of the 26 wide tap target
      // placed below.
      const float left = x + box.Width - PadX / 2 - CrossWidth / 2 - CrossSide / 2;
      const float top = y + PadY + lineHeight / 2 - CrossSide / 2;
      row.cross[0]->SetPoints({left, top}, {left + CrossSide, top + CrossSide});
      row.cross[1]->SetPoints({left, top + CrossSide}, {left + CrossSide, top});
      for (auto& stroke : row.cross) setShown(*stroke, room);
      // The whole top right corner answers, as a "×" alone is a small target.
      place(*row.closer, {x + box.Width - PadX - CrossWidth, y}, {PadX + CrossWidth, lineHeight + 2 * PadY}, room);
      float buttonX = x + PadX;
      const float buttonY = y + PadY + textHeight + Gap;
      for (ActionButton& button : row.actions) {
        const toolkit::Extent size{widthOf(button.label->Text()) + 2 * PadX, lineHeight + PadY};
        place(*button.frame, {buttonX, buttonY}, size, room);
        place(*button.label, {buttonX + PadX, buttonY + PadY / 2}, {size.Width - 2 * PadX, lineHeight}, room);
        place(*button.tap, {buttonX, buttonY}, size, room);
        buttonX += size.Width + Gap;
      }
      y += box.Height + Gap;
    }
  }

  toolkit::Extent MinSize() const override { return {}; }

  // Rebuilds every row from the strip's entries. The order matters: the rows must exist before
  // Layout places them, and fade comes last to colour the new shapes.
  void Refresh() override {
    rows_.clear();
    for (const NoticeStrip::Entry& entry : m.entries_) {
      Row row;
      row.text = entry.Text;
      row.box = std::make_shared<noticeBox>(m.color_);
      for (auto& line : row.lines) line = whiteText("");
      for (auto& stroke : row.cross) stroke = std::make_shared<toolkit::LineShape>(TextColor, CrossStroke);
      // The key is copied into the callback because `entry` lives in the strip's list, which
      // SetEntries replaces. The handler is looked up at the tap, so one set later still counts.
      row.closer = newInvisibleTappable([&strip = m, key = entry.Key] {
        if (strip.onDismiss_) strip.onDismiss_(key);
      });
      row.goesAt = entry.GoesAt;
      for (size_t i = 0; i < entry.Actions.size(); ++i) {
        auto frame = std::make_shared<toolkit::RectShape>(toolkit::Color{0, 0, 0, 0});
        frame->SetStrokeColor(TextColor);
        frame->SetStrokeWidth(CrossStroke);
        frame->SetCornerRadius(CornerRadius / 2);
        row.actions.push_back({frame, whiteText(entry.Actions[i]), newInvisibleTappable([&strip = m, key = entry.Key, i] {
                                 if (strip.onAction_) strip.onAction_(key, i);
                               })});
      }
      rows_.push_back(std::move(row));
    }
    Layout(m.Size());
    const bool passing = std::ranges::any_of(rows_, [](const Row& row) { return row.goesAt.has_value(); });
    fader_ = passing ? toolkit::Every(FadeStep, [this] { fade(); }) : nullptr;
    // New rows start opaque, so without this a half-faded notice would flash at full strength
    // until the timer's first step.
    fade();
  }

 private:
  // A choice the notice offers: a white outline around its label, all of it a target.
  struct ActionButton {
    std::shared_ptr<toolkit::RectShape> frame;
    std::shared_ptr<toolkit::TextShape> label;
    std::shared_ptr<invisibleTappable> tap;
  };
  struct Row {
    std::string text;
    std::optional<toolkit::TimePoint> goesAt;
    // The alpha the shapes now show. It starts at 1 to match shapes made in their full colours,
    // which lets fade skip a row that hasn't begun to fade.
    float alpha = 1;
    std::shared_ptr<noticeBox> box;
    std::array<std::shared_ptr<toolkit::TextShape>, NoticeStrip::MaxLines> lines;
    std::array<std::shared_ptr<toolkit::LineShape>, 2> cross;
    std::shared_ptr<invisibleTappable> closer;
    std::vector<ActionButton> actions;
  };

  static void setShown(toolkit::SceneObject& object, bool shown) {
    if (shown)
      object.Show();
    else
      object.Hide();
  }
  static void place(toolkit::SceneObject& object, toolkit::Point at, toolkit::Extent size, bool shown) {
    object.Move(at);
    object.Resize(size);
    setShown(object, shown);
  }

  // A notice stays opaque until FadeDuration before its time, then fades evenly: with 400 ms of
  // the 800 left, alpha is 0.5. The clamp covers both ends, more time left and time already past.
  void fade() {
    const toolkit::TimePoint now = toolkit::Now();
    for (Row& row : rows_) {
      if (!row.goesAt) continue;
      const float alpha =
          std::clamp(std::chrono::duration<float>(*row.goesAt - now) / NoticeStrip::FadeDuration, 0.0f, 1.0f);
      // Exact comparison is enough here, as the clamp yields exactly 1 before the fade and exactly
      // 0 after it, so those rows cause no redraws.
      if (alpha == row.alpha) continue;
      row.alpha = alpha;
      row.box->SetAlpha(alpha);
      for (auto& line : row.lines) {
        line->SetTextColor(faded(TextColor, alpha));
        line->Refresh();
      }
      for (auto& stroke : row.cross) {
        stroke->SetStrokeColor(faded(TextColor, alpha));
        stroke->Refresh();
      }
    }
  }

  NoticeStrip& m;
  std::vector<Row> rows_;
  std::shared_ptr<toolkit::Timer> fader_;
};

NoticeStrip::NoticeStrip(toolkit::Color color, std::function<void(const std::string& key)> onDismiss)
    : color_(color), onDismiss_(std::move(onDismiss)) {}

// Equality covers key, text, time and actions, so handing in the same list again keeps the shapes
// and the running timer as they are.
void NoticeStrip::SetEntries(std::vector<Entry> entries) {
  if (entries == entries_) return;
  entries_ = std::move(entries);
  Refresh();
}

std::unique_ptr<toolkit::WidgetView> NoticeStrip::CreateView() { return std::make_unique<noticeStripView>(*this); }

std::shared_ptr<NoticeStrip> NewNoticeStrip(toolkit::Color color, std::function<void(const std::string& key)> onDismiss) {
  return std::make_shared<NoticeStrip>(color, std::move(onDismiss));
}

}  // namespace sorvel::ui
