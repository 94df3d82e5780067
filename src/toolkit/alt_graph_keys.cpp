#include "toolkit/alt_graph_keys.h"

#include <utility>

#include "toolkit/window.h"

namespace sorvel::toolkit {

void AltGraphKeys::Press(std::string name, Modifiers mods) {
  Flush();
  // The character of a press comes right after it, within the same batch of events.
  if ((mods & (ModControl | ModAlt)) == (ModControl | ModAlt)) {
    held_ = KeyEvent{std::move(name), mods};
    return;
  }
  window_.InjectKey(name, mods);
}

void AltGraphKeys::Character(char32_t character) {
  if (held_) {
    held_.reset();
    window_.InjectTypedCharacter(character);
    return;
  }
  window_.InjectCharacter(character);
}

void AltGraphKeys::Flush() {
  if (auto key = std::exchange(held_, std::nullopt)) window_.InjectKey(key->Name, key->Mods);
}

}  // namespace sorvel::toolkit
