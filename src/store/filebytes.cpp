/*
 * Reads a whole regular file of at most maxBytes into memory, telling a file that is absent from
 * one that exists but cannot be read. The size is checked twice: from fstat before reading, and
 * against the bytes actually read, so a file that grows after the check still stops at the limit.
 */
#include "store/filebytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <new>

#include "platform/filedescriptor.h"

namespace brevanto {
namespace {

FileBytes unreadable() {
    return {FileBytes::Status::Unreadable, {}};
}

}  // namespace

FileBytes readSmallFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // O_NONBLOCK keeps open() from waiting for a writer when the path is a FIFO.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        // ENOTDIR means some part of the path is a file, so the file is counted as missing.
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return missing ? FileBytes{FileBytes::Status::Missing, {}} : unreadable();
    }
    struct stat info {};
    // Directories, FIFOs and devices are unreadable, as are files over the limit.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return unreadable();
    }
    FileBytes result{FileBytes::Status::Read, {}};
    try {
        result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        // A machine short of memory: the file is as good as unreadable.
        return unreadable();
    }
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        // A read cut short by a signal is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return unreadable();
        }
        // End of file: a file that shrank after fstat just gives fewer bytes.
        if (got == 0) {
            return result;
        }
        if (result.bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            return unreadable();
        }
        result.bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace brevanto
