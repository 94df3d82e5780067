// Input events, the capability interfaces a scene object implements to receive them, key names,
// modifiers and the standard cursors.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "toolkit/geometry.h"

namespace sorvel::toolkit {

enum class MouseButton { Primary, Secondary, Tertiary };

enum Modifier : unsigned {
  ModNone = 0,
  ModShift = 1u << 0,
  ModControl = 1u << 1,
  ModAlt = 1u << 2,
  ModSuper = 1u << 3,
};
using Modifiers = unsigned;

// A pointer position relative to the receiving object, and the same point in window units.
struct PointEvent {
  Point Position;
  Point AbsolutePosition;
};

struct MouseEvent : PointEvent {
  MouseButton Button = MouseButton::Primary;
  Modifiers Mods = ModNone;
};

// Clicks that follow one another within this time and this reach (window units each way) count
// as a double or triple click.
inline constexpr std::chrono::milliseconds MultiClickTime{400};
inline constexpr float MultiClickReach = 4;

// One drag step: position as for PointEvent, movement since the previous step (from the press
// point for the first step) and the button held.
struct DragEvent : PointEvent {
  float DX = 0;
  float DY = 0;
  MouseButton Button = MouseButton::Primary;
};

struct ScrollEvent : PointEvent {
  float DX = 0;
  float DY = 0;
  // The same vertical turn in the wheel's own steps (fractions from touchpads), for zooming.
  float Notches = 0;
  // The modifiers held while the wheel turned (Control+wheel zooms).
  Modifiers Mods = ModNone;
};

// Key names, defined once for every driver and handler.
namespace keys {
inline constexpr std::string_view Return = "Return";
inline constexpr std::string_view KeypadEnter = "KP_Enter";
inline constexpr std::string_view Escape = "Escape";
inline constexpr std::string_view Backspace = "BackSpace";
inline constexpr std::string_view Delete = "Delete";
inline constexpr std::string_view Tab = "Tab";
inline constexpr std::string_view Space = "Space";
inline constexpr std::string_view Left = "Left";
inline constexpr std::string_view Right = "Right";
inline constexpr std::string_view Up = "Up";
inline constexpr std::string_view Down = "Down";
inline constexpr std::string_view Home = "Home";
inline constexpr std::string_view End = "End";
inline constexpr std::string_view PageUp = "Prior";
inline constexpr std::string_view PageDown = "Next";
inline constexpr std::string_view Equal = "Equal";
inline constexpr std::string_view Minus = "Minus";
inline constexpr std::string_view KeypadAdd = "KP_Add";
inline constexpr std::string_view KeypadSubtract = "KP_Subtract";
inline constexpr std::string_view Slash = "Slash";
// Letters are their upper-case letter ("S"), digits "0".."9", keypad digits "KP0".."KP9",
// function keys "F1".."F12". Keys without a name arrive as "Unknown".
}  // namespace keys

struct KeyEvent {
  std::string Name;
  Modifiers Mods = ModNone;
};

// A key with an exact modifier set; fires only when exactly those modifiers are held.
struct Shortcut {
  std::string Key;
  Modifiers Mods = ModNone;
  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

enum class Cursor { Arrow, Crosshair, IBeam, HResize };

// Capability interfaces. Hit-testing gives each kind of event to the topmost visible object under
// the pointer that implements the interface; groups and plain shapes implement none.
class Tappable {
 public:
  virtual ~Tappable() = default;
  virtual void Tapped(const PointEvent& event) = 0;
  // False lets a tap on it go to the object below, which may take it.
  virtual bool TakesTaps() const { return true; }
};

class SecondaryTappable {
 public:
  virtual ~SecondaryTappable() = default;
  virtual void TappedSecondary(const PointEvent& event) = 0;
};

// Receives every step of a drag that started on it (either button), then one DragEnd, which comes
// before the MouseUp of the same release.
class Draggable {
 public:
  virtual ~Draggable() = default;
  virtual void Dragged(const DragEvent& event) = 0;
  virtual void DragEnd() = 0;
  // False lets a drag starting on it go to the object below, which may take it.
  virtual bool TakesDrags() const { return true; }
};

// MouseDown goes to the object under the pointer; MouseUp to the object that got the MouseDown.
class MouseButtonHandler {
 public:
  virtual ~MouseButtonHandler() = default;
  virtual void MouseDown(const MouseEvent& event) = 0;
  virtual void MouseUp(const MouseEvent& event) = 0;
  // False lets presses on it go to the object below, which may take them.
  virtual bool TakesPresses() const { return true; }
};

// Keys go to the focused object first: a key it does not take goes on to the window's shortcuts.
class Focusable {
 public:
  virtual ~Focusable() = default;
  virtual void FocusGained() = 0;
  virtual void FocusLost() = 0;
  virtual void TypedRune(char32_t character) = 0;
  // True when the key was the object's to take, whether or not it changed anything.
  virtual bool TypedKey(const KeyEvent& event) = 0;
};

// Function keys: "F" and a number.
inline bool IsFunctionKey(std::string_view name) {
  return name.size() >= 2 && name[0] == 'F' && name.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

// The keys a text field keeps for itself, used or not: every key without Control, Alt or Super
// but the function keys, which are the window's; with Control the edit letters (select all, copy,
// cut, paste, duplicate) and Return, so that they never act
// on what lies behind the field; and with Control (Shift too) the moves and the deletions. Other
// shortcuts still work while one is focused.
inline bool IsTextFieldKey(const KeyEvent& event) {
  if (!(event.Mods & (ModControl | ModAlt | ModSuper))) return !IsFunctionKey(event.Name);
  if ((event.Mods & ~ModShift) != ModControl) return false;
  const std::string_view key = event.Name;
  const bool plainControl = event.Mods == ModControl;
  if (key == "A" || key == "C" || key == "X" || key == "V" || key == "D" || key == keys::Return) return plainControl;
  return key == keys::Left || key == keys::Right || key == keys::Up || key == keys::Down || key == keys::Home ||
         key == keys::End || key == keys::PageUp || key == keys::PageDown || key == keys::Backspace ||
         key == keys::Delete;
}

class CursorProvider {
 public:
  virtual ~CursorProvider() = default;
  virtual Cursor GetCursor() const = 0;
};

class Scrollable {
 public:
  virtual ~Scrollable() = default;
  virtual void Scrolled(const ScrollEvent& event) = 0;
  // False lets the wheel, turned with these modifiers held, turn for the object below.
  virtual bool TakesScrolls(Modifiers) const { return true; }
};

class Hoverable {
 public:
  virtual ~Hoverable() = default;
  virtual void MouseIn(const PointEvent& event) = 0;
  virtual void MouseMoved(const PointEvent& event) = 0;
  virtual void MouseOut() = 0;
};

}  // namespace sorvel::toolkit
