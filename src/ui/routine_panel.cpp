/*
 * Edits a repeating rule in a small panel: which days it repeats on, a detail for some kinds, and
 * when it ends. Open takes a copy of the rule and a callback; each button changes that copy and
 * calls rebuild, which makes all rows anew from it. Keep closes the panel and hands the copy to
 * the callback, while Cancel and Escape close it without calling back, so the caller's rule stays
 * untouched until then.
 */
#include "ui/routine_panel.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "theme/palette.h"
#include "toolkit/layout.h"
#include "toolkit/shapes.h"
#include "toolkit/widgets.h"

namespace sorvel::ui {
namespace {

using Repeat = storage::RoutineRule::Repeat;
using Objects = std::vector<std::shared_ptr<toolkit::SceneObject>>;

constexpr float Pad = 10;
constexpr float TextSize = 13;
constexpr int WeeksToFirstEnd = 4;

// The order here is the order of the buttons. A kind missing from the table would have no button
// to choose it.
constexpr std::pair<Repeat, const char*> RepeatLabels[] = {
    {Repeat::EveryDay, "Every day"},   {Repeat::Weekdays, "Weekdays"},     {Repeat::OnWeekdays, "On days"},
    {Repeat::EveryNDays, "Every N days"}, {Repeat::DayOfMonth, "Monthly"},
};

std::shared_ptr<toolkit::Button> button(std::string label, bool chosen, std::function<void()> action) {
  auto b = std::make_shared<toolkit::Button>(std::move(label), nullptr, std::move(action));
  b->ButtonImportance = chosen ? toolkit::Importance::High : toolkit::Importance::Low;
  return b;
}

std::shared_ptr<toolkit::TextShape> text(std::string line, toolkit::Color color = theme::InkWhite) {
  return NewPanelText(std::move(line), color, TextSize);
}

std::shared_ptr<toolkit::ObjectGroup> row(Objects objects) {
  return std::make_shared<toolkit::ObjectGroup>(toolkit::NewHBoxLayout(), std::move(objects));
}

// 11, 12 and 13 take "th" despite their last digit, while 21, 22 and 23 give "21st", "22nd" and
// "23rd". This holds for days of a month, not for numbers such as 111.
std::string ordinal(int day) {
  const char* suffix = (day % 10 == 1 && day != 11) ? "st" : (day % 10 == 2 && day != 12) ? "nd" : (day % 10 == 3 && day != 13) ? "rd" : "th";
  return fmt::format("{}{}", day, suffix);
}

// The panel's box behind its rows, the rows inset by the padding.
class panelView : public toolkit::WidgetView {
 public:
  panelView(const RoutinePanel& panel, std::shared_ptr<toolkit::RectShape> box) : m(panel), box_(std::move(box)) {}
  // Content() is asked for at each call and not kept, because rebuild replaces the group of rows;
  // the box stays the same.
  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override { return {box_, m.Content()}; }
  void Layout(toolkit::Extent size) override {
    box_->Move({0, 0});
    box_->Resize(size);
    m.Content()->Move({Pad, Pad});
    m.Content()->Resize({size.Width - 2 * Pad, size.Height - 2 * Pad});
  }
  toolkit::Extent MinSize() const override {
    const toolkit::Extent content = m.Content()->MinSize();
    return {content.Width + 2 * Pad, content.Height + 2 * Pad};
  }
  void Refresh() override {
    Layout(m.Size());
    box_->Refresh();
    m.Content()->Refresh();
  }

 private:
  const RoutinePanel& m;
  std::shared_ptr<toolkit::RectShape> box_;
};

}  // namespace

// Builds the rows at once, so that the view has content to measure and place before the first
// Open.
RoutinePanel::RoutinePanel(toolkit::Color color) : FramedPanel(color) { rebuild(); }

std::unique_ptr<toolkit::WidgetView> RoutinePanel::CreateView() { return std::make_unique<panelView>(*this, newBox()); }

// Replaces whatever was being edited before, including its callback. The rows are rebuilt after
// the members are set, since their labels and highlights are fixed when they are made.
void RoutinePanel::Open(std::string title, storage::RoutineRule rule, Kept kept) {
  title_ = std::move(title);
  rule_ = std::move(rule);
  kept_ = std::move(kept);
  show();
  rebuild();
  takeFocus();
}

void RoutinePanel::SetRepeat(Repeat repeat) {
  rule_.Kind = repeat;
  rebuild();
}

void RoutinePanel::ToggleWeekday(int weekday) {
  // Bit n stands for weekday n, 0 to 6, the same numbering rebuild uses for its buttons. Toggling
  // 2 in binary 101 leaves 001.
  rule_.Weekdays ^= 1u << weekday;
  rebuild();
}

void RoutinePanel::StepInterval(int days) {
  rule_.Interval = std::clamp(rule_.Interval + days, 1, 365);
  rebuild();
}

void RoutinePanel::StepMonthDay(int days) {
  // Wraps round within 1 to 31: one back from 1 gives (0 - 1 + 31) % 31 + 1 = 31, and one on from
  // 31 gives 1. Adding 31 keeps the left side of % from going negative for a step of -1.
  rule_.MonthDay = (rule_.MonthDay - 1 + days + 31) % 31 + 1;
  rebuild();
}

// Moves the end by whole weeks, with no end at all lying below the first day. From a start on 1
// March the first "+" sets 29 March; four "−" lead back to 1 March, and a fifth drops the end. A
// first day that can't be parsed leaves everything as it is.
void RoutinePanel::StepLast(int weeks) {
  const auto first = dates::DateTime::ParseDay(rule_.First);
  if (!first) return;
  if (!rule_.Last) {
    if (weeks > 0) rule_.Last = first->AddDays(7 * WeeksToFirstEnd).DayText();
  } else if (const auto last = dates::DateTime::ParseDay(*rule_.Last)) {
    const std::string moved = last->AddDays(7 * weeks).DayText();
    // Compares the days as text, which needs a day format that sorts in date order.
    if (moved < rule_.First) rule_.Last.reset();
    else rule_.Last = moved;
  }
  rebuild();
}

std::string RoutinePanel::LastLine() const {
  return rule_.Last ? fmt::format("from {} until {}", rule_.First, *rule_.Last) : fmt::format("from {}, for ever", rule_.First);
}

void RoutinePanel::Keep() {
  // Chosen weekdays without a day would never come back.
  if (rule_.Kind == Repeat::OnWeekdays && rule_.Weekdays == 0) return;
  // Both are copied before closing, so the callback works on values of its own even if it opens
  // the panel again and so overwrites the members.
  const storage::RoutineRule rule = rule_;
  const Kept kept = kept_;
  Close();
  if (kept) kept(rule);
}

// Keys with a modifier and function keys are reported as not handled. Return counts as handled
// even when Keep refuses and the panel stays open.
bool RoutinePanel::TypedKey(const toolkit::KeyEvent& event) {
  if (event.Mods != toolkit::ModNone) return false;
  if (event.Name == toolkit::keys::Escape) Close();
  else if (event.Name == toolkit::keys::Return || event.Name == toolkit::keys::KeypadEnter) Keep();
  // Plain keys would act on the sheet behind.
  return !toolkit::IsFunctionKey(event.Name);
}

// Makes every row from rule_ again, so each change to the rule has to end here to be seen. The
// detail row exists just for the kinds that have a setting; the row for the end is there for all
// of them.
void RoutinePanel::rebuild() {
  Objects repeats;
  for (const auto& [repeat, label] : RepeatLabels) {
    repeats.push_back(button(label, rule_.Kind == repeat, [this, repeat] { SetRepeat(repeat); }));
  }
  Objects detail;
  switch (rule_.Kind) {
    case Repeat::OnWeekdays:
      for (int weekday = 0; weekday < 7; ++weekday) {
        const std::string letter(dates::WeekdayName(static_cast<dates::Weekday>(weekday)).substr(0, 2));
        detail.push_back(button(letter, (rule_.Weekdays >> weekday) & 1u, [this, weekday] { ToggleWeekday(weekday); }));
      }
      break;
    case Repeat::EveryNDays:
      detail = {button("\u2212", false, [this] { StepInterval(-1); }), text(fmt::format("every {} days", rule_.Interval)),
                button("+", false, [this] { StepInterval(+1); })};
      break;
    case Repeat::DayOfMonth:
      detail = {button("\u2212", false, [this] { StepMonthDay(-1); }),
                text(fmt::format("on the {} of each month", ordinal(rule_.MonthDay))),
                button("+", false, [this] { StepMonthDay(+1); })};
      break;
    case Repeat::EveryDay:
    case Repeat::Weekdays: break;
  }
  Objects rows{text("Routine: " + title_), row(std::move(repeats))};
  if (!detail.empty()) rows.push_back(row(std::move(detail)));
  rows.push_back(row({button("\u2212", false, [this] { StepLast(-1); }), text(LastLine(), theme::InkLightGrey),
                      button("+", false, [this] { StepLast(+1); })}));
  rows.push_back(row({button("Keep", true, [this] { Keep(); }), button("Cancel", false, [this] { Close(); })}));
  content_ = std::make_shared<toolkit::ObjectGroup>(toolkit::NewVBoxLayout(), std::move(rows));
  Refresh();
  // The number and width of the rows may have changed, so the parent is refreshed too. There is
  // none yet when the constructor calls this.
  if (Parent()) Parent()->Refresh();
}

std::shared_ptr<RoutinePanel> NewRoutinePanel(toolkit::Color color) { return std::make_shared<RoutinePanel>(color); }

std::shared_ptr<toolkit::ObjectGroup> NewRoutineLayer(const std::shared_ptr<RoutinePanel>& panel) {
  return NewPanelLayer(panel, [](toolkit::Extent window, toolkit::Extent wanted) {
    // The width gives way in a window narrower than the panel; the height is what the rows ask
    // for.
    return CentredAtTop(window, RoutinePanel::Top, std::min(RoutinePanel::Width, window.Width), wanted.Height);
  });
}

}  // namespace sorvel::ui
