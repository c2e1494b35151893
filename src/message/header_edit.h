// Rewriting the header block of a message waiting to be sent ("Edit headers..." of the message
// menu): the lines offered for editing, and the source rebuilt from the edited lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// The header lines offered for editing: the message's OtherHeaders split at CR LF, without
// the X-Unsent line (the program's own) and without the empty line that ends the block.
std::vector<std::string> EditableHeaderLines(const std::string& otherHeaders);

// The new source: every line with its value encoded for sending and followed by CR LF, then
// the old Content-Type, Content-Transfer-Encoding and Content-Disposition lines unchanged
// (they describe the body, which stays as it is), then "X-Unsent: " + xUnsent and CR LF, then the
// old source's body behind the empty line that separates it from the headers. headerLength is the
// old source's HeaderLength.
std::string SourceWithHeaderLines(const std::vector<std::string>& lines, const std::string& xUnsent,
                                  const std::string& oldSource, std::int32_t headerLength);

}  // namespace orv
