/*
 * Finds the pictures an HTML text names in src= or background= attributes and resolves each
 * reference to a local file against a folder. DropLocalPictures erases references whose file the
 * caller rejects, MakeFullPath turns references to existing files into absolute quoted paths, and
 * EmbedHTMLPictures attaches existing files as parts and points their references at "cid:". All
 * share TagReferenceSpan and ReferencePath and keep no state between calls.
 */
#include "message/inline_pictures.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <utility>

#include "core/helpers.h"
#include "core/percent_decode.h"
#include "message/attachment_part.h"

namespace orv {
namespace {

struct PictureReference {
    std::string reference;  // as it stands in the HTML
    std::string path;       // the file it names
};

bool IsAbsolutePath(const std::string& path) {
    return path.starts_with('/') || path.substr(1, 2) == ":\\";
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

struct ReferenceSpan {
    std::size_t start = 0;
    std::size_t length = 0;
};

// Where the reference text of one tag (between "<" and ">") stands; empty when it has none.
ReferenceSpan TagReferenceSpan(const std::string& tag) {
    const std::string lower = LCase(tag);
    // Only the first match counts and src= wins over background=; the search uses the lowered
    // copy, while the positions apply to the original tag.
    std::size_t start = lower.find("src=");
    std::size_t length = 4;
    if (start == std::string::npos) {
        start = lower.find("background=");
        length = 11;
    }
    if (start == std::string::npos) return {};
    start += length;
    // For `img src="a.gif" alt=x`, "src=" is at 4 and start becomes 8; the quote there gives a
    // span from 9 of length 5, "a.gif". An unclosed quote runs to the end of the tag.
    if (start < tag.size() && tag[start] == '"') {
        const std::size_t close = tag.find('"', start + 1);
        return {start + 1, close == std::string::npos ? tag.size() - start - 1 : close - start - 1};
    }
    const std::size_t end = std::min(tag.find_first_of(" \t\r\n", start), tag.size());
    return {start, end - start};
}

// The reference text of one tag, "" when it has none.
std::string TagReference(const std::string& tag) {
    const ReferenceSpan span = TagReferenceSpan(tag);
    return tag.substr(std::min(span.start, tag.size()), span.length);
}

// The attribute text with the character references an HTML writer puts into attribute values
// ("&amp;", "&quot;", "&nbsp;", ...) read back: the HTML editor writes a file name with "&" as
// "&amp;", and the file is the one with "&".
std::string AttributeText(const std::string& value) {
    // "&nbsp;" becomes the UTF-8 no-break space; any other "&" sequence is copied unchanged, so
    // "a&amp;b.gif" reads "a&b.gif" while "&copy;" stays as written.
    static const std::pair<const char*, const char*> kReferences[] = {
        {"&amp;", "&"}, {"&quot;", "\""}, {"&#39;", "'"},        {"&apos;", "'"},
        {"&lt;", "<"},  {"&gt;", ">"},    {"&nbsp;", "\xC2\xA0"}};
    std::string text;
    for (std::size_t at = 0; at < value.size();) {
        const auto* known =
            value[at] != '&'
                ? std::end(kReferences)
                : std::find_if(
                      std::begin(kReferences), std::end(kReferences), [&](const auto& reference) {
                          return value.compare(at, std::strlen(reference.first), reference.first) ==
                                 0;
                      });
        if (known != std::end(kReferences)) {
            text += known->second;
            at += std::strlen(known->first);
        } else {
            text += value[at++];
        }
    }
    return text;
}

// The file a reference names, "" for references that are no local file: embedded parts
// ("cid:") and addresses on the web, which must keep working as they are.
std::string ReferencePath(const std::string& written, const std::string& folder) {
    const std::string reference = AttributeText(written);
    // An empty reference (a tag without one) also gives "", which every caller takes as "leave
    // alone".
    if (reference.empty() || StartsWithNoCase(reference, "cid:")) return "";
    std::string path = reference;
    if (StartsWithNoCase(reference, "file://")) {
        // "file:///tmp/a.gif" and "file://tmp/a.gif" both name "/tmp/a.gif".
        const std::string decoded =
            PercentDecode(std::string_view(reference).substr(7), DoublePercent::NotSpecial);
        // Percent escapes are undone only for file URLs; plain paths pass through AttributeText
        // alone.
        const std::size_t firstName = decoded.find_first_not_of('/');
        path = "/" + (firstName == std::string::npos ? "" : decoded.substr(firstName));
    } else if (reference.find("://") != std::string::npos) {
        return "";
    }
    // The join needs folder to end in "/"; the callers pass it through WithTrailingSlash.
    return IsAbsolutePath(path) ? path : folder + path;
}

// The local picture references of the HTML in order, each once.
std::vector<PictureReference> PictureReferences(const std::string& html,
                                                const std::string& folder) {
    std::vector<PictureReference> references;
    for (std::size_t open = html.find('<'); open != std::string::npos;
         open = html.find('<', open + 1)) {
        const std::size_t close = html.find('>', open + 1);
        if (close == std::string::npos) break;
        const std::string reference = TagReference(html.substr(open + 1, close - open - 1));
        const std::string path = ReferencePath(reference, folder);
        // Duplicates are judged on the written text, so the same reference in several tags gives
        // one entry, and the replacements later search for that written text.
        const bool seen = std::any_of(
            references.begin(), references.end(),
            [&](const PictureReference& known) { return known.reference == reference; });
        if (!path.empty() && !seen) references.push_back({reference, path});
    }
    return references;
}

std::string WithTrailingSlash(const std::string& folder) {
    return folder.empty() || folder.ends_with('/') ? folder : folder + "/";
}

}  // namespace

// When keep returns false only the value is erased, leaving for example src="" behind. The erase
// lies after open, so the scan goes on correctly from open + 1 in the shortened text.
void DropLocalPictures(std::string& html, const std::string& folder,
                       const std::function<bool(const std::string& path)>& keep) {
    const std::string base = WithTrailingSlash(folder);
    for (std::size_t open = html.find('<'); open != std::string::npos;
         open = html.find('<', open + 1)) {
        const std::size_t close = html.find('>', open + 1);
        if (close == std::string::npos) break;
        const ReferenceSpan span = TagReferenceSpan(html.substr(open + 1, close - open - 1));
        const std::string reference = html.substr(open + 1 + span.start, span.length);
        // data: URIs hold no "://", so ReferencePath would read them as relative file names; they
        // are skipped first.
        if (StartsWithNoCase(reference, "data:")) continue;
        const std::string path = ReferencePath(reference, base);
        if (!path.empty() && !keep(path)) html.erase(open + 1 + span.start, span.length);
    }
}

bool HasPictureReferences(const std::string& html) {
    const std::string lower = LCase(html);
    return lower.find("background=") != std::string::npos ||
           lower.find("src=") != std::string::npos;
}

// Resolves file against the folder of currPath, its part up to the last "/": with
// "/docs/mail/x.html" and "../pics/a.gif", base starts as "/docs/mail/", each "../" drops one
// folder to give "/docs/", and the result is "/docs/pics/a.gif".
std::string HTMLFile(const std::string& file, const std::string& currPath) {
    if (IsAbsolutePath(file)) return file;
    std::string path = file;
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string base = currPath.substr(0, currPath.rfind('/') + 1);
    while (path.starts_with("../")) {
        path.erase(0, 3);
        const std::size_t lastFolder = base.rfind('/', base.size() >= 2 ? base.size() - 2 : 0);
        base = lastFolder == std::string::npos ? "" : base.substr(0, lastFolder + 1);
    }
    if (path.starts_with('/')) path.erase(0, 1);
    return WithTrailingSlash(base) + path;
}

// Changes html in place and returns it as well; references whose file does not exist keep their
// text.
std::string MakeFullPath(std::string& html, const std::string& path) {
    if (!HasPictureReferences(html)) return html;
    const std::string folder = WithTrailingSlash(path);
    for (const PictureReference& picture : PictureReferences(html, folder)) {
        if (!FileExists(picture.path)) continue;
        const std::string fullPath = HTMLFile(picture.path, folder);
        // Both the quoted form `="ref` and the bare form `=ref` are rewritten, the bare one
        // gaining quotes, so either way the attribute ends up as a quoted full path.
        html = ReplaceChars(html, "=\"" + picture.reference, "=\"" + fullPath);
        html = ReplaceChars(html, "=" + picture.reference, "=\"" + fullPath + "\"");
    }
    return html;
}

// For each existing file AttachFilewithCID builds a part and fills contentID; the part is appended
// to pictureParts, which is never cleared here, and the reference becomes "cid:" plus that ID.
void EmbedHTMLPictures(std::string& html, const std::string& currHTMLPath,
                       const std::string& accountKey, std::vector<std::string>& pictureParts) {
    if (!HasPictureReferences(html)) return;
    const std::string folder = WithTrailingSlash(currHTMLPath);
    for (const PictureReference& picture : PictureReferences(html, folder)) {
        if (!FileExists(picture.path)) {
            if (!folder.empty())
                html = ReplaceChars(html, picture.reference, folder + "/" + picture.reference);
            continue;
        }
        std::string contentID;
        const std::string part =
            AttachFilewithCID(HTMLFile(picture.path, folder), accountKey, contentID);
        // An empty part leaves the reference as written and adds nothing.
        if (part.empty()) continue;
        pictureParts.push_back(part);
        html = ReplaceChars(html, picture.reference, "cid:" + contentID);
    }
}

}  // namespace orv
