// Uuencoded files inside a plain-text body: blocks from a line beginning "begin 6" through
// the following line "end".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Views into the body that was split.
struct UUSplit {
    std::string_view text;                 // the body up to the first block
    std::vector<std::string_view> blocks;  // each block with its "end" line and line break
};

// True when the body begins with a "begin 6" line or holds CR LF "begin 6" before a CR LF
// "end" CR LF (compared without case).
bool HasUUBlocks(std::string_view body);

// The text before the first block and every block in order. A block without an "end" line
// runs to the end of the body.
UUSplit SplitUUBlocks(std::string_view body);

// The menu caption of a block: "File " + quote + "&" + the name of its "begin" line + quote.
std::string UUBlockCaption(std::string_view block);

}  // namespace orv
