/*
 * Hands the given folder to libical as its zone directory.
 */
#include "events/zones.h"

#include <libical/ical.h>

namespace sorvel::events {

void ReadZonesFrom(const std::string& folder) { set_zone_directory(folder.c_str()); }

}  // namespace sorvel::events
