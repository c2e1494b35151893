/*
 * Tests UUTools::UUDecodeFile, which finds each "begin mode name" block in a text file, decodes
 * its data lines and writes the bytes out. It returns the number of files written and throws
 * ProgramError when the input is missing. The second argument is a folder ending in "/", a file
 * path that replaces the name in the block, or empty for the input's own folder. Names from the
 * text keep only their last path part, and a name already taken gets " (n)" before its extension.
 * Each test works in a TempHome, so the written files can be counted.
 */
#include "message/uudecode.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/program_error.h"
#include "support/temp_home.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// The macro is pasted straight before the file name, so it must end in a path separator.
const std::string kFixture = std::string(ORV_FIXTURES_DIR) + "uuencoded_attachments.eml";

// The second file of the fixture: 3000 bytes of a simple pattern.
std::string SecondFileBytes() {
    std::string bytes(3000, '\0');
    // Byte i is (7i + 3) mod 256: byte 0 is 3, byte 1 is 10 and byte 37 is 262 mod 256, which is
    // 6.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 256);
    return bytes;
}

std::size_t FilesIn(const std::string& folder) {
    // This counts every entry directly in the folder, symbolic links included, without going into
    // subfolders.
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(UUDecodeFile, WritesEveryBlockUnderItsNameInTheFolder) {
    test::TempHome home;
    fs::create_directory(home.file("out"));
    EXPECT_EQ(UUTools().UUDecodeFile(kFixture, home.file("out/")), 2);
    EXPECT_EQ(test::TempHome::ReadFile(home.file("out/notes.txt")),
              "Hello from the first file.\r\n");
    EXPECT_EQ(test::TempHome::ReadFile(home.file("out/table.bin")), SecondFileBytes());
}

TEST(UUDecodeFile, AGivenFileNameWinsAndAnEmptyFolderMeansTheInputsFolder) {
    test::TempHome home;
    const std::string input = home.file("mail.txt");
    test::TempHome::WriteFile(input, "begin 644 ignored.txt\n#86)C\n`\nend\n");
    EXPECT_EQ(UUTools().UUDecodeFile(input, home.file("chosen.dat")), 1);
    EXPECT_EQ(test::TempHome::ReadFile(home.file("chosen.dat")), "abc");
    // With a file path given, the name in the block is never used.
    EXPECT_FALSE(fs::exists(home.file("ignored.txt")));

    // The chosen file is replaced, not partly overwritten.
    test::TempHome::WriteFile(home.file("chosen.dat"), "much longer old content");
    EXPECT_EQ(UUTools().UUDecodeFile(input, home.file("chosen.dat")), 1);
    EXPECT_EQ(test::TempHome::ReadFile(home.file("chosen.dat")), "abc");

    // An empty folder puts the file beside the input, under the name from the block.
    EXPECT_EQ(UUTools().UUDecodeFile(input, ""), 1);
    EXPECT_EQ(test::TempHome::ReadFile(home.file("ignored.txt")), "abc");
}

TEST(UUDecodeFile, NamesFromTheTextCannotLeaveTheFolder) {
    test::TempHome home;
    fs::create_directory(home.file("out"));
    const std::string input = home.file("evil.txt");
    test::TempHome::WriteFile(input,
                              "begin 644 ../escaped.txt\n#86)C\nend\n"
                              "begin 644 /tmp/../../sub\\dir\\win.txt\n#86)C\nend\n"
                              "begin 644 ..\n#86)C\nend\n"
                              "begin 644 .\n#86)C\nend\n"
                              "begin 644\n#86)C\nend\n"
                              "begin 644 dir/\n#86)C\nend\n");
    // Of the six blocks only two are written. The "../" path and the path with backslashes keep
    // just their last part, while "..", ".", a missing name and "dir/" give no usable name and
    // write nothing.
    EXPECT_EQ(UUTools().UUDecodeFile(input, home.file("out/")), 2);
    EXPECT_FALSE(fs::exists(home.file("escaped.txt")));
    EXPECT_EQ(test::TempHome::ReadFile(home.file("out/escaped.txt")), "abc");
    EXPECT_EQ(test::TempHome::ReadFile(home.file("out/win.txt")), "abc");
    EXPECT_EQ(FilesIn(home.file("out")), 2u);
}

TEST(UUDecodeFile, ATakenNameGetsANumber) {
    test::TempHome home;
    fs::create_directory(home.file("out"));
    test::TempHome::WriteFile(home.file("out/old.txt"), "kept");
    fs::create_symlink(home.file("target"), home.file("out/link"));
    const std::string input = home.file("same.txt");
    // "#86)C" is abc, "#>'EZ" is xyz, "!80``" is a.
    test::TempHome::WriteFile(input,
                              "begin 644 ../../x.txt\n#86)C\nend\n"
                              "begin 644 /etc/x.txt\n#>'EZ\nend\n"
                              "begin 644 x.txt\n!80``\nend\n"
                              "begin 644 old.txt\n#86)C\nend\n"
                              "begin 644 link\n#86)C\nend\n"
                              "begin 644 .hidden\n#86)C\nend\n"
                              "begin 644 .hidden\n#>'EZ\nend\n");
    EXPECT_EQ(UUTools().UUDecodeFile(input, home.file("out/")), 7);
    const std::pair<const char*, const char*> expected[] = {
        {"x.txt", "abc"},       {"x (2).txt", "xyz"}, {"x (3).txt", "a"}, {"old.txt", "kept"},
        {"old (2).txt", "abc"}, {"link (2)", "abc"},  {".hidden", "abc"}, {".hidden (2)", "xyz"},
    };
    for (const auto& [name, bytes] : expected) {
        EXPECT_EQ(test::TempHome::ReadFile(home.file("out/") + name), bytes) << name;
    }
    EXPECT_FALSE(fs::exists(home.file("target")));
    // Eight files plus the link itself.
    EXPECT_EQ(FilesIn(home.file("out")), 9u);
}

TEST(UUDecodeFile, ManyBlocksOfOneNameAreNumberedInTurn) {
    test::TempHome home;
    fs::create_directory(home.file("out"));
    std::string text;
    for (int i = 0; i < 300; ++i) text += "begin 644 same.txt\n#86)C\nend\n";
    const std::string input = home.file("same.txt");
    test::TempHome::WriteFile(input, text);
    EXPECT_EQ(UUTools().UUDecodeFile(input, home.file("out/")), 300);
    EXPECT_EQ(FilesIn(home.file("out")), 300u);
    // Numbering keeps counting up to the three hundredth copy.
    EXPECT_EQ(test::TempHome::ReadFile(home.file("out/same (300).txt")), "abc");
}

TEST(UUDecodeFile, TextWithoutBlocksWritesNothing) {
    test::TempHome home;
    const std::string input = home.file("plain.txt");
    // "beginning" lacks the blank after "begin", and a lone "end" closes nothing.
    test::TempHome::WriteFile(input, "no begin here\r\nbeginning is not a block\r\nend\r\n");
    EXPECT_EQ(UUTools().UUDecodeFile(input, home.path()), 0);
    // The one entry is the input file itself.
    EXPECT_EQ(FilesIn(home.path()), 1u);
    EXPECT_THROW(UUTools().UUDecodeFile(home.file("missing.txt"), home.path()), ProgramError);
}

TEST(UUDecodeFile, ToleratesShortAndRaggedDataLines) {
    test::TempHome home;
    const std::string input = home.file("ragged.txt");
    // "#86)C" is abc; a count larger than the data, a line too short to hold data, and a
    // last group of two characters (one byte) all decode what is there.
    test::TempHome::WriteFile(input, "begin 600 r.bin\n#86)C\n!8\n?86)C86\n`\nEND\n");
    EXPECT_EQ(UUTools().UUDecodeFile(input, home.path()), 1);
    // The result holds all that the three ragged data lines hold, in their order.
    EXPECT_EQ(test::TempHome::ReadFile(home.file("r.bin")), "abcabca");
}

}  // namespace
}  // namespace orv
