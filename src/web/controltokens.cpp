/*
 * Hands out random one-time tokens and redeems each at most once, keeping them in a deque, oldest
 * first, guarded by one mutex so many connection threads can share them. Expired tokens are
 * dropped on every call, before anything is added or looked up.
 */
#include "web/controltokens.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "web/constanttime.h"

namespace brevanto {
namespace {

constexpr std::size_t kTokenBytes = 16;

std::array<unsigned char, kTokenBytes> randomBytes() {
    std::array<unsigned char, kTokenBytes> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        // Loops until all 16 bytes are filled, retrying on EINTR and throwing on any other error
        // or a zero-length read.
        const ssize_t read = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        got += static_cast<std::size_t>(read);
    }
    return bytes;
}

// 16 bytes become 32 lower-case hex digits, high nibble first.
std::string hexText(const std::array<unsigned char, kTokenBytes>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

}  // namespace

ControlTokens::ControlTokens(const Clock& clock) : m_clock(clock) {}

std::string ControlTokens::handOut() {
    std::string token = hexText(randomBytes());
    std::lock_guard lock(m_mutex);
    const Time now = m_clock.monotonicNow();
    forgetExpired(now);
    // Runs after the expired ones are dropped, so a full deque gives up its oldest young token.
    if (m_handedOut.size() >= kMostKept) {
        m_handedOut.pop_front();
    }
    m_handedOut.push_back({token, now});
    return token;
}

bool ControlTokens::redeem(std::string_view token) {
    std::lock_guard lock(m_mutex);
    forgetExpired(m_clock.monotonicNow());
    // Every kept token is compared whole, so the time taken tells nothing
    // of how near a guess came to one of them.
    auto found = m_handedOut.end();
    for (auto it = m_handedOut.begin(); it != m_handedOut.end(); ++it) {
        if (equalInConstantTime(it->token, token)) {
            found = it;
        }
    }
    if (found == m_handedOut.end()) {
        return false;
    }
    // Erasing it makes a second redeem of the same token fail.
    m_handedOut.erase(found);
    return true;
}

void ControlTokens::forgetExpired(Time now) {
    // The front is the oldest, so the loop stops at the first young token.
    while (!m_handedOut.empty() && now - m_handedOut.front().at >= kLifetime) {
        m_handedOut.pop_front();
    }
}

}  // namespace brevanto
