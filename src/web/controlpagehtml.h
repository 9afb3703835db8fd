// The control page's markup: plain, one small form a setting, readable on a
// phone. Every text from the unit, the journal or the client is escaped.
#pragma once

#include <string>
#include <string_view>

#include "web/controlpageview.h"

namespace brevanto {

inline constexpr const char* kControlPath = "/control";

// The page, each of its forms carrying `token`.
std::string renderControlPage(const ControlPageView& view, std::string_view token);

// A short answer page: a heading, one paragraph, and a link (to the
// control page, unless another is given).
std::string renderControlMessage(std::string_view heading, std::string_view text,
                                 std::string_view link = kControlPath);

}  // namespace brevanto
