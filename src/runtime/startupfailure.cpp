/*
 * Wraps the program's entry so any thrown exception becomes a reported text and the failure
 * status, and words that text for standard error.
 */
#include "runtime/startupfailure.h"

#include <cstdio>
#include <exception>

namespace brevanto {

int runReportingStartupFailure(const std::function<int()>& program,
                               const std::function<void(const std::string&)>& report) {
    try {
        return program();
    } catch (const std::exception& error) {
        report(error.what());
    } catch (...) {
        // A throw of anything but std::exception carries no message, so a fixed text is reported.
        report("an unknown error");
    }
    // Reached only after `report` has run, since a normal return leaves inside the try.
    return kStartupFailed;
}

std::string startupFailureText(const std::string& what) {
    return "Brevanto could not start: " + what;
}

void reportStartupFailureOnStandardError(const std::string& what) {
    std::fprintf(stderr, "brevanto: %s\n", startupFailureText(what).c_str());
}

}  // namespace brevanto
