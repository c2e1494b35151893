/*
 * Takes a stored message apart for the compose window. ReadStoredDraft reads the top headers, then
 * TakeEntity walks the MIME tree recursively, splitting multipart bodies down to eight levels and
 * sorting each leaf part. The first plain and the first HTML part that are not attachments fill
 * text and html, decoded from their transfer encoding and charset to UTF-8. Later parts of the
 * same kind fall through to the later cases. Inline parts with a Content-ID become pictures, and
 * other nested parts are kept whole as attachments. ParseEditTag and MakeEditTag convert between
 * an edited message's number and folder and its tag.
 */
#include "ui/compose/stored_draft.h"

#include <cstdlib>

#include "core/charset_decoder.h"
#include "core/helpers.h"
#include "message/base64.h"
#include "message/mail_headers.h"
#include "message/mime_parts.h"
#include "message/quoted_printable.h"

namespace orv::ui {

namespace {

constexpr char kEditPrefix[] = "DelMsgMessage";
// sizeof counts the terminating null, hence the minus one: 13 characters, after which the number
// starts.
constexpr std::size_t kEditPrefixLength = sizeof kEditPrefix - 1;
// A multipart at this depth is no longer split and falls to the later cases, normally being kept
// whole as one attachment.
constexpr int kMaxNesting = 8;

// The body starts after the first blank line; an entity without one yields an empty body rather
// than its headers.
std::string BodyOf(const std::string& entity) {
    const std::size_t end = entity.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : entity.substr(end + 4);
}

// The header is trimmed and lower-cased before comparing, so " Base64" matches; any other or
// missing encoding returns the body as it is.
std::string DecodedBytes(const std::string& entity) {
    const std::string encoding = LCase(Trim(GetMailHeader(entity, "Content-Transfer-Encoding")));
    const std::string body = BodyOf(entity);
    if (encoding == "quoted-printable") return QPDecode(body);
    if (encoding == "base64") return Base64Decode(body);
    return body;
}

// Transfer decoding comes first, since the charset applies to the decoded bytes, not to the
// encoded text.
std::string DecodedText(const std::string& entity, const ContentTypeParts& type) {
    return DecodeToUtf8(DecodedBytes(entity), ParameterValue(type.params, "charset"));
}

// The part as the compose window keeps it: without the line end before the next delimiter.
std::string FinishedPart(std::string_view part) {
    // Only one CRLF goes: "abc\r\n" becomes "abc", and "abc\r\n\r\n" keeps one line end.
    if (part.size() >= 2 && part.substr(part.size() - 2) == "\r\n") part.remove_suffix(2);
    return std::string(part);
}

std::string ContentIDOf(const std::string& entity) {
    std::string id = Trim(GetMailHeader(entity, "Content-ID"));
    // The brackets are removed only as a pair, so "<x@y>" becomes "x@y" while "<x" stays as it is.
    if (id.size() >= 2 && id.front() == '<' && id.back() == '>') id = id.substr(1, id.size() - 2);
    return id;
}

void TakeEntity(const std::string& entity, StoredDraft& draft, int depth) {
    const ContentTypeParts type = SplitContentType(GetMailHeader(entity, "Content-Type"));
    const std::string disposition = LCase(GetMailHeader(entity, "Content-Disposition"));
    // rfind at position 0 is a prefix test on the lower-cased header: "attachment; filename=a.pdf"
    // matches, "inline" does not.
    const bool attached = disposition.rfind("attachment", 0) == 0;
    if (type.type == "multipart" && depth < kMaxNesting) {
        const std::string body = BodyOf(entity);
        for (std::string_view part : SplitParts(body, BoundaryOf(type.params)))
            TakeEntity(FinishedPart(part), draft, depth + 1);
    } else if (type.type == "text" && type.subtype == "plain" && !attached && draft.text.empty()) {
        // The empty check keeps the first plain part in tree order; a second one goes on to the
        // picture or attachment case.
        draft.text = DecodedText(entity, type);
    } else if (type.type == "text" && type.subtype == "html" && !attached && draft.html.empty()) {
        draft.html = DecodedText(entity, type);
    } else if (!attached && !ContentIDOf(entity).empty()) {
        // The file name comes from the Content-Type "name" parameter; the bytes are only
        // transfer-decoded, with no charset step.
        draft.pictures.push_back(
            {ContentIDOf(entity), ParameterValue(type.params, "name"), DecodedBytes(entity)});
    } else if (depth > 0) {
        // Depth 0 is the whole message, so a single-part message that is neither text nor a
        // picture yields no attachment. The entity is stored with its own headers.
        draft.attachments.push_back(entity);
    }
}

}  // namespace

// The same source supplies the message headers and the top entity of the walk.
StoredDraft ReadStoredDraft(const std::string& source) {
    StoredDraft draft;
    draft.headers = GetMailHeaders(source);
    TakeEntity(source, draft, 0);
    return draft;
}

bool ParseEditTag(const std::string& tag, EditedMessage& edited) {
    if (tag.rfind(kEditPrefix, 0) != 0) return false;
    const std::size_t hash = tag.find('#', kEditPrefixLength);
    if (hash == std::string::npos) return false;
    // atoi yields 0 when no digits follow the prefix, which the last check rejects. Example:
    // "DelMsgMessage12#Drafts" gives number 12 and folder "Drafts". edited is written even when
    // false is returned.
    edited.number = std::atoi(tag.substr(kEditPrefixLength, hash - kEditPrefixLength).c_str());
    edited.folder = tag.substr(hash + 1);
    return edited.number > 0 && !edited.folder.empty();
}

std::string MakeEditTag(int number, const std::string& folder) {
    // Builds the inverse of ParseEditTag, which accepts the result back only for a positive number
    // and a non-empty folder.
    return kEditPrefix + std::to_string(number) + "#" + folder;
}

}  // namespace orv::ui
