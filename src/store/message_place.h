// Where a message was filed, in a form that can be checked later without a message number:
// the folder, the length of the source and a digest of its bytes. The receive session keeps
// it beside a message's unique id until the commit that stores the message is known to have
// happened, so that a session killed in between can tell afterwards whether it did.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

struct MessagePlace {
    std::string folder;
    std::int64_t length = 0;
    std::uint64_t digest = 0;
    bool operator==(const MessagePlace&) const = default;
};

MessagePlace PlaceOf(const std::string& folder, const std::string& source);

// Whether a record of the folder (deleted or not) holds exactly that source.
bool FolderHolds(const MessagePlace& place);

}  // namespace orv
