/*
 * Fills SystemInfo from the kernel release reported by uname and the PRETTY_NAME of
 * /etc/os-release, leaving platform empty; any part that cannot be read stays empty.
 */
#include "core/system_info.h"

#include <sys/utsname.h>

#include "core/atomic_file.h"

namespace orv {

namespace {

// PRETTY_NAME of /etc/os-release without its quotes.
std::string DistributionName() {
    std::string text;
    // Only the first occurrence of the key is used, and a value on a last line without a line end
    // runs to the end of the text.
    if (!ReadWholeFile("/etc/os-release", text)) return {};
    const std::string key = "PRETTY_NAME=";
    std::size_t pos = text.find(key);
    if (pos == std::string::npos) return {};
    std::size_t end = text.find('\n', pos);
    std::string value =
        text.substr(pos + key.size(), end == std::string::npos ? end : end - pos - key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

SystemInfo ReadSystemInfo() {
    SystemInfo info;
    struct utsname names {};
    if (::uname(&names) == 0) {
        // "6.1.0-18-amd64": major.minor, then the patch number up to the first non-digit.
        std::string release = names.release;
        std::size_t first = release.find('.');
        // A release with fewer than two dots keeps the whole text as version and has no build:
        // "5.15" gives version "5.15" and an empty build.
        std::size_t second = first == std::string::npos ? first : release.find('.', first + 1);
        info.version = release.substr(0, second);
        if (second != std::string::npos) {
            std::size_t end = release.find_first_not_of("0123456789", second + 1);
            info.build =
                release.substr(second + 1, end == std::string::npos ? end : end - second - 1);
        }
    }
    info.servicePack = DistributionName();
    return info;
}

}  // namespace orv
