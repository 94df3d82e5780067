// RoutinePanel: makes a card a routine, or changes the routine a card comes from, at the top of
// the sheet in the frame's colour: how it repeats (every day, weekdays, chosen weekdays, every N
// days, a day of the month) and until when (a date, or for ever). "Keep" or Return keeps the rule,
// "Cancel" or Escape closes; it closes too when the focus goes elsewhere. Hidden while closed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "storage/routines.h"
#include "toolkit/input.h"
#include "toolkit/object_group.h"
#include "ui/framed_panel.h"

namespace sorvel::ui {

class RoutinePanel : public FramedPanel {
 public:
  static constexpr float Top = 16;
  static constexpr float Width = 430;

  using Kept = std::function<void(const storage::RoutineRule&)>;

  explicit RoutinePanel(toolkit::Color color);

  // Shows `rule` for the card whose first line is `title` and gives the panel the keyboard focus;
  // `kept` gets the rule as it stands when it is kept.
  void Open(std::string title, storage::RoutineRule rule, Kept kept);

  const storage::RoutineRule& Rule() const { return rule_; }
  // What the buttons do.
  void SetRepeat(storage::RoutineRule::Repeat repeat);
  void ToggleWeekday(int weekday);
  // By `days` for every N days; by `days` for the day of the month.
  void StepInterval(int days);
  void StepMonthDay(int days);
  // The last day by `weeks`: before the first day it runs for ever, and from for ever a step on
  // ends it four weeks after the first.
  void StepLast(int weeks);
  void Keep();
  // The line that says when it ends.
  std::string LastLine() const;

  const std::shared_ptr<toolkit::ObjectGroup>& Content() const { return content_; }

  void TypedRune(char32_t) override {}
  bool TypedKey(const toolkit::KeyEvent& event) override;

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;

 private:
  void rebuild();

  std::string title_;
  storage::RoutineRule rule_;
  Kept kept_;
  std::shared_ptr<toolkit::ObjectGroup> content_;
};

std::shared_ptr<RoutinePanel> NewRoutinePanel(toolkit::Color color);

// A layer the size of the window that holds the panel at the top, centred; everywhere but the
// panel, input passes to the layers below.
std::shared_ptr<toolkit::ObjectGroup> NewRoutineLayer(const std::shared_ptr<RoutinePanel>& panel);

}  // namespace sorvel::ui
