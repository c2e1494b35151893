/*
 * Builds the MIME part (header lines, empty line, body) for a file attached to an outgoing
 * message. MakeAttachmentPart and AttachFilewithCID pick the content type from the lower-cased
 * extension through ContentTypeOfExtension. A file of a message type goes as 7bit only when
 * IsPlainSevenBitMail accepts its bytes; every other file goes as Base64. The file name is written
 * as a quoted parameter when it is ASCII and in an encoded form otherwise. AttachFile and
 * AttachFilewithCID read the file first and return "" when it cannot be opened.
 */
#include "message/attachment_part.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/accounts/accounts.h"
#include "core/helpers.h"
#include "message/base64.h"
#include "message/mail_identifiers.h"
#include "message/recipient_list.h"

namespace orv {
namespace {

// Base64Encode rounds a line up to whole four-character groups, so 70 gives lines of 72
// characters.
constexpr int kBase64LineLength = 70;
// The line limit of RFC 5322, counted without the line break.
constexpr std::size_t kMaxLineOctets = 998;
// Encoded words hold at most 75 characters: 45 bytes of Base64 input fill 60 of them.
constexpr std::size_t kEncodedWordBytes = 45;

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Backslash-escapes '"' and '\', so the name a"b becomes "a\"b".
std::string QuotedParameter(std::string_view value) {
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

bool IsAttributeChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// Each byte outside IsAttributeChar becomes "%" and two upper-case hex digits: a blank gives
// "%20", the byte 0xC3 gives "%C3".
std::string PercentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsAttributeChar(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// Words of at most kEncodedWordBytes bytes each, never cut inside a UTF-8 character.
std::string EncodedWords(std::string_view text) {
    std::string words;
    while (!text.empty()) {
        // When the byte at the cut is a UTF-8 continuation byte (10xxxxxx), the cut moves back to
        // the start of that character. For example, if byte 45 is the second byte of a two-byte
        // character, size drops to 44.
        std::size_t size = std::min(kEncodedWordBytes, text.size());
        while (size < text.size() && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
            --size;
        if (!words.empty()) words += ' ';
        // The line length of 1000 keeps the Base64 of one word (at most 60 characters) on a single
        // line.
        words += "=?UTF-8?B?" + Base64Encode(text.substr(0, size), 1000) + "?=";
        text.remove_prefix(size);
    }
    return words;
}

std::string NameParameter(const std::string& name) {
    // A non-ASCII name goes as RFC 2047 encoded words inside the quotes.
    return IsAscii(name) ? QuotedParameter(name) : QuotedParameter(EncodedWords(name));
}

std::string FilenameParameter(const std::string& name) {
    if (IsAscii(name)) return "filename=" + QuotedParameter(name);
    // The RFC 2231 extended form: charset UTF-8, an empty language, then the percent-encoded
    // bytes.
    return "filename*=UTF-8''" + PercentEncoded(name);
}

// True only when no byte is NUL or 0x80 and above, every LF follows a CR, every CR precedes an LF,
// and no line exceeds kMaxLineOctets. Empty input is true.
bool IsPlainSevenBitMail(std::string_view bytes) {
    std::size_t lineLength = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0 || byte >= 0x80) return false;
        if (byte == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
        if (byte == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return false;
        lineLength = byte == '\n' ? 0 : lineLength + 1;
        if (lineLength > kMaxLineOctets) return false;
    }
    return true;
}

std::string ReadFileBytes(const std::string& path, bool& found) {
    std::ifstream file(path, std::ios::binary);
    found = static_cast<bool>(file);
    // The whole file as raw bytes; empty when the file could not be opened.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// "Photo.JPG" gives "jpg"; a name without "." gives "".
std::string ExtensionOf(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? "" : LCase(fileName.substr(dot + 1));
}

}  // namespace

std::string ContentTypeOfExtension(const std::string& extension) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {"txt", "text/plain"},     {"rtf", "text/richtext"},  {"htm", "text/html"},
        {"eml", "message/rfc822"}, {"nws", "message/rfc822"}, {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},    {"gif", "image/gif"},      {"png", "image/png"},
    };
    // Linear search over the table; an extension that is not listed falls through to the
    // octet-stream type.
    for (const auto& [ext, type] : kTypes)
        if (extension == ext) return type;
    return "application/octet-stream";
}

std::string MakeAttachmentPart(const std::string& typedName, std::string_view bytes) {
    const std::string fileName = OneLineHeaderValue(typedName);
    std::string type = ContentTypeOfExtension(ExtensionOf(fileName));
    // A message/rfc822 part may only be 7bit, 8bit or binary. So a .eml or .nws file that is not
    // plain 7-bit mail is relabelled as application/octet-stream, which lets it go as Base64.
    const bool sevenBit = type == "message/rfc822" && IsPlainSevenBitMail(bytes);
    if (type == "message/rfc822" && !sevenBit) type = "application/octet-stream";
    const std::string data = sevenBit ? std::string(bytes) : Base64Encode(bytes, kBase64LineLength);
    return "Content-type: " + type + ";\r\n\tname=" + NameParameter(fileName) +
           "\r\nContent-transfer-encoding: " + (sevenBit ? "7bit" : "BASE64") +
           "\r\nContent-disposition: attachment;\r\n\t" + FilenameParameter(fileName) + "\r\n\r\n" +
           data;
}

std::string AttachFile(const std::string& path) {
    bool found = false;
    const std::string bytes = ReadFileBytes(path, found);
    if (!found) return "";
    return MakeAttachmentPart(std::filesystem::path(path).filename().string(), bytes);
}

std::string AttachFilewithCID(const std::string& path, const std::string& accountKey,
                              std::string& contentID) {
    bool found = false;
    const std::string bytes = ReadFileBytes(path, found);
    if (!found) return "";
    const std::string fileName =
        OneLineHeaderValue(std::filesystem::path(path).filename().string());
    std::string type = ContentTypeOfExtension(ExtensionOf(fileName));
    // Unlike MakeAttachmentPart, any "message/" type is checked here, not only message/rfc822.
    const bool sevenBit = type.starts_with("message/") && IsPlainSevenBitMail(bytes);
    if (type.starts_with("message/") && !sevenBit) type = "application/octet-stream";
    const Account account = ReadAccount(accountKey, AccountReader::Run);
    // The ID is stored in the caller's contentID before the part is built, so the caller can refer
    // to the picture by it.
    contentID = MakeContentID(IdDomain(account.mailAddress, account.smtpServer));
    // The name parameter stays on the type line, and no disposition line is written.
    return "Content-type: " + type + "; name=" + NameParameter(fileName) +
           "\r\nContent-transfer-encoding: " + (sevenBit ? "7bit" : "BASE64") +
           "\r\nContent-ID: <" + contentID + ">\r\n\r\n" +
           (sevenBit ? bytes : Base64Encode(bytes, kBase64LineLength));
}

}  // namespace orv
