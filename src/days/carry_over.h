// CarryOver: brings the unfinished checklist items of every earlier day that has any into one new
// card on a later day, each day's items under a line naming that day, and marks each carried item
// in its own day ("[>] ") so that it is never carried twice. It keeps the links between the days
// for the session, so that one undo takes back the whole carry: see Carry.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dates/date_time.h"
#include "days/day_store.h"
#include "model/records.h"
#include "storage/day_summary.h"
#include "storage/workspace.h"

namespace sorvel::days {

// Where the new card goes on `day`, given the text it holds; the caller knows what the user sees.
using CardPlacer = std::function<model::Rect(const model::Day& day, std::string_view text)>;

// What one carry did.
struct Carried {
  std::vector<dates::DateTime> From;  // the earlier days the items came from, oldest first
  size_t Items = 0;
  model::ItemKey Card = 0;  // the new card on the day carried to
};

// The line that heads the items of `from` in a card on `to`: "From Mon 28 Dec", with the year when
// it is not that of `to`.
std::string FromLine(const dates::DateTime& from, const dates::DateTime& to);

class CarryOver {
 public:
  explicit CarryOver(DayStore& store);
  CarryOver(const CarryOver&) = delete;
  CarryOver& operator=(const CarryOver&) = delete;
  ~CarryOver();

  // Carries onto `to`, which the store must hold: the unticked items of every day before it that
  // has any (a day held with unsaved changes as it is in memory, others as their files say) go,
  // oldest day first and each day's cards top to bottom, into one new card at `place`, and are
  // marked carried in their days. Each day gets one step of its own history; all are saved with
  // the store's next save. Days whose file cannot be read are passed over. Files found without
  // unticked items are remembered with their stamps, so a later carry looks again only at those
  // changed since. The cost follows the items carried and the cards they sit on, once.
  // Nothing to carry: nullopt.
  //
  // One undo takes back all: undoing the step on `to` (its card leaves by an undo, not an erase)
  // puts the marked lines of every earlier day back as they were, and redoing it marks them again,
  // each time as one change of each day's own history. Only lines still reading as the carry left
  // them are touched, so whatever happened there since is kept.
  std::expected<std::optional<Carried>, storage::Error> Carry(const dates::DateTime& to, const CardPlacer& place,
                                                              const dates::DateTime& now);

  // Cards of earlier days whose items a carry onto `to` leaves where they are (a routine's card
  // whose next one holds them already).
  using KeepsBack = std::function<bool(const dates::DateTime& day, const model::Card& card, const dates::DateTime& to)>;
  void SetKeepsBack(KeepsBack keepsBack) { keepsBack_ = std::move(keepsBack); }

 private:
  struct Source;
  struct Link;

  // The days before `to` that may hold unticked items, oldest first; files known to hold none are
  // left out.
  std::expected<std::vector<dates::DateTime>, storage::Error> candidates(const dates::DateTime& to);
  void watch(Link& link);
  void heard(Link& link, const model::Change& change);

  DayStore& store_;
  KeepsBack keepsBack_;
  std::vector<std::unique_ptr<Link>> links_;
  // Day files found without unticked items, by day, with the stamp they had then.
  std::unordered_map<std::string, storage::DayFileStamp> passedOver_;
};

}  // namespace sorvel::days
