#include "system/folder_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "system/thread.h"

namespace sorvel::system {
namespace {

std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

struct FolderWatch::Watching {
  int Notices;
  int Wake;
  OnFile Heard;
  Thread Waiting;

  ~Watching() {
    Waiting.RequestStop();
    Waiting.Join();
    ::close(Notices);
    ::close(Wake);
  }

  void run(StopToken stop) {
    NameCurrentThread("folder watch");
    const StopCallback wakeOnStop(stop, [this] {
      const uint64_t one = 1;
      // Nothing to do when the write fails: the eventfd can only fail by overflowing, which wakes too.
      [[maybe_unused]] const ssize_t written = ::write(Wake, &one, sizeof one);
    });
    alignas(inotify_event) char buffer[16 * 1024];
    pollfd fds[2] = {{Notices, POLLIN, 0}, {Wake, POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      const ssize_t length = ::read(Notices, buffer, sizeof buffer);
      if (length <= 0) continue;
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += ssize_t(sizeof(inotify_event) + event->len);
        if (event->len != 0) Heard(event->name);
      }
    }
  }
};

std::expected<std::unique_ptr<FolderWatch>, std::string> FolderWatch::Start(const std::string& folder, OnFile onFile) {
  const int notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notices < 0) return std::unexpected(failure("inotify_init1"));
  // A save renames its temporary file into place; an editor may write in place; a sync tool may do
  // either, or remove the file.
  const uint32_t mask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;
  if (::inotify_add_watch(notices, folder.c_str(), mask) < 0) {
    auto error = failure(folder);
    ::close(notices);
    return std::unexpected(error);
  }
  const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake < 0) {
    auto error = failure("eventfd");
    ::close(notices);
    return std::unexpected(error);
  }
  auto watching = std::make_unique<Watching>(notices, wake, std::move(onFile), Thread());
  watching->Waiting = Thread([w = watching.get()](StopToken stop) { w->run(stop); });
  return std::unique_ptr<FolderWatch>(new FolderWatch(std::move(watching)));
}

FolderWatch::FolderWatch(std::unique_ptr<Watching> watching) : watching_(std::move(watching)) {}

FolderWatch::~FolderWatch() = default;

}  // namespace sorvel::system
