#include "store/damagedcopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/filesync.h"
#include "store/filebytes.h"

namespace brevanto {
namespace {

// Far more copies of one day than any owner keeps: a folder that holds them
// all is full of something else.
constexpr int kMostCopiesADay = 1000;

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::string copyPrefix(const std::filesystem::path& file) {
    return file.filename().string() + ".damaged-";
}

std::filesystem::path copyName(const std::filesystem::path& file, const LocalDate& date,
                               int attempt) {
    std::string name = copyPrefix(file) + isoDate(date);
    if (attempt > 1) {
        name += "." + std::to_string(attempt);
    }
    return folderOf(file) / name;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// 0, or the errno that kept the bytes from reaching the disk under `path`;
// EEXIST when the name is taken.
int writeNewFile(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    ::fchmod(fd, 0600);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        error = errno;
    }
    if (!written || error != 0) {
        ::unlink(path.c_str());
        return error != 0 ? error : EIO;
    }
    // A new name is only durable once its folder is synced.
    syncDirectoryOf(path);
    return 0;
}

}  // namespace

DamagedCopy keepDamagedCopy(const std::filesystem::path& file, std::string_view bytes,
                            const LocalDate& date) {
    if (auto kept = keptCopyOf(file, bytes)) {
        return {*kept, {}};
    }
    for (int attempt = 1; attempt <= kMostCopiesADay; ++attempt) {
        const std::filesystem::path path = copyName(file, date, attempt);
        const int error = writeNewFile(path, bytes);
        if (error == 0) {
            return {path, {}};
        }
        if (error != EEXIST) {
            return {{}, std::strerror(error)};
        }
    }
    return {{}, "every name for a copy of today is taken"};
}

std::optional<std::filesystem::path> keptCopyOf(const std::filesystem::path& file,
                                                std::string_view bytes) {
    const std::string prefix = copyPrefix(file);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folderOf(file), error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (!entry->path().filename().string().starts_with(prefix)) {
            continue;
        }
        // Any size but the same is another copy; a file that is no regular
        // file or cannot be read holds nothing kept.
        const FileBytes copy = readSmallFile(entry->path(), bytes.size());
        if (copy.status == FileBytes::Status::Read && copy.bytes == bytes) {
            return entry->path();
        }
    }
    return std::nullopt;
}

}  // namespace brevanto
