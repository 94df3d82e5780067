#include "toolkit/x11_presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace sorvel::toolkit {

bool X11TakesFrames(Display* display) {
  if (!display || std::endian::native != std::endian::little) return false;
  const int screen = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  int formats = 0;
  XPixmapFormatValues* list = XListPixmapFormats(display, &formats);
  int bitsPerPixel = 0;
  for (int i = 0; i < formats; ++i)
    if (list[i].depth == depth) bitsPerPixel = list[i].bits_per_pixel;
  if (list) XFree(list);
  return (depth == 24 || depth == 32) && bitsPerPixel == 32 && visual->c_class == TrueColor &&
         visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
}

namespace {

// Set by the error handler while an attach is waited for: a server that cannot reach this
// client's memory (a remote display) refuses the segment only in an error event.
bool attachRefused = false;

int NoteAttachRefused(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

// The events that tell how a copy within `window` went: what it could not copy, or that it
// copied all.
Bool IsCopyOutcome(Display*, XEvent* event, XPointer window) {
  const ::Window w = *reinterpret_cast<::Window*>(window);
  return (event->type == GraphicsExpose && event->xgraphicsexpose.drawable == w) ||
         (event->type == NoExpose && event->xnoexpose.drawable == w);
}

class X11Presenter : public Presenter {
 public:
  X11Presenter(Display* display, ::Window window, bool sharedMemory)
      : display_(display),
        window_(window),
        gc_(XCreateGC(display, window, 0, nullptr)),
        sharedMemory_(sharedMemory && XShmQueryExtension(display)) {}

  ~X11Presenter() override {
    ReleaseSharedImage();
    XFreeGC(display_, gc_);
  }

  std::vector<Rect> Present(const Image& frame, const PixelShift& shift, std::span<const Rect> damaged) override {
    const bool resized = frame.Width() != width_ || frame.Height() != height_;
    width_ = frame.Width(), height_ = frame.Height();
    if (sharedMemory_ && (resized || !shared_)) sharedMemory_ = MakeSharedImage();
    const bool shifted = !resized && shift.Moves() && CopyWithin(shift);
    const Rect whole{0, 0, float(width_), float(height_)};
    for (const Rect& r : resized ? std::span<const Rect>(&whole, 1) : damaged) {
      PixelSpan s = ClampToImage(r, width_, height_);
      if (!s.Empty()) Put(frame, s);
    }
    // The server reads a shared image when it gets to the request: the next frame may be copied
    // into it only once it has. A copy's outcome is known once it has been done.
    if (sharedMemory_ || shifted) {
      XSync(display_, False);
    } else {
      XFlush(display_);
    }
    return shifted ? TakeUncopied() : std::vector<Rect>{};
  }

  bool ShiftsPixels() const override { return true; }

  // Where the window is covered, a copy within it has nothing to take: the server reports those
  // areas, and they are drawn again.
  std::vector<Rect> TakeUncopied() {
    std::vector<Rect> lost;
    XEvent event;
    while (XCheckIfEvent(display_, &event, IsCopyOutcome, reinterpret_cast<XPointer>(&window_))) {
      if (event.type != GraphicsExpose) continue;
      const XGraphicsExposeEvent& e = event.xgraphicsexpose;
      lost.push_back({float(e.x), float(e.y), float(e.width), float(e.height)});
    }
    return lost;
  }

  // Moves the window's pixels in the shifted area on the server; false when nothing of it moves.
  bool CopyWithin(const PixelShift& shift) {
    const PixelSpan area = ClampToImage(shift.Area, width_, height_);
    const int x0 = std::max(area.x0, area.x0 + shift.DX), x1 = std::min(area.x1, area.x1 + shift.DX);
    const int y0 = std::max(area.y0, area.y0 + shift.DY), y1 = std::min(area.y1, area.y1 + shift.DY);
    if (x1 <= x0 || y1 <= y0) return false;
    XCopyArea(display_, window_, window_, gc_, x0 - shift.DX, y0 - shift.DY, unsigned(x1 - x0), unsigned(y1 - y0), x0, y0);
    return true;
  }

  // A shift leaves the frame up to date only where it was painted.
  bool Repaint() override { return false; }

 private:
  void Put(const Image& frame, PixelSpan s) {
    const int w = s.x1 - s.x0, h = s.y1 - s.y0;
    if (sharedMemory_) {
      const size_t stride = frame.StrideBytes();
      for (int y = s.y0; y < s.y1; ++y) {
        std::memcpy(shared_->data + y * stride + s.x0 * 4,
                    reinterpret_cast<const char*>(frame.Data()) + y * stride + s.x0 * 4, size_t(w) * 4);
      }
      XShmPutImage(display_, window_, gc_, shared_, s.x0, s.y0, s.x0, s.y0, w, h, False);
      return;
    }
    // A header over the frame's own pixels; Xlib splits what exceeds a request.
    const int screen = DefaultScreen(display_);
    XImage* image = XCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint32_t*>(frame.Data())), width_, height_, 32,
                                 frame.StrideBytes());
    if (!image) return;
    XPutImage(display_, window_, gc_, image, s.x0, s.y0, s.x0, s.y0, w, h);
    image->data = nullptr;  // the frame's, not the header's
    XDestroyImage(image);
  }

  // A shared image of the frame's size; false when the server or the system offers none.
  bool MakeSharedImage() {
    ReleaseSharedImage();
    const int screen = DefaultScreen(display_);
    shared_ = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap,
                              nullptr, &segment_, width_, height_);
    if (!shared_) return false;
    segment_.shmid = shmget(IPC_PRIVATE, size_t(shared_->bytes_per_line) * shared_->height, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return ReleaseSharedImage();
    segment_.shmaddr = shared_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
      segment_.shmaddr = nullptr;
      shmctl(segment_.shmid, IPC_RMID, nullptr);
      return ReleaseSharedImage();
    }
    segment_.readOnly = True;
    attachRefused = false;
    XErrorHandler previous = XSetErrorHandler(NoteAttachRefused);
    const bool attached = XShmAttach(display_, &segment_) && (XSync(display_, False), !attachRefused);
    XSetErrorHandler(previous);
    // Marked for removal at once: it goes when both sides let go, even if this process dies.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    attached_ = attached;
    return attached || ReleaseSharedImage();
  }

  // Always false, so a failed step can return it.
  bool ReleaseSharedImage() {
    if (attached_) {
      XShmDetach(display_, &segment_);
      XSync(display_, False);
      attached_ = false;
    }
    if (segment_.shmaddr) shmdt(segment_.shmaddr);
    segment_ = {};
    if (shared_) {
      shared_->data = nullptr;
      XDestroyImage(shared_);
      shared_ = nullptr;
    }
    return false;
  }

  Display* display_;
  ::Window window_;
  GC gc_;
  bool sharedMemory_;
  XShmSegmentInfo segment_{};
  XImage* shared_ = nullptr;
  bool attached_ = false;
  int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> NewX11Presenter(Display* display, unsigned long window, bool sharedMemory) {
  return std::make_unique<X11Presenter>(display, window, sharedMemory);
}

}  // namespace sorvel::toolkit
