#include "system/clipboard_images.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <vector>

namespace sorvel::system {
namespace {

// An owner that has not answered by then is not going to.
constexpr auto AnswerTime = std::chrono::milliseconds(1500);
// Past this the image is refused anyway, so it is not read at all.
constexpr size_t MaxBytes = size_t{256} << 20;
// The low bits of a resource identifier that the X server hands each client to number its own.
constexpr unsigned long ClientResourceBits = 21;

struct Connection {
  Display* display = XOpenDisplay(nullptr);
  ::Window window = 0;
  ~Connection() {
    if (!display) return;
    if (window) XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
};

// Waits for an event of `type` on the connection's window.
bool waitFor(Display* display, int type, XEvent& event, std::chrono::steady_clock::time_point deadline) {
  while (true) {
    while (XPending(display) > 0) {
      XNextEvent(display, &event);
      if (event.type == type) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, int(left.count()));
  }
}

// The whole property, deleted once read; its type in `type`.
bool takeProperty(Display* display, ::Window window, Atom property, Atom& type, std::vector<unsigned char>& into) {
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, long(MaxBytes / 4), True, AnyPropertyType, &type, &format, &items,
                         &after, &data) != Success) {
    return false;
  }
  const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
  if (data) into.insert(into.end(), data, data + items * unit);
  if (data) XFree(data);
  return after == 0;
}

}  // namespace

std::expected<std::optional<ClipboardImage>, std::string> ReadClipboardImage(std::span<const std::string_view> mimeTypes,
                                                                             unsigned long ownWindow) {
  Connection c;
  if (!c.display) return std::unexpected("the X server cannot be reached");
  Display* d = c.display;
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), targets = XInternAtom(d, "TARGETS", False),
             incr = XInternAtom(d, "INCR", False), property = XInternAtom(d, "SORVEL_CLIPBOARD", False);
  const ::Window owner = XGetSelectionOwner(d, clipboard);
  if (owner == None) return std::nullopt;
  if (ownWindow != 0 && (owner >> ClientResourceBits) == (ownWindow >> ClientResourceBits)) return std::nullopt;
  c.window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, c.window, PropertyChangeMask);
  const auto deadline = std::chrono::steady_clock::now() + AnswerTime;
  const auto convert = [&](Atom target, Atom& type, std::vector<unsigned char>& bytes) -> std::optional<std::string> {
    XConvertSelection(d, clipboard, target, property, c.window, CurrentTime);
    XEvent event;
    if (!waitFor(d, SelectionNotify, event, deadline)) return "the clipboard's owner did not answer";
    if (event.xselection.property == None) return "the clipboard's owner refused the format";
    if (!takeProperty(d, c.window, property, type, bytes)) return "the clipboard's content is too large";
    if (type != incr) return std::nullopt;
    // Large content comes in pieces, each announced by a new value of the property; an empty one ends it.
    bytes.clear();
    while (true) {
      if (!waitFor(d, PropertyNotify, event, deadline)) return "the clipboard's owner stopped answering";
      if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue) continue;
      const size_t before = bytes.size();
      if (!takeProperty(d, c.window, property, type, bytes) || bytes.size() > MaxBytes) {
        return "the clipboard's content is too large";
      }
      if (bytes.size() == before) return std::nullopt;
    }
  };

  Atom type = None;
  std::vector<unsigned char> offered;
  if (auto cause = convert(targets, type, offered)) return std::unexpected(*cause);
  const auto* atoms = reinterpret_cast<const Atom*>(offered.data());
  const size_t count = offered.size() / sizeof(Atom);
  for (std::string_view mime : mimeTypes) {
    const Atom wanted = XInternAtom(d, std::string(mime).c_str(), False);
    bool offers = false;
    for (size_t i = 0; i < count; ++i) offers = offers || atoms[i] == wanted;
    if (!offers) continue;
    ClipboardImage image{std::string(mime), {}};
    if (auto cause = convert(wanted, type, image.Bytes)) return std::unexpected(*cause);
    return image;
  }
  return std::nullopt;
}

}  // namespace sorvel::system
