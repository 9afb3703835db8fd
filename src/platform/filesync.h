// Putting what was written on the disk, not only in the page cache: a power
// cut loses what the kernel had not yet flushed (about 30 s with the default
// write-back, minutes on a board whose SD card is mounted with a longer
// commit interval). A new file or folder is only durable once the folder
// that holds its name is synced too.
#pragma once

#include <filesystem>
#include <string_view>

namespace brevanto {

// fsync of the folder that holds `path`'s name ("." for a bare name).
void syncDirectoryOf(const std::filesystem::path& path);
// fdatasync of the file's bytes; with `name` also its folder, for a file
// created since the last sync. False when the file could not be synced.
bool syncFileData(const std::filesystem::path& path, bool name = false);

// Appends `bytes` at the file's end, creating it (mode 0644) if missing.
// All or nothing: a write that stops part way (a full disk) is cut back, so
// a later append never glues onto a torn line. 0, or the errno of the
// failure; `created` tells whether this append made the file.
int appendWhole(const std::filesystem::path& path, std::string_view bytes, bool* created = nullptr);

}  // namespace brevanto
