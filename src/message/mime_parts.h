// Splitting a multipart body into its parts, and the pieces of a Content-Type value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct ContentTypeParts {
    std::string type;     // lower case, "text" for an empty value
    std::string subtype;  // lower case
    std::string params;   // the trimmed text after the first ";"
};

// Splits a Content-Type value. A value without "/" counts as "text/html" when it is "html"
// and as "text/plain" otherwise.
ContentTypeParts SplitContentType(const std::string& contentType);

// The boundary parameter: quoted up to the closing quote, else up to a blank, ";" or the end.
std::string BoundaryOf(const std::string& params);

// The parts between the delimiters CR LF "--" + boundary of the body (a delimiter may also
// open the body without the CR LF). A part starts behind a delimiter that is followed by
// CR LF and runs to the next delimiter followed by "--" or CR LF; a delimiter followed by
// "--" ends the list. The parts are views into the body; the search takes time linear in
// the body's length however long the boundary is.
std::vector<std::string_view> SplitParts(std::string_view body, const std::string& boundary);

}  // namespace orv
