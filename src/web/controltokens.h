// The one-time tokens of the control page's forms. Each page the server
// renders carries a fresh one, and a change is taken only with a token the
// server handed out, unused and young: another site cannot read the page
// from the owner's browser, so it cannot post a change from there, and a
// form sent twice (a reload, a replay) changes nothing the second time.
// Kept in memory only, and only so many: the oldest give way to new ones.
// Used on the connection threads, many at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace brevanto {

class ControlTokens {
public:
    static constexpr std::chrono::minutes kLifetime{10};
    // Far more pages than the owner opens in ten minutes; a client that
    // fetches page after page only pushes out the oldest.
    static constexpr std::size_t kMostKept = 256;

    explicit ControlTokens(const Clock& clock);

    // 128 bits from the system's random source, as 32 lower-case hex
    // digits. Throws std::system_error when the system gives none.
    std::string handOut();
    // True once for a token handed out here less than kLifetime ago; the token
    // is used up by this call whatever the caller does next.
    bool redeem(std::string_view token);

private:
    using Time = Clock::MonotonicTime;
    struct HandedOut {
        std::string token;
        Time at;
    };

    void forgetExpired(Time now);

    const Clock& m_clock;
    std::mutex m_mutex;
    // In the order they were handed out, so the expired ones are at the front.
    std::deque<HandedOut> m_handedOut;
};

}  // namespace brevanto
