#include "channel_peer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace sorvel::system {
namespace {

constexpr int kEndWaitMillis = 3000;

class SocketPeer final : public ChannelPeer {
 public:
  explicit SocketPeer(int fd) : fd_(fd) {}
  ~SocketPeer() override { ::close(fd_); }

  void Send(std::string_view bytes) override { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

  std::optional<std::string> ReadUntilEnd() override {
    std::string received;
    char buffer[64];
    for (;;) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, kEndWaitMillis) <= 0) return std::nullopt;
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return received;
      received.append(buffer, size_t(n));
    }
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<ChannelPeer> ChannelPeer::Connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<SocketPeer>(fd);
}

}  // namespace sorvel::system
