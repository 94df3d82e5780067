/*
 * Looks for an image on the Windows clipboard in three places in turn: registered formats for each
 * wanted type, the system bitmap if PNG is wanted, then the copied files. The clipboard is opened
 * once and held through all three, because the handles it gives out are valid only meanwhile. The
 * first match ends the search, and a format that is offered but cannot be read ends it with an
 * error.
 */
#include "system/clipboard_images.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "system/files.h"
#include "system/windows_calls.h"

namespace sorvel::system {
namespace {

// As much as a picture may be; anything larger is refused before it is copied.
constexpr size_t MaxBytes = size_t{256} << 20;
// The program putting something on the clipboard holds it open meanwhile, for a moment.
constexpr int OpenTries = 20;
// With 20 tries there are at most 19 pauses, so a busy clipboard blocks the caller for roughly 190
// ms or a little more.
constexpr DWORD OpenPauseMs = 10;

constexpr std::string_view PngType = "image/png";

struct KnownType {
  std::string_view MimeType;
  const wchar_t* WindowsFormat;  // the name programs register the format under
  std::string_view Signature;    // how a file of the type begins
};
constexpr KnownType KnownTypes[] = {
    {PngType, L"PNG", std::string_view("\x89PNG\r\n\x1a\n", 8)},
    {"image/jpeg", L"JFIF", "\xff\xd8\xff"},
};

const KnownType* knownType(std::string_view mimeType) {
  const auto* known = std::ranges::find(KnownTypes, mimeType, &KnownType::MimeType);
  return known == std::end(KnownTypes) ? nullptr : known;
}

// Holds the clipboard open for the object's lifetime, so every return path closes it. Test it
// before use, since opening can fail on all tries.
class OpenedClipboard {
 public:
  OpenedClipboard() {
    for (int i = 0; i < OpenTries && !open_; ++i) {
      if (i > 0) Sleep(OpenPauseMs);
      open_ = OpenClipboard(nullptr);
    }
  }
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

using Bytes = std::vector<unsigned char>;

// The clipboard's content in `format`; none when it holds no such format.
std::expected<std::optional<Bytes>, std::string> formatBytes(UINT format) {
  // RegisterClipboardFormatW gives 0 on failure, so a name that cannot be registered counts as not
  // offered.
  if (format == 0 || !IsClipboardFormatAvailable(format)) return std::nullopt;
  HANDLE data = GetClipboardData(format);
  const void* locked = data ? GlobalLock(data) : nullptr;
  if (!locked) return std::unexpected("its content cannot be read: " + LastError().message());
  const size_t size = GlobalSize(data);
  std::expected<std::optional<Bytes>, std::string> bytes = std::unexpected("its content is too large");
  if (size <= MaxBytes) {
    const auto* from = static_cast<const unsigned char*>(locked);
    bytes = Bytes(from, from + size);
  }
  // The handle still belongs to the clipboard: it is unlocked after the copy but must not be freed
  // here.
  GlobalUnlock(data);
  return bytes;
}

// Tells the type from the leading bytes, not the file name. A wanted type without an entry in
// KnownTypes can never match.
std::optional<std::string_view> sniffedType(const Bytes& bytes, std::span<const std::string_view> mimeTypes) {
  for (std::string_view mimeType : mimeTypes) {
    const KnownType* known = knownType(mimeType);
    if (known && std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()).starts_with(known->Signature)) {
      return mimeType;
    }
  }
  return std::nullopt;
}

// The first copied file that is an image of `mimeTypes`, as a drop of it would read it.
std::expected<std::optional<ClipboardImage>, std::string> copiedImageFile(std::span<const std::string_view> mimeTypes) {
  if (!IsClipboardFormatAvailable(CF_HDROP)) return std::nullopt;
  auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
  if (!drop) return std::unexpected("its copied files cannot be read: " + LastError().message());
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  std::string firstRefusal = "it holds no copied file";
  for (UINT i = 0; i < count; ++i) {
    // The length returned leaves out the terminator, so the next call passes one more and the
    // terminator lands on the string's own.
    std::wstring wide(DragQueryFileW(drop, i, nullptr, 0), L'\0');
    DragQueryFileW(drop, i, wide.data(), UINT(wide.size() + 1));
    const std::string path = Narrow(wide);
    const std::string called = "the copied file " + path.substr(NameStart(path));
    auto file = ReadRegularFile(path, MaxBytes, 0);
    std::string refusal;
    if (file) {
      const auto* data = reinterpret_cast<const unsigned char*>(file->Data.get());
      Bytes bytes(data, data + file->Size);
      if (const auto type = sniffedType(bytes, mimeTypes)) return ClipboardImage{std::string(*type), std::move(bytes)};
      refusal = called + " is not an image of a kind that can be pasted";
    } else if (file.error().Is == ReadError::What::TooLarge) {
      refusal = called + " is larger than a picture may be";
    } else {
      refusal = called + " cannot be read";
    }
    // Later files are still tried, but if none fits, the error speaks of the first one only.
    if (i == 0) firstRefusal = std::move(refusal);
  }
  return std::unexpected(firstRefusal);
}

}  // namespace

std::expected<std::optional<ClipboardImage>, std::string> ReadClipboardImage(std::span<const std::string_view> mimeTypes,
                                                                             unsigned long) {
  const OpenedClipboard clipboard;
  if (!clipboard) return std::unexpected("another program keeps the clipboard open");
  for (std::string_view mimeType : mimeTypes) {
    const KnownType* known = knownType(mimeType);
    // The Windows name goes before the MIME type, so for PNG "PNG" is tried first and "image/png"
    // second.
    for (const std::wstring& name : {std::wstring(known ? known->WindowsFormat : L""), Widen(mimeType)}) {
      if (name.empty()) continue;
      auto bytes = formatBytes(RegisterClipboardFormatW(name.c_str()));
      if (!bytes) return std::unexpected(bytes.error());
      if (*bytes) return ClipboardImage{std::string(mimeType), std::move(**bytes)};
    }
  }
  // Comes after the loop so that real file bytes in any wanted type win over a bitmap.
  if (std::ranges::find(mimeTypes, PngType) != mimeTypes.end()) {
    // The V5 header says whether the bitmap has alpha; Windows makes either format from the other.
    for (UINT format : {CF_DIBV5, CF_DIB}) {
      auto dib = formatBytes(format);
      if (!dib) return std::unexpected(dib.error());
      if (!*dib) continue;
      return ClipboardImage{std::string(PngType), std::move(**dib), true};
    }
  }
  return copiedImageFile(mimeTypes);
}

}  // namespace sorvel::system
