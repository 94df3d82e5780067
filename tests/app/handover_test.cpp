// The hand-over socket: a private folder under $XDG_RUNTIME_DIR, requests from the same user taken,
// and another user's requests and junk refused without reaching the running copy. The one-copy
// lock beside it, out of the storage folder.
#include "app/handover.h"
#include "app/second_start.h"
#include "temp_config.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace sorvel::app {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh runtime folder, and through listen() a real listener whose accepted
// requests are collected as text in a list guarded by a mutex. Tests reach it through
// SendHandover, as a second start would, or through plain sockets that can send junk or stay
// silent. They then compare the answers and the collected list. listen() must come before the
// socket helpers, because it sets the path they connect to.
class HandoverTest : public ::testing::Test {
 protected:
  HandoverTest() {
    char pattern[] = "/tmp/sorvel-run-XXXXXX";
    // mkdtemp writes the chosen name into its argument, so the pattern has to be a writable array.
    runtime = ::mkdtemp(pattern);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  ~HandoverTest() override {
    ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(runtime);
  }

  std::unique_ptr<HandoverListener> listen(const system::UserId& allowed) {
    auto path = HandoverSocketPath("/home/someone/.config/Sorvel");
    EXPECT_TRUE(path) << path.error();
    socket = *path;
    // The callback captures the fixture, so a listener must not outlive it; the tests keep theirs
    // in local variables, which go first. Requests are stored in message form, so a test can
    // compare them with plain strings.
    auto listener = HandoverListener::Start(socket, allowed, [this](const Handover& h) {
      std::lock_guard lock(mutex);
      heard.push_back(HandoverMessage(h));
    });
    EXPECT_TRUE(listener) << listener.error();
    return std::move(*listener);
  }
  // Sends raw bytes and returns the answer.
  std::string raw(const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket.c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    char answer[64] = {};
    const ssize_t n = ::recv(fd, answer, sizeof answer - 1, 0);
    ::close(fd);
    // An empty result means the peer closed or failed without answering, which a test can tell
    // apart from "refused\n".
    return n > 0 ? std::string(answer, size_t(n)) : std::string();
  }
  // A connection that says nothing yet.
  int silentPeer() {
    // The caller owns the returned descriptor and has to close it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket.c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
  }
  std::vector<std::string> heardSoFar() {
    // Returns a copy made under the lock, so the caller can compare it while the listener may
    // still be adding requests.
    std::lock_guard lock(mutex);
    return heard;
  }

  fs::path runtime;
  std::string socket;
  std::mutex mutex;
  std::vector<std::string> heard;
};

TEST_F(HandoverTest, TheSocketLivesInAFolderOnlyItsUserMayEnter) {
  fs::create_directory(runtime / "sorvel");
  fs::permissions(runtime / "sorvel", fs::perms::all);  // left open by someone: closed again
  auto path = HandoverSocketPath("/a");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(fs::path(*path).parent_path(), runtime / "sorvel");
  struct stat st{};
  ASSERT_EQ(::stat((runtime / "sorvel").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions, which must have gone from 0777
  // to 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_NE(*HandoverSocketPath("/b"), *path) << "each storage folder has a socket of its own";

  // The real folder has to go first, since a link cannot be made over an existing name. This
  // removes only an empty folder, so it also relies on HandoverSocketPath having created nothing
  // inside.
  fs::remove(runtime / "sorvel");
  fs::create_directory_symlink("/tmp", runtime / "sorvel");
  EXPECT_FALSE(HandoverSocketPath("/a")) << "a link may lead to anyone's folder";
  ::unsetenv("XDG_RUNTIME_DIR");
  // Without a runtime folder there is no socket path at all, unlike the lock in the next test,
  // which is still found.
  EXPECT_FALSE(HandoverSocketPath("/a"));
}

TEST_F(HandoverTest, TheOneCopyLockIsKeptOutOfTheStorageFolderAndFoundWithoutARuntimeFolder) {
  testing::TempConfig config;
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);  // the fixture's, over the configuration's own
  const fs::path state = runtime / "state";
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  // Stays in scope to the end of the test, so the later attempts meet a lock that is still held.
  auto lock = LockStorageFolder();
  ASSERT_TRUE(lock) << lock.error().Message;
  // One entry in the runtime folder and one in the state folder: the lock leaves its mark in both
  // places.
  EXPECT_EQ(std::distance(fs::directory_iterator(runtime / "sorvel"), {}), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(state / "sorvel"), {}), 1);
  EXPECT_FALSE(fs::exists(config.Days())) << "nothing of this machine's in the folder a sync tool shares";
  const auto second = LockStorageFolder();
  ASSERT_FALSE(second);
  EXPECT_TRUE(second.error().HeldByAnotherCopy);
  ::unsetenv("XDG_RUNTIME_DIR");
  // With the runtime folder unset, only the state folder can still show that a copy is running.
  const auto withoutRuntime = LockStorageFolder();
  ASSERT_FALSE(withoutRuntime);
  EXPECT_TRUE(withoutRuntime.error().HeldByAnotherCopy);
  ::unsetenv("XDG_STATE_HOME");
}

TEST_F(HandoverTest, TheSameUserHandsOverADayOrShow) {
  auto listener = listen(system::CurrentUser());
  ASSERT_TRUE(SendHandover(socket, Handover{dates::DateTime::Local(2026, 12, 24)}));
  ASSERT_TRUE(SendHandover(socket, Handover{}));
  ASSERT_TRUE(SendHandover(socket, Handover{dates::DateTime::Local(2026, 12, 24), "2026-12-24T10:00:00-2"}));
  // The list is read straight after the sends, so a request must have reached the callback by the
  // time SendHandover returns.
  EXPECT_EQ(heardSoFar(), (std::vector<std::string>{"2026-12-24", "show", "restore 2026-12-24 2026-12-24T10:00:00-2"}));
  listener.reset();
  EXPECT_FALSE(fs::exists(socket)) << "the socket goes with the listener";
  EXPECT_FALSE(SendHandover(socket, Handover{})) << "nobody listens";
}

TEST_F(HandoverTest, JunkAndOtherUsersAreRefused) {
  auto listener = listen(system::CurrentUser());
  // Near misses as well as noise: "2026-02-30" has the right shape but is no real day, "2026-12-24
  // " has a trailing space, and the restore rows lack a time, have a bad day or carry one word too
  // many.
  const std::string junks[] = {"", "tomorrow", "2026-02-30", "show me", "2026-12-24 ", "rm -rf ~\n",
                               "restore 2026-12-24", "restore 2026-12-24 ", "restore x 2026-12-24T10:00:00",
                               "restore 2026-12-24 a b",
                               std::string(4096, 'x')};
  for (const std::string& junk : junks) {
    EXPECT_EQ(raw(junk), "refused\n") << junk.substr(0, 20);
  }
  EXPECT_EQ(raw("2026-12-24\n"), "ok\n");
  // The next listener uses the same socket path, so this one gives it up first.
  listener.reset();

  auto strict = listen(system::CurrentUser() + "0");  // as another user's copy would see this process
  EXPECT_EQ(raw("show\n"), "refused\n");
  EXPECT_FALSE(SendHandover(socket, Handover{}));
  // Both listeners add to the same list, so the single entry shows that neither the junk nor the
  // strict listener's requests got through.
  EXPECT_EQ(heardSoFar(), std::vector<std::string>{"2026-12-24"});
}

// Starts that come at once are each answered within the sender's wait, however many peers say
// nothing; a sender too slow to finish its request in time is dropped and its request never done.
TEST_F(HandoverTest, AFloodOfSilentPeersDelaysNoStartAndALateRequestIsDropped) {
  auto listener = listen(system::CurrentUser());
  std::vector<int> silent;
  for (int i = 0; i < 40; ++i) silent.push_back(silentPeer());
  // Connected before the five starts, so its time is already running while they are answered.
  const int slow = silentPeer();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(SendHandover(socket, Handover{})) << "start " << i;

  // Has to be longer than the listener waits for a request; a shorter sleep would let the slow
  // sender finish in time.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ::send(slow, "2026-12-24\n", 11, MSG_NOSIGNAL);
  char answer[16] = {};
  // Zero means the connection was closed and a negative result that it failed, for example by a
  // reset; either way no answer came.
  EXPECT_LE(::recv(slow, answer, sizeof answer, 0), 0) << "a late request got an answer: " << answer;
  ::close(slow);
  for (const int fd : silent) ::close(fd);
  EXPECT_TRUE(SendHandover(socket, Handover{dates::DateTime::Local(2026, 12, 25)}));
  // Five shows and the 25th, without the 24th that the slow peer sent; the last entry also shows
  // that the listener still works after the flood.
  EXPECT_EQ(heardSoFar(), (std::vector<std::string>{"show", "show", "show", "show", "show", "2026-12-25"}));
}

}  // namespace
}  // namespace sorvel::app
