// Making a day's routine cards with 200 routines of every kind of rule, some of them due on the
// day: what showing a day costs when it was not shown before.
#include <benchmark/benchmark.h>

#include "days/routines.h"

namespace sorvel::days {
namespace {

using Repeat = storage::RoutineRule::Repeat;

void BM_MakeADaysRoutineCards(benchmark::State& state) {
  RoutineBook book;
  const dates::DateTime made = dates::DateTime::Local(2025, 1, 1);
  for (int i = 0; i < 200; ++i) {
    storage::RoutineRule rule{.First = "2025-01-01"};
    switch (i % 5) {
      case 0: rule.Kind = Repeat::OnWeekdays, rule.Weekdays = 1u << (i % 7); break;
      case 1: rule.Kind = Repeat::EveryNDays, rule.Interval = 2 + i % 9; break;
      case 2: rule.Kind = Repeat::DayOfMonth, rule.MonthDay = 1 + i % 28; break;
      case 3: rule.Kind = Repeat::OnWeekdays, rule.Weekdays = 1u << ((i + 3) % 7); break;
      case 4: rule.Kind = Repeat::Weekdays, rule.Last = "2025-01-31"; break;
    }
    book.Add({"card_1", "[] routine " + std::to_string(i), {0, float(i) * 30, 150, 30}, 0, {}}, made, rule, made);
  }
  int day = 0;
  for (auto _ : state) {
    model::Day shown;
    // Each time a day not come to before, as days are shown.
    benchmark::DoNotOptimize(book.MakeInstances(shown, made.AddDays(400 + day++), made));
  }
}
BENCHMARK(BM_MakeADaysRoutineCards)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sorvel::days

BENCHMARK_MAIN();
