#include "app/handover.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include <fmt/format.h>

namespace sorvel::app {
namespace {

constexpr std::string_view Show = "show";
constexpr std::string_view Accepted = "ok\n";
constexpr std::string_view Refused = "refused\n";
// Longer than any request; a peer that sends more is refused.
constexpr size_t MaxMessage = 32;
// How long either side waits for the other.
constexpr int WaitMillis = 1000;

std::string errnoText(std::string_view what) { return fmt::format("{}: {}", what, std::strerror(errno)); }

// Closes the descriptor when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

std::expected<sockaddr_un, std::string> addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return std::unexpected("socket path too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

void setTimeouts(int fd) {
  const timeval wait{WaitMillis / 1000, (WaitMillis % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
}

// Up to `limit` bytes, until the peer ends its side or sends a line feed; none past the limit.
std::optional<std::string> readMessage(int fd, size_t limit) {
  std::string message;
  char buffer[64];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return message;
    message.append(buffer, size_t(n));
    if (message.size() > limit) return std::nullopt;
    if (message.back() == '\n') {
      message.pop_back();
      return message;
    }
  }
}

void sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(size_t(n));
  }
}

// FNV-1a: a short name that stays the same for the same folder from run to run.
uint64_t stableHash(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// The socket's folder is this user's own and closed to everyone else.
std::expected<void, std::string> ensurePrivateFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(errnoText("cannot create " + folder));
  struct stat st{};
  if (::lstat(folder.c_str(), &st) != 0) return std::unexpected(errnoText("cannot look at " + folder));
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return std::unexpected(folder + " is not a folder of this user's own");
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    return std::unexpected(errnoText("cannot close " + folder + " to other users"));
  return {};
}

}  // namespace

std::optional<Handover> ParseHandover(std::string_view message) {
  if (message == Show) return Handover{};
  const auto day = dates::DateTime::ParseDay(message);
  if (!day) return std::nullopt;
  return Handover{dates::DateTime::Local(day->Year(), day->Month(), day->Day())};
}

std::string HandoverMessage(const Handover& handover) {
  return handover.Day ? handover.Day->DayText() : std::string(Show);
}

std::expected<std::string, std::string> HandoverSocketPath(const std::string& storageFolder) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return std::unexpected("XDG_RUNTIME_DIR is not set");
  const std::string folder = std::string(runtime) + "/sorvel";
  if (auto made = ensurePrivateFolder(folder); !made) return std::unexpected(made.error());
  return fmt::format("{}/{:016x}.sock", folder, stableHash(storageFolder));
}

struct HandoverListener::Running {
  std::string Path;
  Fd Socket;
  Fd StopRead, StopWrite;
  uid_t AllowedUser;
  OnRequest Heard;
  std::thread Thread;

  void serve() const {
    for (;;) {
      pollfd fds[] = {{Socket.get(), POLLIN, 0}, {StopRead.get(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      Fd peer(::accept4(Socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (peer) answer(peer.get());
    }
  }

  void answer(int peer) const {
    setTimeouts(peer);
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const bool sameUser = ::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
                          credentials.uid == AllowedUser;
    const auto message = sameUser ? readMessage(peer, MaxMessage) : std::nullopt;
    const auto request = message ? ParseHandover(*message) : std::nullopt;
    // Answered once handed on, so a second start that hears "ok" has been heard.
    if (request) Heard(*request);
    sendAll(peer, request ? Accepted : Refused);
  }
};

std::expected<std::unique_ptr<HandoverListener>, std::string> HandoverListener::Start(const std::string& socketPath,
                                                                                    uid_t allowedUser,
                                                                                    OnRequest onRequest) {
  auto address = addressOf(socketPath);
  if (!address) return std::unexpected(address.error());
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return std::unexpected(errnoText("cannot make a socket"));
  ::unlink(socketPath.c_str());
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
    return std::unexpected(errnoText("cannot listen at " + socketPath));
  if (::listen(socket.get(), 8) != 0) return std::unexpected(errnoText("cannot listen at " + socketPath));
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) return std::unexpected(errnoText("cannot make a pipe"));
  auto running = std::make_unique<Running>(Running{.Path = socketPath,
                                                   .Socket = std::move(socket),
                                                   .StopRead = Fd(stop[0]),
                                                   .StopWrite = Fd(stop[1]),
                                                   .AllowedUser = allowedUser,
                                                   .Heard = std::move(onRequest),
                                                   .Thread = {}});
  running->Thread = std::thread([r = running.get()] { r->serve(); });
  return std::unique_ptr<HandoverListener>(new HandoverListener(std::move(running)));
}

HandoverListener::HandoverListener(std::unique_ptr<Running> running) : running_(std::move(running)) {}

HandoverListener::~HandoverListener() {
  const char stop = 0;
  while (::write(running_->StopWrite.get(), &stop, 1) < 0 && errno == EINTR) {
  }
  running_->Thread.join();
  ::unlink(running_->Path.c_str());
}

std::expected<void, std::string> SendHandover(const std::string& socketPath, const Handover& handover) {
  auto address = addressOf(socketPath);
  if (!address) return std::unexpected(address.error());
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return std::unexpected(errnoText("cannot make a socket"));
  setTimeouts(socket.get());
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
    return std::unexpected(errnoText("the running copy does not answer at " + socketPath));
  sendAll(socket.get(), HandoverMessage(handover) + "\n");
  const auto answer = readMessage(socket.get(), MaxMessage);
  if (!answer) return std::unexpected("the running copy did not answer");
  if (*answer + "\n" != Accepted) return std::unexpected("the running copy refused the request");
  return {};
}

}  // namespace sorvel::app
