// The texts of a forwarded message: subject, the header block of an unquoted forward, and
// the names under which the attachments of the shown message are carried over.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orv {

// The width the title of the header block is never wider than.
inline constexpr std::size_t kForwardTitleWidth = 70;

// "Fw: " in front unless the subject already begins with "FW: " in any case.
std::string ForwardSubject(const std::string& subject);

// The lead of an unquoted forward: the title "--- Forwarded Message ---" led by dashes as
// wide as the widest "name: value" over all names, then CR LF + "name: value" for every
// header present in the header block.
std::string ForwardHeaderBlock(const std::vector<std::string>& names,
                               const std::string& headerBlock);

// The list text of a carried attachment: the "filename=" value of the part's
// Content-Disposition without its double quotes, or "Attachment" + number when empty.
std::string CarriedAttachmentName(const std::string& part, int number);

}  // namespace orv
