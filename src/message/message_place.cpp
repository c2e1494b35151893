#include "message/message_place.h"

#include <xxhash.h>

namespace orv {

namespace {

// FNV-1a, the digest of earlier versions. It takes a few cycles per byte, too slow to run on
// every received message.
std::uint64_t EarlierSourceDigest(const std::string& source) {
    std::uint64_t digest = 14695981039346656037ULL;
    for (const char c : source) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 1099511628211ULL;
    }
    return digest;
}

}  // namespace

// XXH3's 64-bit result is fixed by its specification for every platform and release.
std::uint64_t SourceDigest(const std::string& source) {
    return XXH3_64bits(source.data(), source.size());
}

bool HasDigest(const std::string& source, std::uint64_t digest) {
    return SourceDigest(source) == digest || EarlierSourceDigest(source) == digest;
}

MessagePlace PlaceOf(const std::string& folder, const std::string& source) {
    return {folder, static_cast<std::int64_t>(source.size()), SourceDigest(source)};
}

}  // namespace orv
