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

// The value of a parameter (name in any case, without "*" or "=") among the parameters of a
// header value, as UTF-8: a plain or quoted value, or the extended form of RFC 2231,
// "name*=charset'language'%XX...", and its continuations "name*0", "name*1*", ... joined
// before the charset is applied. The extended form wins over a plain value beside it; ""
// when the parameter is absent.
std::string ParameterValue(std::string_view params, std::string_view name);

// Whether the parameter is written in the extended or continued form ("name*...=").
bool HasExtendedParameter(std::string_view params, std::string_view name);

// The parts between the delimiters CR LF "--" + boundary of the body (a delimiter may also
// open the body without the CR LF). A part starts behind a delimiter that is followed by
// CR LF and runs to the next delimiter followed by "--" or CR LF; a delimiter followed by
// "--" ends the list; when no closing delimiter comes (a message cut off in transfer), the
// end of the body ends the last part. The parts are views into the body; the search takes
// time linear in the body's length however long the boundary is.
std::vector<std::string_view> SplitParts(std::string_view body, const std::string& boundary);

}  // namespace orv
