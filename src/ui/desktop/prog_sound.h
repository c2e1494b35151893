// The program's sound effects by id: which file an id plays, the off switch, the click
// variants, and whether a new sound may cut off the playing one. The playing itself is left
// to a SoundPlayer, so the rules run the same with the real player and a recording one.
#pragma once

#include <random>
#include <string>

namespace orv::ui {

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Starts the wave file, cutting off whatever plays; a loop runs until the next play().
    virtual void play(const std::string& path, bool loop) = 0;
    // True while a started sound has not ended (a loop never ends by itself).
    virtual bool isPlaying() const = 0;
    // Returns when the playing sound has ended.
    virtual void waitUntilFinished() = 0;
};

class ProgramSounds {
  public:
    explicit ProgramSounds(SoundPlayer& player);

    // Plays the id once. A leading "&" leaves a playing sound alone (nothing starts while one
    // plays); otherwise the new sound cuts off the playing one, a loop included. With
    // `synchron` the call returns when the sound has ended.
    void ProgSound(const std::string& id, bool synchron = false);
    // Plays the id in a loop until the next sound starts.
    void ProgLoopSound(const std::string& id);
    // Plays a wave file by its path once, cutting off the playing sound; a missing file is
    // silence.
    void PlayFile(const std::string& path);

    // The file for an id: "snd" + id + ".wav" in the data folder, else in the "SoundPath"
    // folder of the shared settings, else among the program's installed files; "" when none
    // exists. Only the file name is lower-cased, as folders may differ in case.
    static std::string SoundFile(const std::string& id);
    // The click "10" becomes "11" when fraction (0 <= fraction < 1) times 10, rounded to the
    // nearest whole number with halves to even, is odd; every other id stays as it is.
    static std::string ClickVariant(const std::string& id, double fraction);

  private:
    std::string chooseVariant(const std::string& id);

    SoundPlayer& player_;
    std::mt19937 random_;
    std::uniform_real_distribution<double> fraction_{0.0, 1.0};
};

}  // namespace orv::ui
