#include "link/serialtransport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link/descriptorwait.h"
#include "link/tcomm.h"

namespace brevanto {
namespace {

int openDevice(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// A port that another program holds is not ours to take. flock() stops other
// processes and even root; TIOCEXCL stops further opens by ordinary users.
bool claimExclusively(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    return true;
}

// What a terminal answers once its device is gone: a pulled USB adapter, or
// the other end of a pseudo-terminal closed.
bool isHangUp(int error) {
    return error == EIO || error == ENXIO || error == ENODEV;
}

bool isTransient(int error) {
    return error == EAGAIN || error == EINTR;
}

}  // namespace

SerialTransport::SerialTransport(LineErrorMonitor& lineErrors) : m_lineErrors(lineErrors) {}

SerialTransport::~SerialTransport() {
    close();
}

int SerialTransport::problem(const std::string& name) const {
    const int fd = openDevice(name);
    if (fd < 0) {
        return errno;
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free ? 0 : EBUSY;
}

int SerialTransport::open(const std::string& name) {
    close();
    m_error = 0;
    m_lostReason.clear();
    m_configurationFailures.clear();
    const int fd = openDevice(name);
    if (fd < 0) {
        return errno;
    }
    if (!claimExclusively(fd)) {
        ::close(fd);
        return EBUSY;
    }
    m_fd = fd;
    configureLine();
    m_lineErrors.reset(m_fd);
    return 0;
}

// The line's time-outs are kept by poll() in the reads and writes below, so
// unlike the line settings they cannot fail here.
void SerialTransport::configureLine() {
    termios settings{};
    if (::tcgetattr(m_fd, &settings) != 0) {
        m_configurationFailures.emplace_back("Errore BuildCommDCB");
        return;
    }
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, B2400) != 0 || ::cfsetospeed(&settings, B2400) != 0 ||
        ::tcsetattr(m_fd, TCSANOW, &settings) != 0) {
        m_configurationFailures.emplace_back("Errore setcommstate");
    }
}

void SerialTransport::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_lostReason.clear();
}

int SerialTransport::fail(int error) {
    m_error = error;
    if (isHangUp(error) && m_lostReason.empty()) {
        m_lostReason = std::strerror(error);
    }
    return -1;
}

int SerialTransport::writeSome(const std::uint8_t* data, int count, int timeoutMs) {
    const auto deadline = deadlineIn(timeoutMs);
    for (;;) {
        const int ready = waitFor(m_fd, POLLOUT, millisecondsUntil(deadline));
        if (ready <= 0) {
            return ready < 0 ? fail(errno) : 0;
        }
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(count));
        if (n > 0) {
            return static_cast<int>(n);
        }
        if (n < 0 && !isTransient(errno)) {
            return fail(errno);
        }
    }
}

// poll() said there was something, so end of file on a terminal means its
// device hung up.
int SerialTransport::readSome(std::uint8_t* buffer, int room, int timeoutMs) {
    const auto deadline = deadlineIn(timeoutMs);
    for (;;) {
        const int ready = waitFor(m_fd, POLLIN, millisecondsUntil(deadline));
        if (ready <= 0) {
            return ready < 0 ? fail(errno) : 0;
        }
        const ssize_t n = ::read(m_fd, buffer, static_cast<size_t>(room));
        if (n > 0) {
            return static_cast<int>(n);
        }
        if (n == 0) {
            m_error = EIO;
            if (m_lostReason.empty()) {
                m_lostReason = "end of file";
            }
            return -1;
        }
        if (!isTransient(errno)) {
            return fail(errno);
        }
    }
}

void SerialTransport::purge() {
    if (m_fd >= 0) {
        ::tcflush(m_fd, TCIOFLUSH);
    }
}

LineErrorMonitor::State SerialTransport::checkLineErrors() {
    return m_lineErrors.check(m_fd);
}

int SerialTransport::firstByteTimeoutMs() const {
    return TComm::kStreamSilenceMs;
}

}  // namespace brevanto
