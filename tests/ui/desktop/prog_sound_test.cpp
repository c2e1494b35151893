// The sound rules against a recording player: where a sound file is found, the off switch,
// "&" leaving a playing sound alone, a new sound replacing a loop, and the two click variants.
#include "ui/desktop/prog_sound.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/settings.h"
#include "core/startup.h"
#include "support/temp_home.h"

namespace {

struct Played {
    std::string path;
    bool loop;
};

// play sets playing and waitUntilFinished clears it, so the "&" rule sees a sound as playing until
// a wait or until the test clears the flag.
class RecordingPlayer : public orv::ui::SoundPlayer {
  public:
    void play(const std::string& path, bool loop) override {
        played.push_back({path, loop});
        playing = true;
    }
    bool isPlaying() const override { return playing; }
    void waitUntilFinished() override {
        ++waits;
        playing = false;
    }

    std::vector<Played> played;
    bool playing = false;
    int waits = 0;
};

class ProgSoundTest : public ::testing::Test {
  protected:
    // soundOff is program-wide, so it is reset before and after each test. The shared folder's
    // name holds a space.
    void SetUp() override {
        orv::Program().soundOff = false;
        soundPath = home.path() + "shared sounds/";
        std::filesystem::create_directories(soundPath);
    }
    void TearDown() override { orv::Program().soundOff = false; }

    // The folder must end with '/'. The file is named snd<id>.wav and holds only "RIFF", as only
    // its location matters.
    std::string putSound(const std::string& folder, const std::string& id) {
        std::string path = folder + "snd" + id + ".wav";
        orv::test::TempHome::WriteFile(path, "RIFF");
        return path;
    }
    void useSoundPath() { orv::WriteINIString("Main", "SoundPath", soundPath, "XS.INI"); }

    orv::test::TempHome home;
    std::string soundPath;
    RecordingPlayer player;
    // Declared after player, so player is constructed before sounds takes a reference to it.
    orv::ui::ProgramSounds sounds{player};
};

TEST_F(ProgSoundTest, DataFolderComesBeforeSoundPath) {
    useSoundPath();
    std::string inData = putSound(home.path(), "15");
    putSound(soundPath, "15");
    std::string onlyShared = putSound(soundPath, "17");

    // Id 15 exists in both folders, and the data folder's copy wins. Id 17 is only shared, and id
    // 19 exists nowhere, which gives an empty path and no play.
    EXPECT_EQ(orv::ui::ProgramSounds::SoundFile("15"), inData);
    EXPECT_EQ(orv::ui::ProgramSounds::SoundFile("17"), onlyShared);
    EXPECT_EQ(orv::ui::ProgramSounds::SoundFile("19"), "");  // nowhere: silence

    sounds.ProgSound("17");
    sounds.ProgSound("19");
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0].path, onlyShared);
}

TEST_F(ProgSoundTest, SoundPathWithoutTrailingSlashAndMixedCaseFolder) {
    // The setting holds the folder's name in UTF-8, as the file system has it.
    std::string folder = home.path() + "Sounds/Mixed Kl\xC3\xA4nge";
    std::filesystem::create_directories(folder);
    orv::WriteINIString("Main", "SoundPath", folder, "XS.INI");
    std::string file = putSound(folder + "/", "24");
    EXPECT_EQ(orv::ui::ProgramSounds::SoundFile("24"), file);
}

TEST_F(ProgSoundTest, SoundsOffPlaysNothingEvenSynchronously) {
    putSound(home.path(), "32");
    putSound(home.path(), "28");
    orv::Program().soundOff = true;
    // Even the synchronous call neither plays nor waits while sounds are off.
    sounds.ProgSound("32", true);
    sounds.ProgSound("&32");
    sounds.ProgLoopSound("28");
    EXPECT_TRUE(player.played.empty());
    EXPECT_EQ(player.waits, 0);
}

TEST_F(ProgSoundTest, SynchronousPlayWaitsForTheEnd) {
    std::string file = putSound(home.path(), "32");
    sounds.ProgSound("32", true);
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0].path, file);
    EXPECT_FALSE(player.played[0].loop);
    EXPECT_EQ(player.waits, 1);
}

TEST_F(ProgSoundTest, NoInterruptLeavesTheLoopAndNextSoundReplacesIt) {
    std::string loop = putSound(home.path(), "28");
    std::string end = putSound(home.path(), "29");
    putSound(home.path(), "10");
    putSound(home.path(), "11");

    // "&10" is skipped because the loop is playing. "29" has no "&", so it replaces the loop as a
    // single play.
    sounds.ProgLoopSound("28");
    sounds.ProgSound("&10");
    sounds.ProgSound("29");
    ASSERT_EQ(player.played.size(), 2u);
    EXPECT_EQ(player.played[0].path, loop);
    EXPECT_TRUE(player.played[0].loop);
    EXPECT_EQ(player.played[1].path, end);
    EXPECT_FALSE(player.played[1].loop);

    // Once nothing plays, "&10" plays, either id 10 or 11 by the click rule, so there are three
    // plays.
    player.playing = false;  // the end sound has finished
    sounds.ProgSound("&10");
    EXPECT_EQ(player.played.size(), 3u);
}

TEST_F(ProgSoundTest, MissingFileLeavesThePlayingSoundAlone) {
    putSound(home.path(), "28");
    sounds.ProgLoopSound("28");
    // Id 30 has no file, so nothing replaces the loop and it keeps playing.
    sounds.ProgSound("30");
    EXPECT_EQ(player.played.size(), 1u);
    EXPECT_TRUE(player.playing);
}

TEST(ClickVariant, RoundsHalvesToEvenAndPicksElevenForOdd) {
    struct Case {
        double fraction;
        const char* id;
    };
    // Fractions exact in binary, so that 2.5 and 7.5 really are halves.
    const Case cases[] = {{0.0, "10"},  {0.03125, "10"}, {0.0625, "11"},
                          {0.25, "10"}, {0.3125, "11"},  {0.5, "11"},
                          {0.75, "10"}, {0.875, "11"},   {0.96875, "10"}};
    for (const Case& c : cases) {
        EXPECT_EQ(orv::ui::ProgramSounds::ClickVariant("10", c.fraction), c.id) << c.fraction;
    }
    EXPECT_EQ(orv::ui::ProgramSounds::ClickVariant("15", 0.3), "15");
}

TEST_F(ProgSoundTest, ClicksSplitEvenlyBetweenTenAndEleven) {
    std::string ten = putSound(home.path(), "10");
    putSound(home.path(), "11");
    constexpr int kDraws = 2000;
    // Both files exist, so each call must play one of them. The share of tens must lie strictly
    // between 800 and 1200 of the 2000.
    for (int i = 0; i < kDraws; ++i) sounds.ProgSound("10");
    ASSERT_EQ(player.played.size(), std::size_t(kDraws));
    int tens = 0;
    for (const Played& p : player.played) tens += p.path == ten ? 1 : 0;
    EXPECT_GT(tens, kDraws * 40 / 100);
    EXPECT_LT(tens, kDraws * 60 / 100);
}

}  // namespace
