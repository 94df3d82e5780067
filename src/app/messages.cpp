/*
 * Joins a message's items into one line and writes it with a single fputs call, to standard output
 * flushed at once or to standard error behind the local time.
 */
#include "app/messages.h"

#include <cstdio>
#include <string>

#include "dates/date_time.h"
#include "system/wall_clock.h"

namespace sorvel::app {
namespace {

std::string joined(std::initializer_list<std::string_view> items) {
  std::string line;
  bool first = true;
  for (std::string_view item : items) {
    if (!first) line += ' ';
    line += item;
    first = false;
  }
  return line;
}

std::string localTimestamp() {
  const dates::DateTime now = dates::DateTime::At(system::Now());
  // A stamp with a four-digit year takes 19 characters and the terminator; snprintf would cut
  // anything longer to fit.
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                now.Minute(), now.Second());
  return text;
}

}  // namespace

void print(std::initializer_list<std::string_view> items) {
  std::fputs((joined(items) + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void log(std::initializer_list<std::string_view> items) {
  std::fputs((localTimestamp() + " " + joined(items) + "\n").c_str(), stderr);
}

}  // namespace sorvel::app
