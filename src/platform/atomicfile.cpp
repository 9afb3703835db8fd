/*
 * Writes a file's new bytes into a sibling ".tmp" file, flushes and closes it, then renames it
 * over the target, so the target is always either the old whole file or the new one. AtomicFile
 * opens the temporary in its constructor, write() appends to it, and commit() or the destructor
 * ends it. replaceFileAtomically runs that sequence around a producer callback.
 */
#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/filesync.h"

namespace brevanto {
namespace {

mode_t modeForNewFile(const std::filesystem::path& target, mode_t mode, bool restrictMode) {
    struct stat existing {};
    // Unless restricted, an existing target keeps its permission bits, including setuid, setgid
    // and sticky; a missing or restricted target gets `mode`.
    if (!restrictMode && ::stat(target.c_str(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    return mode;
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target, mode_t mode, bool restrictMode)
    : m_target(std::move(target)), m_temporary(temporaryPathFor(m_target)) {
    const mode_t fileMode = modeForNewFile(m_target, mode, restrictMode);
    ::unlink(m_temporary.c_str());
    // O_EXCL fails on an existing file, which is why a leftover .tmp is unlinked just before.
    m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, fileMode);
    if (m_fd >= 0) {
        // open() leaves the umask's mark; the mode asked for is the one wanted.
        ::fchmod(m_fd, fileMode);
    }
}

AtomicFile::~AtomicFile() {
    discard();
}

std::filesystem::path AtomicFile::temporaryPathFor(const std::filesystem::path& target) {
    auto temporary = target;
    temporary += ".tmp";
    return temporary;
}

bool AtomicFile::write(std::string_view bytes) {
    // After one failed write, every later write and commit() refuse, so a partial file is never
    // renamed in.
    if (m_fd < 0 || m_failed) {
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as a failure, so the loop cannot spin forever.
        if (written <= 0) {
            m_failed = true;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool AtomicFile::commit() {
    if (m_fd < 0 || m_failed) {
        discard();
        return false;
    }
    // Both fsync and close are attempted; the rename happens only when both succeed, and on any
    // failure the temporary is removed.
    const bool flushed = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!flushed || !closed || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        ::unlink(m_temporary.c_str());
        return false;
    }
    // The rename changed the folder's entries, and syncing the folder makes the new name durable.
    syncDirectoryOf(m_target);
    return true;
}

// Acts only while the temporary is still open; after commit m_fd is -1, so the destructor leaves
// the renamed file alone.
void AtomicFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temporary.c_str());
    }
}

bool replaceFileAtomically(const std::filesystem::path& target,
                           const std::function<bool(ByteSink&)>& produce, mode_t mode,
                           bool restrictMode) {
    AtomicFile file(target, mode, restrictMode);
    // A producer that returns false abandons the file, and the destructor of `file` then removes
    // the temporary.
    if (!file.isOpen() || !produce(file)) {
        return false;
    }
    return file.commit();
}

}  // namespace brevanto
