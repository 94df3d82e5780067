/*
 * Keeps images as files named by the hash of their bytes, reads them back by name and sweeps out
 * those no longer named. KeepPictureFile returns the name for the caller to store, and
 * PictureFilePath and ReadPictureFile lead from that name back to the file.
 * RemoveUnreferencedPictures looks for each name in the text of the storage folder's other files,
 * so a name held only in memory does not save its picture: the file naming it must be written
 * before a sweep.
 */
#include "storage/picture_files.h"

#include <algorithm>
#include <optional>

#include "storage/sha256.h"
#include "storage/storage.h"
#include "storage/workspace_json.h"
#include "system/files.h"
#include "system/replacing_file.h"

namespace sorvel::storage {
namespace {

constexpr std::string_view kFolderName = "pictures";
constexpr std::string_view kKeepFailed = "failed to keep picture file: ";
constexpr std::string_view kReadFailed = "failed to read picture file: ";
constexpr std::string_view kRemoveFailed = "failed to remove unused pictures: ";

std::unexpected<Error> failure(std::string_view step, const std::string& cause) {
  return std::unexpected(Error{std::string(step) + cause});
}

// Joined to a folder with a slash, a name that passes can only mean an entry of that folder. An
// extension is held to the same rule, as it ends up in a file name.
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

std::string describe(const system::StepError& error, const std::string& path) {
  return system::Describe(error.Step, path, error.Cause);
}

// Drops from `unnamed` every name that a file under `folder` holds, the pictures folder aside.
std::optional<std::string> dropNamed(const std::string& folder, const std::string& pictures,
                                     std::vector<std::string>& unnamed) {
  auto entries = system::ListFolder(folder);
  if (!entries) return describe(entries.error(), folder);
  for (const system::FolderEntry& entry : *entries) {
    if (unnamed.empty()) return std::nullopt;
    const std::string path = folder + "/" + entry.Name;
    if (entry.IsFolder) {
      // The paths are compared as text, so pictures must be spelled as the storage path, a slash
      // and the folder's name.
      if (path == pictures) continue;
      if (auto cause = dropNamed(path, pictures, unnamed)) return cause;
      continue;
    }
    auto bytes = system::ReadRegularFile(path, kMaxDocumentBytes, 0);
    if (!bytes) {
      if (bytes.error().Is == system::ReadError::What::NotRegular) continue;
      if (bytes.error().Is == system::ReadError::What::Step) return describe(bytes.error().Failed, path);
      // A name in a file too large to read would go unseen, so the whole sweep stops rather than
      // risk its picture.
      return path + ": cannot be searched for the pictures it names";
    }
    const std::string_view text(bytes->Data.get(), bytes->Size);
    // A plain text search, whatever the file's format; a chance match merely keeps a picture.
    std::erase_if(unnamed, [&](const std::string& name) { return text.find(name) != std::string_view::npos; });
  }
  return std::nullopt;
}

}  // namespace

std::expected<std::string, Error> FindPicturesPath() { return FindStorageFolder(kFolderName); }

std::expected<std::string, Error> KeepPictureFile(std::span<const unsigned char> bytes, std::string_view extension) {
  if (!isPlainName(extension)) return failure(kKeepFailed, "\"" + std::string(extension) + "\" is no file extension");
  auto folder = GetStorageFolder(kFolderName);
  if (!folder) return failure(kKeepFailed, folder.error().Message);
  const std::string name = Sha256Hex(bytes) + "." + std::string(extension);
  const std::string path = *folder + "/" + name;
  // Equal bytes give an equal name, so nothing needs writing; the same bytes under another
  // extension are kept as a second file.
  if (auto info = system::Stat(path); info && info->Kind == system::FileKind::Regular) return name;
  system::ReplacingFile file(path);
  // A failed write shows as Replace's cause.
  file.Write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  if (auto cause = file.Replace()) return failure(kKeepFailed, *cause);
  return name;
}

std::expected<std::string, Error> PictureFilePath(std::string_view name) {
  if (!isPlainName(name)) return std::unexpected(Error{"\"" + std::string(name) + "\" is no picture file name"});
  auto folder = FindPicturesPath();
  if (!folder) return std::unexpected(folder.error());
  return *folder + "/" + std::string(name);
}

std::expected<std::vector<unsigned char>, Error> ReadPictureFile(std::string_view name) {
  auto path = PictureFilePath(name);
  if (!path) return std::unexpected(path.error());
  return ReadImageFile(*path);
}

std::expected<std::vector<unsigned char>, Error> ReadImageFile(const std::string& path) {
  auto bytes = system::ReadRegularFile(path, kMaxPictureFileBytes, 0);
  if (!bytes) {
    switch (bytes.error().Is) {
      case system::ReadError::What::Step: return failure(kReadFailed, describe(bytes.error().Failed, path));
      case system::ReadError::What::TooLarge: return failure(kReadFailed, path + " is larger than a picture may be");
      case system::ReadError::What::NotRegular: return failure(kReadFailed, path + " is not a regular file");
      case system::ReadError::What::OutOfMemory: return failure(kReadFailed, path + ": out of memory");
    }
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes->Data.get());
  return std::vector<unsigned char>(data, data + bytes->Size);
}

std::expected<int, Error> RemoveUnreferencedPictures() {
  auto storage = FindStoragePath();
  if (!storage) return failure(kRemoveFailed, storage.error().Message);
  auto found = FindPicturesPath();
  if (!found) return failure(kRemoveFailed, found.error().Message);
  const std::string& pictures = *found;
  // Listed before the search, so a picture kept after this point is no candidate for removal.
  auto entries = system::ListFolder(pictures);
  if (!entries) {
    // The folder is made with the first picture kept, so its absence means there is nothing to
    // remove.
    if (entries.error().Cause == std::errc::no_such_file_or_directory) return 0;
    return failure(kRemoveFailed, describe(entries.error(), pictures));
  }
  std::vector<std::string> unnamed;
  for (const system::FolderEntry& entry : *entries) {
    // A save in progress is no picture yet.
    if (!entry.IsFolder && entry.Name.find(".tmp-") == std::string::npos) unnamed.push_back(entry.Name);
  }
  // Runs to its end before the first removal, so a failed search leaves every picture in place.
  if (auto cause = dropNamed(*storage, pictures, unnamed)) return failure(kRemoveFailed, *cause);
  int removed = 0;
  for (const std::string& name : unnamed) {
    // A result from Remove is a failure: the file stays, is not counted and does not stop the
    // rest.
    if (!system::Remove(pictures + "/" + name)) ++removed;
  }
  return removed;
}

}  // namespace sorvel::storage
