/*
 * Finds or makes the storage folder and saves, loads, digests, lists and moves aside the day files
 * in it. A save encodes the state through a FileSink into a ReplacingFile, which digests the bytes
 * on their way, and offers the old file to KeepVersion before it is replaced. A load goes through
 * existingDayFile, readFile and decodeFile, so a missing day, an unreadable file and a bad
 * document stay distinct results. Paths that only read or move use FindStoragePath; those that
 * write a document use GetStoragePath, which makes the folder.
 */
#include "storage/storage.h"

#include <algorithm>
#include <future>
#include <optional>

#include "storage/byte_digest.h"
#include "storage/versions.h"
#include "storage/workspace_json.h"
#include "system/files.h"
#include "system/replacing_file.h"
#include "system/user_folders.h"
#include "system/wall_clock.h"

namespace sorvel::storage {
namespace {

constexpr std::string_view kFolderName = "Sorvel";
// Also what ListSavedDates strips from names and what RemoveLeftoverSaves passes on to pick its
// files; versions.cpp has a constant of its own that must stay equal.
constexpr std::string_view kExtension = ".sorvel";
constexpr std::string_view kWriteFailed = "failed to write workspace file: ";
constexpr std::string_view kReadFailed = "failed to read workspace file: ";
constexpr std::string_view kUnmarshalFailed = "failed to unmarshal workspace state: ";
constexpr std::string_view kSetAsideFailed = "failed to set aside workspace file: ";
constexpr std::string_view kKeepBesideFailed = "failed to keep workspace file beside: ";

std::unexpected<Error> failure(std::string_view step, const std::string& cause) {
  return std::unexpected(Error{std::string(step) + cause});
}

// mkdir -p; folders it creates get exactly 0755, whatever the umask.
std::optional<std::string> makeDirectories(const std::string& path) {
  const auto isFolder = [](const std::string& p) {
    auto info = system::Stat(p);
    return info && info->Kind == system::FileKind::Folder;
  };
  if (isFolder(path)) return std::nullopt;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    const std::string prefix = path.substr(0, pos);
    if (prefix.empty()) continue;
    const std::error_code made = system::MakeFolder(prefix, 0755);
    if (!made) {
      // mkdir takes the umask off the mode, so with a umask of 077 the folder would come out as
      // 0700; the chmod sets what was asked for.
      if (const std::error_code cause = system::SetMode(prefix, 0755)) return system::Describe("chmod", prefix, cause);
    } else if (made != std::errc::file_exists) {
      return system::Describe("mkdir", prefix, made);
    } else if (!isFolder(prefix)) {
      // mkdir says file_exists for a plain file too, so a prefix that is no folder is reported
      // here instead of at the next level down.
      return system::Describe("mkdir", prefix, std::make_error_code(std::errc::not_a_directory));
    }
  }
  return std::nullopt;
}

// Reads find the folder, saves make it.
std::expected<std::string, Error> workspaceFilePath(const dates::DateTime& date,
                                                    std::expected<std::string, Error> folder) {
  // The folder arrives as a result, so callers can pass FindStoragePath() or GetStoragePath()
  // directly and get that call's error back unchanged.
  if (!folder) return std::unexpected(folder.error());
  return *folder + "/" + date.DayText() + std::string(kExtension);
}

// The shift by 20 turns bytes into whole MiB. This error carries the unmarshal prefix, unlike the
// other failures of readFile.
std::unexpected<Error> tooLarge(const std::string& path) {
  return failure(kUnmarshalFailed, system::ShownPath(path) + " is larger than a day file can be (" +
                                       std::to_string(kMaxDocumentBytes >> 20) + " MiB)");
}

std::string_view kindOfFile(system::FileKind kind) {
  switch (kind) {
    case system::FileKind::Folder: return "a folder";
    case system::FileKind::NamedPipe: return "a named pipe";
    case system::FileKind::Socket: return "a socket";
    case system::FileKind::Device: return "a device";
    default: return "an unknown kind of file";
  }
}

std::unexpected<Error> notRegular(const std::string& path, system::FileKind kind) {
  return failure(kReadFailed, "read " + system::ShownPath(path) + ": " + std::string(kindOfFile(kind)) + ", not a regular file");
}

// The shared way to a file's bytes, for decoding and for digests. The spare kJsonPadding bytes are
// for DecodeWorkspacePadded, which is handed this buffer without another copy.
std::expected<system::FileBytes, Error> readFile(const std::string& path) {
  auto bytes = system::ReadRegularFile(path, kMaxDocumentBytes, kJsonPadding);
  if (bytes) return std::move(*bytes);
  using What = system::ReadError::What;
  switch (const system::ReadError& error = bytes.error(); error.Is) {
    case What::NotRegular: return notRegular(path, error.Kind);
    case What::TooLarge: return tooLarge(path);
    case What::OutOfMemory: return failure(kReadFailed, "out of memory reading " + system::ShownPath(path));
    // Leaves the switch for the return below, which names the system call that failed and its
    // cause.
    case What::Step: break;
  }
  return failure(kReadFailed, system::Describe(bytes.error().Failed.Step, path, bytes.error().Failed.Cause));
}

// The encoder's pieces straight into the file, digested on their way.
class FileSink final : public DocumentSink {
 public:
  // Borrows the file, which must outlive the sink.
  explicit FileSink(system::ReplacingFile& file) : file_(file) {}
  bool Write(std::string_view piece) override {
    // The digest is later compared with digestOf, which takes the file in one piece, so ByteDigest
    // must give the same value however the encoder cuts its pieces.
    digest_.Add(piece);
    return file_.Write(piece);
  }
  uint64_t Digest() const { return digest_.Value(); }

 private:
  system::ReplacingFile& file_;
  ByteDigest digest_;
};

// The day's file when it has one; anything but a regular file is an error, refused unopened:
// opening a device can have effects of its own.
std::expected<std::optional<std::string>, Error> existingDayFile(const dates::DateTime& date) {
  auto path = workspaceFilePath(date, FindStoragePath());
  if (!path) return std::unexpected(path.error());
  auto info = system::Stat(*path);
  if (!info) {
    // Other stat errors, a folder that may not be searched for example, fall through to the return
    // of the path; the read that follows then fails and reports the cause.
    if (info.error() == std::errc::no_such_file_or_directory) return std::nullopt;
  } else if (info->Kind != system::FileKind::Regular) {
    return notRegular(*path, info->Kind);
  }
  return *path;
}

std::expected<WorkspaceState, Error> decodeFile(const system::FileBytes& file) {
  WorkspaceState state;
  // A document that fails halfway may have filled part of `state`, so only the error is returned.
  if (auto error = DecodeWorkspacePadded({file.Data.get(), file.Size}, state)) return std::unexpected(*error);
  return state;
}

uint64_t digestOf(const system::FileBytes& file) { return ByteDigest::Of({file.Data.get(), file.Size}); }

WorkspaceState defaultState(const dates::DateTime& date) {
  WorkspaceState state;
  state.Scale = 1;
  state.Date = date.DayText();
  return state;
}

}  // namespace

std::expected<std::string, Error> FindStoragePath() {
  auto config = system::FindUserFolder(system::UserFolder::Configuration);
  if (!config) return failure("failed to get config directory: ", config.error());
  // Slashes at the end are dropped before the name is added: "/home/u/.config//" gives
  // "/home/u/.config/Sorvel". The size check keeps a bare "/" from being emptied.
  std::string path = *config;
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  path += "/";
  path += kFolderName;
  return path;
}

std::expected<std::string, Error> GetStoragePath() {
  auto path = FindStoragePath();
  if (!path) return path;
  if (auto cause = makeDirectories(*path)) return failure("failed to create storage directory: ", *cause);
  return path;
}

std::expected<std::string, Error> FindStorageFolder(std::string_view name) {
  auto storage = FindStoragePath();
  if (!storage) return storage;
  return *storage + "/" + std::string(name);
}

std::expected<std::string, Error> GetStorageFolder(std::string_view name) {
  auto path = FindStorageFolder(name);
  if (!path) return path;
  // makeDirectories works from the top down, so the storage folder is made on the way when it is
  // missing.
  if (auto cause = makeDirectories(*path)) return failure("failed to create storage directory: ", *cause);
  return path;
}

std::expected<void, Error> SaveWorkspace(const dates::DateTime& date, WorkspaceState state) {
  return SaveWorkspace(date, std::move(state), dates::DateTime::At(system::Now()));
}

std::expected<void, Error> SaveWorkspace(const dates::DateTime& date, WorkspaceState state, const dates::DateTime& now) {
  auto saved = SaveWorkspaceWithDigest(date, std::move(state), now);
  if (!saved) return std::unexpected(saved.error());
  return {};
}

// Nothing touches the day's file until the whole document is encoded into the temporary one. The
// digest is returned only after the replacement succeeded, so a caller never holds the digest of
// bytes that did not reach the day's file.
std::expected<uint64_t, Error> SaveWorkspaceWithDigest(const dates::DateTime& date, WorkspaceState state,
                                                       const dates::DateTime& now) {
  // Whatever day the state carried, the document names the day of the file it goes into.
  state.Date = date.DayText();
  // Kept in a variable because keepVersion needs the folder again below. A failure here comes back
  // through `path`, so `*folder` is valid after that check.
  auto folder = GetStoragePath();
  auto path = workspaceFilePath(date, folder);
  if (!path) return std::unexpected(path.error());
  system::ReplacingFile file(*path);
  FileSink sink(file);
  // The document streams into the file; a state that cannot be written is refused before the
  // first byte.
  if (auto error = EncodeWorkspace(state, sink)) return std::unexpected(*error);
  // The old file is still whole when its version is kept, and a link of it costs nothing.
  const auto keepVersion = [&](const std::string& target) { KeepVersion(*folder, target, date, now, KeepWhen::Due); };
  // Replace hands keepVersion the file about to be replaced. The lambda drops KeepVersion's
  // result, so a version that was not due or could not be kept does not stop the save.
  if (auto cause = file.Replace(keepVersion)) return failure(kWriteFailed, *cause);
  return sink.Digest();
}

std::expected<std::string, Error> SaveWorkspaceBeside(const dates::DateTime& date, WorkspaceState state,
                                                      const dates::DateTime& now) {
  state.Date = date.DayText();
  auto path = workspaceFilePath(date, GetStoragePath());
  if (!path) return std::unexpected(path.error());
  // The suffix follows the extension, as in "2025-03-07.sorvel.kept-20250307T140322". The name no
  // longer ends in ".sorvel", so ListSavedDates does not take it for a day.
  system::ReplacingFile file(*path + ".kept-" + TimeStamp(now));
  FileSink sink(file);
  if (auto error = EncodeWorkspace(state, sink)) return std::unexpected(*error);
  auto placed = file.PlaceUnderFreeName();
  if (!placed) return failure(kKeepBesideFailed, placed.error());
  return *placed;
}

std::expected<WorkspaceState, Error> ReadWorkspaceFile(const std::string& path) {
  auto file = readFile(path);
  if (!file) return std::unexpected(file.error());
  return decodeFile(*file);
}

std::expected<std::optional<WorkspaceState>, Error> ReadDayFile(const dates::DateTime& date) {
  auto path = existingDayFile(date);
  if (!path) return std::unexpected(path.error());
  // Two layers: the outer one is an error, the inner one a day without a file. A file that
  // vanishes after this check gives a read error, not nullopt.
  if (!*path) return std::nullopt;
  return ReadWorkspaceFile(**path);
}

std::expected<std::optional<uint64_t>, Error> DigestDayFile(const dates::DateTime& date) {
  auto path = existingDayFile(date);
  if (!path) return std::unexpected(path.error());
  if (!*path) return std::nullopt;
  return DigestFile(**path);
}

// Reads the whole file but does not decode it, so a file with a broken document still has a
// digest. The size limit of readFile applies.
std::expected<uint64_t, Error> DigestFile(const std::string& path) {
  auto file = readFile(path);
  if (!file) return std::unexpected(file.error());
  return digestOf(*file);
}

std::expected<WorkspaceState, Error> LoadWorkspace(const dates::DateTime& date) {
  auto state = ReadDayFile(date);
  if (!state) return std::unexpected(state.error());
  return *state ? std::move(**state) : defaultState(date);
}

// State and digest come from one buffer. Calling LoadWorkspace and DigestDayFile in turn could see
// two different files if another program wrote in between.
std::expected<LoadedWorkspace, Error> LoadWorkspaceWithDigest(const dates::DateTime& date) {
  auto path = existingDayFile(date);
  if (!path) return std::unexpected(path.error());
  if (!*path) return LoadedWorkspace{defaultState(date), std::nullopt};
  auto file = readFile(**path);
  if (!file) return std::unexpected(file.error());
  // A big day's bytes take a while to hash; that runs beside the decoding, which only reads them too.
  auto digest = std::async(std::launch::async, [&bytes = *file] { return digestOf(bytes); });
  auto state = decodeFile(*file);
  // Waits for the hashing before the result of the decoding is looked at. The task refers to the
  // bytes in `file`, which must not go away under it when decoding failed.
  const uint64_t digested = digest.get();
  if (!state) return std::unexpected(state.error());
  return LoadedWorkspace{std::move(*state), digested};
}

std::expected<std::string, Error> SetAsideDayFile(const dates::DateTime& date, const dates::DateTime& now,
                                                  AsideReason reason) {
  auto path = workspaceFilePath(date, FindStoragePath());
  if (!path) return std::unexpected(path.error());
  // Looks at the name itself and not at what a link leads to, since a rename moves the link.
  if (auto info = system::Stat(*path, system::Links::Keep); !info) {
    // Nothing to move counts as success; callers tell it by the empty path.
    if (info.error() == std::errc::no_such_file_or_directory) return std::string();
    return failure(kSetAsideFailed, system::Describe("stat", *path, info.error()));
  }
  // A rename moves a folder or another user's file as well; a link could do neither.
  const char* kind = reason == AsideReason::Conflict ? ".conflict-" : ".unreadable-";
  // Each candidate name is tried with a rename that refuses an existing target, so a name taken in
  // the meantime is passed over and not overwritten.
  auto aside = system::PlaceUnderFreeName(*path + kind + TimeStamp(now), "", "rename " + *path + " to",
                                          [&](const std::string& name) { return system::RenameWithoutReplacing(*path, name); });
  if (!aside) return failure(kSetAsideFailed, aside.error());
  // Puts the rename itself on disk. The file has already moved, so the outcome does not change
  // what is returned.
  system::SyncFolderOf(*aside);
  return *aside;
}

std::expected<int, Error> RemoveLeftoverSaves() {
  auto folder = FindStoragePath();
  if (!folder) return std::unexpected(folder.error());
  auto removed = system::RemoveLeftoverTemporaries(*folder, kExtension);
  if (!removed) return failure("failed to remove leftover saves: ", removed.error());
  return *removed;
}

std::expected<std::vector<dates::DateTime>, Error> ListSavedDates() {
  auto folder = FindStoragePath();
  if (!folder) return std::unexpected(folder.error());
  auto entries = system::ListFolder(*folder);
  // Before the first save there is no folder, which means no days; other failures to list it are
  // errors.
  if (!entries && entries.error().Cause == std::errc::no_such_file_or_directory) return std::vector<dates::DateTime>();
  if (!entries) {
    return failure("failed to read storage directory: ", system::Describe(entries.error().Step, *folder, entries.error().Cause));
  }

  std::vector<dates::DateTime> dates;
  for (const system::FolderEntry& entry : *entries) {
    const std::string_view name = entry.Name;
    // Drops folders and files with a suffix after the extension, such as those set aside. From
    // "2025-03-07.sorvel" the next line passes "2025-03-07" to ParseDay, and names it refuses are
    // skipped.
    if (!name.ends_with(kExtension) || entry.IsFolder) continue;
    if (auto day = dates::DateTime::ParseDay(name.substr(0, name.size() - kExtension.size()))) {
      dates.push_back(*day);
    }
  }
  std::sort(dates.begin(), dates.end(),
            [](const dates::DateTime& a, const dates::DateTime& b) { return a.After(b); });
  return dates;
}

}  // namespace sorvel::storage
