/*
 * Appends text escaped for XML: <, >, & and " become entities, and control characters other than
 * tab are dropped.
 */
#include "charts/markupescape.h"

namespace brevanto {

void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            // The cast keeps bytes of 0x80 and above, such as UTF-8.
            default:
                // Control characters have no place in XML text.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
                    out += c;
                }
        }
    }
}

}  // namespace brevanto
