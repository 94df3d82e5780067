#include "system/folder_watch.h"

#include <windows.h>

#include "system/thread.h"
#include "system/windows_calls.h"

namespace sorvel::system {
namespace {

// A save renames its temporary file into place; an editor may write in place; a sync tool may do
// either, or remove the file.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

}  // namespace

struct FolderWatch::Watching {
  Handle Folder;
  Handle Noticed;  // set when a read of changes completes
  Handle Stop;
  OnFile Heard;
  OVERLAPPED Reading{};
  alignas(DWORD) char Buffer[64 * 1024];
  Thread Waiting;

  ~Watching() {
    Waiting.RequestStop();
    Waiting.Join();
  }

  // Asks for the next changes; they are recorded from this call on, and until the next one too.
  bool startReading() {
    Reading = OVERLAPPED{};
    Reading.hEvent = Noticed.get();
    return ::ReadDirectoryChangesW(Folder.get(), Buffer, sizeof Buffer, FALSE, kChanges, nullptr, &Reading, nullptr);
  }

  // A read still under way writes into Buffer until it is cancelled, and has ended once its
  // result is there.
  void stopReading() {
    ::CancelIoEx(Folder.get(), &Reading);
    DWORD ignored = 0;
    ::GetOverlappedResult(Folder.get(), &Reading, &ignored, TRUE);
  }

  void run(StopToken stop) {
    NameCurrentThread("folder watch");
    const StopCallback wakeOnStop(stop, [this] { ::SetEvent(Stop.get()); });
    const HANDLE events[] = {Noticed.get(), Stop.get()};
    for (;;) {
      if (::WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) return stopReading();
      DWORD length = 0;
      const bool read = ::GetOverlappedResult(Folder.get(), &Reading, &length, FALSE);
      // Copied before the next read is asked for, so no change between the two is lost.
      const std::string changes(Buffer, read ? length : 0);
      if (!startReading()) return;
      // An empty result means the system's buffer overflowed; the names are lost either way.
      for (size_t at = 0; at < changes.size();) {
        const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(changes.data() + at);
        Heard(Narrow({change->FileName, change->FileNameLength / sizeof(wchar_t)}));
        if (change->NextEntryOffset == 0) break;
        at += change->NextEntryOffset;
      }
    }
  }
};

std::expected<std::unique_ptr<FolderWatch>, std::string> FolderWatch::Start(const std::string& folder, OnFile onFile) {
  Handle watched(::CreateFileW(WidePath(folder).c_str(), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
  if (!watched) return std::unexpected(folder + ": " + LastError().message());
  Handle noticed(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  Handle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!noticed || !stop) return std::unexpected("CreateEvent: " + LastError().message());
  auto watching = std::make_unique<Watching>();
  watching->Folder = std::move(watched);
  watching->Noticed = std::move(noticed);
  watching->Stop = std::move(stop);
  watching->Heard = std::move(onFile);
  // Asked here, so that every change made once Start returns is heard.
  if (!watching->startReading()) return std::unexpected(folder + ": " + LastError().message());
  watching->Waiting = Thread([w = watching.get()](StopToken stop) { w->run(stop); });
  return std::unique_ptr<FolderWatch>(new FolderWatch(std::move(watching)));
}

FolderWatch::FolderWatch(std::unique_ptr<Watching> watching) : watching_(std::move(watching)) {}

FolderWatch::~FolderWatch() = default;

}  // namespace sorvel::system
