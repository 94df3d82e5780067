// Routines: cards that come back on the days a rule names, kept beside the day files as one file of
// the storage folder, "routines.json", so sync tools carry it with the days. The file is replaced
// whole and atomically, as day files are.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/workspace.h"
#include "system/files.h"

namespace sorvel::storage {

inline constexpr std::string_view RoutinesFileName = "routines.json";

// Which days a routine comes back on, from its first day to its last (for ever without one).
struct RoutineRule {
  enum class Repeat { EveryDay, Weekdays, OnWeekdays, EveryNDays, DayOfMonth };
  Repeat Kind = Repeat::EveryDay;
  // OnWeekdays: bit 1 << dates::Weekday of each day it comes back on.
  unsigned Weekdays = 0;
  // EveryNDays: the number of days from one time to the next, counted from the first day.
  int Interval = 1;
  // DayOfMonth: 1 to 31; a month without that day has it on its last day.
  int MonthDay = 1;
  std::string First;                // "YYYY-MM-DD"
  std::optional<std::string> Last{};  // "YYYY-MM-DD", included

  friend bool operator==(const RoutineRule&, const RoutineRule&) = default;
};

struct Routine {
  std::string ID;
  // The card each time: its text, size, colour and place on the sheet.
  std::string Text;
  float PosX = 0, PosY = 0, Width = 0, Height = 0;
  int64_t ColorIdx = 0;
  RoutineRule Rule;
  // The day it was made: never on a day before.
  std::string MadeOn;
  // When its text or rule last changed (RFC 3339): the newer of two versions wins a merge.
  std::string EditedAt;
  // The days it came to, each with the identifier of the card it made there; a day here never gets
  // another, whatever became of that card.
  std::map<std::string, std::string> Instances{};

  friend bool operator==(const Routine&, const Routine&) = default;
};

struct RoutinesState {
  std::vector<Routine> Routines;
  friend bool operator==(const RoutinesState&, const RoutinesState&) = default;
};

std::string EncodeRoutines(const RoutinesState& state);
// Errors begin with "failed to read routines: ".
std::expected<RoutinesState, Error> DecodeRoutines(std::string_view json);

// Both versions' routines: one only one version has is kept; of two versions of one routine the
// one edited last gives the text and rule, and the days either came to are all kept.
RoutinesState MergeRoutines(const RoutinesState& mine, const RoutinesState& theirs);

// The file as read, with its stamp (none, and no routines, without a file).
struct RoutinesFile {
  RoutinesState State;
  std::optional<system::FileStamp> Stamp;
};
std::expected<RoutinesFile, Error> ReadRoutinesFile();
// Replaces the file whole; its new stamp.
std::expected<system::FileStamp, Error> WriteRoutinesFile(const RoutinesState& state);
// The stamp the file has now; none without one.
std::optional<system::FileStamp> StampRoutinesFile();

}  // namespace sorvel::storage
