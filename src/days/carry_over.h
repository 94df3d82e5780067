// CarryOver: brings the unfinished checklist items of the latest earlier day that has any into a
// new card on a later day, and marks each carried item in its own day ("[>] ") so that it is never
// carried twice. It keeps the link between the two days for the session, so that one undo takes
// back both: see Carry.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "dates/date_time.h"
#include "days/day_store.h"
#include "model/records.h"
#include "storage/day_summary.h"
#include "storage/workspace.h"

namespace sorvel::days {

// Where the new card goes, given how many items it holds; the caller knows what the user sees.
using CardPlacer = std::function<model::Rect(size_t items)>;

// What one carry did.
struct Carried {
  dates::DateTime From;  // the earlier day the items came from
  size_t Items = 0;
  model::ItemKey Card = 0;  // the new card on the day carried to
};

class CarryOver {
 public:
  explicit CarryOver(DayStore& store);
  CarryOver(const CarryOver&) = delete;
  CarryOver& operator=(const CarryOver&) = delete;
  ~CarryOver();

  // Carries onto `to`, which the store must hold: the unticked items of the latest day before it
  // that has any (a day held with unsaved changes as it is in memory, others as their files say)
  // go, in their order, into one new card at `place`, and are marked carried in that day. Each day
  // gets one step of its own history; both are saved with the store's next save. Days whose file
  // cannot be read are passed over. Files found without unticked items are remembered with their
  // stamps, so a later carry looks again only at those changed since. Nothing to carry: nullopt.
  //
  // One undo takes back both: undoing the step on `to` (its card leaves by an undo, not an erase)
  // puts the marked lines of the earlier day back as they were, and redoing it marks them again,
  // each time as one change of that day's own history. Only lines still reading as the carry left
  // them are touched, so whatever happened there since is kept.
  std::expected<std::optional<Carried>, storage::Error> Carry(const dates::DateTime& to, const CardPlacer& place,
                                                              const dates::DateTime& now);

 private:
  struct Link;

  // The latest day before `to` with unticked items, now held by the store; nullopt when none has any.
  std::expected<std::optional<dates::DateTime>, storage::Error> findSource(const dates::DateTime& to);
  void watch(Link& link);
  void heard(Link& link, const model::Change& change);

  DayStore& store_;
  std::vector<std::unique_ptr<Link>> links_;
  // Day files found without unticked items, by day, with the stamp they had then.
  std::unordered_map<std::string, storage::DayFileStamp> passedOver_;
};

}  // namespace sorvel::days
