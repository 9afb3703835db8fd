/*
 * Turns text in Windows-1252 or in UTF-16 bytes into UTF-8, and checks whether bytes are already
 * well-formed UTF-8 or UTF-16. appendUtf8 is the one encoder: each converter decodes a byte or a
 * code-unit pair to a code point and hands it there. The validators reuse the same lead-byte and
 * code-unit helpers as the decoders, so they accept just what converts without loss. No state is
 * kept between calls.
 */
#include "store/textencoding.h"

#include <array>

namespace brevanto {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// 0x80..0x9F of Windows-1252; zero marks the unassigned bytes.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Picks 1 to 4 bytes by the code point's range; callers pass nothing above 0x10FFFF. Example:
// U+20AC is under 0x10000, so it gives 0xE2, 0x82, 0xAC.
void appendUtf8(std::string& out, char32_t c) {
    auto put = [&out](unsigned value) { out += static_cast<char>(value); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

// Length of the sequence a lead byte starts and the smallest code point it
// may encode (anything below is an overlong form); zero for a bad lead byte.
struct Lead {
    int length;
    char32_t minimum;
    char32_t bits;
};

// Continuation bytes 0x80..0xBF and bytes 0xF8..0xFF match no pattern and get length zero. Leads
// 0xF5..0xF7 pass here and are rejected later, because their value exceeds 0x10FFFF.
Lead leadOf(unsigned char byte) {
    if (byte < 0x80) {
        return {1, 0, byte};
    }
    if ((byte & 0xE0) == 0xC0) {
        return {2, 0x80, byte & 0x1Fu};
    }
    if ((byte & 0xF0) == 0xE0) {
        return {3, 0x800, byte & 0x0Fu};
    }
    if ((byte & 0xF8) == 0xF0) {
        return {4, 0x10000, byte & 0x07u};
    }
    return {0, 0, 0};
}

// The caller keeps 2 * unit + 1 inside `bytes`. In little-endian order the second byte is the high
// one.
char16_t utf16UnitAt(std::string_view bytes, size_t unit, bool bigEndian) {
    const auto first = static_cast<unsigned char>(bytes[2 * unit]);
    const auto second = static_cast<unsigned char>(bytes[2 * unit + 1]);
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const Lead lead = leadOf(static_cast<unsigned char>(text[i]));
        // The length check comes before any continuation byte is read, so a sequence cut off at
        // the end fails instead of reading past the view.
        if (lead.length == 0 || text.size() - i < static_cast<size_t>(lead.length)) {
            return false;
        }
        char32_t c = lead.bits;
        for (int k = 1; k < lead.length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (next & 0x3Fu);
        }
        // Rejects overlong forms, values past Unicode and UTF-16 surrogates. Example: C0 80
        // decodes to 0, which is below its minimum of 0x80.
        if (c < lead.minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        i += static_cast<size_t>(lead.length);
    }
    return true;
}

std::string utf8FromWindows1252(std::string_view text) {
    std::string out;
    // Bytes from 0x80 upward take two or three bytes in UTF-8, so this is only a first guess.
    out.reserve(text.size() + text.size() / 2);
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        char32_t c = b;
        // Bytes outside 0x80..0x9F, and the table's zero entries, keep their own value as the code
        // point. Example: 0xE9 becomes U+00E9, written as C3 A9.
        if (b >= 0x80 && b <= 0x9F && kWindows1252High[b - 0x80] != 0) {
            c = kWindows1252High[b - 0x80];
        }
        appendUtf8(out, c);
    }
    return out;
}

std::string utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    // Integer division drops an odd last byte.
    const size_t units = bytes.size() / 2;
    for (size_t u = 0; u < units; ++u) {
        const char16_t unit = utf16UnitAt(bytes, u, bigEndian);
        // A high surrogate in the last unit has no partner and falls through to the replacement
        // below.
        if (isHighSurrogate(unit) && u + 1 < units) {
            const char16_t low = utf16UnitAt(bytes, u + 1, bigEndian);
            if (isLowSurrogate(low)) {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00));
                ++u;
                continue;
            }
        }
        const bool lone = unit >= 0xD800 && unit <= 0xDFFF;
        appendUtf8(out, lone ? kReplacement : char32_t{unit});
    }
    return out;
}

bool isValidUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) {
        return false;
    }
    const size_t units = bytes.size() / 2;
    for (size_t u = 0; u < units; ++u) {
        const char16_t unit = utf16UnitAt(bytes, u, bigEndian);
        // A low surrogate reached here has no high surrogate before it, because a valid pair is
        // skipped whole.
        if (isLowSurrogate(unit)) {
            return false;
        }
        if (isHighSurrogate(unit)) {
            if (u + 1 == units || !isLowSurrogate(utf16UnitAt(bytes, u + 1, bigEndian))) {
                return false;
            }
            ++u;
        }
    }
    return true;
}

}  // namespace brevanto
