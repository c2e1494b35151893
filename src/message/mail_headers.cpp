#include "message/mail_headers.h"

#include <array>

#include "core/helpers.h"
#include "message/header_reader.h"
#include "message/mime_parts.h"

namespace orv {
namespace {

std::string TrimLeft(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin));
}

enum class Trimming { Left, Both };

struct HeaderField {
    std::string_view name;  // upper case, with the colon
    std::string MailMessage::*field;
    Trimming trimming;
};

// Tested in this order on the start of every line; the first match takes the line.
constexpr std::array<HeaderField, 18> kHeaderFields{{
    {"SUBJECT:", &MailMessage::Subject, Trimming::Left},
    {"TO:", &MailMessage::To, Trimming::Left},
    {"CC:", &MailMessage::CC, Trimming::Left},
    {"BCC:", &MailMessage::BCC, Trimming::Left},
    {"FROM:", &MailMessage::From, Trimming::Left},
    {"DATE:", &MailMessage::Date, Trimming::Left},
    {"MIME-VERSION:", &MailMessage::MimeVersion, Trimming::Both},
    {"CONTENT-TYPE:", &MailMessage::ContentType, Trimming::Both},
    {"CONTENT-ID:", &MailMessage::ContentID, Trimming::Both},
    {"CONTENT-DESCRIPTION:", &MailMessage::ContentDescription, Trimming::Both},
    {"CONTENT-DISPOSITION:", &MailMessage::ContentDisposition, Trimming::Both},
    {"CONTENT-TRANSFER-ENCODING:", &MailMessage::ContentTransferEncoding, Trimming::Both},
    {"MESSAGE-ID:", &MailMessage::MessageID, Trimming::Both},
    {"X-UNSENT:", &MailMessage::XUnsent, Trimming::Both},
    {"RESENT-TO:", &MailMessage::ResentTo, Trimming::Left},
    {"RESENT-FROM:", &MailMessage::ResentFrom, Trimming::Left},
    {"REPLY-TO:", &MailMessage::ReplyTo, Trimming::Left},
    {"IN-REPLY-TO:", &MailMessage::InReplyTo, Trimming::Left},
}};

// Lines kept out of OtherHeaders: the message's own structure and its transport trace.
constexpr std::array<std::string_view, 4> kStructureHeaders{
    "CONTENT-TYPE:", "CONTENT-TRANSFER-ENCODING:", "RECEIVED:", "CONTENT-DISPOSITION:"};

bool IsStructureHeader(std::string_view line) {
    for (const auto name : kStructureHeaders) {
        if (StartsWithNoCase(line, name)) return true;
    }
    return false;
}

// Fills the field the line names; returns true when it was a Content-Type line.
bool TakeHeaderField(MailMessage& message, std::string_view line) {
    for (const auto& header : kHeaderFields) {
        if (!StartsWithNoCase(line, header.name)) continue;
        const std::string_view value = line.substr(header.name.size());
        message.*header.field = header.trimming == Trimming::Left ? TrimLeft(value) : Trim(value);
        return header.name == "CONTENT-TYPE:";
    }
    return false;
}

// "filename=" + the text after "name=" of a Content-Type line; a name given only in the
// extended form of RFC 2231 is decoded and quoted. "" when the line names no file.
std::string FileNameOfContentType(const std::string& line) {
    const std::size_t name = LCase(line).find("name=");
    if (name != std::string::npos) return "filename=" + Trim(line.substr(name + 5));
    if (HasExtendedParameter(line, "name"))
        return "filename=\"" + ParameterValue(line, "name") + "\"";
    return {};
}

void AppendLine(std::string& joined, bool& first, std::string_view line) {
    if (!first) joined += "\r\n";
    joined += line;
    first = false;
}

// Where the first line named tag starts: at the text's start or behind a line break, so that
// "To" is not found inside "Reply-To:".
std::size_t HeaderLineStart(const std::string& headers, const std::string& tag) {
    const std::string lowered = LCase(headers);
    const std::string name = LCase(tag) + ":";
    for (std::size_t at = lowered.find(name); at != std::string::npos;
         at = lowered.find(name, at + 1)) {
        if (at == 0 || lowered[at - 1] == '\n') return at;
    }
    return std::string::npos;
}

// The CR that ends the header line starting at the position, continuation lines included; npos
// when the line runs to the end of the text.
std::size_t HeaderLineEnd(const std::string& headers, std::size_t start) {
    std::size_t cr = headers.find('\r', start);
    while (cr != std::string::npos && cr + 2 < headers.size() && headers[cr + 1] == '\n' &&
           (headers[cr + 2] == ' ' || headers[cr + 2] == '\t'))
        cr = headers.find('\r', cr + 2);
    return cr;
}

}  // namespace

MailMessage GetMailHeaders(const std::string& mail, std::string& allHeaders) {
    MailMessage message;
    allHeaders.clear();
    bool firstAll = true;
    bool firstOther = true;
    HeaderLineReader reader(mail);
    std::string line;
    while (reader.next(line)) {
        if (TakeHeaderField(message, line) && message.ContentDisposition.empty())
            message.ContentDisposition = FileNameOfContentType(line);
        if (!IsStructureHeader(line)) AppendLine(message.OtherHeaders, firstOther, line);
        AppendLine(allHeaders, firstAll, line);
    }
    message.HeaderLength = static_cast<std::int32_t>(reader.consumed());
    return message;
}

MailMessage GetMailHeaders(const std::string& mail) {
    std::string allHeaders;
    return GetMailHeaders(mail, allHeaders);
}

std::string GetMailHeader(const std::string& mail, const std::string& header) {
    const std::string name = UCase(header) + ":";
    HeaderLineReader reader(mail);
    std::string line;
    while (reader.next(line)) {
        if (!StartsWithNoCase(line, name)) continue;
        std::string value = TrimLeft(std::string_view(line).substr(name.size()));
        if (!value.empty()) return value;
    }
    return {};
}

std::string OverwriteHeader(const std::string& headers, const std::string& tag,
                            const std::string& value) {
    const std::size_t at = HeaderLineStart(headers, tag);
    const std::string newLine = tag + ": " + value;
    if (at == std::string::npos) return headers + "\r\n" + newLine;
    const std::size_t end = HeaderLineEnd(headers, at);
    std::string result = headers.substr(0, at) + newLine;
    if (end != std::string::npos) result += headers.substr(end);
    return result;
}

bool HasAttachment(const std::string& contentType, std::string_view source) {
    const std::string type = LCase(contentType);
    if (type.find('/') != std::string::npos)
        return type.find("text/") == std::string::npos &&
               type.find("multipart/alternative") == std::string::npos &&
               type.find("multipart/related") == std::string::npos;
    return FindNoCase(source, "\r\nbegin 666 ") != std::string::npos;
}

}  // namespace orv
