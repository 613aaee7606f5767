// --tz: the process's time zone for local-time conversions, so a run's local clock does not depend on
// the machine it runs on.
#pragma once

#include <string>

namespace zentrip::app {

// A zone name of the system's database ("Asia/Tokyo"), a POSIX rule ("JST-9", "<+0530>-5:30") or ":"
// followed by a file; anything else is refused with the reason in `error` and changes nothing.
bool apply_time_zone(const std::string& zone, std::string& error);

}  // namespace zentrip::app
