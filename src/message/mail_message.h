// The parsed headers of one message: a plain record, copied by value.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

struct MailMessage {
    // Values with leading blanks removed (trailing blanks stay).
    std::string Subject;
    std::string To;
    std::string ResentTo;
    std::string CC;
    std::string BCC;
    std::string From;
    std::string ResentFrom;
    std::string ReplyTo;
    std::string InReplyTo;
    std::string Date;  // the raw header text; GetDateByHeader turns it into a date
    // Values with blanks removed at both ends.
    std::string MimeVersion;
    std::string ContentType;
    std::string ContentDescription;
    // The Content-Disposition value, or "filename=" + the text after "name=" of the
    // Content-Type line when no Content-Disposition line came before it.
    std::string ContentDisposition;
    std::string ContentID;
    std::string ContentTransferEncoding;
    // Characters of the header block, up to and including the CR LF of the empty line.
    std::int32_t HeaderLength = 0;
    // Every header line except Content-Type, Content-Transfer-Encoding, Received and
    // Content-Disposition, unfolded and decoded, joined by CR LF.
    std::string OtherHeaders;
    // Local time of receipt or composition, YYYYMMDDhhmm; filled by the callers.
    std::string RDate;
    std::string MessageID;
    std::int16_t Attachment = 0;  // 1 when the message carries attachments; set by the callers
    std::string XUnsent;          // "1;" + account key on messages waiting to be sent
    std::int16_t Read = 0;        // 1 when read; set by the callers

    bool operator==(const MailMessage&) const = default;
};

}  // namespace orv
