/*
 * Mounts a size-limited tmpfs for one test and detaches it on destruction. A refused mount does
 * not throw; it leaves m_mounted false and the errno text in m_whyNot.
 */
#include "support/smalldisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace brevanto::testing {

SmallDisk::SmallDisk(std::size_t bytes, std::filesystem::path at)
    : m_path(at.empty() ? m_folder / "disk" : std::move(at)),
      m_options("size=" + std::to_string(bytes) + ",mode=0755") {
    std::filesystem::create_directories(m_path);
    if (::mount("tmpfs", m_path.c_str(), "tmpfs", 0, m_options.c_str()) != 0) {
        m_whyNot = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk() {
    if (m_mounted) {
        ::umount2(m_path.c_str(), MNT_DETACH);
    }
}

void SmallDisk::fill() {
    const int fd = ::open((m_path / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) {
        return;
    }
    const std::vector<char> block(4096, 'x');
    // Writes 4096-byte blocks until a write fails, then halves the size on each failure down to 1
    // and then 0, which ends the loop, so even the last few free bytes are taken.
    for (std::size_t size = block.size(); size > 0;) {
        if (::write(fd, block.data(), size) <= 0) {
            // Down to single bytes, so not one is left.
            size /= 2;
        }
    }
    ::close(fd);
}

void SmallDisk::freeSpace() {
    std::error_code ignored;
    std::filesystem::remove(m_path / ".filler", ignored);
}

void SmallDisk::setReadOnly(bool readOnly) {
    unsigned long flags = MS_REMOUNT;
    if (readOnly) {
        flags |= MS_RDONLY;
    }
    ::mount(nullptr, m_path.c_str(), nullptr, flags, m_options.c_str());
}

}  // namespace brevanto::testing
