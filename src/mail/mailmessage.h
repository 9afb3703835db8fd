// One mail as the program sends it: the same address as sender and
// recipient, a fixed subject, the body's lines, and at most one file,
// read when the mail was asked for. It is dated and named once, when it is
// asked for: every retry sends the same message, so a server or a reader
// that saw it already can tell. Every text that reaches a header has
// had its CR and LF taken out (composeMail), so a setting can never add a
// header of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/localdatetime.h"

namespace brevanto {

struct MailAttachment {
    std::string fileName;  // the name the recipient sees, no directory
    std::string bytes;     // the file as it was when the mail was asked for
};

struct MailMessage {
    std::string address;    // [Mail] Address: sender and recipient
    std::string subject;    // "Message from Brevanto"
    std::string body;       // lines separated by CR LF
    std::string date;       // the Date header: when it was asked for, with the zone's offset
    std::string messageId;  // the Message-ID header, "<...@sender's domain>"
    std::optional<MailAttachment> attachment;
};

// The program's mail: subject "Message from Brevanto", `address` up to its
// first CR, LF or other control character, the file name without any,
// dated `written` and with a Message-ID of its own.
MailMessage composeMail(std::string address, std::string body,
                        std::optional<MailAttachment> attachment, const LocalDateTime& written);

// "<stamp.random@domain>": unique on the address's domain, or on
// "localhost" when the address has none a header can carry.
std::string newMessageId(std::string_view address, const LocalDateTime& written);

// Whether `text` can go into a header or an SMTP command as it is: no CR,
// LF or other control character that could end the line early.
bool fitsOneHeaderLine(std::string_view text);

}  // namespace brevanto
