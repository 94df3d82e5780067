/*
 * Turns the list of routines into JSON text and back, merges two copies of it, and reads or
 * replaces the file that holds it in the storage folder. Reading goes from a stat through
 * DecodeRoutines, which hands each array element to decodeRoutine; writing goes from
 * EncodeRoutines into a ReplacingFile. Encoder and decoder have to agree on the keys, because the
 * decoder refuses a file in which one is missing. The functions share no state; the file stamp
 * they return lets a caller notice a later change.
 */
#include "storage/routines.h"

#include <simdjson.h>

#include <algorithm>
#include <utility>

#include "storage/json_text.h"
#include "storage/storage.h"
#include "storage/workspace_json.h"
#include "system/replacing_file.h"

namespace sorvel::storage {
namespace {

constexpr std::string_view ReadFailed = "failed to read routines: ";
constexpr std::string_view WriteFailed = "failed to write routines: ";

// The names stored in the file, used in both directions. Each Repeat needs a row here: repeatName
// dereferences the match without comparing it to the end. Renaming a text makes files already
// written with it undecodable.
constexpr std::pair<RoutineRule::Repeat, std::string_view> RepeatNames[] = {
    {RoutineRule::Repeat::EveryDay, "every_day"},
    {RoutineRule::Repeat::Weekdays, "weekdays"},
    {RoutineRule::Repeat::OnWeekdays, "on_weekdays"},
    {RoutineRule::Repeat::EveryNDays, "every_n_days"},
    {RoutineRule::Repeat::DayOfMonth, "day_of_month"},
};

std::string_view repeatName(RoutineRule::Repeat repeat) {
  return std::ranges::find(RepeatNames, repeat, &std::pair<RoutineRule::Repeat, std::string_view>::first)->second;
}

std::optional<RoutineRule::Repeat> repeatNamed(std::string_view name) {
  for (const auto& [repeat, text] : RepeatNames) {
    if (text == name) return repeat;
  }
  return std::nullopt;
}

// `jsonValue` goes out as it is, so strings must come in already quoted. `last` leaves out the
// comma that JSON does not allow after the final member.
void field(std::string& out, std::string_view name, std::string_view jsonValue, bool last = false) {
  out.append("\n      ").append(QuoteJsonString(name)).append(": ").append(jsonValue).append(last ? "" : ",");
}

std::string routinesPath(const std::string& folder) { return folder + "/" + std::string(RoutinesFileName); }

Error readError(std::string_view cause) { return {std::string(ReadFailed) + std::string(cause)}; }

// The routine in `object`; the cause of the first field that is missing or of the wrong kind.
std::expected<Routine, std::string> decodeRoutine(simdjson::dom::object object) {
  Routine routine;
  // Holds the key of the first plain field that failed while decoding goes on, and is looked at
  // only at the end. The rule and instances checks below return at once, so an object lacking both
  // "id" and "rule" is reported as "rule".
  std::string failed;
  auto text = [&](const char* key, std::string& to) {
    std::string_view value;
    if (object[key].get_string().get(value)) failed = failed.empty() ? std::string(key) : failed;
    else to = std::string(value);
  };
  auto number = [&](const char* key, float& to) {
    double value = 0;
    // In simdjson's DOM get_double also takes whole numbers, so a position written as 100 reads as
    // well as 100.5.
    if (object[key].get_double().get(value)) failed = failed.empty() ? std::string(key) : failed;
    else to = static_cast<float>(value);
  };
  auto integer = [&](simdjson::dom::object element, const char* key, int64_t& to) {
    if (element[key].get_int64().get(to)) failed = failed.empty() ? std::string(key) : failed;
  };
  text("id", routine.ID);
  text("text", routine.Text);
  number("pos_x", routine.PosX);
  number("pos_y", routine.PosY);
  number("width", routine.Width);
  number("height", routine.Height);
  integer(object, "color_index", routine.ColorIdx);
  text("made_on", routine.MadeOn);
  text("edited_at", routine.EditedAt);
  simdjson::dom::object rule;
  if (object["rule"].get_object().get(rule)) return std::unexpected("rule");
  std::string_view repeat;
  if (rule["repeat"].get_string().get(repeat) || !repeatNamed(repeat)) return std::unexpected("rule.repeat");
  routine.Rule.Kind = *repeatNamed(repeat);
  // These starting values lie inside the ranges checked below. A missing "interval" stays 1,
  // passes the range check and is then reported by its own name through `failed`.
  int64_t weekdays = 0, interval = 1, monthDay = 1;
  integer(rule, "weekdays", weekdays);
  integer(rule, "interval", interval);
  integer(rule, "month_day", monthDay);
  // 127 is the seven low bits set, one for each weekday. The check runs on the 64-bit values,
  // before the casts narrow them.
  if (weekdays < 0 || weekdays > 127 || interval < 1 || monthDay < 1 || monthDay > 31) return std::unexpected("rule");
  routine.Rule.Weekdays = static_cast<unsigned>(weekdays);
  routine.Rule.Interval = static_cast<int>(interval);
  routine.Rule.MonthDay = static_cast<int>(monthDay);
  std::string_view first, last;
  if (rule["first"].get_string().get(first)) return std::unexpected("rule.first");
  routine.Rule.First = std::string(first);
  // A null "last" means the rule has no last day. A missing key is not null to simdjson, so it
  // goes on to get_string and fails as "rule.last".
  if (auto until = rule["last"]; !until.is_null()) {
    if (until.get_string().get(last)) return std::unexpected("rule.last");
    routine.Rule.Last = std::string(last);
  }
  simdjson::dom::object instances;
  if (object["instances"].get_object().get(instances)) return std::unexpected("instances");
  for (auto [day, card] : instances) {
    std::string_view id;
    if (card.get_string().get(id)) return std::unexpected("instances");
    // The views point into the parser's buffers, so both texts are copied. Should a day appear
    // twice in the object, emplace keeps the first card.
    routine.Instances.emplace(std::string(day), std::string(id));
  }
  if (!failed.empty()) return std::unexpected(failed);
  return routine;
}

}  // namespace

std::string EncodeRoutines(const RoutinesState& state) {
  std::string out = "{\n  \"routines\": [";
  for (size_t i = 0; i < state.Routines.size(); ++i) {
    const Routine& r = state.Routines[i];
    out.append(i ? ",\n    {" : "\n    {");
    field(out, "id", QuoteJsonString(r.ID));
    field(out, "text", QuoteJsonString(r.Text));
    field(out, "pos_x", FormatFloat32(r.PosX));
    field(out, "pos_y", FormatFloat32(r.PosY));
    field(out, "width", FormatFloat32(r.Width));
    field(out, "height", FormatFloat32(r.Height));
    field(out, "color_index", std::to_string(r.ColorIdx));
    // The rule goes on one line. Weekdays, interval and month day are written whatever the kind
    // is, since decodeRoutine asks for all three each time.
    std::string rule = "{\"repeat\": " + QuoteJsonString(repeatName(r.Rule.Kind)) +
                       ", \"weekdays\": " + std::to_string(r.Rule.Weekdays) +
                       ", \"interval\": " + std::to_string(r.Rule.Interval) +
                       ", \"month_day\": " + std::to_string(r.Rule.MonthDay) + ", \"first\": " +
                       QuoteJsonString(r.Rule.First) + ", \"last\": " + (r.Rule.Last ? QuoteJsonString(*r.Rule.Last) : "null") + "}";
    field(out, "rule", rule);
    field(out, "made_on", QuoteJsonString(r.MadeOn));
    field(out, "edited_at", QuoteJsonString(r.EditedAt));
    std::string instances = "{";
    for (const auto& [day, card] : r.Instances) {
      // The text starts as "{", so a size above 1 means an entry is already there and a comma is
      // due. The map gives the days in sorted order, which keeps the output the same for equal
      // states.
      instances.append(instances.size() > 1 ? ", " : "").append(QuoteJsonString(day)).append(": ").append(QuoteJsonString(card));
    }
    field(out, "instances", instances + "}", true);
    out.append("\n    }");
  }
  // Without routines the brackets close on the same line, as "routines": [].
  out.append(state.Routines.empty() ? "]\n}\n" : "\n  ]\n}\n");
  return out;
}

std::expected<RoutinesState, Error> DecodeRoutines(std::string_view json) {
  simdjson::dom::parser parser;
  simdjson::dom::element document;
  // padded_string copies the text and adds the spare bytes simdjson reads past the end, so callers
  // may pass a plain view. The parser owns what `document` refers to and has to live until the
  // last routine is decoded.
  if (auto error = parser.parse(simdjson::padded_string(json)).get(document)) {
    return std::unexpected(readError(simdjson::error_message(error)));
  }
  simdjson::dom::array routines;
  if (document["routines"].get_array().get(routines)) return std::unexpected(readError("no list of routines"));
  RoutinesState state;
  for (simdjson::dom::element element : routines) {
    simdjson::dom::object object;
    if (element.get_object().get(object)) return std::unexpected(readError("a routine that is no object"));
    auto routine = decodeRoutine(object);
    // One bad routine fails the whole decode, so a caller never gets a shortened list that a later
    // write would make permanent.
    if (!routine) return std::unexpected(readError("a routine without a valid " + routine.error()));
    state.Routines.push_back(std::move(*routine));
  }
  return state;
}

RoutinesState MergeRoutines(const RoutinesState& mine, const RoutinesState& theirs) {
  RoutinesState merged = mine;
  for (const Routine& their : theirs.Routines) {
    // Looked up anew for each routine, because push_back may move the vector's elements and leave
    // an older iterator dangling.
    auto own = std::ranges::find(merged.Routines, their.ID, &Routine::ID);
    if (own == merged.Routines.end()) {
      merged.Routines.push_back(their);
      continue;
    }
    // The union is built before `*own = their` can overwrite the days. insert leaves existing keys
    // alone: mine {03: a} with theirs {03: b, 04: c} gives {03: a, 04: c}, whichever side was
    // edited last. With equal edit times my text and rule stay.
    std::map<std::string, std::string> instances = own->Instances;
    instances.insert(their.Instances.begin(), their.Instances.end());
    // RFC 3339 times of one zone order as their texts do; both sides write UTC.
    if (their.EditedAt > own->EditedAt) *own = their;
    own->Instances = std::move(instances);
  }
  return merged;
}

std::expected<RoutinesFile, Error> ReadRoutinesFile() {
  auto folder = FindStoragePath();
  if (!folder) return std::unexpected(folder.error());
  const std::string path = routinesPath(*folder);
  // The stamp is taken before the bytes are read. If the file is replaced in between, the caller
  // holds the older stamp with the newer contents, and a later comparison shows a difference
  // instead of hiding one.
  auto info = system::Stat(path);
  if (!info) {
    if (info.error() == std::errc::no_such_file_or_directory) return RoutinesFile{};
    return std::unexpected(readError(system::Describe("stat", path, info.error())));
  }
  // No padding is asked for, since DecodeRoutines makes its own padded copy.
  auto bytes = system::ReadRegularFile(path, kMaxDocumentBytes, 0);
  if (!bytes) return std::unexpected(readError("cannot read " + path));
  auto state = DecodeRoutines({bytes->Data.get(), bytes->Size});
  if (!state) return std::unexpected(state.error());
  return RoutinesFile{std::move(*state), info->Stamp};
}

std::expected<system::FileStamp, Error> WriteRoutinesFile(const RoutinesState& state) {
  auto folder = GetStoragePath();
  if (!folder) return std::unexpected(folder.error());
  const std::string path = routinesPath(*folder);
  system::ReplacingFile file(path);
  file.Write(EncodeRoutines(state));
  if (auto failed = file.Replace()) return std::unexpected(Error{std::string(WriteFailed) + *failed});
  // The stamp can be taken only now, after the new file is in place under this path.
  auto info = system::Stat(path);
  if (!info) return std::unexpected(Error{std::string(WriteFailed) + system::Describe("stat", path, info.error())});
  return info->Stamp;
}

std::optional<system::FileStamp> StampRoutinesFile() {
  auto folder = FindStoragePath();
  if (!folder) return std::nullopt;
  auto info = system::Stat(routinesPath(*folder));
  // A stat that fails for another reason than a missing file also gives no stamp.
  return info ? std::optional(info->Stamp) : std::nullopt;
}

}  // namespace sorvel::storage
