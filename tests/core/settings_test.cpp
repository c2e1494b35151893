/*
 * Tests the INI-style settings calls and the registry store beneath them. GetINIString and
 * WriteINIString map a section, an entry and a file name onto registry keys, matching names
 * without regard to case; an INI file on disk is only read as a fallback for some file names and
 * is never written. The registry tests cover value types read as text, sorted subkey lists, the
 * form and mode of the private file, a write that fails part-way, and a change made to the file by
 * another process.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "core/settings/registry.h"
#include "support/temp_home.h"

namespace orv {
namespace {

using test::TempHome;

TEST(Settings, MissingAndEmptyValuesYieldTheDefault) {
    TempHome home;
    // The arguments are section, entry, default and file name; a missing value and an empty value
    // both give the default.
    EXPECT_EQ(GetINIString("", "MsgFont", "Courier New", "ORVAN Mail"), "Courier New");
    WriteINIString("", "MsgFont", "", "ORVAN Mail");
    EXPECT_EQ(GetINIString("", "MsgFont", "Courier New", "ORVAN Mail"), "Courier New");
    WriteINIString("", "MsgFont", "Arial", "ORVAN Mail");
    // Entry and file names match whatever their case.
    EXPECT_EQ(GetINIString("", "msgfont", "Courier New", "orvan mail"), "Arial");
}

TEST(Settings, IniFileIsAFallbackForShortFileNamesOnlyAndNeverWritten) {
    TempHome home;
    // One INI file to be read for XS.INI, and one for the longer name, which must be ignored.
    TempHome::WriteFile(home.file("XS.INI"), "[main]\r\nSoundPath = /opt/sounds\r\n");
    TempHome::WriteFile(home.file("ORVAN Mail.INI"), "[Main]\nMsgFont=FromIni\n");
    EXPECT_EQ(GetINIString("Main", "SoundPath", "d", "XS.INI"), "/opt/sounds");
    EXPECT_EQ(GetINIString("Main", "Missing", "d", "XS.INI"), "d");
    // The longer file name gets no INI fallback, so its file's MsgFont is never read.
    EXPECT_EQ(GetINIString("Main", "MsgFont", "d", "ORVAN Mail.INI"), "d");

    // The write goes to the registry under Software\Kelbrun\XS\Main, wins over the INI value on
    // reading, and leaves the INI file unchanged.
    WriteINIString("Main", "SoundPath", "/from/registry", "XS.INI");
    EXPECT_EQ(QueryValue("Software\\Kelbrun\\XS\\Main", "SoundPath"), "/from/registry");
    EXPECT_EQ(GetINIString("Main", "SoundPath", "d", "XS.INI"), "/from/registry");
    EXPECT_EQ(TempHome::ReadFile(home.file("XS.INI")), "[main]\r\nSoundPath = /opt/sounds\r\n");
}

TEST(Settings, IniValuesInWindows1252ReadAsTheSameLetters) {
    TempHome home;
    // One line in Windows-1252 bytes and one already in UTF-8; each reads back as UTF-8.
    TempHome::WriteFile(home.file("XS.INI"),
                        "[Main]\r\nGreeting=Gr\xFC\xDF"
                        "e \x80\r\nName=J\xC3\xBCrgen\r\n");
    EXPECT_EQ(GetINIString("Main", "Greeting", "", "XS.INI"),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC");
    EXPECT_EQ(GetINIString("Main", "Name", "", "XS.INI"), "J\xC3\xBCrgen");
}

TEST(Settings, IniValuesAreCutAt499Characters) {
    TempHome home;
    TempHome::WriteFile(home.file("XS.INI"), "[Main]\nLanguage=" + std::string(600, 'x') + "\n");
    // A 600-character value is cut to 499.
    EXPECT_EQ(GetRealINIString("Main", "Language", "", "XS.INI").size(), 499u);
}

TEST(Registry, ValueTypesReadAsText) {
    TempHome home;
    const std::string key = "Software\\Kelbrun\\ORVAN Mail\\";
    // 4294967295 is the largest unsigned 32-bit value and comes back unchanged.
    SetKeyValue(key, "Number", "4294967295", regtype::DWord);
    SetRawValue(key, "Blob", {regtype::Binary, "\x01\x02"});
    // One variable is set and the other left unset; only the set one is expanded.
    setenv("ORV_TEST_FOLDER", "/srv", 1);
    SetRawValue(key, "Expand", {regtype::ExpandString, "%ORV_TEST_FOLDER%/x %UNSET_ORV_VAR%"});
    EXPECT_EQ(QueryValue(key, "Number"), "4294967295");
    // Binary data reads as the empty text; QueryValueEx tells it apart by returning -1, and
    // returns 2 for a missing value.
    EXPECT_EQ(QueryValue(key, "Blob"), "");
    EXPECT_EQ(QueryValue(key, "Expand"), "/srv/x %UNSET_ORV_VAR%");
    std::string value;
    EXPECT_EQ(QueryValueEx({RegRoot::CurrentUser, key}, "Blob", value), -1);
    EXPECT_EQ(QueryValueEx({RegRoot::CurrentUser, key}, "Nothing", value), 2);
}

TEST(Registry, SubKeysEnumerateAlphabeticallyWithoutCase) {
    TempHome home;
    // A missing key gives no list at all, while an existing empty key gives an empty list.
    EXPECT_FALSE(RegGetSubKeys(RegRoot::CurrentUser, "Software\\Nowhere").has_value());
    CreateNewKey("Software\\Kelbrun\\ORVAN Mail\\FilterRules");
    EXPECT_EQ(RegGetSubKeys(RegRoot::CurrentUser, "Software\\Kelbrun\\ORVAN Mail\\FilterRules"),
              std::vector<std::string>{});
    for (const char* name : {"k0002", "b", "K0001", "A"})
        CreateNewKey(std::string("Software\\Kelbrun\\ORVAN Mail\\Accounts\\") + name);
    // Keys are found and sorted without regard to case: A, b, K0001, k0002.
    EXPECT_EQ(RegGetSubKeys(RegRoot::CurrentUser, "software\\KELBRUN\\orvan mail\\accounts"),
              (std::vector<std::string>{"A", "b", "K0001", "k0002"}));
    // Deleting with a differently cased name removes K0001.
    RegDelKey("Software\\Kelbrun\\ORVAN Mail\\Accounts", "k0001");
    EXPECT_EQ(
        RegGetSubKeys(RegRoot::CurrentUser, "Software\\Kelbrun\\ORVAN Mail\\Accounts")->size(), 3u);
}

TEST(Registry, ValuesSurviveAReopenInAPrivateFile) {
    TempHome home;
    // CR-LF, the unnamed value, quotes and backslashes must survive being written to the file and
    // read back.
    WriteINIString("", "IntroReply", "Hi %GN,\r\non %DA you wrote:", "ORVAN Mail");
    WriteINIString("", "", "default value", "ORVAN Mail");
    WriteINIString("", "Quote", "say \"\\hi\\\" ", "ORVAN Mail");
    // Dropping the cache makes the reads below come from the file.
    ResetRegistryCache();
    EXPECT_EQ(GetINIString("", "IntroReply", "", "ORVAN Mail"), "Hi %GN,\r\non %DA you wrote:");
    EXPECT_EQ(GetINIString("", "", "", "ORVAN Mail"), "default value");
    EXPECT_EQ(GetINIString("", "Quote", "", "ORVAN Mail"), "say \"\\hi\\\" ");
    struct stat st {};
    ASSERT_EQ(stat(RegistryFilePath(RegRoot::CurrentUser).c_str(), &st), 0);
    // The file is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(TempHome::ReadFile(RegistryFilePath(RegRoot::CurrentUser))
                  .rfind("Windows Registry Editor Version 5.00\r\n", 0),
              0u);
}

TEST(Registry, AFailedWriteLeavesThePreviousFileAndValue) {
    TempHome home;
    WriteINIString("", "MsgFont", "Arial", "ORVAN Mail");
    const std::string path = RegistryFilePath(RegRoot::CurrentUser);
    const std::string before = TempHome::ReadFile(path);

    // The file size limit makes the write of the new file fail half-way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // This leaves room for only 64 more bytes, far less than the 10000-character value needs.
    small.rlim_cur = before.size() + 64;
    setrlimit(RLIMIT_FSIZE, &small);
    WriteINIString("", "Signature0", std::string(10000, 's'), "ORVAN Mail");
    setrlimit(RLIMIT_FSIZE, &old);

    // The old file stays whole, and the value that failed to save is not kept in memory either.
    EXPECT_EQ(TempHome::ReadFile(path), before);
    EXPECT_EQ(GetINIString("", "Signature0", "none", "ORVAN Mail"), "none");
    EXPECT_EQ(GetINIString("", "MsgFont", "", "ORVAN Mail"), "Arial");
}

TEST(Registry, AnotherProcessWritingTheFileIsSeen) {
    TempHome home;
    WriteINIString("", "Sound", "1", "ORVAN Mail");
    std::string text = TempHome::ReadFile(RegistryFilePath(RegRoot::CurrentUser));
    // 11 is the length of "Sound"="1"; the edited copy then replaces the file by rename, as
    // another process saving it would.
    text.replace(text.find("\"Sound\"=\"1\""), 11, "\"Sound\"=\"0\"");
    TempHome::WriteFile(RegistryFilePath(RegRoot::CurrentUser) + ".new", text);
    std::rename((RegistryFilePath(RegRoot::CurrentUser) + ".new").c_str(),
                RegistryFilePath(RegRoot::CurrentUser).c_str());
    // The change is seen without a call to ResetRegistryCache.
    EXPECT_EQ(GetINIString("", "Sound", "", "ORVAN Mail"), "0");
}

TEST(Settings, CheckPathAddsExactlyOneSeparator) {
    // A slash is added when missing and not doubled when already there.
    EXPECT_EQ(CheckPath("/data"), "/data/");
    EXPECT_EQ(CheckPath("/data/"), "/data/");
}

}  // namespace
}  // namespace orv
