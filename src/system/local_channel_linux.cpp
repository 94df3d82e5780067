/*
 * Carries the channel over a Unix domain stream socket, from both ends. The listener gives one
 * thread a poll loop over the listening socket, a stop pipe and the connected peers; each peer's
 * bytes gather in its own IncomingMessage, and the reply goes back on the same connection, which
 * is then closed. The sender makes one blocking connection per message, with timeouts set on the
 * socket. The peer list lives on the serving thread's stack, so it needs no lock.
 */
#include "system/local_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "system/local_channel_framing.h"
#include "system/thread.h"

namespace sorvel::system {
namespace {

std::string errnoText(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

// Closes the descriptor when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The length test keeps a byte for the ending zero: with Linux's 108-byte sun_path, a path of 107
// bytes fits and one of 108 is refused rather than cut short.
std::expected<sockaddr_un, std::string> addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return std::unexpected("socket path too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

void setTimeouts(int fd) {
  const timeval wait{kAnswerWait.count() / 1000, (kAnswerWait.count() % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
}

void sendAll(int fd, std::string_view bytes) {
  SendAll(bytes, [fd](std::string_view rest) -> std::optional<size_t> {
    for (;;) {
      // MSG_NOSIGNAL turns a peer that hung up into an EPIPE error instead of a SIGPIPE. On the
      // listener's non-blocking sockets a full buffer is a failure too, so the serving thread does
      // not wait here for a slow reader.
      const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (n >= 0) return size_t(n);
      if (errno != EINTR) return std::nullopt;
    }
  });
}

}  // namespace

UserId CurrentUser() { return std::to_string(::geteuid()); }

std::expected<void, std::string> EnsurePrivateFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(errnoText("cannot create " + folder));
  struct stat st{};
  // lstat does not follow a symbolic link, so a link at this path fails the folder test below even
  // when it leads to a folder.
  if (::lstat(folder.c_str(), &st) != 0) return std::unexpected(errnoText("cannot look at " + folder));
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return std::unexpected(folder + " is not a folder of this user's own");
  // Any group or other bit counts: 0755 & 077 is 055, so the mode is set to 0700.
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    return std::unexpected(errnoText("cannot close " + folder + " to other users"));
  return {};
}

struct ChannelListener::Running {
  std::string Path;
  Fd Socket;
  Fd StopRead, StopWrite;
  UserId AllowedUser;
  size_t MaxMessage;
  Answer Reply;
  Thread Serving;  // last, so it stops before what it reads goes

  // A connection whose message is still coming.
  struct Peer {
    Fd Socket;
    IncomingMessage Message;
    std::chrono::steady_clock::time_point Deadline;
  };

  // Every connection is heard side by side, so one slow or silent peer never keeps the others
  // waiting; one that has not sent its whole message by its deadline is dropped unheard, while
  // its sender still waits for an answer, so that nothing is done for a sender that gave up.
  void serve(StopToken stop) const {
    NameCurrentThread("hand-over");
    // A byte in the pipe makes StopRead readable, which wakes a poll that has no timeout while
    // there are no peers.
    const StopCallback wakeOnStop(stop, [this] {
      const char wake = 0;
      while (::write(StopWrite.get(), &wake, 1) < 0 && errno == EINTR) {
      }
    });
    std::vector<Peer> peers;
    for (;;) {
      // Rebuilt each round because peers come and go: 0 is the listening socket, 1 the stop pipe,
      // and peers[i] sits at i + 2.
      std::vector<pollfd> fds = {{Socket.get(), POLLIN, 0}, {StopRead.get(), POLLIN, 0}};
      for (const Peer& peer : peers) fds.push_back({peer.Socket.get(), POLLIN, 0});
      if (::poll(fds.data(), fds.size(), waitMillis(peers)) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      // Peers are heard before any is erased or added, as either would break the i + 2 match with
      // fds.
      for (size_t i = 0; i < peers.size(); ++i) {
        if (fds[i + 2].revents != 0) hear(peers[i]);
      }
      const auto now = std::chrono::steady_clock::now();
      // An empty Socket is how hear marks a peer it has finished with; the deadline is checked
      // after hearing, so bytes already there get their chance.
      std::erase_if(peers, [now](const Peer& peer) { return !peer.Socket || now >= peer.Deadline; });
      if (fds[0].revents != 0) accept(peers);
    }
  }

  static int waitMillis(const std::vector<Peer>& peers) {
    if (peers.empty()) return -1;
    const auto first = std::ranges::min_element(peers, {}, &Peer::Deadline)->Deadline;
    // Rounded up: with 0.4 ms left, rounding down would give 0 and make poll spin until the
    // deadline. A passed deadline gives 0, as a negative timeout would wait without end.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - std::chrono::steady_clock::now());
    return int(std::max<int64_t>(left.count(), 0));
  }

  void accept(std::vector<Peer>& peers) const {
    for (;;) {
      Fd peer(::accept4(Socket.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      // The listening socket is non-blocking, so this is also how the loop ends once no connection
      // is queued; after another error, poll reports whatever still waits.
      if (!peer) return;
      ucred credentials{};
      socklen_t length = sizeof credentials;
      const bool sameUser = ::getsockopt(peer.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
                            std::to_string(credentials.uid) == AllowedUser;
      // Past as many peers as anyone starts at once, a flood is refused at the door.
      if (!sameUser || peers.size() >= kMaxPeers) {
        sendAll(peer.get(), Reply(std::nullopt));
        continue;
      }
      peers.push_back({std::move(peer), IncomingMessage(MaxMessage), std::chrono::steady_clock::now() + kMessageWait});
    }
  }

  // Takes what the peer sent; once its message is whole (or too long), answers and lets it go.
  void hear(Peer& peer) const {
    char buffer[64];
    for (;;) {
      const ssize_t n = ::recv(peer.Socket.get(), buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      // At the end of the stream n is 0, and the empty view tells Take that the message ends
      // there, without a line feed.
      if (n >= 0 && !peer.Message.Take({buffer, size_t(n)})) continue;
      if (n >= 0) sendAll(peer.Socket.get(), Reply(peer.Message.Message()));
      peer.Socket = Fd();
      return;
    }
  }
};

std::expected<std::unique_ptr<ChannelListener>, std::string> ChannelListener::Start(const std::string& path,
                                                                                  const UserId& allowedUser,
                                                                                  size_t maxMessage, Answer answer) {
  auto address = addressOf(path);
  if (!address) return std::unexpected(address.error());
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return std::unexpected(errnoText("cannot make a socket"));
  ::unlink(path.c_str());
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
    return std::unexpected(errnoText("cannot listen at " + path));
  // Without this, accept's loop would block the serving thread once the queue is empty.
  if (::fcntl(socket.get(), F_SETFL, O_NONBLOCK) != 0) return std::unexpected(errnoText("cannot listen at " + path));
  if (::listen(socket.get(), SOMAXCONN) != 0) return std::unexpected(errnoText("cannot listen at " + path));
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) return std::unexpected(errnoText("cannot make a pipe"));
  auto running = std::make_unique<Running>(Running{.Path = path,
                                                   .Socket = std::move(socket),
                                                   .StopRead = Fd(stop[0]),
                                                   .StopWrite = Fd(stop[1]),
                                                   .AllowedUser = allowedUser,
                                                   .MaxMessage = maxMessage,
                                                   .Reply = std::move(answer),
                                                   .Serving = {}});
  // Started only now that Running is filled in and at its final address, since the thread keeps a
  // plain pointer to it.
  running->Serving = Thread([r = running.get()](StopToken stop) { r->serve(stop); });
  return std::unique_ptr<ChannelListener>(new ChannelListener(std::move(running)));
}

ChannelListener::ChannelListener(std::unique_ptr<Running> running) : running_(std::move(running)) {}

ChannelListener::~ChannelListener() {
  // The thread must be gone before running_ is freed, as serve reads its fields throughout.
  running_->Serving.RequestStop();
  running_->Serving.Join();
  ::unlink(running_->Path.c_str());
}

std::expected<std::string, ChannelFailure> SendOverChannel(const std::string& path, std::string_view message,
                                                           size_t maxAnswer) {
  using Step = ChannelFailure::Step;
  auto address = addressOf(path);
  if (!address) return std::unexpected(ChannelFailure{Step::Setup, address.error()});
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return std::unexpected(ChannelFailure{Step::Setup, errnoText("cannot make a socket")});
  setTimeouts(socket.get());
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
    return std::unexpected(ChannelFailure{Step::Connect, std::strerror(errno)});
  // A failed send is not reported here; only the answer read below decides the result.
  sendAll(socket.get(), std::string(message) + "\n");
  IncomingMessage answer(maxAnswer);
  const bool received = Receive(answer, [fd = socket.get()](std::span<char> into) -> std::optional<size_t> {
    for (;;) {
      const ssize_t n = ::recv(fd, into.data(), into.size(), 0);
      if (n >= 0) return size_t(n);
      if (errno != EINTR) return std::nullopt;
    }
  });
  // An Answer failure covers a timeout, a read error and an answer longer than maxAnswer alike.
  if (!received || !answer.Message()) return std::unexpected(ChannelFailure{Step::Answer, {}});
  return *answer.Message();
}

}  // namespace sorvel::system
