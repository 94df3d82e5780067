#include "system/replacing_file.h"

#include <charconv>
#include <cstdint>

namespace sorvel::system {
namespace {

constexpr size_t kWritebackBytes = 1 << 20;
// As many as the kernel follows in one path lookup.
constexpr int kMaxSymlinkHops = 40;
// A clash of random names is next to impossible; a folder that refuses every name is not.
constexpr int kTemporaryNameAttempts = 8;
constexpr std::string_view kTemporaryMark = ".tmp-";

// The file a write of `path` replaces: the path itself, or for a symlink the end of its chain
// (which need not exist yet), so that the link stays and the rename stays within one folder.
std::expected<std::string, std::string> finalTarget(std::string path) {
  for (int hops = 0;; ++hops) {
    auto link = ReadLink(path);
    if (!link) {
      // Not a link, or nothing there yet.
      if (link.error() == std::errc::invalid_argument || link.error() == std::errc::no_such_file_or_directory) return path;
      return std::unexpected(Describe("readlink", path, link.error()));
    }
    if (hops == kMaxSymlinkHops) return std::unexpected(Describe("readlink", path, std::make_error_code(std::errc::too_many_symbolic_link_levels)));
    path = IsAbsolutePath(*link) ? *link : path.substr(0, NameStart(path)) + *link;
  }
}

// A name of its own for every write, so that two running copies saving the same file never write
// into one temporary file.
std::expected<std::string, std::string> temporaryName(const std::string& target) {
  auto random = RandomBits();
  if (!random) return std::unexpected("getentropy: " + random.error().message());
  char hex[16];
  char* end = std::to_chars(hex, hex + sizeof hex, *random, 16).ptr;
  return target + std::string(kTemporaryMark) + std::to_string(ProcessId()) + "-" + std::string(hex, end);
}

// The writing process of a temporary file's name, "....tmp-<pid>-<hex>"; nullopt for any other name.
std::optional<int64_t> writerOf(std::string_view name, std::string_view nameMark) {
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || name.find(nameMark) == std::string_view::npos) return std::nullopt;
  const std::string_view rest = name.substr(mark + kTemporaryMark.size());
  int64_t pid = 0;
  const auto [pidEnd, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (error != std::errc() || pid <= 0 || pidEnd == rest.data() + rest.size() || *pidEnd != '-') return std::nullopt;
  const std::string_view hex(pidEnd + 1, rest.data() + rest.size());
  if (hex.empty() || hex.find_first_not_of("0123456789abcdef") != std::string_view::npos) return std::nullopt;
  return pid;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
  file_.reset();
  if (created_ && !committed_) Remove(temp_);
}

bool ReplacingFile::Write(std::string_view piece) {
  if (!writeError_.empty()) return false;
  if (!created_ && !open()) return false;
  if (const std::error_code cause = file_->Write(piece)) {
    writeError_ = Describe("write", temp_, cause);
    return false;
  }
  written_ += piece.size();
  // Start writing back what is there, so the disk works while the rest is being made and the
  // flush at the end has less to wait for.
  if (written_ - kicked_ >= kWritebackBytes) {
    file_->StartWriteBack(kicked_, written_ - kicked_);
    kicked_ = written_;
  }
  return true;
}

std::optional<std::string> ReplacingFile::flush() {
  if (!writeError_.empty()) return writeError_;
  if (!created_ && !open()) return writeError_;
  // The old mode was given at creation, where the umask may have narrowed it.
  if (keptMode_) {
    if (const std::error_code cause = file_->SetMode(*keptMode_)) return Describe("chmod", temp_, cause);
  }
  if (const std::error_code cause = file_->Sync()) return Describe("sync", temp_, cause);
  const std::error_code closed = file_->Close();
  file_.reset();
  if (closed) return Describe("close", temp_, closed);
  return std::nullopt;
}

std::optional<std::string> ReplacingFile::Replace(const std::function<void(const std::string& target)>& beforeReplace) {
  if (auto cause = flush()) return cause;
  if (beforeReplace) beforeReplace(target_);
  if (const std::error_code cause = Rename(temp_, target_)) return Describe("rename " + ShownPath(temp_) + " to", target_, cause);
  committed_ = true;
  SyncFolderOf(target_);
  return std::nullopt;
}

std::expected<std::string, std::string> ReplacingFile::PlaceUnderFreeName(std::string_view extension) {
  if (auto cause = flush()) return std::unexpected(*cause);
  const std::string base = target_.substr(0, target_.size() - extension.size());
  auto placed = system::PlaceUnderFreeName(base, extension, "rename " + temp_ + " to",
                                           [this](const std::string& name) { return RenameWithoutReplacing(temp_, name); });
  if (!placed) return placed;
  committed_ = true;
  SyncFolderOf(*placed);
  return placed;
}

bool ReplacingFile::open() {
  auto target = finalTarget(path_);
  if (!target) {
    writeError_ = target.error();
    return false;
  }
  target_ = std::move(*target);
  if (auto old = Stat(target_)) keptMode_ = old->Mode;
  // The old file's mode from the start, so a private file is never readable by others meanwhile.
  const unsigned createMode = keptMode_.value_or(0666);
  std::error_code cause;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    auto name = temporaryName(target_);
    if (!name) {
      writeError_ = name.error();
      return false;
    }
    temp_ = std::move(*name);
    auto file = File::CreateNew(temp_, createMode);
    if (file) {
      file_ = std::move(*file);
      created_ = true;
      return true;
    }
    cause = file.error();
    if (cause != std::errc::file_exists) break;
  }
  writeError_ = Describe("open", temp_, cause);
  return false;
}

std::expected<int, std::string> RemoveLeftoverTemporaries(const std::string& folder, std::string_view nameMark) {
  auto entries = ListFolder(folder);
  if (!entries) {
    if (entries.error().Cause == std::errc::no_such_file_or_directory) return 0;
    return std::unexpected(Describe(entries.error().Step, folder, entries.error().Cause));
  }
  int removed = 0;
  std::string failure;
  for (const FolderEntry& entry : *entries) {
    const auto writer = writerOf(entry.Name, nameMark);
    if (!writer || (*writer != ProcessId() && ProcessRuns(*writer))) continue;
    const std::string path = folder + "/" + entry.Name;
    const std::error_code cause = Remove(path);
    if (!cause) {
      ++removed;
    } else if (cause != std::errc::no_such_file_or_directory && failure.empty()) {
      failure = Describe("unlink", path, cause);
    }
  }
  if (!failure.empty()) return std::unexpected(failure);
  return removed;
}

}  // namespace sorvel::system
