// The time an item's label starts with, on a 24-hour and a 12-hour clock.
#include <gtest/gtest.h>

#include "model/due_time.h"

namespace sorvel::model {
namespace {

TEST(DueTime, ReadsTheTimeALabelStartsWith) {
  // Times are minutes after midnight, so 15:00 is 900 and 12am is 0. The same label is read once
  // for each clock.
  const struct {
    const char* label;
    std::optional<int> twentyFour, twelve;
  } cases[] = {
      {"15:00 call Ana", 15 * 60, 15 * 60},
      {"9:30 standup", 9 * 60 + 30, 9 * 60 + 30},
      {"09:05", 9 * 60 + 5, 9 * 60 + 5},
      {"0:00 midnight", 0, 0},
      {"3pm call", std::nullopt, 15 * 60},
      {"3 PM call", std::nullopt, 15 * 60},
      {"3:30pm call", std::nullopt, 15 * 60 + 30},
      {"12am", std::nullopt, 0},
      {"12:15 pm lunch", 12 * 60 + 15, 12 * 60 + 15},
      {"11 am", std::nullopt, 11 * 60},
      {"24:00", std::nullopt, std::nullopt},
      {"9:60", std::nullopt, std::nullopt},
      {"9:5", std::nullopt, std::nullopt},
      {"13pm", std::nullopt, std::nullopt},
      {"15:00h", std::nullopt, std::nullopt},
      {"3pmish", std::nullopt, std::nullopt},
      {"call at 15:00", std::nullopt, std::nullopt},
      {"2025 plans", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  // Without am or pm a label reads the same on both clocks: "15:00" gives 900 twice. Letters right
  // behind the digits spoil it, so "3:30pm" is no time on a 24-hour clock, while the space in
  // "12:15 pm" lets 12:15 stand there too.
  for (const auto& c : cases) {
    EXPECT_EQ(DueTime(c.label, false), c.twentyFour) << c.label;
    EXPECT_EQ(DueTime(c.label, true), c.twelve) << c.label << " on a 12-hour clock";
  }
}

}  // namespace
}  // namespace sorvel::model
