// Ten years of day files for the search benchmarks: 3,650 days of 20 cards each (checklists,
// bullets and notes drawn from a vocabulary with accented and Cyrillic words) and a few strokes,
// written straight into a storage folder without the flush a save makes.
#pragma once

#include <array>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "dates/date_time.h"
#include "storage/workspace.h"
#include "storage/workspace_json.h"

namespace sorvel::bench {

inline constexpr int TenYears = 3650;
inline constexpr int CardsPerDay = 20;
inline constexpr int SegmentsPerDay = 200;
// A word the generator never writes, so a search for it reads every day to the end.
inline constexpr std::string_view AbsentWord = "zqxwv";
// Written once, into the oldest day: found only after every other day was searched.
inline constexpr std::string_view OldestOnlyWord = "quokka";

inline std::string RandomCardText(std::mt19937& rng) {
  static constexpr std::array<std::string_view, 48> words = {
      "call",    "plumber", "milk",   "bread",  "meeting", "Anna",    "report", "dentist", "garden",  "car",
      "invoice", "taxes",   "walk",   "dog",    "school",  "pick up", "books",  "email",   "Berlin",  "train",
      "tickets", "Friday",  "lunch",  "with",   "the",     "and",     "for",    "before",  "after",   "project",
      "draft",   "review",  "café",   "Zürich", "résumé",  "naïve",   "молоко", "хлеб",    "ДОКЛАД",  "gym",
      "laundry", "rent",    "pay",    "bank",   "birthday", "gift",   "Mum",    "notes"};
  static constexpr std::array<std::string_view, 4> markers = {"[] ", "[x] ", "- ", ""};
  std::uniform_int_distribution<size_t> word(0, words.size() - 1), marker(0, markers.size() - 1);
  std::uniform_int_distribution<int> rows(2, 7), length(2, 6);
  std::string text;
  for (int row = 0, count = rows(rng); row < count; ++row) {
    if (row > 0) text += '\n';
    text += markers[marker(rng)];
    for (int w = 0, n = length(rng); w < n; ++w) {
      if (w > 0) text += ' ';
      text += words[word(rng)];
    }
  }
  return text;
}

// The day file of day `index` (0 the oldest).
inline storage::WorkspaceState TenYearsDay(int index) {
  std::mt19937 rng(static_cast<unsigned>(index) + 1);
  storage::WorkspaceState state;
  state.Scale = 1;
  for (int i = 0; i < CardsPerDay; ++i) {
    storage::SorvData card;
    card.ID = "card_" + std::to_string(i + 1);
    card.Content = RandomCardText(rng);
    card.PosX = static_cast<float>(30 + (i % 5) * 180);
    card.PosY = static_cast<float>(60 + (i / 5) * 150);
    card.Width = 150;
    card.Height = 120;
    state.Cards.push_back(std::move(card));
  }
  if (index == 0) state.Cards.back().Content += "\n" + std::string(OldestOnlyWord);
  std::uniform_real_distribution<float> step(-4, 4);
  float x = 500, y = 500;
  for (int i = 0; i < SegmentsPerDay; ++i) {
    const float nx = x + step(rng), ny = y + step(rng);
    state.Strokes.push_back({x, y, nx, ny, 0, 2.5f, 1 + i / 50});
    x = nx, y = ny;
  }
  return state;
}

// Writes the days before `last`, `last` the newest, into `folder`; returns the bytes written.
inline size_t WriteTenYears(const std::string& folder, const dates::DateTime& last, int days = TenYears) {
  size_t bytes = 0;
  std::string document;
  for (int index = 0; index < days; ++index) {
    const dates::DateTime date = last.AddDays(index - days + 1);
    storage::WorkspaceState state = TenYearsDay(index);
    state.Date = date.DayText();
    document.clear();
    storage::EncodeWorkspace(state, document);
    std::ofstream(folder + "/" + state.Date + ".sorvel", std::ios::binary) << document;
    bytes += document.size();
  }
  return bytes;
}

}  // namespace sorvel::bench
