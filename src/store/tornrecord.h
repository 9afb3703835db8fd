// What follows a log file's last line end. A power cut during an append
// leaves part of a line there; an editor or another tool's append can leave
// a whole record without its CR LF. The first is kept aside, never silently
// dropped; the second is a record like any other.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/eventsink.h"
#include "platform/localdatetime.h"

namespace brevanto {

struct LastLine {
    std::string_view lines;  // up to and with the last line end
    std::string_view rest;   // after it, without a CR it may end with
};
LastLine splitLastLine(std::string_view text);

// Appends `rest` as a line to "<file>.torn-<YYYY-MM-DD>" beside the file
// (`file` relative to `root`, `today` the day it was found) and journals
// where it went.
void keepTornAside(const std::filesystem::path& root, const std::filesystem::path& file,
                   std::string_view rest, const LocalDate& today, EventSink& events);

}  // namespace brevanto
