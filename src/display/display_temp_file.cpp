/*
 * Reduces a caller's extension to a short alphanumeric one, then hands the bytes to CreateTempFile
 * under that name.
 */
#include "display/display_temp_file.h"

#include <cctype>

#include "core/files/temp_files.h"

namespace orv {
namespace {

constexpr std::size_t kMaxExtension = 10;

}  // namespace

std::string SafeTempExtension(std::string_view extension) {
    std::string safe;
    for (const char c : extension) {
        // Other characters are dropped, not replaced, and growth stops at kMaxExtension: "h.t-m_l"
        // gives "html".
        if (std::isalnum(static_cast<unsigned char>(c)) && safe.size() < kMaxExtension) safe += c;
    }
    return safe.empty() ? "tmp" : safe;
}

std::string WriteTempFile(const std::string& prefix, std::string_view extension,
                          std::string_view bytes) {
    return CreateTempFile(prefix, "." + SafeTempExtension(extension), bytes);
}

}  // namespace orv
