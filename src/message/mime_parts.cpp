#include "message/mime_parts.h"

#include "core/helpers.h"

namespace orv {

ContentTypeParts SplitContentType(const std::string& contentType) {
    ContentTypeParts parts;
    const std::size_t semicolon = contentType.find(';');
    std::string type = Trim(contentType.substr(0, semicolon));
    if (semicolon != std::string::npos) parts.params = Trim(contentType.substr(semicolon + 1));
    if (type.find('/') == std::string::npos)
        type = EqualsNoCase(type, "html") ? "text/html" : "text/plain";
    const std::size_t slash = type.find('/');
    parts.type = LCase(Trim(type.substr(0, slash)));
    parts.subtype = LCase(Trim(type.substr(slash + 1)));
    return parts;
}

std::string BoundaryOf(const std::string& params) {
    const std::string lower = LCase(params);
    std::size_t at = lower.find("boundary");
    while (at != std::string::npos) {
        std::size_t pos = at + 8;
        while (pos < params.size() && params[pos] == ' ') ++pos;
        if (pos < params.size() && params[pos] == '=') {
            ++pos;
            while (pos < params.size() && params[pos] == ' ') ++pos;
            if (pos < params.size() && params[pos] == '"') {
                const std::size_t close = params.find('"', pos + 1);
                return params.substr(
                    pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
            }
            const std::size_t end = params.find_first_of(" ;\t", pos);
            return params.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        }
        at = lower.find("boundary", at + 8);
    }
    return {};
}

std::vector<std::string> SplitParts(std::string_view body, const std::string& boundary) {
    std::vector<std::string> parts;
    if (boundary.empty()) return parts;
    const std::string delimiter = "\r\n--" + boundary;
    const std::string text = "\r\n" + std::string(body);
    std::size_t partStart = std::string::npos;
    std::size_t at = text.find(delimiter);
    while (at != std::string::npos) {
        const std::size_t behind = at + delimiter.size();
        const std::string_view follow = std::string_view(text).substr(behind, 2);
        const bool closing = follow == "--";
        const bool opening = follow == "\r\n";
        if (closing || opening) {
            if (partStart != std::string::npos)
                parts.push_back(text.substr(partStart, at - partStart));
            if (closing) break;
            partStart = behind + 2;
        }
        at = text.find(delimiter, behind);
    }
    return parts;
}

}  // namespace orv
