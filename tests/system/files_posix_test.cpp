// What only POSIX file systems have: resource limits that make a step of a write fail, symlinks
// and named pipes.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

#include "scratch_folder.h"
#include "system/files.h"
#include "system/replacing_file.h"

namespace sorvel::system {
namespace {

namespace fs = std::filesystem;

#ifdef __SANITIZE_ADDRESS__
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// Lowers a resource limit of this process for the scope, to make one step of a write fail.
class ScopedLimit {
 public:
  ScopedLimit(int resource, rlim_t soft) : resource_(resource) {
    EXPECT_EQ(::getrlimit(resource, &old_), 0);
    rlimit lowered = old_;
    lowered.rlim_cur = soft;
    EXPECT_EQ(::setrlimit(resource, &lowered), 0);
  }
  ~ScopedLimit() { ::setrlimit(resource_, &old_); }

 private:
  int resource_;
  rlimit old_{};
};

// The lowest descriptor number free now; a limit of that many makes the next open fail.
rlim_t descriptorsInUse() {
  const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(probe, 0);
  ::close(probe);
  return static_cast<rlim_t>(probe);
}

TEST(ReplacingFile, AFailedOpenOrWriteLeavesTheOldFileUntouchedAndNoTemporaryFile) {
  struct Case {
    std::string step;  // how the cause begins
    int resource;      // the limit lowered for the write alone
    std::function<rlim_t()> limit;
  };
  const Case cases[] = {
      {"open ", RLIMIT_NOFILE, descriptorsInUse},
      {"write ", RLIMIT_FSIZE, [] { return rlim_t{4096}; }},
  };
  // SIGXFSZ would end the process where the write should just fail.
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // The undefined-behaviour checker opens a pipe of its own to check a virtual call, which no
    // descriptor is left for: that case is the plain build's.
    if (Sanitized && c.resource == RLIMIT_NOFILE) continue;
    ScratchFolder folder;
    const std::string path = folder / "day.sorvel";
    WriteText(path, "old");
    const auto before = folder.Names();
    std::optional<std::string> cause;
    {
      const ScopedLimit limit(c.resource, c.limit());
      ReplacingFile file(path);
      file.Write(std::string(100'000, 'n'));
      cause = file.Replace();
    }
    ASSERT_TRUE(cause);
    EXPECT_TRUE(cause->starts_with(c.step)) << *cause;
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(ReadText(path), "old");
  }
  std::signal(SIGXFSZ, oldSignal);
}

TEST(Files, LinksAndPipesAreKindsOfTheirOwnAndNoFolders) {
  ScratchFolder folder;
  fs::create_directory(folder / "sub");
  fs::create_directory_symlink(folder / "sub", folder / "link");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(Stat(folder / "link")->Kind, FileKind::Folder);
  EXPECT_EQ(Stat(folder / "link", Links::Keep)->Kind, FileKind::Link);
  EXPECT_EQ(Stat(folder / "pipe")->Kind, FileKind::NamedPipe);

  auto listed = ListFolder(folder.Path());
  ASSERT_TRUE(listed);
  std::vector<std::pair<std::string, bool>> entries;
  for (const FolderEntry& entry : *listed) entries.emplace_back(entry.Name, entry.IsFolder);
  std::ranges::sort(entries);
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, bool>>{{"link", false}, {"pipe", false}, {"sub", true}}));
}

TEST(Files, AWholeReadNeverWaitsForAPipesWriter) {
  ScratchFolder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  const auto pipe = ReadRegularFile(folder / "pipe", 1 << 20, 0);
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.error().Is, ReadError::What::NotRegular);
  EXPECT_EQ(pipe.error().Kind, FileKind::NamedPipe);
}

}  // namespace
}  // namespace sorvel::system
