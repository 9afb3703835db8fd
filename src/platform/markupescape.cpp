/*
 * Escapes text for markup: the five special characters become entities, and control characters
 * other than tab and newline are dropped.
 */
#include "platform/markupescape.h"

namespace brevanto {

void appendMarkupEscaped(std::string& out, std::string_view text) {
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
            case '\'':
                out += "&#39;";
                break;
            default:
                // Bytes from 0x80 up pass unchanged, so UTF-8 sequences survive; a carriage return
                // and the other bytes below 0x20 are dropped.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') {
                    out += c;
                }
        }
    }
}

std::string markupEscaped(std::string_view text) {
    std::string out;
    appendMarkupEscaped(out, text);
    return out;
}

}  // namespace brevanto
