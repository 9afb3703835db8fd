/*
 * Takes a non-blocking exclusive flock on a lock file in the data folder and records whether this
 * process, another process or nobody holds it. The holder rewrites the file with its process id,
 * and later with its page address as well. A process that is turned away reads that text back, so
 * that refusedInstanceLine can name the holder.
 */
#include "platform/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace brevanto {

namespace {

std::string readAll(int fd) {
    std::string text;
    char buffer[512];
    ::lseek(fd, 0, SEEK_SET);
    // The offset was moved back to the start just above; reading stops at end of file or on the
    // first error.
    for (ssize_t got = ::read(fd, buffer, sizeof buffer); got > 0;
         got = ::read(fd, buffer, sizeof buffer)) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    // Trailing newlines and spaces are dropped, so "process 1234\n" reads as "process 1234".
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

InstanceLock::InstanceLock(const std::filesystem::path& folder) {
    // An existing lock file is reused without O_EXCL, because only the flock decides who holds the
    // folder.
    m_fd = ::open((folder / kFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_outcome = Outcome::Held;
        writeHolder("process " + std::to_string(::getpid()));
        return;
    }
    // Any other flock error leaves the outcome Unavailable and the holder empty; the descriptor is
    // closed either way.
    if (errno == EWOULDBLOCK) {
        m_outcome = Outcome::HeldByAnother;
        m_holder = readAll(m_fd);
        // Empty text, such as a file the holder has just truncated, becomes a generic name.
        if (m_holder.empty()) {
            m_holder = "another process";
        }
    }
    ::close(m_fd);
    m_fd = -1;
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void InstanceLock::setPageAddress(const std::string& address) {
    // Only the holder keeps its descriptor open, so a process turned away writes nothing.
    if (m_outcome == Outcome::Held) {
        writeHolder("process " + std::to_string(::getpid()) + ", whose page is at " + address);
    }
}

// Whoever reads it while this is written sees an older text or the new one
// cut short: a hint for the user, never a decision.
void InstanceLock::writeHolder(const std::string& text) {
    if (::ftruncate(m_fd, 0) != 0) {
        return;
    }
    const std::string line = text + "\n";
    (void)::pwrite(m_fd, line.data(), line.size(), 0);
}

std::string refusedInstanceLine(const std::filesystem::path& folder, const std::string& holder) {
    return "Brevanto is already running on " + folder.string() + " (" + holder +
           "). Close it first, or give this one a folder of its own.";
}

}  // namespace brevanto
