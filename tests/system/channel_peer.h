// A peer of the hand-over channel that sends only what a test tells it, as a slow or stuck client
// would, for what the listener does with it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sorvel::system {

class ChannelPeer {
 public:
  // Connected to the listener at `path`; none when nothing listens there.
  static std::unique_ptr<ChannelPeer> Connect(const std::string& path);
  virtual ~ChannelPeer() = default;

  virtual void Send(std::string_view bytes) = 0;
  // All the listener sends until it ends the connection; none when it has not ended it within
  // a few seconds.
  virtual std::optional<std::string> ReadUntilEnd() = 0;
};

}  // namespace sorvel::system
