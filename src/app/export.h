// Exporting a day from its file: a PNG or PDF picture, or the cards' text as Markdown, chosen by
// the output's extension.
#pragma once

#include <expected>
#include <string>

#include "app/export_picture.h"
#include "dates/date_time.h"

namespace sorvel::app {

// Writes the day to `output` (".png", ".pdf" or ".md", in any case), whole or not at all. Refuses
// a day without a file, an unreadable one, another extension, and a ".sorvel" output, which would
// take a day file's place. The message names the cause.
std::expected<void, std::string> exportDay(const dates::DateTime& day, const std::string& output,
                                           const PictureOptions& options);

}  // namespace sorvel::app
