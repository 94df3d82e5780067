#include "cards/sorv_widget.h"

#include <chrono>
#include <string_view>
#include <vector>

#include "cards/layouts.h"
#include "cards/rows.h"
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

std::string_view trimLeadingSpace(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    auto [cp, len] = decodeAt(s, begin);
    if (!unicode::IsSpace(cp)) break;
    begin += len;
  }
  return s.substr(begin);
}

std::string_view trimSpace(std::string_view s) {
  s = trimLeadingSpace(s);
  // Walk forward to find the end of the last non-space code point, so multi-byte sequences are
  // never split.
  size_t end = 0;
  for (size_t i = 0; i < s.size();) {
    auto [cp, len] = decodeAt(s, i);
    i += len;
    if (!unicode::IsSpace(cp)) end = i;
  }
  return s.substr(0, end);
}

std::string_view withoutPrefix(std::string_view s, std::string_view prefix) {
  return s.starts_with(prefix) ? s.substr(prefix.size()) : s;
}

// Whether the line, leading space skipped, starts with either marker. Trailing space is kept, so
// an empty item "[] " is still an item.
bool startsWithMarker(std::string_view line, std::string_view first, std::string_view second) {
  const std::string_view lead = trimLeadingSpace(line);
  return lead.starts_with(first) || lead.starts_with(second);
}

// An item's text: the trimmed line without its markers. An empty item "[] " lost the marker's
// space to the trimming and has no text.
std::string_view itemLabel(std::string_view trimmedLine, std::string_view first, std::string_view second) {
  if (!trimmedLine.starts_with(first) && !trimmedLine.starts_with(second)) return {};
  return withoutPrefix(withoutPrefix(trimmedLine, first), second);
}

std::vector<std::string_view> splitLines(std::string_view s) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    size_t nl = s.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(s.substr(start));
      return lines;
    }
    lines.push_back(s.substr(start, nl - start));
    start = nl + 1;
  }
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
  bg->SetCornerRadius(10);
  bg->SetStrokeColor(toolkit::Transparent);
  bg->SetStrokeWidth(0);
  contentVBox = std::make_shared<toolkit::ObjectGroup>(std::make_shared<compactVBoxLayout>(2));
  auto scroll = std::make_shared<toolkit::VScroll>(contentVBox);
  auto padded = std::make_shared<toolkit::ObjectGroup>(
      std::make_shared<paddedLayout>(16), std::vector<std::shared_ptr<toolkit::SceneObject>>{scroll});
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
  if (key == keys::Backspace || key == keys::Delete || key == keys::Return) clampCursor();
  const int64_t n = codePointCount(rawText);

  if (key == keys::Backspace) {
    if (cursorPos <= 0) return;
    size_t from = byteOffset(rawText, cursorPos - 1);
    rawText.erase(from, decodeAt(rawText, from).second);
    --cursorPos;
  } else if (key == keys::Delete) {
    if (cursorPos >= n) return;
    size_t at = byteOffset(rawText, cursorPos);
    rawText.erase(at, decodeAt(rawText, at).second);
  } else if (key == keys::Return) {
    rawText.insert(byteOffset(rawText, cursorPos), "\n");
    ++cursorPos;
  } else {
    if (key == keys::Left && cursorPos > 0) --cursorPos;
    if (key == keys::Right && cursorPos < n) ++cursorPos;
    return;
  }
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

  const auto lines = splitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::string_view trimLine = trimSpace(line);
    auto toggle = [self, idx = static_cast<int64_t>(i)](bool checked) {
      auto card = self.lock();
      if (!card || !card->toggleLineState(idx, checked)) return;
      // The line may have been rewritten (its spaces trimmed), so the rows are built again.
      card->RefreshContent();
      card->changed();
    };
    if (startsWithMarker(line, "[] ", "[ ] ")) {
      contentVBox->Add(newCustomCheck(std::string(itemLabel(trimLine, "[] ", "[ ] ")), false, toggle));
    } else if (startsWithMarker(line, "[x] ", "[X] ")) {
      contentVBox->Add(newCustomCheck(std::string(itemLabel(trimLine, "[x] ", "[X] ")), true, toggle));
    } else if (trimLine.starts_with("- ")) {
      contentVBox->Add(newColoredLabel("\u2022 " + std::string(trimLine.substr(2)), theme::InkWhite));
    } else if (!trimLine.empty()) {
      contentVBox->Add(newColoredLabel(std::string(line), theme::InkWhite));
    } else {
      // A single space keeps an empty line one row high.
      contentVBox->Add(newColoredLabel(" ", theme::InkWhite));
    }
  }
  contentVBox->Refresh();
}

bool SorvWidget::toggleLineState(int64_t lineIdx, bool checked) {
  auto views = splitLines(rawText);
  if (lineIdx < 0 || lineIdx >= static_cast<int64_t>(views.size())) return false;
  std::vector<std::string> lines(views.begin(), views.end());

  const std::string_view trimLine = trimSpace(lines[lineIdx]);
  std::string_view content;
  bool found = false;
  for (std::string_view marker : {"[] ", "[ ] ", "[x] ", "[X] "}) {
    if (trimLine.starts_with(marker)) {
      content = trimLine.substr(marker.size());
      found = true;
      break;
    }
  }
  // An empty item lost its marker's trailing space to the trimming.
  if (!found && trimLine.starts_with("[]")) content = trimLine.substr(2);
  else if (!found && trimLine.starts_with("[x]")) content = trimLine.substr(3);

  int64_t lineStart = 0;
  for (int64_t i = 0; i < lineIdx; ++i) lineStart += codePointCount(lines[i]) + 1;
  const int64_t oldEnd = lineStart + codePointCount(lines[lineIdx]);
  lines[lineIdx] = std::string(checked ? "[x] " : "[] ") + std::string(content);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  if (joined == rawText) return false;
  rawText = std::move(joined);
  // The bar keeps its place in the text: the same distance from the end of the ticked line.
  const int64_t shift = lineStart + codePointCount(lines[lineIdx]) - oldEnd;
  if (cursorPos >= oldEnd) cursorPos += shift;
  else if (cursorPos > lineStart) cursorPos = std::max(lineStart, cursorPos + shift);
  return true;
}

std::unique_ptr<toolkit::WidgetView> SorvWidget::CreateView() { return std::make_unique<SorvView>(container); }

}  // namespace sorvel::cards
