// A small disk of its own for one test: a tmpfs mounted on a fresh folder,
// which the test fills, frees, or turns read-only, the way a full SD card or
// a file system remounted read-only after an error behaves. Mounting needs
// the right to (root with CAP_SYS_ADMIN); where it is refused, mounted() is
// false and the test skips itself with whyNot().
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/tempdir.h"

namespace brevanto::testing {

class SmallDisk {
public:
    // Mounts `bytes` of tmpfs on `at`, or on a fresh folder when empty.
    explicit SmallDisk(std::size_t bytes, std::filesystem::path at = {});
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& whyNot() const { return m_whyNot; }
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

    // Takes every byte left, with a file of its own.
    void fill();
    // Gives them back.
    void freeSpace();
    void setReadOnly(bool readOnly);

private:
    TempDir m_folder;
    std::filesystem::path m_path;
    std::string m_options;
    bool m_mounted = false;
    std::string m_whyNot;
};

}  // namespace brevanto::testing
