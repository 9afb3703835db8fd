#include "platform/filesync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/filedescriptor.h"

namespace brevanto {

void syncDirectoryOf(const std::filesystem::path& path) {
    std::filesystem::path directory = path.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    const FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

bool syncFileData(const std::filesystem::path& path, bool name) {
    // Any descriptor of the file flushes the file's pages, not only its own.
    const FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        return false;
    }
    const bool synced = ::fdatasync(fd.get()) == 0;
    if (name) {
        syncDirectoryOf(path);
    }
    return synced;
}

int appendWhole(const std::filesystem::path& path, std::string_view bytes, bool* created) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    const bool making = fd < 0 && errno == ENOENT;
    if (making) {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        return errno;
    }
    const FileDescriptor file(fd);
    if (created != nullptr) {
        *created = making;
    }
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        return errno;
    }
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            const int problem = written < 0 ? errno : ENOSPC;
            // Only this process writes the day's files: the size before is
            // where this append began.
            // Should the cut fail too, the reader keeps the torn line aside.
            [[maybe_unused]] const int cut = ::ftruncate(fd, before.st_size);
            return problem;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace brevanto
