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

// The digest of a message source: it stays the same across builds and machines, as the file
// that keeps it outlives the program that wrote it.
std::uint64_t SourceDigest(const std::string& source);

// Whether the source has the digest, as SourceDigest gives it or as earlier versions of the
// program gave it: an id file left by a killed session of such a version holds the older kind.
bool HasDigest(const std::string& source, std::uint64_t digest);

}  // namespace orv
