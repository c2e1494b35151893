// The background commands of the HTML editing window work on the document's text: its body
// tag gets or loses a background picture and changes its colour. Attribute names are found
// without regard to case; the tag keeps its case, since the file names in it are
// case-sensitive. Qt-free.
#pragma once

#include <string>

namespace orv::ui {

// A document split at its body tag: the text before "<body", the tag, and the text after the
// tag's ">".
struct BodySplit {
    std::string head;
    std::string tag;
    std::string rest;
    std::string joined() const { return head + tag + rest; }
};
// A document without a body tag gets an empty tag, so the commands leave it as it is.
BodySplit SplitAtBody(const std::string& document);

// The body tag with "background=" set to the quoted path (added before ">" when missing);
// "&" and double quotes in the path are written as character references.
std::string WithBackgroundPicture(const std::string& document, const std::string& path);
// The body tag without its "background=" attribute.
std::string WithoutBackgroundPicture(const std::string& document);

// The "bgcolor=" value of the body tag without quotes, "#ffffff" when it has none.
std::string BodyColor(const std::string& document);
// The body tag with bgcolor set to the colour ("#rrggbb"); a "<bgsound" tag that opens the
// body is copied into the head as well. An empty colour only copies the sound, as a cancelled
// choice does.
std::string WithBodyColor(const std::string& document, const std::string& htmlColor);

}  // namespace orv::ui
