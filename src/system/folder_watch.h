// Hears which files of a folder other programs wrote, renamed into place or removed. A thread of
// its own waits for the platform's notices; the callback runs on that thread and must only hand
// work on.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sorvel::system {

class FolderWatch {
 public:
  using OnFile = std::function<void(std::string_view name)>;

  // Watches `folder` (which must exist); the cause ("<step>: <reason>") when it cannot.
  static std::expected<std::unique_ptr<FolderWatch>, std::string> Start(const std::string& folder, OnFile onFile);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

 private:
  struct Watching;  // the platform's notices and the thread that waits for them
  explicit FolderWatch(std::unique_ptr<Watching> watching);

  std::unique_ptr<Watching> watching_;
};

}  // namespace sorvel::system
