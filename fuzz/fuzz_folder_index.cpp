// A folder whose index (and data file) hold any bytes: the input starts with the data file's
// length (two bytes, little-endian) and its bytes; the rest is the index. Reading the folder
// and checking it agree on whether it is damaged; a folder that reads lists only messages
// whose sources can be read whole, and recounting it leaves it readable with the same messages.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "core/paths.h"
#include "core/program_error.h"
#include "store/folder_check.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"

namespace fs = std::filesystem;

namespace {

const std::string kBase = "Inbox";

const std::string& DataFolderForTheRun() {
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "orv-fuzz-index-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        setenv("ORVAN_MAIL_HOME", pattern.c_str(), 1);
        orv::ResetPathCache();
        return pattern;
    }();
    return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) std::abort();
}

// The listing, or nothing when the folder reads as damaged.
std::optional<orv::FolderListing> TryReadFolder() {
    try {
        return orv::ReadFolder(kBase);
    } catch (const orv::ProgramError& error) {
        if (error.number() != orv::kFolderDamaged) std::abort();
        return std::nullopt;
    }
}

void CheckSourcesReadWhole(const orv::FolderListing& listing) {
    if (listing.liveBytes > listing.dataSize) std::abort();
    for (const orv::ListedMessage& message : listing.messages) {
        const std::string source = orv::ReadMessageSource(kBase, message.number, message.record);
        if (static_cast<std::int64_t>(source.size()) != message.record.length()) std::abort();
    }
}

void CheckFolderFiles() {
    const std::optional<orv::FolderListing> listing = TryReadFolder();
    if (orv::CheckFolder(kBase).damage.empty() != listing.has_value()) std::abort();
    if (!listing) return;
    CheckSourcesReadWhole(*listing);
    orv::RecountFolder(kBase);
    const std::optional<orv::FolderListing> recounted = TryReadFolder();
    if (!recounted || recounted->messages.size() != listing->messages.size()) std::abort();
    if (!orv::CheckFolder(kBase).damage.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = DataFolderForTheRun();
    if (size < 2) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t dataLength =
        std::min<std::size_t>(data[0] | (data[1] << 8), input.size() - 2);
    WriteFile(orv::DataFilePath(kBase), input.substr(2, dataLength));
    WriteFile(orv::IndexPath(kBase), input.substr(2 + dataLength));
    CheckFolderFiles();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    return 0;
}
