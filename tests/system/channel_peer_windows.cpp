#include "channel_peer.h"

#include <windows.h>

#include <chrono>
#include <thread>
#include <utility>

#include "system/local_channel_windows.h"

namespace sorvel::system {
namespace {

using namespace std::chrono_literals;

class PipePeer final : public ChannelPeer {
 public:
  explicit PipePeer(Handle pipe) : pipe_(std::move(pipe)) {}

  void Send(std::string_view bytes) override {
    DWORD written = 0;
    ::WriteFile(pipe_.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr);
  }

  // Looks before it reads, so a listener that never ends the connection cannot hold the test.
  std::optional<std::string> ReadUntilEnd() override {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < deadline) {
      DWORD waiting = 0;
      if (!::PeekNamedPipe(pipe_.get(), nullptr, 0, nullptr, &waiting, nullptr)) return received;
      if (waiting == 0) {
        std::this_thread::sleep_for(10ms);
        continue;
      }
      std::string buffer(waiting, '\0');
      DWORD read = 0;
      if (!::ReadFile(pipe_.get(), buffer.data(), waiting, &read, nullptr)) return received;
      received.append(buffer, 0, read);
    }
    return std::nullopt;
  }

 private:
  Handle pipe_;
};

}  // namespace

std::unique_ptr<ChannelPeer> ChannelPeer::Connect(const std::string& path) {
  const auto name = PipeNameOf(path);
  if (!name) return nullptr;
  Handle pipe = OpenPipe(*name, 0, 1s);
  if (!pipe) return nullptr;
  return std::make_unique<PipePeer>(std::move(pipe));
}

}  // namespace sorvel::system
