#include "mail/mailmessage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

#include "platform/zonetime.h"

namespace brevanto {
namespace {

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

std::string withoutControls(std::string text) {
    std::erase_if(text, isControl);
    return text;
}

// What follows a line break in the address setting is no part of the
// address; joined on, it would only make an address no server takes.
std::string firstLineOf(std::string text) {
    text.erase(std::find_if(text.begin(), text.end(), isControl), text.end());
    return text;
}

// What may stand right of the "@" in a Message-ID without quoting: a
// dot-atom of letters, digits, '-' and '.'.
bool isPlainDomain(std::string_view domain) {
    return !domain.empty() && domain.front() != '.' && domain.back() != '.' &&
           std::all_of(domain.begin(), domain.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.';
           });
}

}  // namespace

std::string newMessageId(std::string_view address, const LocalDateTime& written) {
    const std::size_t at = address.rfind('@');
    std::string_view domain = at == std::string_view::npos ? "" : address.substr(at + 1);
    if (!isPlainDomain(domain)) {
        domain = "localhost";
    }
    // 128 random bits: two programs, or one restarted within the second,
    // never name two mails alike.
    thread_local std::mt19937_64 bits{[] {
        std::random_device seed;
        std::seed_seq sequence{seed(), seed(), seed(), seed(), seed(), seed(), seed(), seed()};
        return std::mt19937_64(sequence);
    }()};
    std::array<char, 80> text{};
    std::snprintf(text.data(), text.size(), "<%04d%02d%02d%02d%02d%02d.%016llx%016llx@",
                  written.date.year, written.date.month, written.date.day, written.time.hour,
                  written.time.minute, written.time.second, static_cast<unsigned long long>(bits()),
                  static_cast<unsigned long long>(bits()));
    return text.data() + std::string(domain) + ">";
}

bool fitsOneHeaderLine(std::string_view text) {
    return std::none_of(text.begin(), text.end(), isControl);
}

MailMessage composeMail(std::string address, std::string body,
                        std::optional<MailAttachment> attachment, const LocalDateTime& written) {
    if (attachment) {
        attachment->fileName = withoutControls(std::move(attachment->fileName));
    }
    std::string sender = firstLineOf(std::move(address));
    std::string messageId = newMessageId(sender, written);
    return {std::move(sender),        "Message from Brevanto", std::move(body),
            rfc5322DateTime(written), std::move(messageId),    std::move(attachment)};
}

}  // namespace brevanto
