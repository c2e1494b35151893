#include "message/header_edit.h"

#include <algorithm>
#include <string_view>

#include "core/helpers.h"
#include "message/header_encode.h"

namespace orv {
namespace {

// The name stays as it is; only the value may need encoded words and folding.
std::string EncodedLine(const std::string& line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return HeaderEncode(line);
    std::size_t value = colon + 1;
    while (value < line.size() && line[value] == ' ') ++value;
    return line.substr(0, value) + HeaderEncode(std::string_view(line).substr(value));
}

// The lines the header list leaves out because they describe the body rather than the
// message: Content-Type, Content-Transfer-Encoding and Content-Disposition, each with its
// folded continuation lines, exactly as they stand in the old header block. Without them an
// edited multipart or HTML message would lose the description of its own body.
std::string BodyDescriptionLines(std::string_view headerBlock) {
    static constexpr std::string_view kNames[] = {
        "Content-Type:", "Content-Transfer-Encoding:", "Content-Disposition:"};
    std::string kept;
    bool keeping = false;
    std::size_t start = 0;
    while (start < headerBlock.size()) {
        std::size_t end = headerBlock.find('\n', start);
        end = end == std::string_view::npos ? headerBlock.size() : end + 1;
        const std::string_view line = headerBlock.substr(start, end - start);
        const bool continued = line.front() == ' ' || line.front() == '\t';
        if (!continued) {
            keeping = false;
            for (std::string_view name : kNames) keeping = keeping || StartsWithNoCase(line, name);
        }
        if (keeping) kept += line;
        start = end;
    }
    if (!kept.empty() && kept.back() != '\n') kept += "\r\n";
    return kept;
}

}  // namespace

std::vector<std::string> EditableHeaderLines(const std::string& otherHeaders) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < otherHeaders.size()) {
        std::size_t end = otherHeaders.find("\r\n", start);
        if (end == std::string::npos) end = otherHeaders.size();
        std::string line = otherHeaders.substr(start, end - start);
        if (!line.empty() && !StartsWithNoCase(line, "X-UNSENT:")) lines.push_back(std::move(line));
        start = end + 2;
    }
    return lines;
}

std::string SourceWithHeaderLines(const std::vector<std::string>& lines, const std::string& xUnsent,
                                  const std::string& oldSource, std::int32_t headerLength) {
    std::string source;
    for (const std::string& line : lines) source += EncodedLine(line) + "\r\n";
    // HeaderLength counts up to the CR LF that ends the empty line; the body part starts with
    // that line feed, which becomes the empty line again once its carriage return is back.
    const std::size_t from = headerLength > 0 ? static_cast<std::size_t>(headerLength) - 1 : 0;
    source += BodyDescriptionLines(
        std::string_view(oldSource).substr(0, std::min(from, oldSource.size())));
    source += "X-Unsent: " + xUnsent + "\r\n";
    const std::string body = from < oldSource.size() ? oldSource.substr(from) : std::string();
    if (!body.empty() && body.front() == '\n') source += '\r';
    return source + body;
}

}  // namespace orv
