// The charset of outgoing text: the user's choice in the general setting "Charset", and the
// charset a given text is sent in.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The charset selected by the general setting "Charset": 0 to 5 the ISO-8859 sets of the
// table, 6 "UTF-8", which is also the choice when the setting is missing; "ISO-8859-1" for
// values outside the table.
std::string GetCurrCharset();

// The charset name of a "Charset" setting value.
std::string CharsetName(long index);

// Whether every character of the UTF-8 text has a form in the charset (false for a charset
// the system does not know and for text that is not valid UTF-8).
bool FitsCharset(std::string_view text, const std::string& charset);

// The charset to send a UTF-8 text in: "US-ASCII" when it is plain ASCII, else the chosen
// charset when every character fits it, else "UTF-8".
std::string OutgoingCharset(std::string_view text, const std::string& chosen);
// The same with the charset chosen in the settings (GetCurrCharset).
std::string OutgoingCharset(std::string_view text);

}  // namespace orv
