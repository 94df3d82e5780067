// The program's two kinds of messages: lines for the user on standard output and time-stamped log
// lines on standard error.
#pragma once

#include <initializer_list>
#include <string_view>

namespace sorvel::app {

// One line on standard output, the items separated by single spaces, flushed so that readers see
// it at once.
void print(std::initializer_list<std::string_view> items);

// One line on standard error: the local date and time as 2025/03/07 14:03:22, then the items, all
// separated by single spaces.
void log(std::initializer_list<std::string_view> items);

}  // namespace sorvel::app
