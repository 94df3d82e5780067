// The one-copy lock and the folder watch through the real file system.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "another_process.h"
#include "scratch_folder.h"
#include "system/folder_watch.h"
#include "system/instance_lock.h"

namespace sorvel::system {
namespace {

using namespace std::chrono_literals;

TEST(InstanceLock, OneHolderAtATimeUntilItGoes) {
  ScratchFolder folder;
  const std::string path = folder / ".lock";
  {
    // Lives in an inner scope so that its end, not the test's, releases the lock before the last
    // attempt from another process.
    auto held = InstanceLock::Acquire(path);
    ASSERT_TRUE(held) << held.error().Cause;
    // The same process is refused as well, so the lock belongs to the holding object and not to
    // the process.
    const auto second = InstanceLock::Acquire(path);
    ASSERT_FALSE(second);
    EXPECT_TRUE(second.error().HeldByAnotherCopy);
    EXPECT_EQ(second.error().Cause, "lock " + path + ": held by another running copy");
    EXPECT_FALSE(AnotherProcessTakesLock(path));
    // The lock moves to the new object, and the emptied one must not release it. Both are
    // destroyed at the end of the scope.
    InstanceLock moved = std::move(*held);  // still held
    EXPECT_FALSE(AnotherProcessTakesLock(path));
  }
  EXPECT_TRUE(AnotherProcessTakesLock(path));

  // The parent folder does not exist, so the file cannot be opened. That must be told apart from a
  // lock held elsewhere, hence the flag is false.
  const auto nowhere = InstanceLock::Acquire(folder / "missing/.lock");
  ASSERT_FALSE(nowhere);
  EXPECT_FALSE(nowhere.error().HeldByAnotherCopy);
  EXPECT_TRUE(nowhere.error().Cause.starts_with("open ")) << nowhere.error().Cause;
}

TEST(FolderWatch, HearsFilesWrittenRenamedAndRemovedUntilItGoes) {
  ScratchFolder folder;
  // Written before the watch starts, so its name can be heard only through the removal below.
  WriteText(folder / "gone", "");
  // The mutex, condition and set are declared before the watch because its callback uses them from
  // another thread; they must outlive it.
  std::mutex mutex;
  std::condition_variable changed;
  // A set, since one write may be reported more than once and the order is not checked.
  std::set<std::string> heard;
  auto watch = FolderWatch::Start(folder.Path().string(), [&](std::string_view name) {
    std::lock_guard lock(mutex);
    heard.emplace(name);
    changed.notify_all();
  });
  ASSERT_TRUE(watch) << watch.error();
  WriteText(folder / "written", "x");
  WriteText(folder / "temporary", "x");
  // The new name can be heard only from this rename, as no file is written under it.
  std::filesystem::rename(folder / "temporary", folder / "renamed");
  std::filesystem::remove(folder / "gone");
  const std::set<std::string> expected{"written", "temporary", "renamed", "gone"};
  std::unique_lock lock(mutex);
  // Looks at the set before waiting, so names heard earlier are not missed. Equality also fails on
  // a name that should not be there.
  EXPECT_TRUE(changed.wait_for(lock, 5s, [&] { return heard == expected; })) << heard.size() << " heard";
  // The callback takes this mutex, so joining its thread while holding it could wait forever.
  lock.unlock();
  watch->reset();  // joins its thread: no callback runs after this

  const auto missing = FolderWatch::Start(folder / "missing", [](std::string_view) {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), folder / "missing" + ": No such file or directory");
}

}  // namespace
}  // namespace sorvel::system
