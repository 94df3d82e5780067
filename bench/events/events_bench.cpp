// Reading a calendar of 5,000 events (50 of them weekly, the rest once, spread over ten years, in
// a time zone of their own) for ten years of occurrences, as Sorvel reads its calendars in the
// background at start.
#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include "events/calendar.h"

namespace sorvel::events {
namespace {

std::string tenYears() {
  std::string ics = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//bench//EN\n";
  const dates::DateTime first = dates::DateTime::Local(2020, 1, 1);
  for (int i = 0; i < 5000; ++i) {
    const dates::DateTime day = first.AddDays(i * 3650 / 5000);
    ics += fmt::format(
        "BEGIN:VEVENT\nUID:{}@bench\nDTSTART;TZID=Europe/Paris:{:04}{:02}{:02}T{:02}0000\nDURATION:PT1H\n"
        "SUMMARY:Event {}\n{}END:VEVENT\n",
        i, day.Year(), day.Month(), day.Day(), 8 + i % 10, i, i % 100 == 0 ? "RRULE:FREQ=WEEKLY\n" : "");
  }
  return ics + "END:VCALENDAR\n";
}

void BM_ReadTenYearsOfACalendar(benchmark::State& state) {
  const std::string ics = tenYears();
  const dates::DateTime from = dates::DateTime::Local(2020, 1, 1), until = dates::DateTime::Local(2030, 1, 1);
  for (auto _ : state) {
    EventDays days;
    if (!days.Add(ics, from, until)) state.SkipWithError("not read");
    benchmark::DoNotOptimize(days.Occurrences());
  }
}
BENCHMARK(BM_ReadTenYearsOfACalendar)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::events

BENCHMARK_MAIN();
