// Where the time zones that calendars name without describing them come from. libical built with
// zone data of its own (the Windows build: Windows keeps no tz database) reads its .ics zone files
// from a folder shipped beside the program; one that reads the system's zones ignores the folder.
#pragma once

#include <string>
#include <string_view>

namespace sorvel::events {

// The name of that folder beside the program.
inline constexpr std::string_view ZoneFolderName = "zoneinfo";

// Named before any calendar is read: libical looks its zones up once.
void ReadZonesFrom(const std::string& folder);

}  // namespace sorvel::events
