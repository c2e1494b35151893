// Attachments of arbitrary text taken as files: the name made safe is one harmless path
// component of a length the file system takes, and writing it (twice, so the second is
// numbered) leaves only plain files, and only inside the chosen folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/program_error.h"
#include "message/attachment_file.h"

namespace fs = std::filesystem;

namespace {

const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "orv-fuzz-att-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

void CheckSafe(const std::string& name) {
    if (name.empty() || name.size() > orv::kMaxFileNameBytes) std::abort();
    if (name.front() == '.' || name == "..") std::abort();
    for (const char c : name) {
        if (c == '/' || c == '\0' || static_cast<unsigned char>(c) < 0x20) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view tag(reinterpret_cast<const char*>(data), size);
    const orv::AttachmentInfo info = orv::ReadAttachment(tag);
    CheckSafe(info.safeName);
    CheckSafe(orv::SafeFileName(tag));
    const std::string bytes = orv::DecodeAttachment(tag);

    const fs::path out = WorkFolder() / "out";
    fs::remove_all(out);
    fs::create_directory(out);
    try {
        orv::NameNumbers numbers;
        orv::WriteNewAttachmentFile(out.string(), info.safeName, bytes, numbers);
        CheckSafe(orv::WriteNewAttachmentFile(out.string(), info.safeName, bytes, numbers));
    } catch (const orv::ProgramError&) {
        // A name the file system refuses is reported to the caller; that is fine here.
    }
    for (const auto& entry : fs::directory_iterator(WorkFolder())) {
        if (entry.path() != out) std::abort();
    }
    for (const auto& entry : fs::directory_iterator(out)) {
        if (!entry.is_regular_file() ||
            (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none)
            std::abort();
    }
    return 0;
}
