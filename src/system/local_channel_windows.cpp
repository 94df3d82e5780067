#include "system/local_channel.h"

#include <windows.h>
#include <sddl.h>

#include <utility>

#include "system/files.h"
#include "system/local_channel_windows.h"
#include "system/thread.h"
#include "system/windows_calls.h"

namespace sorvel::system {
namespace {

// How long either side waits for the other.
constexpr DWORD kWaitMillis = 1000;
constexpr DWORD kPipeBuffer = 4096;
constexpr std::wstring_view kPipePrefix = LR"(\\.\pipe\)";
// The longest a pipe's name may be, its prefix included.
constexpr size_t kMaxPipeName = 256;

std::string failure(std::string_view what) { return std::string(what) + ": " + LastError().message(); }

// The user a process's token names, or nothing when the process cannot be looked at.
std::optional<UserId> userOfProcess(HANDLE process) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  const Handle owned(token);
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return std::nullopt;
  wchar_t* text = nullptr;
  if (!::ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, &text)) return std::nullopt;
  UserId user = Narrow(text);
  ::LocalFree(text);
  return user;
}

std::optional<UserId> userOfProcessId(ULONG pid) {
  const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return std::nullopt;
  return userOfProcess(process.get());
}

// One transfer on a pipe opened for overlapped use, given up after the wait; how many bytes moved,
// or nothing (the peer ended its side, the wait ran out, the stop event was set).
class PipeIo {
 public:
  PipeIo(HANDLE pipe, HANDLE stop) : pipe_(pipe), stop_(stop), done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  std::optional<DWORD> Read(char* into, DWORD size) {
    return finish(::ReadFile(pipe_, into, size, nullptr, start()));
  }
  std::optional<DWORD> Write(std::string_view bytes) {
    return finish(::WriteFile(pipe_, bytes.data(), DWORD(bytes.size()), nullptr, start()));
  }
  // Waits for a client; true once one is there.
  bool Connect() {
    if (::ConnectNamedPipe(pipe_, start())) return true;
    if (::GetLastError() == ERROR_PIPE_CONNECTED) return true;
    return finish(FALSE, INFINITE).has_value();
  }

 private:
  OVERLAPPED* start() {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = done_.get();
    return &overlapped_;
  }

  std::optional<DWORD> finish(BOOL completed, DWORD waitMillis = kWaitMillis) {
    DWORD moved = 0;
    if (!completed) {
      if (::GetLastError() != ERROR_IO_PENDING) return std::nullopt;
      const HANDLE events[] = {done_.get(), stop_};
      if (::WaitForMultipleObjects(stop_ ? 2 : 1, events, FALSE, waitMillis) != WAIT_OBJECT_0) {
        ::CancelIoEx(pipe_, &overlapped_);
        ::GetOverlappedResult(pipe_, &overlapped_, &moved, TRUE);
        return std::nullopt;
      }
    }
    if (!::GetOverlappedResult(pipe_, &overlapped_, &moved, FALSE)) return std::nullopt;
    return moved;
  }

  HANDLE pipe_;
  HANDLE stop_;
  Handle done_;
  OVERLAPPED overlapped_{};
};

// Up to `limit` bytes, until the peer ends its side or sends a line feed; none past the limit.
std::optional<std::string> readMessage(PipeIo& io, size_t limit) {
  std::string message;
  char buffer[64];
  for (;;) {
    const auto n = io.Read(buffer, sizeof buffer);
    if (!n) {
      if (::GetLastError() == ERROR_BROKEN_PIPE) return message;
      return std::nullopt;
    }
    message.append(buffer, *n);
    if (message.size() > limit) return std::nullopt;
    if (!message.empty() && message.back() == '\n') {
      message.pop_back();
      return message;
    }
  }
}

void sendAll(PipeIo& io, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto n = io.Write(bytes);
    if (!n || *n == 0) return;
    bytes.remove_prefix(*n);
  }
}

}  // namespace

std::expected<std::wstring, std::string> PipeNameOf(const std::string& path) {
  // A pipe's name may hold anything but "\": the path's separators become "|", which no path holds.
  std::wstring name = std::wstring(kPipePrefix) + L"sorvel" + L'|' + Widen(path);
  for (size_t at = kPipePrefix.size(); at < name.size(); ++at) {
    if (name[at] == L'\\' || name[at] == L'/') name[at] = L'|';
  }
  if (name.size() >= kMaxPipeName) return std::unexpected("path too long for a pipe's name: " + ShownPath(path));
  return name;
}

std::wstring OnlyUserDescriptor(const UserId& user) {
  // A protected list of one entry: every right to this user, and to no one else.
  return L"D:P(A;;GA;;;" + Widen(user) + L")";
}

UserId CurrentUser() { return userOfProcess(::GetCurrentProcess()).value_or(UserId()); }

// What keeps the pipe private is the pipe's own access list; the folder it is named after holds
// nothing, and a folder under the user's profile is closed to others already.
std::expected<void, std::string> EnsurePrivateFolder(const std::string& folder) {
  if (const std::error_code made = MakeFolder(folder, 0700); made && made != std::errc::file_exists) {
    return std::unexpected(Describe("cannot create", folder, made));
  }
  const auto info = Stat(folder, Links::Keep);
  if (!info) return std::unexpected(Describe("cannot look at", folder, info.error()));
  if (info->Kind != FileKind::Folder) return std::unexpected(folder + " is not a folder of this user's own");
  return {};
}

struct ChannelListener::Running {
  Handle Pipe;
  Handle Stop;
  UserId AllowedUser;
  size_t MaxMessage;
  Answer Reply;
  Thread Serving;  // last, so it stops before what it reads goes

  void serve(std::stop_token stop) {
    NameCurrentThread("hand-over");
    const std::stop_callback wakeOnStop(stop, [this] { ::SetEvent(Stop.get()); });
    PipeIo io(Pipe.get(), Stop.get());
    while (!stop.stop_requested()) {
      if (!io.Connect()) {
        if (stop.stop_requested()) return;
        ::DisconnectNamedPipe(Pipe.get());
        continue;
      }
      answer(io);
      ::DisconnectNamedPipe(Pipe.get());
    }
  }

  void answer(PipeIo& io) const {
    ULONG client = 0;
    const bool sameUser = ::GetNamedPipeClientProcessId(Pipe.get(), &client) && userOfProcessId(client) == AllowedUser;
    sendAll(io, Reply(sameUser ? readMessage(io, MaxMessage) : std::nullopt));
    // Disconnecting drops what the peer has not read yet: the answer is there once it hangs up.
    char ignored[64];
    for (auto n = io.Read(ignored, sizeof ignored); n && *n > 0; n = io.Read(ignored, sizeof ignored)) {
    }
  }
};

std::expected<std::unique_ptr<ChannelListener>, std::string> ChannelListener::Start(const std::string& path,
                                                                                  const UserId& allowedUser,
                                                                                  size_t maxMessage, Answer answer) {
  auto name = PipeNameOf(path);
  if (!name) return std::unexpected(name.error());
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(OnlyUserDescriptor(CurrentUser()).c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
    return std::unexpected(failure("cannot describe who may open " + ShownPath(path)));
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  // The first instance of the name or none: a crashed listener's pipe went with it, so one that is
  // there belongs to a running program.
  Handle pipe(::CreateNamedPipeW(name->c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                 kPipeBuffer, kPipeBuffer, 0, &attributes));
  const DWORD created = ::GetLastError();
  ::LocalFree(descriptor);
  if (!pipe) return std::unexpected("cannot listen at " + ShownPath(path) + ": " + ErrorOf(created).message());
  Handle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop) return std::unexpected(failure("cannot make an event"));
  auto running = std::make_unique<Running>(Running{.Pipe = std::move(pipe),
                                                   .Stop = std::move(stop),
                                                   .AllowedUser = allowedUser,
                                                   .MaxMessage = maxMessage,
                                                   .Reply = std::move(answer),
                                                   .Serving = {}});
  running->Serving = Thread([r = running.get()](std::stop_token stop) { r->serve(stop); });
  return std::unique_ptr<ChannelListener>(new ChannelListener(std::move(running)));
}

ChannelListener::ChannelListener(std::unique_ptr<Running> running) : running_(std::move(running)) {}

// The pipe's name goes with its last handle.
ChannelListener::~ChannelListener() {
  running_->Serving.RequestStop();
  running_->Serving.Join();
}

std::expected<std::string, ChannelFailure> SendOverChannel(const std::string& path, std::string_view message,
                                                           size_t maxAnswer) {
  using Step = ChannelFailure::Step;
  auto name = PipeNameOf(path);
  if (!name) return std::unexpected(ChannelFailure{Step::Setup, name.error()});
  // Identification only: the listener may learn who this is, never act as this user.
  const DWORD flags = FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;
  Handle pipe;
  for (int attempt = 0; attempt < 2 && !pipe; ++attempt) {
    pipe = Handle(::CreateFileW(name->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, flags, nullptr));
    // The one instance is busy with another peer for a moment.
    if (!pipe && ::GetLastError() == ERROR_PIPE_BUSY && !::WaitNamedPipeW(name->c_str(), kWaitMillis)) break;
  }
  if (!pipe) return std::unexpected(ChannelFailure{Step::Connect, LastError().message()});
  ULONG server = 0;
  if (!::GetNamedPipeServerProcessId(pipe.get(), &server) || userOfProcessId(server) != CurrentUser()) {
    return std::unexpected(ChannelFailure{Step::Connect, "the pipe is not this user's"});
  }
  PipeIo io(pipe.get(), nullptr);
  sendAll(io, std::string(message) + "\n");
  auto answer = readMessage(io, maxAnswer);
  if (!answer) return std::unexpected(ChannelFailure{Step::Answer, {}});
  return *answer;
}

}  // namespace sorvel::system
