// The literal prefilter read on a quoted-printable text without decoding it. The ASCII
// characters a fragment is made of stand in the encoded bytes as themselves unless they are
// escaped or a soft line break cuts the fragment, so a scan for those few spots and a look
// across each soft break answers as the prefilter would on the decoded text.
#pragma once

#include <string_view>

#include "search/literal_prefilter.h"

namespace orv::search {

// False only when prefilter.MayMatch(QPDecode(encoded)) is false.
bool QuotedPrintableMayMatch(const LiteralPrefilter& prefilter, std::string_view encoded);

}  // namespace orv::search
