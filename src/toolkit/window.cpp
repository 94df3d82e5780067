/*
 * Turns injected platform input into calls on scene objects and keeps a window's size, scale,
 * focus, popover and tooltip in step with what is drawn. Pointer events are hit-tested from a root
 * object whose children are the content and, above it, the tooltip. Presses, drags, hover and
 * focus are remembered as weak references. Changes to the picture go to the renderer as damage,
 * and pixels are made when Render or Capture is called. Input must arrive in the platform's order:
 * a press before its release, a key before its character.
 */
#include "toolkit/window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/app.h"
#include "toolkit/change_tracking.h"
#include "toolkit/image_decode.h"
#include "toolkit/object_group.h"
#include "toolkit/renderer.h"
#include "toolkit/shapes.h"
#include "toolkit/theme.h"

namespace sorvel::toolkit {

// The top of a window's scene: holds the content, inset by the theme padding when padded.
class Window::Root : public SceneObject {
 public:
  explicit Root(Window& window) { SetRootOf(&window); }
  ~Root() override {
    // The application may still hold the content after the root is gone, so its parent pointer is
    // cleared. The check leaves alone content that has since been put under another parent.
    if (content_ && content_->Parent() == this) Link(*content_, nullptr);
    if (tooltip_) Link(*tooltip_, nullptr);
  }
  void Detach() { SetRootOf(nullptr); }

  std::span<const std::shared_ptr<SceneObject>> Children() const override { return children_; }
  Rect PaintBounds() const override { return {}; }

  const std::shared_ptr<SceneObject>& Content() const { return content_; }

  void SetContent(std::shared_ptr<SceneObject> content, bool padded) {
    if (content_) {
      // Reported while the old content still hangs from this root; once the link is cut it no
      // longer leads to the window.
      ReportChange(*content_, Change::Detach);
      if (content_->Parent() == this) Link(*content_, nullptr);
    }
    content_ = std::move(content);
    relist();
    if (!content_) return;
    Link(*content_, this);
    // Size and place are settled first, so the report that follows describes where the content
    // really lies.
    Arrange(padded);
    ReportChange(*content_, Change::Geometry);
  }

  const std::shared_ptr<ObjectGroup>& Tooltip() const { return tooltip_; }

  // Follows the order of SetContent, but arranges nothing: the tooltip arrives already sized and
  // placed by ShowTooltip.
  void SetTooltip(std::shared_ptr<ObjectGroup> tooltip) {
    if (tooltip_) {
      ReportChange(*tooltip_, Change::Detach);
      Link(*tooltip_, nullptr);
    }
    tooltip_ = std::move(tooltip);
    relist();
    if (!tooltip_) return;
    Link(*tooltip_, this);
    ReportChange(*tooltip_, Change::Geometry);
  }

  void Arrange(bool padded) {
    if (!content_) return;
    float pad = padded ? ThemeSize(sizes::Padding) : 0;
    Extent s = Size();
    // With padding 4, a 200 by 100 window gives its content 192 by 92 at (4, 4). A window narrower
    // than its padding gives zero, not a negative extent.
    content_->Resize({std::max(0.f, s.Width - 2 * pad), std::max(0.f, s.Height - 2 * pad)});
    content_->Move({pad, pad});
  }

 private:
  // The tooltip goes last because hit testing tries later children first. Call this after any
  // change to either pointer, or Children() shows the old list.
  void relist() {
    children_.clear();
    if (content_) children_.push_back(content_);
    if (tooltip_) children_.push_back(tooltip_);
  }

  std::shared_ptr<SceneObject> content_;
  // Over the content, so nothing covers it.
  std::shared_ptr<ObjectGroup> tooltip_;
  std::vector<std::shared_ptr<SceneObject>> children_;
};

namespace {

float Distance(Point a, Point b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

template <class T>
bool Takes(const SceneObject& o) {
  // The handler interfaces are bases apart from SceneObject, so what an object can do is found by
  // casting across to them at run time.
  return dynamic_cast<const T*>(&o) != nullptr;
}

// A handler that wants the event now.
bool TakesPressesNow(const SceneObject& o) {
  auto* h = dynamic_cast<const MouseButtonHandler*>(&o);
  return h && h->TakesPresses();
}
bool TakesDragsNow(const SceneObject& o) {
  auto* h = dynamic_cast<const Draggable*>(&o);
  return h && h->TakesDrags();
}
bool TakesTapsNow(const SceneObject& o) {
  auto* h = dynamic_cast<const Tappable*>(&o);
  return h && h->TakesTaps();
}


// Anything a press can reach; a press on something else (or nothing) unfocuses.
bool TakesPress(const SceneObject& o) {
  return Takes<Tappable>(o) || Takes<SecondaryTappable>(o) || Takes<Draggable>(o) ||
         Takes<MouseButtonHandler>(o) || Takes<Focusable>(o);
}

}  // namespace

// The window's input state and its hit testing. Targets are weak, so an object dropped in the
// middle of a gesture is not kept alive by it; Live checks a reference again before an event is
// sent to it.
struct Window::Dispatch {
  explicit Dispatch(Window& w) : window(w) {}

  Window& window;
  std::weak_ptr<SceneObject> focused;
  std::weak_ptr<SceneObject> hovered;
  std::function<void(const KeyEvent&)> keyHook;
  // In order of registration, with one entry for each shortcut, since AddShortcut replaces an
  // equal one.
  std::vector<std::pair<Shortcut, std::function<void()>>> shortcuts;
  // The open popover, what a press may fall on without closing it, and how it closes.
  std::weak_ptr<SceneObject> popover;
  std::weak_ptr<SceneObject> popoverKeepWith;
  // Set and cleared together with the two references above; empty means that there is no popover
  // to close.
  std::function<void()> closePopover;

  // The last key press went to a shortcut or the key-down hook, so the character the platform
  // sends for that same press is not typed (into a card the shortcut just focused, say).
  bool keyTakenByWindow = false;

  // The last position given by a move or button event; it has no meaning until pointerKnown is
  // set.
  Point pointer;
  bool pointerKnown = false;

  // The press that becomes a tap or a drag.
  bool pressed = false;
  MouseButton button = MouseButton::Primary;
  // The drag threshold is measured from pressPoint, while each drag step is measured from
  // lastDrag.
  Point pressPoint;
  Point lastDrag;
  bool dragging = false;
  std::weak_ptr<SceneObject> dragTarget;
  // One slot per button, indexed by the enum's value, so a release reaches the object that took
  // the press wherever the pointer is by then.
  std::weak_ptr<SceneObject> downTarget[3];

  // The topmost visible object under `pos` for which `takes` holds: later siblings before earlier
  // ones, descendants before their parent. Only containers that clip limit where children are hit.
  template <class Pred>
  static std::shared_ptr<SceneObject> HitTest(const std::shared_ptr<SceneObject>& o, Point parentAbs, Point pos,
                                       const Pred& takes) {
    // An invisible object hides its whole subtree from the pointer.
    if (!o || !o->Visible()) return nullptr;
    // Positions are relative to the parent: a child at (5, 5) in a parent at (10, 10) is tested at
    // (15, 15).
    Point abs = parentAbs + o->Position();
    Rect own{abs.X, abs.Y, o->Size().Width, o->Size().Height};
    bool inside = own.Contains(pos);
    if (o->ClipsChildren() && !inside) return nullptr;
    auto children = o->Children();
    // A group knows where its children lie without touching them; thousands cost little.
    if (const ObjectGroup* group = o->AsGroup()) {
      std::shared_ptr<SceneObject> hit;
      group->ChildAreas().Each([&](const Rect& area) { return !area.Empty() && area.Contains(pos); },
                                      [&](size_t i) {
                                        // The index comes from ChildAreas but is used on
                                        // Children(), so both must list the same children in the
                                        // same order. Returning false ends the walk at the first
                                        // hit.
                                        hit = HitTest(children[i], abs, pos, takes);
                                        return !hit;
                                      },
                                      true);
      if (hit) return hit;
    } else {
      // The decrement inside the condition keeps the unsigned index from wrapping, and an empty
      // list runs no step.
      for (size_t i = children.size(); i-- > 0;) {
        if (auto hit = HitTest(children[i], abs, pos, takes)) return hit;
      }
    }
    if (inside && takes(*o)) return o;
    return nullptr;
  }

  template <class Pred>
  std::shared_ptr<SceneObject> TopMost(Point pos, const Pred& takes) const {
    return HitTest(window.root_, {}, pos, takes);
  }
  template <class T>
  std::shared_ptr<SceneObject> TopMost(Point pos) const {
    return TopMost(pos, Takes<T>);
  }

  // The object behind a weak reference while it is still shown in this window.
  std::shared_ptr<SceneObject> Live(const std::weak_ptr<SceneObject>& ref) const {
    auto o = ref.lock();
    // Being alive is not enough: an object taken out of the scene or moved to another window may
    // still be held elsewhere, and must get no more events from here.
    return o && o->GetWindow() == &window ? o : nullptr;
  }

  static PointEvent At(const SceneObject& target, Point pos) {
    // Gives the position both in the target's coordinates and in the window's: for a target at
    // (40, 30), a pointer at (50, 35) becomes (10, 5) and (50, 35).
    return {pos - target.AbsolutePosition(), pos};
  }

  void Hover(Point pos) {
    auto now = TopMost<Hoverable>(pos);
    auto before = Live(hovered);
    if (now == before) {
      if (now) dynamic_cast<Hoverable&>(*now).MouseMoved(At(*now, pos));
      return;
    }
    // Recorded before the callbacks, so a handler that leads to another hover update compares
    // against the new object. The old object hears MouseOut before the new one hears MouseIn.
    hovered = now;
    if (before) dynamic_cast<Hoverable&>(*before).MouseOut();
    if (now) dynamic_cast<Hoverable&>(*now).MouseIn(At(*now, pos));
  }
};

Window::Window(App& app, std::string title, Extent size) : app_(app), title_(std::move(title)) {
  renderer_ = std::make_unique<Renderer>();
  dispatch_ = std::make_unique<Dispatch>(*this);
  root_ = std::make_shared<Root>(*this);
  // The root and renderer must exist by now, as InjectResize uses both. A size with a zero or
  // negative side is skipped, which leaves Show to fit the window to its content.
  if (size.Width > 0 && size.Height > 0) InjectResize(size);
  backend_ = app.GetDriver().CreateWindowBackend(*this);
  renderer_->SetShiftsOnScreen(backend_ && backend_->ShiftsPixels());
}

Window::~Window() {
  // The content is unlinked while the root still belongs to this window; only then is the root cut
  // loose, in case someone else holds it.
  GetRoot().SetContent(nullptr, padded_);
  GetRoot().Detach();
}

Window::Root& Window::GetRoot() const { return static_cast<Root&>(*root_); }

void Window::SetTitle(std::string title) {
  title_ = std::move(title);
  if (backend_) backend_->SetTitle(title_);
}

void Window::Resize(Extent size) {
  // Each side is raised to the minimum on its own: 100 by 300 with a minimum of 200 by 150 becomes
  // 200 by 300.
  InjectResize({std::max(size.Width, minSize_.Width), std::max(size.Height, minSize_.Height)});
  if (backend_) backend_->SetSize(size_);
}

void Window::SetMinSize(Extent size) {
  minSize_ = size;
  if (backend_) backend_->SetMinSize(size);
  // Resize clamps against minSize_, so the minimum is stored first and passing the current size
  // grows only the side that is too small.
  if (size_.Width < size.Width || size_.Height < size.Height) Resize(size_);
}

WindowPlacement Window::Placement() const {
  if (auto placement = backend_ ? backend_->Placement() : std::nullopt) return *placement;
  return {size_, std::nullopt, false};
}

void Window::Place(const WindowPlacement& placement) {
  Resize(placement.Size);
  if (backend_) backend_->Place(placement);
}

void Window::SetPadded(bool padded) {
  if (padded == padded_) return;
  padded_ = padded;
  GetRoot().Arrange(padded_);
  renderer_->DamageAll();
}

void Window::SetIcon(std::shared_ptr<const NamedResource> icon) {
  if (!icon || !backend_) return;
  // PNGs keep their own size; an SVG is drawn at a size window managers show well.
  std::optional<Image> image = DecodePng(*icon);
  if (!image) {
    if (auto drawn = DecodeImage(*icon, 128, 128)) image = std::move(*drawn);
  }
  // An icon that decodes neither way, or to an empty image, leaves the backend's icon as it was.
  if (image && image->Width() > 0 && image->Height() > 0) backend_->SetIcon(*image);
}

const std::shared_ptr<SceneObject>& Window::Content() const { return GetRoot().Content(); }

void Window::SetContent(std::shared_ptr<SceneObject> content) {
  GetRoot().SetContent(std::move(content), padded_);
  renderer_->DamageAll();
}

void Window::Show() {
  if (size_.Width <= 0 || size_.Height <= 0) {
    // Without a size of its own the window fits its content.
    Extent min = Content() ? Content()->MinSize() : Extent{};
    float pad = padded_ ? 2 * ThemeSize(sizes::Padding) : 0;
    // Content of 100 by 40 with padding 4 gives 108 by 48. The floor of 1 gives an empty window a
    // valid size.
    Resize({std::max(min.Width + pad, 1.f), std::max(min.Height + pad, 1.f)});
  }
  if (backend_) backend_->Show();
  renderer_->DamageAll();
}

void Window::ShowAndRun() {
  Show();
  app_.Run();
}

void Window::Close() {
  if (closed_) return;
  // Set before the calls out, so a Close made again from within them returns at once.
  closed_ = true;
  if (backend_) backend_->Close();
  app_.WindowClosed(this);
}

void Window::Raise() {
  if (backend_ && !closed_) backend_->Raise();
}

void Window::Focus(const std::shared_ptr<SceneObject>& object) {
  // An object that cannot take focus is ignored, and the present focus stays.
  if (!object || !dynamic_cast<Focusable*>(object.get())) return;
  auto before = dispatch_->Live(dispatch_->focused);
  if (before == object) return;
  bool inPopover = false;
  const auto popover = dispatch_->popover.lock();
  // Walks up from the object to see whether it lies in the open popover; moving focus anywhere
  // else closes the popover.
  for (const SceneObject* o = object.get(); o && popover && !inPopover; o = o->Parent()) inPopover = o == popover.get();
  if (!inPopover) ClosePopover();
  // Recorded before either callback, so Focused() already names the new object while the old one
  // handles FocusLost.
  dispatch_->focused = object;
  if (before) dynamic_cast<Focusable&>(*before).FocusLost();
  dynamic_cast<Focusable&>(*object).FocusGained();
}

void Window::Unfocus() {
  auto before = dispatch_->Live(dispatch_->focused);
  // Cleared before FocusLost runs, so the handler finds nothing focused.
  dispatch_->focused.reset();
  if (before) dynamic_cast<Focusable&>(*before).FocusLost();
}

std::shared_ptr<SceneObject> Window::Focused() const { return dispatch_->Live(dispatch_->focused); }

void Window::SetOnKeyDown(std::function<void(const KeyEvent&)> hook) { dispatch_->keyHook = std::move(hook); }

void Window::AddShortcut(Shortcut shortcut, std::function<void()> action) {
  for (auto& [s, a] : dispatch_->shortcuts) {
    if (s == shortcut) {
      a = std::move(action);
      return;
    }
  }
  dispatch_->shortcuts.emplace_back(std::move(shortcut), std::move(action));
}

void Window::OpenPopover(std::shared_ptr<SceneObject> popover, std::shared_ptr<SceneObject> keepWith,
                         std::function<void()> close) {
  ClosePopover();
  dispatch_->popover = popover;
  dispatch_->popoverKeepWith = keepWith;
  dispatch_->closePopover = std::move(close);
}

bool Window::ClosePopover() {
  Dispatch& d = *dispatch_;
  const auto popover = d.popover.lock();
  // A popover that has died or been hidden does not count as open: its close action is dropped
  // without being run.
  const bool open = popover && popover->Visible() && d.closePopover;
  // All popover state is cleared before the action runs, so an action that calls ClosePopover
  // again finds nothing and cannot recurse. The result tells InjectKey whether Escape was used up.
  auto close = std::exchange(d.closePopover, nullptr);
  d.popover.reset();
  d.popoverKeepWith.reset();
  if (open) close();
  return open;
}

void Window::ShowTooltip(std::string text, const Rect& anchor) {
  HideTooltip();
  const float pad = ThemeSize(sizes::Padding);
  const float textSize = ThemeSize(sizes::Text) - 1;
  auto label = std::make_shared<TextShape>(std::move(text), ThemeColor(colors::OnTooltip));
  label->SetTextSize(textSize);
  const Extent natural = label->MinSize();
  // With padding 4, a label of 60 by 16 gets a box of 76 by 24.
  const Extent box{natural.Width + 4 * pad, natural.Height + 2 * pad};
  auto background = std::make_shared<RectShape>(ThemeColor(colors::Tooltip));
  background->SetCornerRadius(pad);
  background->Resize(box);
  label->Move({2 * pad, pad});
  label->Resize(natural);
  // Beside the anchor, on its right unless the window ends there, and never past an edge.
  float x = anchor.Right() + pad;
  // In a window 300 wide, with padding 4 and a box 76 wide, an anchor from 250 to 290 would put
  // the box at 294, ending at 370; it goes to 170 instead.
  if (x + box.Width > size_.Width) x = anchor.X - pad - box.Width;
  // std::clamp needs its upper bound to be no less than its lower one, hence the inner max; a box
  // wider than the window starts at 0.
  x = std::clamp(x, 0.f, std::max(0.f, size_.Width - box.Width));
  const float y = std::clamp(anchor.Y + (anchor.Height - box.Height) / 2, 0.f, std::max(0.f, size_.Height - box.Height));
  // The background comes first so the label is drawn over it, and TooltipText relies on the label
  // being last.
  auto tooltip = std::make_shared<ObjectGroup>(nullptr, std::vector<std::shared_ptr<SceneObject>>{background, label});
  tooltip->Move({x, y});
  tooltip->Resize(box);
  GetRoot().SetTooltip(std::move(tooltip));
}

void Window::HideTooltip() {
  if (GetRoot().Tooltip()) GetRoot().SetTooltip(nullptr);
}

std::string Window::TooltipText() const {
  const auto& tooltip = GetRoot().Tooltip();
  if (!tooltip) return {};
  return static_cast<const TextShape&>(*tooltip->Objects().back()).Text();
}

void Window::Damage(const Rect& area) { renderer_->Damage(area); }

void Window::DamageByMove(const Rect& area) { renderer_->DamageByMove(area); }

bool Window::NeedsRender() const { return renderer_->NeedsRender(); }

const Image& Window::Render() {
  // Objects may have moved under a resting pointer since the last event, so the cursor is worked
  // out again for each frame.
  UpdateCursor();
  renderer_->SetViewport(size_, scale_);
  return renderer_->Render(*root_, ThemeColor(colors::Background));
}

const Image& Window::Capture() {
  renderer_->SetViewport(size_, scale_);
  return renderer_->Capture(*root_, ThemeColor(colors::Background));
}

const std::vector<Rect>& Window::LastPaintedAreas() const { return renderer_->LastPainted(); }

const PixelShift& Window::LastShift() const { return renderer_->LastShift(); }

void Window::RunAfterNextPresent(std::function<void()> action) { afterNextPresent_.push_back(std::move(action)); }

void Window::FramePresented() {
  // Swapped out first: an action may ask for the frame after this one.
  for (auto& action : std::exchange(afterNextPresent_, {})) action();
}

void Window::UpdateCursor() {
  Cursor c = Cursor::Arrow;
  if (dispatch_->pointerKnown) {
    if (auto o = dispatch_->TopMost<CursorProvider>(dispatch_->pointer))
      c = dynamic_cast<CursorProvider&>(*o).GetCursor();
  }
  // The backend hears of a cursor only when it differs from the last one.
  if (c == cursor_) return;
  cursor_ = c;
  if (backend_) backend_->SetCursor(c);
}

void Window::InjectMouseMove(Point position) {
  Dispatch& d = *dispatch_;
  d.pointer = position;
  d.pointerKnown = true;
  if (d.pressed) {
    if (!d.dragging && Distance(position, d.pressPoint) >= DragThreshold) {
      d.dragging = true;
      // Starting from the press point gives the first drag event the whole distance: a press at x
      // 10 whose threshold is passed at 20 reports DX 10, so nothing is lost.
      d.lastDrag = d.pressPoint;
    }
    if (d.dragging) {
      // Without a live target the movement still counts as a drag, so its release will not become
      // a tap.
      if (auto t = d.Live(d.dragTarget)) {
        DragEvent e;
        static_cast<PointEvent&>(e) = Dispatch::At(*t, position);
        e.DX = position.X - d.lastDrag.X;
        e.DY = position.Y - d.lastDrag.Y;
        e.Button = d.button;
        d.lastDrag = position;
        dynamic_cast<Draggable&>(*t).Dragged(e);
      } else {
        d.lastDrag = position;
      }
    }
  }
  d.Hover(position);
  UpdateCursor();
}

void Window::InjectMouseButton(Point position, MouseButton button, bool pressed, Modifiers mods) {
  Dispatch& d = *dispatch_;
  // Brings hover, cursor and any drag up to the press or release point before the button is
  // handled.
  if (!d.pointerKnown || position != d.pointer) InjectMouseMove(position);
  int bi = static_cast<int>(button);
  auto mouseEvent = [&](const SceneObject& target) {
    MouseEvent e;
    static_cast<PointEvent&>(e) = Dispatch::At(target, position);
    e.Button = button;
    e.Mods = mods;
    return e;
  };

  if (pressed) {
    const auto within = [&](const std::weak_ptr<SceneObject>& weak) {
      // A reference that is empty or dead counts as outside, so a popover opened without a
      // keepWith object closes on a press anywhere beyond its own rectangle.
      const auto object = weak.lock();
      if (!object) return false;
      const Point at = object->AbsolutePosition();
      return Rect{at.X, at.Y, object->Size().Width, object->Size().Height}.Contains(position);
    };
    // Closed before the targets below are looked up, so they are found in the scene as it is
    // afterwards.
    if (d.closePopover && !within(d.popover) && !within(d.popoverKeepWith)) ClosePopover();
    auto taker = d.TopMost(position, TakesPress);
    // A press inside the focused widget (on a control of its own, say) keeps the focus there.
    auto focused = Focused();
    bool insideFocused = false;
    for (const SceneObject* o = taker.get(); o && focused && !insideFocused; o = o->Parent())
      insideFocused = o == focused.get();
    // A press on another Focusable leaves the focus alone here; moving it takes a call to Focus.
    if (!insideFocused && (!taker || !dynamic_cast<Focusable*>(taker.get()))) Unfocus();
    if (auto h = d.TopMost(position, TakesPressesNow)) {
      d.downTarget[bi] = h;
      dynamic_cast<MouseButtonHandler&>(*h).MouseDown(mouseEvent(*h));
    }
    // One gesture at a time: a second button held meanwhile still gets MouseDown and MouseUp, but
    // starts no tap or drag. The tertiary button never starts one.
    if (!d.pressed && button != MouseButton::Tertiary) {
      d.pressed = true;
      d.button = button;
      d.pressPoint = position;
      d.dragging = false;
      d.dragTarget = d.TopMost(position, TakesDragsNow);
    }
    return;
  }

  bool gesture = d.pressed && d.button == button;
  bool dragged = gesture && d.dragging;
  if (gesture) {
    // Cleared before any handler runs, so a move injected from within one does not carry the drag
    // on.
    d.pressed = false;
    d.dragging = false;
  }
  if (dragged) {
    if (auto t = d.Live(d.dragTarget)) dynamic_cast<Draggable&>(*t).DragEnd();
    d.dragTarget.reset();
  }
  if (auto h = d.Live(d.downTarget[bi])) dynamic_cast<MouseButtonHandler&>(*h).MouseUp(mouseEvent(*h));
  d.downTarget[bi].reset();
  // A release that ended a drag, or whose button did not start the gesture, stops here and taps
  // nothing.
  if (!gesture || dragged) return;
  if (button == MouseButton::Primary) {
    // Looked up at the release point after MouseUp has run, so the tap goes to whatever lies there
    // now, not to an object remembered from the press.
    if (auto t = d.TopMost(position, TakesTapsNow)) dynamic_cast<Tappable&>(*t).Tapped(Dispatch::At(*t, position));
  } else if (button == MouseButton::Secondary) {
    if (auto t = d.TopMost<SecondaryTappable>(position))
      dynamic_cast<SecondaryTappable&>(*t).TappedSecondary(Dispatch::At(*t, position));
  }
}

void Window::InjectScroll(Point position, float dx, float dy, Modifiers mods) {
  // A scrollable that declines these modifiers is passed over, and the search goes on to its
  // ancestors and the objects beneath.
  const auto takes = [mods](const SceneObject& o) {
    auto* h = dynamic_cast<const Scrollable*>(&o);
    return h && h->TakesScrolls(mods);
  };
  if (auto t = dispatch_->TopMost(position, takes)) {
    ScrollEvent e;
    static_cast<PointEvent&>(e) = Dispatch::At(*t, position);
    e.DX = dx * WheelStep;
    e.DY = dy * WheelStep;
    // Notches keeps the raw vertical count beside the scaled distance: dy 2 gives DY 2 * WheelStep
    // and Notches 2.
    e.Notches = dy;
    e.Mods = mods;
    dynamic_cast<Scrollable&>(*t).Scrolled(e);
  }
}

// Offers the key in turn to an open popover (plain Escape only), the focused object, the shortcuts
// and the key-down hook, and stops at the first that takes it. The hook is reached only with
// nothing focused.
void Window::InjectKey(std::string_view name, Modifiers mods) {
  // A key may open something over what the tooltip names, as the key sheet does.
  HideTooltip();
  KeyEvent e{std::string(name), mods};
  dispatch_->keyTakenByWindow = false;
  if (name == keys::Escape && mods == ModNone && ClosePopover()) return;
  const auto focused = Focused();
  // The flag stays false here, so a character sent for the same press still reaches the focused
  // object.
  if (focused && dynamic_cast<Focusable&>(*focused).TypedKey(e)) return;
  // Only keys without Control, Alt or Super come with a character.
  const bool typing = !(mods & ~ModShift);
  for (const auto& [shortcut, action] : dispatch_->shortcuts) {
    if (shortcut.Key == name && shortcut.Mods == mods) {
      dispatch_->keyTakenByWindow = typing;
      auto run = action;  // the action may change the shortcut list
      if (run) run();
      return;
    }
  }
  if (!focused && dispatch_->keyHook) {
    dispatch_->keyTakenByWindow = typing;
    // Copied because the hook may replace itself through SetOnKeyDown while it runs.
    auto hook = dispatch_->keyHook;
    hook(e);
  }
}

void Window::InjectCharacter(char32_t character) {
  // Reading the flag also clears it, so one taken key holds back at most one character.
  if (std::exchange(dispatch_->keyTakenByWindow, false)) return;
  if (auto f = Focused()) dynamic_cast<Focusable&>(*f).TypedRune(character);
}

void Window::InjectTypedCharacter(char32_t character) {
  dispatch_->keyTakenByWindow = false;
  InjectCharacter(character);
}

void Window::InjectResize(Extent size) {
  if (size == size_) return;
  size_ = size;
  // The root is sized first because Arrange reads the root's size to lay out the content.
  root_->Resize(size);
  GetRoot().Arrange(padded_);
  renderer_->SetViewport(size_, scale_);
  // Reported areas are cut to the window; objects that come into view must report again.
  ReportChange(*root_, Change::Geometry);
}

void Window::InjectScale(float scale) {
  if (scale <= 0 || scale == scale_) return;
  scale_ = scale;
  renderer_->SetViewport(size_, scale_);
  // Views that read the pixel scale at layout take the new one.
  if (Content()) Content()->Refresh();
}

void Window::InjectClose() {
  // Without a hook the window closes; a hook that returns false keeps it open. Calling Close
  // directly does not ask.
  if (onCloseRequest_ && !onCloseRequest_()) return;
  Close();
}

}  // namespace sorvel::toolkit
