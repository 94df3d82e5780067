// Every key and mouse gesture, grouped as the key sheet shows them: the one list that the key
// sheet, the manual page and the README are made from.
#pragma once

#include <span>
#include <string_view>

namespace sorvel::ui {

enum class KeyGroup { Tools, Cards, Sheet, Days, Search };

struct KeyEntry {
  KeyGroup Group;
  // The keys or the gesture, alternatives separated by ", ".
  std::string_view Keys;
  std::string_view Action;
};

// The entries, each group's together, groups in the order of KeyGroup.
std::span<const KeyEntry> KeyGuide();
std::span<const KeyGroup> KeyGroups();
std::string_view GroupTitle(KeyGroup group);

}  // namespace sorvel::ui
