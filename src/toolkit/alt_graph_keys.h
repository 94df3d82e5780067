// Internal to the toolkit: keys on their way from a driver to a window, for layouts with AltGr.
// Windows reports AltGr, which types @, € or { on European layouts, as Control and Alt held, and
// a character typed that way is text, never a shortcut. So a key pressed with Control and Alt
// waits here until it is known whether it typed a character: if it did, only the character goes
// on; if not, the key goes on as it was, before the next event or once the events at hand are
// handled.
#pragma once

#include <optional>
#include <string>

#include "toolkit/input.h"

namespace sorvel::toolkit {

class Window;

class AltGraphKeys {
 public:
  explicit AltGraphKeys(Window& window) : window_(window) {}

  void Press(std::string name, Modifiers mods);
  void Character(char32_t character);
  // Sends on the key held back, if any.
  void Flush();

 private:
  Window& window_;
  std::optional<KeyEvent> held_;
};

}  // namespace sorvel::toolkit
