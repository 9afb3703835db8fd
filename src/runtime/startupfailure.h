// The program's entry, guarded: a fault before or outside the event loop
// (a settings folder that cannot be read, a resource that is missing) is
// said on standard error (and by the window program in a message box too),
// and the program ends with a failure status instead of vanishing through
// std::terminate.
#pragma once

#include <functional>
#include <string>

namespace brevanto {

inline constexpr int kStartupFailed = 1;

// Runs `program` and returns its status; when it throws, tells `report`
// what failed and returns kStartupFailed.
int runReportingStartupFailure(const std::function<int()>& program,
                               const std::function<void(const std::string&)>& report);

// "Brevanto could not start: <what>".
std::string startupFailureText(const std::string& what);
// On standard error, as "brevanto: " and the text.
void reportStartupFailureOnStandardError(const std::string& what);

}  // namespace brevanto
