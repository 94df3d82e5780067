// The routine panel: its steps of the interval, the day of the month and the last day (to for
// ever and back), weekday toggles, and a rule of chosen weekdays without a day is not kept.
#include <gtest/gtest.h>

#include <optional>

#include "ui/routine_panel.h"

namespace sorvel::ui {
namespace {

using Repeat = storage::RoutineRule::Repeat;

// Each test starts with a fresh panel, already open on a rule whose only weekday is bit 1. The
// callback copies the rule it gets into kept, so an empty kept means no rule was handed over.
class RoutinePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.Open("standup", {.Kind = Repeat::OnWeekdays, .Weekdays = 1u << 1, .MonthDay = 30, .First = "2025-03-10"},
               [this](const storage::RoutineRule& rule) { kept = rule; });
  }
  RoutinePanel panel{{0, 31, 45, 255}};
  std::optional<storage::RoutineRule> kept;
};

TEST_F(RoutinePanelTest, StepsStayWithinTheirRanges) {
  const struct {
    const char* what;
    void (*step)(RoutinePanel&);
    int interval, monthDay;
  } steps[] = {
      {"an interval never below one day", [](RoutinePanel& p) { p.StepInterval(-1); }, 1, 30},
      {"and up by a day", [](RoutinePanel& p) { p.StepInterval(+1); }, 2, 30},
      {"the month day on past the 31st to the 1st", [](RoutinePanel& p) { p.StepMonthDay(+2); }, 2, 1},
      {"and back to the 31st", [](RoutinePanel& p) { p.StepMonthDay(-1); }, 2, 31},
  };
  // The rows share one panel, so their order matters: each starts from what the row before left.
  // The month day goes from 30 by two to 1, then back to 31, while the interval stays at 2.
  for (const auto& s : steps) {
    s.step(panel);
    EXPECT_EQ(panel.Rule().Interval, s.interval) << s.what;
    EXPECT_EQ(panel.Rule().MonthDay, s.monthDay) << s.what;
  }
}

TEST_F(RoutinePanelTest, TheLastDayStepsByWeeksAndBeforeTheFirstRunsForEver) {
  EXPECT_EQ(panel.LastLine(), "from 2025-03-10, for ever");
  panel.StepLast(-1);
  EXPECT_FALSE(panel.Rule().Last) << "for ever stays for ever going back";
  // The first step out of for ever lands 28 days after 10 March; later steps move by 7.
  panel.StepLast(+1);
  EXPECT_EQ(panel.Rule().Last, "2025-04-07") << "four weeks after the first";
  panel.StepLast(+1);
  EXPECT_EQ(panel.LastLine(), "from 2025-03-10 until 2025-04-14");
  // Five steps are 35 days, exactly from 14 April back to 10 March.
  for (int i = 0; i < 5; ++i) panel.StepLast(-1);
  EXPECT_EQ(panel.Rule().Last, "2025-03-10") << "the first day may be the last";
  panel.StepLast(-1);
  EXPECT_FALSE(panel.Rule().Last) << "a last day before the first is for ever again";
}

TEST_F(RoutinePanelTest, ChosenWeekdaysNeedADayToBeKept) {
  // Clears the only bit set, leaving a mask of 0.
  panel.ToggleWeekday(1);
  panel.Keep();
  EXPECT_FALSE(kept) << "no day left";
  EXPECT_TRUE(panel.IsOpen());
  panel.ToggleWeekday(4);
  panel.ToggleWeekday(2);
  panel.Keep();
  // Stops the test here if kept is empty, since the next check dereferences it.
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Weekdays, 1u << 2 | 1u << 4);
  EXPECT_FALSE(panel.IsOpen());
}

}  // namespace
}  // namespace sorvel::ui
