/*
 * Reserves a unique name in the data folder by creating a file with mkstemps, then returns that
 * name with another extension.
 */
#include "ui/desktop/temp_file_name.h"

#include <unistd.h>

#include <cstdlib>

#include "core/paths.h"

namespace orv {
namespace {

constexpr std::size_t kPrefixLength = 3;
const std::string kReservedSuffix = ".tmp";

}  // namespace

std::string TempFileName(const std::string& appKz, const std::string& ext) {
    // E.g. appKz "OV" gives "~OV"; a longer appKz is cut to three characters in all.
    const std::string prefix = ("~" + appKz).substr(0, kPrefixLength);
    std::string path = DataFolder() + prefix + "XXXXXX" + kReservedSuffix;
    // mkstemps fills in the six X's and creates the file, keeping the last four characters ".tmp".
    const int fd = ::mkstemps(path.data(), static_cast<int>(kReservedSuffix.size()));
    if (fd < 0) return "";
    ::close(fd);
    // E.g. "~OVa1b2c3.tmp" with ext "eml" becomes "~OVa1b2c3.eml".
    return path.substr(0, path.rfind('.') + 1) + ext;
}

}  // namespace orv
