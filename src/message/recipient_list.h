// Address lists and names of outgoing header lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The value with every CR and LF turned into a blank, so a value typed by the user or taken
// from a received message cannot end its header line and start another one.
std::string OneLineHeaderValue(std::string_view value);

// Whether the entry has an "@" with a "." somewhere after it.
bool LooksLikeMailAddress(const std::string& entry);

// The entry with a display name that is not plain ASCII written as an RFC 5322 phrase
// (PhraseEncode); the address from the "<" on stays as typed. Other entries stay as typed.
std::string EncodeRecipient(const std::string& entry);

// The entries joined by "," + CR LF + tab, each encoded with EncodeRecipient when asked.
std::string FoldRecipients(const std::vector<std::string>& entries, bool encodeNames);

// name <address>: an ASCII name in double quotes, any other as an RFC 5322 phrase of RFC 2047
// words; the bare address when the name is empty.
std::string NamedAddress(const std::string& name, const std::string& address);

// The bare addresses of the message's To, CC and BCC lines, in that order: the envelope
// recipients. Each list is split at its commas and semicolons as written, before any encoded
// word is decoded, so that a comma in a display name (quoted, or inside an encoded word)
// never splits an entry; the address is the one in angle brackets.
std::vector<std::string> EnvelopeAddresses(const std::string& mail);

}  // namespace orv
