// Uudecoding of arbitrary text files: every file written stays inside the target folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/program_error.h"
#include "message/uudecode.h"

namespace fs = std::filesystem;

namespace {

const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "orv-fuzz-uu-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path input = WorkFolder() / "input.txt";
    const fs::path out = WorkFolder() / "out";
    fs::remove_all(out);
    fs::create_directory(out);
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        orv::UUTools().UUDecodeFile(input.string(), out.string() + "/");
    } catch (const orv::ProgramError&) {
        // A name the file system refuses is reported to the caller; that is fine here.
    }
    for (const auto& entry : fs::directory_iterator(WorkFolder())) {
        if (entry.path() != input && entry.path() != out) std::abort();
    }
    for (const auto& entry : fs::directory_iterator(out)) {
        if (!entry.is_regular_file()) std::abort();
    }
    return 0;
}
