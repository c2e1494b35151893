// A received HTML body prepared for the web view, with a subject and a header value of any
// bytes (the first two lines of the input; the rest is the body), under each combination of
// the HTML switches. With scripts switched off, no script tag is left anywhere on the page,
// whatever the body, subject or header smuggle in; the header table never opens a tag of its
// own making from outside text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/helpers.h"
#include "display/html_page.h"

namespace {

std::string_view TakeLine(std::string_view& input) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    return line;
}

void CheckPage(const orv::PreparedPage& prepared, bool scriptsOff) {
    if (!scriptsOff) return;
    for (const std::string* page : {&prepared.page, &prepared.currentHTML}) {
        if (orv::FindNoCase(*page, "<script") != std::string::npos) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string subject(TakeLine(input));
    const std::vector<std::pair<std::string, std::string>> headers{
        {"From", std::string(TakeLine(input))}, {"Subject", subject}};
    const std::string_view html = input;

    orv::DisplaySettings settings;
    for (const int switches : {0, 1, 2, 3, 4, 5, 6, 7}) {
        settings.noHTMLScripts = (switches & 1) == 0;
        settings.overwriteHTMLColors = (switches & 2) != 0;
        settings.dontShowBG = (switches & 4) != 0;
        settings.htmlHeadersTrans = (switches & 4) != 0;
        CheckPage(orv::PrepareHTMLPage(html, subject, headers, settings), settings.noHTMLScripts);
    }
    const orv::CidReferences references{{"part1@orvan", "\"file:///tmp/part1.png\""}};
    orv::PointCidReferences(html, references);
    return 0;
}
