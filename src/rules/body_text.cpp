/*
 * Finds the text a body condition tests. BodyOf skips the header block. A single text part is
 * freed of its transfer encoding and then read in its charset. For multipart, FirstPlainText walks
 * the parts depth-first and parses only each part's own headers. Without a text/plain part the raw
 * body is converted as stored.
 */
#include "rules/body_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/charset_decoder.h"
#include "core/helpers.h"
#include "core/text_codec.h"
#include "message/base64.h"
#include "message/mail_headers.h"
#include "message/mime_parts.h"
#include "message/quoted_printable.h"

namespace orv::rules {
namespace {

// Deeper nesting than this is not real mail; the search stops there rather than recurse on.
constexpr int kMaxNesting = 8;

std::string_view BodyOf(std::string_view source, std::int32_t headerLength) {
    // Clamps headerLength: a negative length gives the whole source, and 1000 on a 300-byte source
    // gives an empty body.
    const std::size_t start =
        std::min(source.size(), static_cast<std::size_t>(std::max(headerLength, 0)));
    return source.substr(start);
}

std::string WithoutTransferEncoding(std::string_view body, const std::string& encoding) {
    // Compared lower-cased, so "Base64" also decodes; 7bit, 8bit or an empty encoding leave the
    // body as it is.
    const std::string name = LCase(encoding);
    if (name == "quoted-printable") return QPDecode(body);
    if (name == "base64") return Base64Decode(body);
    return std::string(body);
}

std::string DecodedText(std::string_view body, const ContentTypeParts& type,
                        const std::string& encoding) {
    // The charset parameter comes from this part's own Content-Type, not from the message's.
    return DecodeToUtf8(WithoutTransferEncoding(body, encoding),
                        ParameterValue(type.params, "charset"));
}

// A part's headers are parsed from its header block alone, so a large part is not copied.
MailMessage PartHeaders(std::string_view part) {
    const std::size_t end = part.find("\r\n\r\n");
    // The header block includes its blank line. A part without one is taken as all headers.
    const std::size_t length = end == std::string_view::npos ? part.size() : end + 4;
    return GetMailHeaders(std::string(part.substr(0, length)));
}

std::optional<std::string> FirstPlainText(std::string_view body, const ContentTypeParts& type,
                                          int depth) {
    // The top level is depth 0, so parts nested up to depth 8 are searched and deeper ones give
    // nothing.
    if (depth > kMaxNesting) return std::nullopt;
    // Parts are tried in order and the first text/plain wins. A nested multipart is searched
    // before the parts after it, so its text can beat a later top-level text/plain.
    for (std::string_view part : SplitParts(body, BoundaryOf(type.params))) {
        const MailMessage headers = PartHeaders(part);
        const ContentTypeParts partType = SplitContentType(headers.ContentType);
        const std::string_view partBody = BodyOf(part, headers.HeaderLength);
        if (partType.type == "text" && partType.subtype == "plain")
            return DecodedText(partBody, partType, headers.ContentTransferEncoding);
        if (partType.type == "multipart") {
            if (auto text = FirstPlainText(partBody, partType, depth + 1)) return text;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string DecodedBodyText(const MailMessage& headers, const std::string& mail) {
    const std::string_view body = BodyOf(mail, headers.HeaderLength);
    const ContentTypeParts type = SplitContentType(headers.ContentType);
    // Any text subtype, html included, is decoded here; only multipart bodies look for text/plain.
    if (type.type == "text") return DecodedText(body, type, headers.ContentTransferEncoding);
    if (type.type == "multipart") {
        if (auto text = FirstPlainText(body, type, 0)) return *text;
    }
    // No transfer decoding is done here: a multipart message without text/plain, or any other
    // type, is tested as stored.
    return StoredTextToUtf8(body);
}

}  // namespace orv::rules
