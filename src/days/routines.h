// RoutineBook: the routines of the storage folder while Sorvel runs. It makes each routine's card
// on the days its rule names, from its first day on and never before the day it was made, once per
// day: the day is remembered with the card made there, so a card the user removed is not made
// again. Editing a routine changes the days to come, never those gone by (FollowEdit). The file
// is read before anything replaces it, and a version another program wrote meanwhile is merged in.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "dates/date_time.h"
#include "days/day_store.h"
#include "model/day.h"
#include "storage/routines.h"

namespace sorvel::days {

// Whether the rule names the day (its "YYYY-MM-DD").
bool RuleNames(const storage::RoutineRule& rule, const dates::DateTime& day);

class RoutineBook {
 public:
  // Reads the file. A file that cannot be read is an error: the book then holds nothing and never
  // writes, so the file is not replaced unread.
  std::expected<void, storage::Error> Load();
  const storage::RoutinesState& State() const { return state_; }
  // Merges in the file's version when another program wrote it since it was read or written.
  std::expected<void, storage::Error> FollowFile();

  // Makes a routine of the card of `day` from that day on; the card is its instance there when the
  // rule names the day. Returns the routine's identifier.
  std::string Add(const model::Card& card, const dates::DateTime& day, storage::RoutineRule rule, const dates::DateTime& now);
  // A new text or rule for the days the routine has not come to yet; false for an unknown one.
  bool Edit(const std::string& id, std::string text, storage::RoutineRule rule, const dates::DateTime& now);

  // Puts the card of every routine that names `date` and has not come to it yet on the day, all
  // in one step of its history; how many.
  int MakeInstances(model::Day& day, const dates::DateTime& date, const dates::DateTime& now);
  // The routine whose card on `date` has the identifier, if any.
  const storage::Routine* InstanceOf(const dates::DateTime& date, const std::string& cardID) const;
  // Whether that routine came to a day after `date` (up to and including `until`) already: its
  // card there holds what this one holds.
  bool ComesAgainBy(const dates::DateTime& date, const std::string& cardID, const dates::DateTime& until) const;

  // Writes the file when the book changed since it was read or written, merged with any version
  // written since by another program. True when it wrote.
  std::expected<bool, storage::Error> Save();
  bool Dirty() const { return dirty_; }

 private:
  storage::RoutinesState state_;
  std::optional<system::FileStamp> stamp_;
  bool dirty_ = false;
  bool unreadable_ = false;
};

// Brings the cards a routine made already on days after `today` in step with an edit of it, where
// they still read as the routine did: they take its new text, or go when its new rule no longer
// names their day (which stays counted as come to, so none is made there again). Each changed day
// gets one step of its own history.
void FollowEdit(DayStore& store, const storage::Routine& before, const storage::Routine& after,
                const dates::DateTime& today);

}  // namespace sorvel::days
