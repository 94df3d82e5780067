// Day files: one JSON document per day, "YYYY-MM-DD.sorvel" in the folder "Sorvel" of the user's
// configuration directory. The operations keep no state; callers run saves of the same day one at
// a time.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dates/date_time.h"
#include "storage/workspace.h"

namespace sorvel::storage {

// The storage folder, "Sorvel" in the user's configuration folder (system/user_folders.h: on Linux
// $XDG_CONFIG_HOME or else $HOME/.config). Only writing makes the folder: everything that reads
// finds a missing one as empty.
std::expected<std::string, Error> FindStoragePath();
// The storage folder, created (with missing parents, mode 0755) if missing.
std::expected<std::string, Error> GetStoragePath();
// A folder of the storage folder's own, by name ("pictures"); Find makes nothing, Get makes it (and
// the storage folder) as GetStoragePath does.
std::expected<std::string, Error> FindStorageFolder(std::string_view name);
std::expected<std::string, Error> GetStorageFolder(std::string_view name);

// Writes the day's file, replacing it whole: the document goes to a temporary file of this save's
// own beside it, is flushed to disk and renamed over the old file, so a failed save leaves the old
// file as it was. A new file gets 0666 less the umask, a replaced one keeps its mode, and a symlink
// stays: the file at the end of the link is the one replaced. `state.Date` is set to the day of
// `date`. Before the old file is replaced it is kept as an earlier version when the day's newest
// one is more than 10 minutes older than `now` (storage/versions.h); a version that cannot be kept
// never fails the save.
std::expected<void, Error> SaveWorkspace(const dates::DateTime& date, WorkspaceState state, const dates::DateTime& now);
// The same at the current time.
std::expected<void, Error> SaveWorkspace(const dates::DateTime& date, WorkspaceState state);
// SaveWorkspace, giving the DigestDayFile of the bytes it wrote, taken as they were written.
std::expected<uint64_t, Error> SaveWorkspaceWithDigest(const dates::DateTime& date, WorkspaceState state,
                                                       const dates::DateTime& now);

// Writes the day, as SaveWorkspace does, to a file of its own beside the day's file, for when that
// cannot be replaced or set aside: "<day>.sorvel.kept-<YYYYMMDDTHHMMSS of `now`>", with "-2",
// "-3", ... added when that name is taken, never replacing anything. Returns its path. Errors begin
// with "failed to keep workspace file beside: " (or are those of SaveWorkspace).
std::expected<std::string, Error> SaveWorkspaceBeside(const dates::DateTime& date, WorkspaceState state,
                                                      const dates::DateTime& now);

// Reads the day's file; nullopt for a day without one. A file that is not a valid workspace, or
// anything but a regular file (a folder, a named pipe, a device), gives an error and no state.
std::expected<std::optional<WorkspaceState>, Error> ReadDayFile(const dates::DateTime& date);
// ReadDayFile, with the default state for a day without a file: Scale 1, offsets 0, no cards or
// strokes, Date the day of `date`.
std::expected<WorkspaceState, Error> LoadWorkspace(const dates::DateTime& date);
// LoadWorkspace together with the DigestDayFile of the very bytes it decoded, from one read.
struct LoadedWorkspace {
  WorkspaceState State;
  std::optional<uint64_t> Digest;
};
std::expected<LoadedWorkspace, Error> LoadWorkspaceWithDigest(const dates::DateTime& date);
// Reads any file of the day file format, e.g. a kept version.
std::expected<WorkspaceState, Error> ReadWorkspaceFile(const std::string& path);

// A digest of the bytes of the day's file, to tell cheaply whether a file rewritten elsewhere says
// anything new; nullopt for a day without a file. Errors are those of ReadDayFile.
std::expected<std::optional<uint64_t>, Error> DigestDayFile(const dates::DateTime& date);
// The same digest of any file of the day file format.
std::expected<uint64_t, Error> DigestFile(const std::string& path);

// Why a day's file is moved aside before a save: it could not be read when the day was opened, or
// another program wrote it since, in a way that cannot be read (so it cannot be merged).
enum class AsideReason { Unreadable, Conflict };

// Moves the day's file aside in the same folder, before a save replaces it:
// "<day>.sorvel.unreadable-<YYYYMMDDTHHMMSS of `now`>" (or ".conflict-"), with "-2", "-3", ... added when that
// name is taken, never replacing anything. A folder or another user's file in the day's place is
// moved as well. Returns the new path; a day without a file gives an empty path. Errors begin with
// "failed to set aside workspace file: " and leave the file where it was (a folder that may not be
// written, say): the day can then still be kept beside it with SaveWorkspaceBeside.
std::expected<std::string, Error> SetAsideDayFile(const dates::DateTime& date, const dates::DateTime& now,
                                                  AsideReason reason = AsideReason::Unreadable);

// Removes the temporary files of saves cut short by a crash, "<name>.tmp-<pid>-<hex>" in the storage
// folder, whose process no longer runs or is this one; a running copy's save in progress is left
// alone. Returns how many it removed. Errors begin with "failed to remove leftover saves: ".
std::expected<int, Error> RemoveLeftoverSaves();

// The days that have a file named exactly "YYYY-MM-DD.sorvel", as midnight UTC, newest first.
std::expected<std::vector<dates::DateTime>, Error> ListSavedDates();

}  // namespace sorvel::storage
