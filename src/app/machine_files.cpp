#include "app/machine_files.h"

#include <cstdint>
#include <filesystem>

#include <fmt/format.h>

#include "system/local_channel.h"
#include "system/user_folders.h"

namespace sorvel::app {
namespace {

// FNV-1a: a short name that stays the same for the same folder from run to run.
uint64_t stableHash(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

std::expected<std::string, std::string> filePathIn(system::UserFolder where, const std::string& storageFolder,
                                                   std::string_view extension) {
  auto base = system::FindUserFolder(where);
  if (!base) return std::unexpected(base.error());
  // The state folder may not exist yet on a new account; the runtime folder always does.
  std::error_code ignored;
  std::filesystem::create_directories(*base, ignored);
  const std::string folder = *base + "/" + std::string(system::ProgramFolderName);
  if (auto made = system::EnsurePrivateFolder(folder); !made) return std::unexpected(made.error());
  return fmt::format("{}/{:016x}{}", folder, stableHash(storageFolder), extension);
}

}  // namespace

std::expected<std::string, std::string> RuntimeFilePath(const std::string& storageFolder, std::string_view extension) {
  return filePathIn(system::UserFolder::Runtime, storageFolder, extension);
}

std::expected<std::string, std::string> StateFilePath(const std::string& storageFolder, std::string_view extension) {
  return filePathIn(system::UserFolder::State, storageFolder, extension);
}

}  // namespace sorvel::app
