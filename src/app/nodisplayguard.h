// The window program started where there is no display to show it on: Qt
// cannot start its platform and would abort the process with its own
// advice. While a guard lives, such a failure ends the program instead with
// one line that points at --headless, and status 2.
#pragma once

namespace brevanto {

inline constexpr int kNoDisplayStatus = 2;

class NoDisplayGuard {
public:
    NoDisplayGuard();
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard&) = delete;
    NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;
};

}  // namespace brevanto
