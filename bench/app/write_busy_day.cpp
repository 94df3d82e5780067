// Writes today's day file with the benchmarks' busy day, through the program's own conversion and
// save, into the configuration folder the environment names, for timing a start-up on it.
// Usage: write_busy_day SEGMENTS CARDS
#include <cstdio>
#include <cstdlib>
#include <string>

#include "day_fixture.h"
#include "sheet/day_file.h"
#include "storage/storage.h"
#include "system/wall_clock.h"

int main(int argc, char** argv) {
  using namespace sorvel;
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_busy_day SEGMENTS CARDS\n");
    return 2;
  }
  const int segments = std::atoi(argv[1]);
  const int cards = std::atoi(argv[2]);
  model::Day day;
  bench::FillDay(day, segments, cards);
  const dates::DateTime today = dates::DateTime::At(system::Now());
  auto saved = storage::SaveWorkspace(today, sheet::ToWorkspaceState(day, {}, today.DayText()));
  if (!saved) {
    std::fprintf(stderr, "write_busy_day: %s\n", saved.error().Message.c_str());
    return 1;
  }
  return 0;
}
