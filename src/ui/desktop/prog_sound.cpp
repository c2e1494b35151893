/*
 * Implements ProgramSounds. Each request first checks the program-wide sound switch, then maps the
 * id to a wave file, passing the click through ClickVariant. The file is searched for in the data
 * folder, then the SoundPath folder, then the installed files. The file is then handed to the
 * SoundPlayer. The lookup and the player calls run as steps of a Procedure. The random engine,
 * seeded from the steady clock, drives only the click variant.
 */
#include "ui/desktop/prog_sound.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "core/startup.h"

namespace orv::ui {
namespace {

bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string SoundPathFolder() {
    // SoundPath is read from XS.INI. When it is unset the data folder is used, and SoundFile then
    // checks that folder twice.
    std::string folder = GetINIString("Main", "SoundPath", "", "XS.INI");
    return folder.empty() ? DataFolder() : CheckPath(folder);
}

}  // namespace

ProgramSounds::ProgramSounds(SoundPlayer& player)
    : player_(player),
      random_(static_cast<std::mt19937::result_type>(
          std::chrono::steady_clock::now().time_since_epoch().count())) {}

std::string ProgramSounds::ClickVariant(const std::string& id, double fraction) {
    if (id != sound::kClick) return id;
    // Example: 0.25 gives 2.5, which rounds to 2, the plain click. 0.75 gives 7.5, which rounds to
    // 8, also plain. 0.3 gives 3, the variant.
    long number = std::lrint(fraction * 10);  // the default rounding mode sends halves to even
    return number % 2 == 1 ? sound::kClickVariant : sound::kClick;
}

std::string ProgramSounds::chooseVariant(const std::string& id) {
    return ClickVariant(id, fraction_(random_));
}

std::string ProgramSounds::SoundFile(const std::string& id) {
    // Example: id "10" becomes "snd10.wav".
    const std::string name = LCase("snd" + id + ".wav");
    for (const std::string& folder : {DataFolder(), SoundPathFolder()}) {
        if (IsFile(folder + name)) return folder + name;
    }
    return FindProgramFile(name);
}

void ProgramSounds::ProgSound(const std::string& id, bool synchron) {
    Procedure proc;
    proc.run([&] {
        if (Program().soundOff) return;
        std::string snd = id;
        // The "&" is stripped before lookup, so "&10" plays snd10.wav, but only when nothing else
        // is playing.
        bool noInterrupt = !snd.empty() && snd.front() == '&';
        if (noInterrupt) snd.erase(0, 1);
        std::string file;
        proc.step([&] { file = SoundFile(chooseVariant(snd)); });
        // With no file there is silence, and a synchronous call returns at once.
        if (file.empty()) return;
        if (noInterrupt && player_.isPlaying()) return;
        proc.step([&] { player_.play(file, false); });
        // The wait happens only after a sound has actually started.
        if (synchron) proc.step([&] { player_.waitUntilFinished(); });
    });
}

void ProgramSounds::PlayFile(const std::string& path) {
    std::error_code ec;
    // Unlike ProgSound, this plays without consulting the sound switch; a missing file plays
    // nothing.
    if (std::filesystem::is_regular_file(path, ec)) player_.play(path, false);
}

void ProgramSounds::ProgLoopSound(const std::string& id) {
    Procedure proc;
    proc.run([&] {
        if (Program().soundOff) return;
        std::string file;
        proc.step([&] { file = SoundFile(chooseVariant(id)); });
        // The loop runs until the next play call on the player.
        if (!file.empty()) proc.step([&] { player_.play(file, true); });
    });
}

}  // namespace orv::ui
