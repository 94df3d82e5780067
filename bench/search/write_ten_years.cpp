// Writes ten years of day files ending today into a folder, to try the search by hand:
//   write_ten_years "$XDG_CONFIG_HOME/Sorvel"
#include <cstdio>
#include <filesystem>

#include "search/ten_years.h"
#include "system/wall_clock.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_ten_years FOLDER\n");
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  const size_t bytes = sorvel::bench::WriteTenYears(argv[1], sorvel::dates::DateTime::At(sorvel::system::Now()));
  std::printf("%d days, %zu bytes\n", sorvel::bench::TenYears, bytes);
  return 0;
}
