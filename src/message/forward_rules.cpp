/*
 * Builds the texts of a forward: the subject prefix, the dashed title with header lines that leads
 * an unquoted forward, and a list name for each carried attachment taken from its
 * Content-Disposition. The functions share no state.
 */
#include "message/forward_rules.h"

#include <algorithm>

#include "core/helpers.h"
#include "message/mail_headers.h"

namespace orv {
namespace {

constexpr char kForwardTitle[] = "--- Forwarded Message ---";

// Counts UTF-8 characters by skipping continuation bytes, so a two-byte "é" counts once and the
// title width follows characters, not bytes.
std::size_t CharCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

std::string ForwardSubject(const std::string& subject) {
    return StartsWithNoCase(subject, "FW: ") ? subject : "Fw: " + subject;
}

std::string ForwardHeaderBlock(const std::vector<std::string>& names,
                               const std::string& headerBlock) {
    std::string lines;
    std::size_t widest = 0;
    for (const std::string& name : names) {
        const std::string line = name + ": " + GetMailHeader(headerBlock, name);
        widest = std::max(widest, CharCount(line));
        if (line.size() > name.size() + 2) lines += "\r\n" + line;
    }
    std::string title = kForwardTitle;
    const std::size_t width = std::min(widest, kForwardTitleWidth);
    // The width counts absent headers too, since it is taken before the value check. Dashes go in
    // front: a widest line of 40 characters puts 15 dashes before the 25-character title, and 25
    // or less leaves it as is.
    if (width > title.size()) title.insert(0, width - title.size(), '-');
    return title + lines;
}

std::string CarriedAttachmentName(const std::string& part, int number) {
    const std::string disposition = GetMailHeaders(part).ContentDisposition;
    const std::size_t at = FindNoCase(disposition, "filename=");
    std::string name;
    if (at != std::string::npos) {
        name = Trim(disposition.substr(at + 9));
        // A quoted value runs to the next quote, or to the end when unclosed; an unquoted one ends
        // at ";".
        if (name.rfind('"', 0) == 0) {
            name = name.substr(1, name.find('"', 1) == std::string::npos ? std::string::npos
                                                                         : name.find('"', 1) - 1);
        } else {
            name = Trim(name.substr(0, name.find(';')));
        }
    }
    return name.empty() ? "Attachment" + std::to_string(number) : name;
}

}  // namespace orv
