// The whole message display on arbitrary message text: FormatMail with HTML display on and
// off, the complete message of the first and last attachment, and the temporary files it writes,
// which must lie in the data folder; subject, text and captions must be UTF-8. No desktop is
// installed, so the silent one answers every question and leaves a procedure at an error. The data
// folder is a temporary folder that is emptied after every input.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/paths.h"
#include "core/text_codec.h"
#include "display/message_formatter.h"

namespace fs = std::filesystem;

namespace {

const std::string& DataFolderForTheRun() {
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "orv-fuzz-display-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        setenv("ORVAN_MAIL_HOME", pattern.c_str(), 1);
        orv::ResetPathCache();
        return pattern + "/";
    }();
    return folder;
}

void CheckShown(const orv::FormattedMail& shown, const std::string& folder) {
    if (shown.runs.empty()) std::abort();
    // Whatever the bytes, what the window is given is UTF-8.
    if (!orv::IsValidUtf8(shown.subject)) std::abort();
    for (const auto& run : shown.runs) {
        if (!orv::IsValidUtf8(run.text)) std::abort();
    }
    for (const auto& attachment : shown.attachments) {
        if (!orv::IsValidUtf8(attachment.caption)) std::abort();
    }
    // A tag is put together when one attachment is saved; every tag at once would copy the
    // inherited header lines once per attachment, the very cost the display avoids.
    if (!shown.attachments.empty()) {
        shown.attachments.front().tag();
        shown.attachments.back().tag();
    }
    const auto& state = shown.state;
    if (state.chosenPart >= static_cast<int>(state.parts.size())) std::abort();
    for (const int index : state.attachmentParts) {
        if (index < 0 || index >= static_cast<int>(state.parts.size())) std::abort();
    }
    for (const auto& path : shown.tempFiles) {
        if (!path.starts_with(folder)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = DataFolderForTheRun();
    const std::string mail(reinterpret_cast<const char*>(data), size);
    orv::DisplaySettings settings;
    for (const bool noHTML : {false, true}) {
        settings.noHTML = noHTML;
        CheckShown(orv::FormatMail(mail, false, settings), folder);
    }
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    return 0;
}
