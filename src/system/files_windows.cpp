#include "system/files.h"

#include <windows.h>
#include <bcrypt.h>
#include <winioctl.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "system/windows_calls.h"

namespace sorvel::system {
namespace {

// 100 ns ticks from 1601-01-01 to the Unix epoch.
constexpr int64_t kUnixEpochTicks = 116'444'736'000'000'000;
// Each ReadFile and WriteFile moves at most this much, as a DWORD can count it.
constexpr size_t kMaxTransfer = 1u << 30;

std::error_code unlessFailed(BOOL succeeded) { return succeeded ? std::error_code() : LastError(); }

HANDLE handleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

FileKind kindOf(HANDLE file, DWORD attributes) {
  switch (::GetFileType(file)) {
    case FILE_TYPE_PIPE: return FileKind::NamedPipe;
    case FILE_TYPE_CHAR: return FileKind::Device;
    case FILE_TYPE_DISK: break;
    default: return FileKind::Other;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT)) {
      return FileKind::Link;
    }
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder : FileKind::Regular;
}

// Windows keeps no permission bits: read-only is the one that shows.
unsigned modeOf(DWORD attributes) {
  const unsigned mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? mode | 0111 : mode;
}

DWORD attributesFor(DWORD attributes, unsigned mode) {
  attributes = (mode & 0200) != 0 ? attributes & ~DWORD{FILE_ATTRIBUTE_READONLY} : attributes | FILE_ATTRIBUTE_READONLY;
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

std::expected<FileInfo, std::error_code> infoOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(file) != FILE_TYPE_DISK) return FileInfo{kindOf(file, 0), 0, {}};
  if (!::GetFileInformationByHandle(file, &info)) return std::unexpected(LastError());
  const int64_t written = (int64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
  return FileInfo{kindOf(file, info.dwFileAttributes), modeOf(info.dwFileAttributes),
                  {info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                   (int64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow, (written - kUnixEpochTicks) * 100}};
}

// The file or folder itself, for looking at it; with Links::Keep a link, not what it leads to.
Handle openForAttributes(const std::string& path, Links links, DWORD access = FILE_READ_ATTRIBUTES) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (links == Links::Keep ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  return Handle(::CreateFileW(WidePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, flags, nullptr));
}

// The layout of a symbolic link's reparse data (the driver kit's REPARSE_DATA_BUFFER).
struct SymlinkReparseData {
  ULONG ReparseTag;
  USHORT ReparseDataLength;
  USHORT Reserved;
  USHORT SubstituteNameOffset;
  USHORT SubstituteNameLength;
  USHORT PrintNameOffset;
  USHORT PrintNameLength;
  ULONG Flags;
  WCHAR PathBuffer[1];
};

}  // namespace

bool IsAbsolutePath(std::string_view path) {
  const auto separator = [](char c) { return c == '/' || c == '\\'; };
  if (path.size() >= 2 && separator(path[0]) && separator(path[1])) return true;  // a share or a device
  return path.size() >= 3 && path[1] == ':' && separator(path[2]);
}

size_t NameStart(std::string_view path) {
  const size_t separator = path.find_last_of("/\\");
  if (separator != std::string_view::npos) return separator + 1;
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;  // "C:name" is in the drive's current folder
}

std::string ShownPath(std::string_view path) {
  std::string shown(path);
  std::ranges::replace(shown, '/', '\\');
  return shown;
}

std::expected<FileInfo, std::error_code> Stat(const std::string& path, Links links) {
  const Handle file = openForAttributes(path, links);
  if (!file) return std::unexpected(LastError());
  return infoOf(file.get());
}

std::expected<std::string, std::error_code> ReadLink(const std::string& path) {
  const Handle file = openForAttributes(path, Links::Keep);
  if (!file) return std::unexpected(LastError());
  alignas(ULONG) char buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
  DWORD length = 0;
  if (!::DeviceIoControl(file.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer, sizeof buffer, &length, nullptr)) {
    return std::unexpected(LastError());
  }
  const auto* data = reinterpret_cast<const SymlinkReparseData*>(buffer);
  if (data->ReparseTag != IO_REPARSE_TAG_SYMLINK) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  const wchar_t* names = data->PathBuffer;
  return Narrow({names + data->PrintNameOffset / sizeof(wchar_t), data->PrintNameLength / sizeof(wchar_t)});
}

std::error_code Rename(const std::string& from, const std::string& to) {
  return unlessFailed(::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

// Without MOVEFILE_REPLACE_EXISTING the file system itself refuses a taken name, files and folders alike.
std::error_code RenameWithoutReplacing(const std::string& from, const std::string& to) {
  return unlessFailed(::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH));
}

std::error_code Link(const std::string& from, const std::string& to, Links links) {
  std::wstring source = WidePath(from);
  if (links == Links::Follow) {
    const Handle file = openForAttributes(from, Links::Follow);
    if (!file) return LastError();
    const DWORD size = ::GetFinalPathNameByHandleW(file.get(), nullptr, 0, FILE_NAME_NORMALIZED);
    if (size == 0) return LastError();
    source.assign(size, L'\0');
    source.resize(::GetFinalPathNameByHandleW(file.get(), source.data(), size, FILE_NAME_NORMALIZED));
  }
  return unlessFailed(::CreateHardLinkW(WidePath(to).c_str(), source.c_str(), nullptr));
}

std::error_code Remove(const std::string& path) { return unlessFailed(::DeleteFileW(WidePath(path).c_str())); }

// A new folder takes the access rules of the one it is in, which for a user's folders are the
// user's own: there is no mode to give it.
std::error_code MakeFolder(const std::string& path, unsigned) {
  return unlessFailed(::CreateDirectoryW(WidePath(path).c_str(), nullptr));
}

std::error_code SetMode(const std::string& path, unsigned mode) {
  const std::wstring wide = WidePath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  return unlessFailed(::SetFileAttributesW(wide.c_str(), attributesFor(attributes, mode)));
}

// A rename made with MOVEFILE_WRITE_THROUGH is on disk when it returns, and a folder cannot be
// flushed on its own.
void SyncFolderOf(const std::string&) {}

std::expected<std::vector<FolderEntry>, StepError> ListFolder(const std::string& path) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(WidePath(path + "/*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  std::vector<FolderEntry> entries;
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // Only a folder with no "." and ".." in it, a drive's root, finds nothing.
    const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
    if (error == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES) return entries;
    return std::unexpected(StepError{"open", ErrorOf(error)});
  }
  DWORD error = ERROR_NO_MORE_FILES;
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                          (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    entries.push_back({Narrow(name), isFolder});
  } while (::FindNextFileW(search, &found) || (error = ::GetLastError()) != ERROR_NO_MORE_FILES);
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) return std::unexpected(StepError{"readdir", ErrorOf(error)});
  return entries;
}

std::expected<File, std::error_code> File::OpenForReading(const std::string& path) {
  // Shared for every use, so a file being read never stops another program writing, renaming or
  // removing it; a folder opens too, so that what it is can be told.
  const HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::unexpected(LastError());
  return File(reinterpret_cast<intptr_t>(file));
}

std::expected<File, std::error_code> File::CreateNew(const std::string& path, unsigned mode) {
  const HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    attributesFor(0, mode), nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::unexpected(LastError());
  return File(reinterpret_cast<intptr_t>(file));
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_ != -1) ::CloseHandle(handleOf(handle_));
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

File::~File() {
  if (handle_ != -1) ::CloseHandle(handleOf(handle_));
}

std::expected<FileInfo, std::error_code> File::Info() const { return infoOf(handleOf(handle_)); }

std::error_code File::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(handleOf(handle_), bytes.data(), DWORD(std::min(bytes.size(), kMaxTransfer)), &written, nullptr)) {
      return LastError();
    }
    bytes.remove_prefix(written);
  }
  return {};
}

std::expected<size_t, std::error_code> File::Read(std::span<char> into) {
  DWORD read = 0;
  if (::ReadFile(handleOf(handle_), into.data(), DWORD(std::min(into.size(), kMaxTransfer)), &read, nullptr)) return read;
  if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;  // the writer went: the end
  return std::unexpected(LastError());
}

// The cache manager writes behind on its own, and Windows has no call that starts the write of a
// range without waiting for it.
void File::StartWriteBack(size_t, size_t) {}

std::error_code File::SetMode(unsigned mode) {
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(handleOf(handle_), FileBasicInfo, &basic, sizeof basic)) return LastError();
  basic.FileAttributes = attributesFor(basic.FileAttributes, mode);
  return unlessFailed(::SetFileInformationByHandle(handleOf(handle_), FileBasicInfo, &basic, sizeof basic));
}

std::error_code File::Sync() { return unlessFailed(::FlushFileBuffers(handleOf(handle_))); }

std::error_code File::Close() { return unlessFailed(::CloseHandle(handleOf(std::exchange(handle_, -1)))); }

int64_t ProcessId() { return ::GetCurrentProcessId(); }

bool ProcessRuns(int64_t pid) {
  if (pid <= 0 || pid > std::numeric_limits<DWORD>::max()) return false;
  if (pid == ::GetCurrentProcessId()) return true;
  const Handle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid)));
  // A process that exists but is closed to this one still runs.
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  return ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

std::expected<uint64_t, std::error_code> RandomBits() {
  uint64_t random = 0;
  const NTSTATUS status =
      ::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&random), sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status != 0) return std::unexpected(std::error_code(int(status), std::system_category()));
  return random;
}

}  // namespace sorvel::system
