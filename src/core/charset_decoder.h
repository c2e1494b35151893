// The one way from bytes in a named charset to the program's UTF-8 text: encoded words, header
// parameters and text bodies of received mail all come through here. Conversion is done by the
// C library's iconv; names are normalised first, so the aliases mail programs write reach the
// charset they mean.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The name of the charset as the converter knows it: case, quotes and well-known aliases of
// mail normalised ("latin1", "x-sjis", "ks_c_5601-1987", ...), and a charset replaced by its
// superset where mail programs write one for the other (GB2312 is read as GB18030, Shift_JIS
// as CP932, EUC-KR as CP949, ISO-8859-1 as Windows-1252). "" for an empty or malformed name
// and for the names that declare nothing (US-ASCII, "unknown-8bit", ...).
std::string NormalizeCharsetName(std::string_view name);

// The bytes, written in the named charset, as UTF-8. A charset that is undeclared ("") or
// unknown to the system: valid UTF-8 stays as it is and anything else is read as
// Windows-1252. Bytes that are not valid in the charset become U+FFFD and the text after
// them is still decoded: nothing is dropped.
std::string DecodeToUtf8(std::string_view bytes, std::string_view charset);

}  // namespace orv
