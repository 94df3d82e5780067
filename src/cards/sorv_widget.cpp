#include "cards/sorv_widget.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "cards/card_measures.h"
#include "cards/caret_moves.h"
#include "cards/layouts.h"
#include "cards/rows.h"
#include "model/card_text.h"
#include "theme/palette.h"
#include "toolkit/widgets.h"
#include "toolkit/window.h"
#include "unicode/utf8.h"

namespace sorvel::cards {

namespace {

using namespace std::chrono_literals;

constexpr auto BlinkPeriod = 500ms;
constexpr std::string_view CursorBar = "|";

// The code point starting at byte i and its length in bytes. A byte that does not start a
// well-formed sequence counts as one position on its own.
std::pair<char32_t, size_t> decodeAt(std::string_view s, size_t i) {
  const unicode::Decoded d = unicode::Decode(s, i);
  return {d.CodePoint, d.Valid ? d.Length : 1};
}

int64_t codePointCount(std::string_view s) {
  int64_t n = 0;
  for (size_t i = 0; i < s.size(); i += decodeAt(s, i).second) ++n;
  return n;
}

// Byte offset of code point `pos`, which must lie in [0, count].
size_t byteOffset(std::string_view s, int64_t pos) {
  size_t i = 0;
  for (; pos > 0 && i < s.size(); --pos) i += decodeAt(s, i).second;
  return i;
}

std::u32string codePoints(std::string_view s) {
  std::u32string points;
  for (size_t i = 0; i < s.size();) {
    const auto [point, length] = decodeAt(s, i);
    points.push_back(point);
    i += length;
  }
  return points;
}

// Where a caret key sends the caret from `pos`; nothing for other keys. Control moves by words,
// and Home and End with it go to the ends of the text instead of the line's.
std::optional<int64_t> caretTarget(std::string_view key, bool control, std::u32string_view text, int64_t pos) {
  namespace keys = toolkit::keys;
  const auto n = static_cast<int64_t>(text.size());
  if (key == keys::Left) return control ? WordBefore(text, pos) : std::max<int64_t>(pos - 1, 0);
  if (key == keys::Right) return control ? WordAfter(text, pos) : std::min(pos + 1, n);
  if (key == keys::Home) return control ? 0 : LineStart(text, pos);
  if (key == keys::End) return control ? n : LineEnd(text, pos);
  return std::nullopt;
}

// The card's view: just its root group, stretched over the card.
class SorvView : public toolkit::WidgetView {
 public:
  explicit SorvView(std::shared_ptr<toolkit::ObjectGroup> container) : container(std::move(container)) {}
  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override { return {container}; }
  void Layout(toolkit::Extent size) override {
    container->Move({0, 0});
    container->Resize(size);
  }
  toolkit::Extent MinSize() const override { return container->MinSize(); }
  void Refresh() override {}

 private:
  std::shared_ptr<toolkit::ObjectGroup> container;
};

}  // namespace

SorvWidget::SorvWidget(toolkit::Color background) {
  bg = std::make_shared<toolkit::RectShape>(background);
  bg->SetCornerRadius(CardCornerRadius);
  bg->SetStrokeColor(toolkit::Transparent);
  bg->SetStrokeWidth(0);
  contentVBox = std::make_shared<toolkit::ObjectGroup>(std::make_shared<compactVBoxLayout>(RowSpacing));
  auto scroll = std::make_shared<toolkit::VScroll>(contentVBox);
  auto padded = std::make_shared<toolkit::ObjectGroup>(
      std::make_shared<paddedLayout>(CardPadding), std::vector<std::shared_ptr<toolkit::SceneObject>>{scroll});
  container = std::make_shared<toolkit::ObjectGroup>(
      toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{bg, padded});
}

SorvWidget::~SorvWidget() { StopBlink(); }

std::shared_ptr<SorvWidget> NewSorvWidget(toolkit::Color background) {
  auto card = std::make_shared<SorvWidget>(background);
  card->startBlink();
  return card;
}

void SorvWidget::startBlink() {
  if (cursorTicker) return;
  std::weak_ptr<SorvWidget> self = std::static_pointer_cast<SorvWidget>(shared_from_this());
  cursorTicker = toolkit::Every(BlinkPeriod, [self] {
    if (auto card = self.lock()) card->blinkTick();
  });
}

void SorvWidget::StopBlink() {
  if (cursorTicker) {
    cursorTicker->Stop();
    cursorTicker.reset();
  }
}

void SorvWidget::blinkTick() {
  if (!hasFocus) return;
  cursorVisible = !cursorVisible;
  RefreshContent();
}

void SorvWidget::changed() {
  if (onChanged) onChanged();
}

void SorvWidget::Tapped(const toolkit::PointEvent&) {
  if (auto* window = GetWindow()) window->Focus(shared_from_this());
}

void SorvWidget::FocusGained() {
  hasFocus = true;
  cursorVisible = true;
  RefreshContent();
}

void SorvWidget::FocusLost() {
  hasFocus = false;
  cursorVisible = false;
  RefreshContent();
}

void SorvWidget::clampCursor() {
  cursorPos = std::clamp<int64_t>(cursorPos, 0, codePointCount(rawText));
}

void SorvWidget::TypedRune(char32_t character) {
  clampCursor();
  rawText.insert(byteOffset(rawText, cursorPos), unicode::Encode(character));
  ++cursorPos;
  cursorVisible = true;
  RefreshContent();
  changed();
}

void SorvWidget::TypedKey(const toolkit::KeyEvent& event) {
  namespace keys = toolkit::keys;
  const std::string_view key = event.Name;
  if (key == keys::Escape) {
    if (auto* window = GetWindow()) window->Unfocus();
    return;
  }
  clampCursor();
  const bool control = (event.Mods & toolkit::ModControl) != 0;
  const std::u32string text = codePoints(rawText);
  const auto n = static_cast<int64_t>(text.size());

  if (key == keys::Backspace) {
    eraseRange(control ? WordBefore(text, cursorPos) : std::max<int64_t>(cursorPos - 1, 0), cursorPos);
  } else if (key == keys::Delete) {
    eraseRange(cursorPos, control ? WordAfter(text, cursorPos) : std::min(cursorPos + 1, n));
  } else if (key == keys::Return) {
    rawText.insert(byteOffset(rawText, cursorPos), "\n");
    ++cursorPos;
    RefreshContent();
    changed();
  } else if (auto target = caretTarget(key, control, text, cursorPos); target && *target != cursorPos) {
    cursorPos = *target;
    // The bar shows where it went at once, not at the next blink.
    cursorVisible = true;
    RefreshContent();
  }
}

void SorvWidget::eraseRange(int64_t from, int64_t to) {
  if (from >= to) return;
  const size_t begin = byteOffset(rawText, from);
  rawText.erase(begin, byteOffset(rawText, to) - begin);
  cursorPos = from;
  RefreshContent();
  changed();
}

void SorvWidget::SetSelected(bool selected) {
  isSelected = selected;
  bg->SetStrokeColor(selected ? theme::SelectionBlue : toolkit::Transparent);
  bg->SetStrokeWidth(selected ? 2 : 0);
  bg->Refresh();
}

void SorvWidget::SetText(std::string text) {
  rawText = std::move(text);
  cursorPos = codePointCount(rawText);
}

void SorvWidget::RefreshContent() {
  contentVBox->RemoveAll();

  std::string text = rawText;
  if (hasFocus && cursorVisible && cursorPos >= 0 && cursorPos <= codePointCount(rawText)) {
    text.insert(byteOffset(rawText, cursorPos), CursorBar);
  }

  // Rows hold the card weakly: the card owns them, so a strong hold would keep both alive.
  std::weak_ptr<SorvWidget> self;
  if (auto strong = weak_from_this().lock()) self = std::static_pointer_cast<SorvWidget>(strong);

  const std::vector<model::CardLine> lines = model::ReadCardLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const model::CardLine& line = lines[i];
    auto toggle = [self, idx = static_cast<int64_t>(i)](bool checked) {
      auto card = self.lock();
      if (!card || !card->toggleLineState(idx, checked)) return;
      // The line may have been rewritten (its spaces trimmed), so the rows are built again.
      card->RefreshContent();
      card->changed();
    };
    switch (line.Kind) {
      case model::LineKind::Unticked:
      case model::LineKind::Ticked:
        contentVBox->Add(newCustomCheck(std::string(line.Label), line.Kind == model::LineKind::Ticked, toggle));
        break;
      case model::LineKind::Bullet:
        contentVBox->Add(newColoredLabel("\u2022 " + std::string(line.Label), theme::InkWhite));
        break;
      case model::LineKind::Plain:
        // A plain line shows its own indentation; a single space keeps an empty line one row high.
        contentVBox->Add(newColoredLabel(line.Label.empty() ? " " : std::string(line.Text), theme::InkWhite));
        break;
    }
  }
  contentVBox->Refresh();
}

bool SorvWidget::toggleLineState(int64_t lineIdx, bool checked) {
  std::string toggled = model::WithLineTicked(rawText, lineIdx, checked);
  if (toggled == rawText) return false;  // so the line number is one of the text's
  const model::CardLine line = model::ReadCardLines(rawText)[lineIdx];
  const std::string_view newLine(toggled.data() + line.Offset, line.Text.size() + toggled.size() - rawText.size());
  // The bar keeps its place in the text: the same distance from the end of the ticked line.
  const int64_t lineStart = codePointCount(std::string_view(rawText).substr(0, line.Offset));
  const int64_t oldEnd = lineStart + codePointCount(line.Text);
  const int64_t shift = codePointCount(newLine) - codePointCount(line.Text);
  if (cursorPos >= oldEnd) cursorPos += shift;
  else if (cursorPos > lineStart) cursorPos = std::max(lineStart, cursorPos + shift);
  rawText = std::move(toggled);
  return true;
}

std::unique_ptr<toolkit::WidgetView> SorvWidget::CreateView() { return std::make_unique<SorvView>(container); }

}  // namespace sorvel::cards
