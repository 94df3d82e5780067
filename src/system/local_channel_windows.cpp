#include "system/local_channel.h"

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <utility>

#include "system/files.h"
#include "system/local_channel_framing.h"
#include "system/local_channel_windows.h"
#include "system/thread.h"
#include "system/windows_calls.h"

namespace sorvel::system {
namespace {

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

DWORD millisUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return DWORD(std::max<int64_t>(left.count(), 0));
}

// Transfers on a pipe opened for overlapped use, each given up after its wait or when the stop
// event is set.
class PipeIo {
 public:
  PipeIo(HANDLE pipe, HANDLE stop) : pipe_(pipe), stop_(stop), done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  // How many bytes came, 0 once the peer has ended its side.
  std::optional<size_t> Read(std::span<char> into, DWORD waitMillis) {
    const auto read = finish(::ReadFile(pipe_, into.data(), DWORD(into.size()), nullptr, start()), waitMillis);
    if (!read && ::GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return read;
  }
  std::optional<size_t> Write(std::string_view bytes) {
    return finish(::WriteFile(pipe_, bytes.data(), DWORD(bytes.size()), nullptr, start()), DWORD(kAnswerWait.count()));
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

  std::optional<size_t> finish(BOOL completed, DWORD waitMillis) {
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

// Reads `incoming` from the pipe until it is done; false when the peer fell silent by `deadline`.
bool receive(PipeIo& io, IncomingMessage& incoming, std::chrono::steady_clock::time_point deadline) {
  return Receive(incoming, [&](std::span<char> into) { return io.Read(into, millisUntil(deadline)); });
}

void sendAll(PipeIo& io, std::string_view bytes) {
  SendAll(bytes, [&](std::string_view rest) { return io.Write(rest); });
}

struct LocalFreed {
  void operator()(void* memory) const { ::LocalFree(memory); }
};
using SecurityDescriptor = std::unique_ptr<void, LocalFreed>;

// An instance of the pipe, waiting for a client; the first one of the name is made only where no
// other listener holds it.
Handle newInstance(const std::wstring& name, const SecurityDescriptor& descriptor, bool first) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  const DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
  // One instance per peer being heard and one waiting for the next.
  return Handle(::CreateNamedPipeW(name.c_str(), openMode,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                   DWORD(kMaxPeers + 1), kPipeBuffer, kPipeBuffer, 0, &attributes));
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

Handle OpenPipe(const std::wstring& name, DWORD flags, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    Handle pipe(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, flags, nullptr));
    if (pipe || ::GetLastError() != ERROR_PIPE_BUSY) return pipe;
    // Others took the instances that waited; the listener makes another as it hands each on.
    const DWORD left = millisUntil(deadline);
    if (left == 0 || !::WaitNamedPipeW(name.c_str(), left)) return pipe;
  }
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
  std::wstring PipeName;
  SecurityDescriptor Descriptor;
  Handle FirstInstance;
  Handle Stop;
  // One count per peer that may be heard at once.
  Handle Slots;
  UserId AllowedUser;
  size_t MaxMessage;
  Answer Reply;
  // Answers are given one at a time, as from one listening thread.
  std::mutex Replying;
  Thread Serving;  // last, so it stops before what it reads goes

  // A connection heard on a thread of its own.
  struct Peer {
    std::atomic<bool> Done = false;
    Thread Hearing;
  };

  // Every connection is heard side by side, so one slow or silent peer never keeps the others
  // waiting: a connected instance goes to a thread of its own once another instance waits for the
  // next client. Past as many peers as anyone starts at once, further clients find the pipe busy
  // until a peer is done.
  void serve(StopToken stop) {
    NameCurrentThread("hand-over");
    const StopCallback wakeOnStop(stop, [this] { ::SetEvent(Stop.get()); });
    std::list<Peer> peers;  // before the instances, so the peers' threads are joined last
    Handle waiting = std::move(FirstInstance);
    while (!stop.StopRequested()) {
      if (!waiting) {  // the last one could not be made
        if (::WaitForSingleObject(Stop.get(), DWORD(kAnswerWait.count())) == WAIT_OBJECT_0) return;
        waiting = newInstance(PipeName, Descriptor, false);
        continue;
      }
      PipeIo io(waiting.get(), Stop.get());
      if (!io.Connect()) {
        ::DisconnectNamedPipe(waiting.get());
        continue;
      }
      const HANDLE stopOrSlot[] = {Stop.get(), Slots.get()};
      if (::WaitForMultipleObjects(2, stopOrSlot, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return;
      // The next instance is there before this one is handed on, so the name never goes.
      Handle connected = std::exchange(waiting, newInstance(PipeName, Descriptor, false));
      std::erase_if(peers, [](const Peer& peer) { return peer.Done.load(); });
      Peer& peer = peers.emplace_back();
      peer.Hearing = Thread([this, &peer, pipe = std::move(connected)] {
        hear(pipe.get());
        ::ReleaseSemaphore(Slots.get(), 1, nullptr);
        peer.Done = true;
      });
    }
  }

  // Answers a peer of the allowed user whose whole message came in time, and refuses any other
  // one; one that has not sent its whole message by its deadline is dropped unheard, while its
  // sender still waits for an answer, so that nothing is done for a sender that gave up.
  void hear(HANDLE pipe) {
    NameCurrentThread("hand-over peer");
    PipeIo io(pipe, Stop.get());
    ULONG client = 0;
    const bool sameUser = ::GetNamedPipeClientProcessId(pipe, &client) && userOfProcessId(client) == AllowedUser;
    IncomingMessage message(MaxMessage);
    if (sameUser && !receive(io, message, std::chrono::steady_clock::now() + kMessageWait)) {
      ::DisconnectNamedPipe(pipe);
      return;
    }
    std::string answer;
    {
      const std::lock_guard lock(Replying);
      answer = Reply(sameUser ? message.Message() : std::nullopt);
    }
    sendAll(io, answer);
    // Disconnecting drops what the peer has not read yet: the answer is there once it hangs up.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    char ignored[64];
    for (auto n = io.Read(ignored, millisUntil(deadline)); n && *n > 0; n = io.Read(ignored, millisUntil(deadline))) {
    }
    ::DisconnectNamedPipe(pipe);
  }
};

std::expected<std::unique_ptr<ChannelListener>, std::string> ChannelListener::Start(const std::string& path,
                                                                                  const UserId& allowedUser,
                                                                                  size_t maxMessage, Answer answer) {
  auto name = PipeNameOf(path);
  if (!name) return std::unexpected(name.error());
  PSECURITY_DESCRIPTOR described = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(OnlyUserDescriptor(CurrentUser()).c_str(), SDDL_REVISION_1,
                                                              &described, nullptr)) {
    return std::unexpected(failure("cannot describe who may open " + ShownPath(path)));
  }
  SecurityDescriptor descriptor(described);
  // The first instance of the name or none: a crashed listener's pipe went with it, so one that is
  // there belongs to a running program.
  Handle pipe = newInstance(*name, descriptor, true);
  DWORD refused = pipe ? ERROR_SUCCESS : ::GetLastError();
  // Wine makes a further instance where Windows refuses one asked to be the first: the count of
  // the name's instances tells there.
  DWORD instances = 0;
  if (pipe && ::GetNamedPipeHandleStateW(pipe.get(), nullptr, &instances, nullptr, nullptr, nullptr, 0) &&
      instances > 1)
    refused = ERROR_ACCESS_DENIED;
  if (refused != ERROR_SUCCESS)
    return std::unexpected("cannot listen at " + ShownPath(path) + ": " + ErrorOf(refused).message());
  Handle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop) return std::unexpected(failure("cannot make an event"));
  Handle slots(::CreateSemaphoreW(nullptr, LONG(kMaxPeers), LONG(kMaxPeers), nullptr));
  if (!slots) return std::unexpected(failure("cannot make a semaphore"));
  auto running = std::make_unique<Running>();
  running->PipeName = *std::move(name);
  running->Descriptor = std::move(descriptor);
  running->FirstInstance = std::move(pipe);
  running->Stop = std::move(stop);
  running->Slots = std::move(slots);
  running->AllowedUser = allowedUser;
  running->MaxMessage = maxMessage;
  running->Reply = std::move(answer);
  running->Serving = Thread([r = running.get()](StopToken stop) { r->serve(stop); });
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
  const Handle pipe = OpenPipe(*name, flags, kAnswerWait);
  if (!pipe) return std::unexpected(ChannelFailure{Step::Connect, LastError().message()});
  ULONG server = 0;
  if (!::GetNamedPipeServerProcessId(pipe.get(), &server) || userOfProcessId(server) != CurrentUser()) {
    return std::unexpected(ChannelFailure{Step::Connect, "the pipe is not this user's"});
  }
  PipeIo io(pipe.get(), nullptr);
  sendAll(io, std::string(message) + "\n");
  IncomingMessage answer(maxAnswer);
  if (!receive(io, answer, std::chrono::steady_clock::now() + kAnswerWait) || !answer.Message())
    return std::unexpected(ChannelFailure{Step::Answer, {}});
  return *answer.Message();
}

}  // namespace sorvel::system
