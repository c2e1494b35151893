/*
 * Parses the CR LF text of a versions file. After two fixed header lines, maker addresses are
 * taken from any line, and the version fields only from lines inside the section headed by the
 * program's short name in brackets. RevisionOf and OfferRevision turn a version text into the
 * number the check compares.
 */
#include "sendreceive/versions_file.h"

#include <utility>
#include <vector>

#include "core/helpers.h"

namespace orv::sendreceive {

namespace {

constexpr std::string_view kFirstLine = "# versions.txt";
constexpr std::string_view kBanner = "# Kelbrun auto update information file";
constexpr std::size_t kRevisionDigits = 3;

// The lines that end with CR LF; a last piece without one is not a line.
std::vector<std::string_view> CompleteLines(std::string_view content) {
    std::vector<std::string_view> lines;
    // A trailing piece without CR LF is dropped, so "a\r\nb" gives the single line "a".
    for (std::size_t end; (end = content.find("\r\n")) != std::string_view::npos;) {
        lines.push_back(content.substr(0, end));
        content.remove_prefix(end + 2);
    }
    return lines;
}

// Sets value to the rest of line when line starts with key; true when it did.
bool TakeValue(std::string_view line, std::string_view key, std::string& value) {
    if (!line.starts_with(key)) return false;
    value = std::string(line.substr(key.size()));
    return true;
}

void TakeOwnValue(std::string_view line, VersionsFile& file) {
    const std::pair<std::string_view, std::string*> keys[] = {{"Current Version: ", &file.version},
                                                              {"Date: ", &file.date},
                                                              {"Webpage: ", &file.webpage},
                                                              {"Whatsnew: ", &file.whatsnew}};
    for (const auto& [key, value] : keys) {
        // Each line sets at most one field; a key repeated later in the section overwrites the
        // earlier value.
        if (TakeValue(line, key, *value)) return;
    }
}

void TakeMakerAddress(std::string_view line, VersionsFile& file) {
    std::string value;
    if (TakeValue(line, "WebAddress: ", value)) file.webAddress = Trim(value);
    if (TakeValue(line, "GermanWebAddress: ", value)) file.germanWebAddress = Trim(value);
}

}  // namespace

std::optional<VersionsFile> ParseVersionsFile(std::string_view content,
                                              std::string_view shortName) {
    const std::vector<std::string_view> lines = CompleteLines(content);
    // The first line must match exactly and the banner line ignoring case; fewer than two complete
    // lines also gives nullopt.
    if (lines.size() < 2 || lines[0] != kFirstLine || !EqualsNoCase(lines[1], kBanner)) {
        return std::nullopt;
    }
    const std::string ownSection = "[" + std::string(shortName) + "]";
    VersionsFile file;
    bool inOwnSection = false;
    for (const std::string_view line : lines) {
        // Maker addresses are read from every line, inside or outside any section, before the
        // section test.
        TakeMakerAddress(line, file);
        if (Trim(line) == ownSection) {
            inOwnSection = true;
        } else if (line.starts_with("[")) {
            inOwnSection = false;
        } else if (inOwnSection) {
            TakeOwnValue(line, file);
        }
    }
    return file;
}

long RevisionOf(std::string_view version) {
    const std::string trimmed = Trim(version);
    // Only the last three characters count: "1.2.045" is read as "045", and "7" as "7".
    const std::size_t start =
        trimmed.size() > kRevisionDigits ? trimmed.size() - kRevisionDigits : 0;
    return ValLong(std::string_view(trimmed).substr(start));
}

bool OfferRevision(long revision, long ownRevision, long lastOffered) {
    // Example: revision 120 with own revision 110 and last offered 120 gives false; with last
    // offered 115 it gives true.
    return revision > ownRevision && revision != lastOffered;
}

}  // namespace orv::sendreceive
