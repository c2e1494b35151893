#include "message/message_place.h"

namespace orv {

// FNV-1a.
std::uint64_t SourceDigest(const std::string& source) {
    std::uint64_t digest = 14695981039346656037ULL;
    for (const char c : source) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 1099511628211ULL;
    }
    return digest;
}

MessagePlace PlaceOf(const std::string& folder, const std::string& source) {
    return {folder, static_cast<std::int64_t>(source.size()), SourceDigest(source)};
}

}  // namespace orv
