/*
 * Loads a signature from the settings or from the file it names, and prepares signatures for HTML
 * bodies. IsHTMLSignature decides whether a text is HTML; MakeHTMLSig then strips what must not be
 * embedded.
 */
#include "message/signature.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "message/stardate.h"

namespace orv {
namespace {

std::string FileContent(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Binary mode lets CR LF pairs reach the signature unchanged; a file that cannot be opened
    // gives an empty text.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The text without the empty lines at its start and end.
std::string WithoutOuterEmptyLines(const std::string& text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && IsLineEnd(text[start])) ++start;
    while (end > start && IsLineEnd(text[end - 1])) --end;
    return text.substr(start, end - start);
}

std::string WithoutNoembedSections(const std::string& sig) {
    std::string text = sig;
    std::size_t start = FindNoCase(text, "<noembed>");
    while (start != std::string::npos) {
        const std::size_t close = FindNoCase(text, "</noembed>", start);
        // An unclosed "<noembed>" is left in place and ends the search; matching ignores case.
        if (close == std::string::npos) break;
        text.erase(start, close + std::string_view("</noembed>").size() - start);
        start = FindNoCase(text, "<noembed>", start);
    }
    return text;
}

}  // namespace

std::string GetSignature(int sigIndex) {
    std::string sig = ReadSetting(setting::kSignature, sigIndex);
    if (StartsWithNoCase(sig, "file:")) {
        const std::string path = sig.substr(5);
        std::error_code error;
        // A missing path leaves the setting text, "file:" prefix included, as the signature; the
        // error code keeps the check from throwing.
        if (std::filesystem::is_regular_file(path, error)) sig = FileContent(path);
    }
    return ReplaceChars(sig, "%SD", CurrentStardate());
}

bool IsHTMLSignature(const std::string& sig) {
    const std::string text = WithoutOuterEmptyLines(sig);
    return StartsWithNoCase(text, "<html>") && EndsWithNoCase(text, "</html>");
}

std::string MakeHTMLSig(const std::string& sig) {
    std::string text = WithoutNoembedSections(sig);
    // The form with CR LF goes first, so a marker on its own line leaves no empty line behind the
    // rule.
    text = ReplaceChars(text, "<sigboundary>\r\n", "<hr>");
    text = ReplaceChars(text, "<sigboundary>", "<hr>");
    text = ReplaceChars(text, "<html>", "");
    return ReplaceChars(text, "</html>", "");
}

}  // namespace orv
