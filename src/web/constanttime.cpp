#include "web/constanttime.h"

#include <algorithm>

namespace brevanto {

bool equalInConstantTime(std::string_view a, std::string_view b) {
    const std::size_t longer = std::max(a.size(), b.size());
    // Volatile, so the compiler cannot stop at the first difference.
    volatile unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < longer; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        difference = difference | static_cast<unsigned char>(x ^ y);
    }
    return difference == 0;
}

}  // namespace brevanto
