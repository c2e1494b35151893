#include "ui/compose/background_sound.h"

#include "core/helpers.h"

namespace orv::ui {

namespace {

// The "src=" value of a tag's text (between "<" and ">"): up to the next double quote when
// quoted, else up to the next blank.
std::string SourceOf(const std::string& tag) {
    const std::size_t src = FindNoCase(tag, "src=");
    if (src == std::string::npos) return "";
    const std::string value = tag.substr(src + 4);
    if (value.starts_with('"')) return value.substr(1, value.find('"', 1) - 1);
    return value.substr(0, value.find_first_of(" \t\r\n"));
}

}  // namespace

std::string TakeBackgroundSound(std::string& html, std::initializer_list<const char*> tagKinds) {
    for (const char* kind : tagKinds) {
        const std::size_t open = FindNoCase(html, kind);
        if (open == std::string::npos) continue;
        const std::size_t close = html.find('>', open);
        const std::string source = SourceOf(html.substr(open, close - open));
        if (source.empty()) continue;
        html.erase(open, close == std::string::npos ? close : close + 1 - open);
        return source;
    }
    return "";
}

}  // namespace orv::ui
