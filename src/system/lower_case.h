// The lower-case form of any Unicode character, the same whatever locale the program runs in.
#pragma once

namespace sorvel::system {

// The character's simple lower-case mapping; the character itself where it has none.
char32_t LowerCase(char32_t c);

}  // namespace sorvel::system
