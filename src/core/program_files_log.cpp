/*
 * Builds the two start-up log lines that name where the help index and the sound effects were
 * found, looking each up through FindProgramFile, and writes them with LogLine.
 */
#include "core/program_files_log.h"

#include <filesystem>

#include "core/activity_log.h"
#include "core/paths.h"
#include "core/sound_ids.h"

namespace orv {
namespace {

const std::string kHelpIndex = "help/0-index.html";

std::string FoundOrNot(const std::string& path) {
    return path.empty() ? "not found" : path;
}

}  // namespace

std::string HelpPagesLine() {
    return "*** Help pages: " + FoundOrNot(FindProgramFile(kHelpIndex)) + " ***";
}

std::string SoundEffectsLine() {
    // The sound folder is found by looking up one known sound file and reporting the folder it
    // sits in.
    const std::string file = FindProgramFile("snd" + std::string(sound::kAppear) + ".wav");
    const std::string folder =
        file.empty() ? file : std::filesystem::path(file).parent_path().string() + "/";
    return "*** Sound effects: " + FoundOrNot(folder) + " ***";
}

void LogProgramFiles() {
    LogLine(HelpPagesLine());
    LogLine(SoundEffectsLine());
}

}  // namespace orv
