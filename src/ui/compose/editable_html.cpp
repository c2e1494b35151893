#include "ui/compose/editable_html.h"

#include <filesystem>

#include "core/helpers.h"
#include "message/inline_pictures.h"

namespace orv::ui {
namespace {

// The folder without a trailing "/", "." and ".." resolved; "" stays "".
std::string NormalFolder(const std::string& folder) {
    if (folder.empty()) return {};
    std::string normal = std::filesystem::path(folder).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

// True when the file lies in the folder or below it (both normal paths).
bool LiesIn(const std::string& file, const std::string& folder) {
    if (folder.empty()) return false;
    if (folder == "/") return true;
    return file.size() > folder.size() && file.starts_with(folder) && file[folder.size()] == '/';
}

bool IsTagEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// The position just behind the ">" that ends the tag starting at `open` (a ">" inside a
// quoted value does not end it); the text's end when there is none.
std::size_t TagEnd(const std::string& html, std::size_t open) {
    char quote = 0;
    for (std::size_t at = open + 1; at < html.size(); ++at) {
        const char c = html[at];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at + 1;
        }
    }
    return html.size();
}

// Removes every tag `name` for which `remove` says so.
template <typename Predicate>
void RemoveTags(std::string& html, std::string_view name, Predicate remove) {
    std::size_t at = 0;
    while ((at = FindNoCase(html, name, at)) != std::string::npos) {
        const std::size_t after = at + name.size();
        if (after < html.size() && !IsTagEnd(html[after])) {
            at = after;
            continue;
        }
        const std::size_t end = TagEnd(html, at);
        if (remove(LCase(html.substr(at, end - at)))) {
            html.erase(at, end - at);
        } else {
            at = end;
        }
    }
}

}  // namespace

void EditorFiles::choose(const std::string& path) {
    chosen.insert(std::filesystem::path(path).lexically_normal().string());
}

bool EditorFiles::mayRead(const std::string& path) const {
    if (!path.starts_with('/')) return false;
    const std::filesystem::path file = std::filesystem::path(path).lexically_normal();
    const std::string data = NormalFolder(dataFolder);
    const std::string stationery = NormalFolder(stationeryFolder);
    if (chosen.contains(file.string())) return true;
    // The data folder holds the mail itself: of it, only the temporary files.
    if (stationery != data && LiesIn(file.string(), stationery)) return true;
    return !data.empty() && file.parent_path().string() == data &&
           file.filename().string().starts_with("~OV");
}

std::string EditableHTML(std::string html, const std::string& folder, const EditorFiles& files) {
    RemoveTags(html, "<meta", [](const std::string& tag) {
        return tag.find("http-equiv") != std::string::npos &&
               tag.find("refresh") != std::string::npos;
    });
    RemoveTags(html, "<base", [](const std::string&) { return true; });
    DropLocalPictures(html, folder, [&](const std::string& path) { return files.mayRead(path); });
    return html;
}

}  // namespace orv::ui
