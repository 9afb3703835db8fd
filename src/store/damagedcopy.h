// A settings file with damaged lines, kept whole beside itself before a save
// leaves those lines out: what they held may still be wanted, and the owner
// can mend the file from the copy.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/localdatetime.h"

namespace brevanto {

struct DamagedCopy {
    // The copy beside the file; empty when none could be made.
    std::filesystem::path path;
    // Why not, when there is none.
    std::string failure;
};

// Keeps `bytes` as "brevanto.INI.damaged-2026-12-13" beside `file` (its name,
// ".damaged-" and the date), or as that name with ".2", ".3", ... when it is
// taken: no file is ever written over. Mode 0600, since the file holds
// passwords, and on the disk before this returns, so that no save after it
// can outlive it at a power cut. When a copy of the very same bytes is
// already kept beside the file (an earlier start found the same damage),
// that one is named and nothing is written.
DamagedCopy keepDamagedCopy(const std::filesystem::path& file, std::string_view bytes,
                            const LocalDate& date);

// The copy of these very bytes kept beside `file`, if there is one.
std::optional<std::filesystem::path> keptCopyOf(const std::filesystem::path& file,
                                                std::string_view bytes);

}  // namespace brevanto
