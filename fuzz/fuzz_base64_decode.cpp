// Base64: decoding anything, and every encoding decodes back to its bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "message/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string decoded = orv::Base64Decode(bytes);
    if (decoded.size() > size) std::abort();
    const int lineLength = size == 0 ? 76 : static_cast<int>(data[0] % 90) - 4;
    if (orv::Base64Decode(orv::Base64Encode(bytes, lineLength)) != bytes) std::abort();
    return 0;
}
