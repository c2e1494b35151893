// The charset named in outgoing text.
#pragma once

#include <string>

namespace orv {

// The charset selected by the general setting "Charset" (0 to 5); "ISO-8859-1" for 0 and
// for values outside the table.
std::string GetCurrCharset();

// The charset name of a "Charset" setting value.
std::string CharsetName(long index);

}  // namespace orv
