// Exporting days from their files: a PNG or PDF picture, or the cards' text as Markdown, chosen by
// the output's extension; a range of days goes to one Markdown file or one PDF of a page a day.
#pragma once

#include <expected>
#include <string>

#include "app/export_picture.h"
#include "dates/date_time.h"

namespace sorvel::app {

// The days from First to Last, both included; one day when they are the same.
struct DayRange {
  dates::DateTime First, Last;

  bool OneDay() const { return First.DayText() == Last.DayText(); }
  // "YYYY-MM-DD", or "YYYY-MM-DD..YYYY-MM-DD".
  std::string Text() const { return OneDay() ? First.DayText() : First.DayText() + ".." + Last.DayText(); }
};

// Writes the days to `output` (".png", ".pdf" or ".md", in any case), whole or not at all: a range
// writes the days that have a file, in order (not to ".png"). Refuses a day without a file, a range
// without any, an unreadable file, another extension, and a ".sorvel" output, which would take a
// day file's place. The message names the cause.
std::expected<void, std::string> exportDays(const DayRange& days, const std::string& output,
                                            const PictureOptions& options);

}  // namespace sorvel::app
