// Searching ten years of days (search/ten_years.h): filling the index from the files, the first
// keystroke and the ones after it, and the index's memory; beside it the same work done by SQLite's
// full-text search with the trigram tokenizer, the other structure considered.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "search/day_index.h"
#include "search/ten_years.h"
#include "storage/storage.h"
#include "temp_config.h"

#ifdef SORVEL_BENCH_FTS5
#include <sqlite3.h>
#endif

namespace sorvel::bench {
namespace {

// The folder of ten years, written once for the whole run.
void writeDaysOnce() {
  static TempConfig config;
  static const bool written = [] {
    auto folder = storage::GetStoragePath();
    WriteTenYears(*folder, dates::DateTime::Local(2026, 12, 16));
    return true;
  }();
  (void)written;
}

size_t heapInUse() { return mallinfo2().uordblks; }

search::DayIndex& warmIndex() {
  writeDaysOnce();
  static search::DayIndex index;
  static const bool filled = index.Refresh().has_value();
  (void)filled;
  return index;
}

// A fresh index filled from the files, as at start without any cache (the files are in the page
// cache after the first round).
void BM_FillFromFiles(benchmark::State& state) {
  writeDaysOnce();
  for (auto _ : state) {
    search::DayIndex index;
    auto report = index.Refresh();
    if (!report || report->Read != TenYears) state.SkipWithError("not every day was read");
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_FillFromFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IndexMemory(benchmark::State& state) {
  writeDaysOnce();
  for (auto _ : state) {
    const size_t before = heapInUse();
    auto index = std::make_unique<search::DayIndex>();
    if (!index->Refresh()) state.SkipWithError("fill failed");
    state.counters["MB"] = static_cast<double>(heapInUse() - before) / 1e6;
  }
}
BENCHMARK(BM_IndexMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// A refresh that finds nothing changed: every file's stamp, no read.
void BM_RefreshNothingChanged(benchmark::State& state) {
  search::DayIndex& index = warmIndex();
  for (auto _ : state) benchmark::DoNotOptimize(index.Refresh());
}
BENCHMARK(BM_RefreshNothingChanged)->Unit(benchmark::kMillisecond);

// Queries as typed: a first letter found everywhere, then longer and rarer, a word only the oldest
// day holds and one no day holds (both search every day), accented and Cyrillic words in capitals.
const std::vector<std::string>& queries() {
  static const std::vector<std::string> list = {"p",   "pl",         "plumber",   std::string(OldestOnlyWord),
                                                std::string(AbsentWord), "CAFÉ", "МОЛОКО", "the plumber and"};
  return list;
}

void BM_Keystroke(benchmark::State& state) {
  const search::DayIndex& index = warmIndex();
  const std::string& query = queries()[static_cast<size_t>(state.range(0))];
  state.SetLabel(query);
  size_t hits = 0;
  for (auto _ : state) hits = index.Find(query).Hits.size();
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_Keystroke)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

#ifdef SORVEL_BENCH_FTS5
struct Fts5 {
  sqlite3* db = nullptr;
  ~Fts5() { sqlite3_close(db); }
};

void fillFts5(Fts5& fts) {
  sqlite3_open(":memory:", &fts.db);
  sqlite3_exec(fts.db, "CREATE VIRTUAL TABLE cards USING fts5(day UNINDEXED, text, tokenize='trigram')", nullptr,
               nullptr, nullptr);
  sqlite3_exec(fts.db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(fts.db, "INSERT INTO cards(day, text) VALUES(?, ?)", -1, &insert, nullptr);
  auto dates = storage::ListSavedDates();
  for (const dates::DateTime& date : *dates) {
    auto day = storage::ReadDayFile(date);
    const std::string text = date.DayText();
    for (const storage::SorvData& card : (**day).Cards) {
      sqlite3_bind_text(insert, 1, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, card.Content.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
  }
  sqlite3_finalize(insert);
  sqlite3_exec(fts.db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_Fts5FillFromFiles(benchmark::State& state) {
  writeDaysOnce();
  for (auto _ : state) {
    const int64_t before = sqlite3_memory_used();
    Fts5 fts;
    fillFts5(fts);
    state.counters["MB"] = static_cast<double>(sqlite3_memory_used() - before) / 1e6;
  }
}
BENCHMARK(BM_Fts5FillFromFiles)->Unit(benchmark::kMillisecond)->Iterations(2);

// The trigram index serves queries of three characters or more; shorter ones fall back to a scan
// of every card with LIKE (which folds only ASCII letters).
void BM_Fts5Keystroke(benchmark::State& state) {
  writeDaysOnce();
  static Fts5 fts;
  if (!fts.db) fillFts5(fts);
  const std::string& query = queries()[static_cast<size_t>(state.range(0))];
  state.SetLabel(query);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(fts.db, "SELECT day, text FROM cards WHERE text LIKE ?1 ORDER BY day DESC LIMIT 200", -1, &select,
                     nullptr);
  const std::string pattern = "%" + query + "%";
  size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    sqlite3_bind_text(select, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(select) == SQLITE_ROW) ++rows;
    sqlite3_reset(select);
  }
  sqlite3_finalize(select);
  state.counters["cards"] = static_cast<double>(rows);
}
BENCHMARK(BM_Fts5Keystroke)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace sorvel::bench

BENCHMARK_MAIN();
