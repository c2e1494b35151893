/*
 * Tests the registry file layer: ExportKey writes a key with its subkeys as registry-editor text,
 * ImportRegistryText and ParseRegFile read such text back, and the store behind SetKeyValue and
 * QueryValue keeps its own file in that same form. Each test runs inside a TempHome, so every read
 * and write lands in a private home folder that is dropped when the scope ends. ResetRegistryCache
 * is called where a test must show that values come from the file on disk and not from memory. An
 * unreadable file is moved aside, reported once through GiveStartupNotices and never touched
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "core/settings/reg_file_format.h"
#include "core/settings/registry.h"
#include "core/startup.h"
#include "core/text_codec.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv {
namespace {

using test::ScriptedDesktop;
using test::TempHome;

// The key shared by the export and import tests; FillSample puts two subkeys under it and one
// value in its parent.
const std::string kAccounts = "Software\\Kelbrun\\ORVAN Mail\\Accounts";

// Stores one value of each kind the export must carry: a default value, a quoted non-ASCII text, a
// CR-LF text, a DWORD given as decimal text, 40 binary bytes and an expandable string; "Outside"
// sits in the parent key, so the export must leave it out.
void FillSample() {
    SetKeyValue(kAccounts, "", "2");
    SetKeyValue(kAccounts + "\\k0000", "Name", "Privat \xC3\xA4 \"home\"");
    SetKeyValue(kAccounts + "\\k0000", "Signature", "line 1\r\nline 2");
    SetKeyValue(kAccounts + "\\k0000", "Port", "110", regtype::DWord);
    SetRawValue(kAccounts + "\\k0001", "Blob", {regtype::Binary, std::string(40, '\x7f')});
    SetRawValue(kAccounts + "\\k0001", "Path", {regtype::ExpandString, "%HOME%\\mail"});
    SetKeyValue("Software\\Kelbrun\\ORVAN Mail", "Outside", "not exported");
}

TEST(RegistryExport, ExportsAKeyWithItsSubKeysInTheEditorsFormat) {
    TempHome home;
    FillSample();
    // The export covers the named key and everything below it, nothing above it.
    std::string text = ExportKey(kAccounts);
    // rfind with start 0 can only match at position 0, so this checks that the text begins with
    // the header, a blank line, the key with its default value, and then the first subkey.
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail\\Accounts]\r\n"
                         "@=\"2\"\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail\\Accounts\\k0000]\r\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\"Name\"=\"Privat \xC3\xA4 \\\"home\\\"\"\r\n"), std::string::npos);
    // The DWORD written as the text 110 is exported in hexadecimal: 0x6e = 6*16 + 14 = 110.
    EXPECT_NE(text.find("\"Port\"=dword:0000006e\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Outside"), std::string::npos);
    // A key that does not exist exports as the empty text, with no header at all.
    EXPECT_EQ(ExportKey("Software\\Missing"), "");
}

TEST(RegistryExport, ImportGivesBackEveryValue) {
    std::string text;
    {
        // The export is taken in a home whose scope ends here, so the import below starts from an
        // empty registry.
        TempHome home;
        FillSample();
        text = ExportKey(kAccounts);
    }
    TempHome fresh;
    ASSERT_TRUE(ImportRegistryText(text));
    EXPECT_EQ(QueryValue(kAccounts, ""), "2");
    EXPECT_EQ(QueryValue(kAccounts + "\\k0000", "Name"), "Privat \xC3\xA4 \"home\"");
    EXPECT_EQ(QueryValue(kAccounts + "\\k0000", "Signature"), "line 1\r\nline 2");
    // The DWORD comes back as its decimal text, not as the hex digits of the file.
    EXPECT_EQ(QueryValue(kAccounts + "\\k0000", "Port"), "110");
    EXPECT_EQ(GetRawValue(kAccounts + "\\k0001", "Blob")->data, std::string(40, '\x7f'));
    EXPECT_EQ(GetRawValue(kAccounts + "\\k0001", "Path")->data, "%HOME%\\mail");
    EXPECT_EQ(GetRawValue(kAccounts + "\\k0001", "Path")->type, regtype::ExpandString);
}

TEST(RegistryExport, ImportHonoursDeletionsAndRefusesOtherText) {
    TempHome home;
    FillSample();
    // A header without the version number is refused, and the call returns false.
    EXPECT_FALSE(ImportRegistryText("Windows Registry Editor\r\n"));
    // A bracketed key that starts with a minus deletes that key and its values; ="-" deletes one
    // value; hex(1) is a text value in two-byte units, continued onto an indented line after a
    // backslash.
    ASSERT_TRUE(ImportRegistryText(
        "Windows Registry Editor Version 5.00\n\n"
        "[-HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail\\Accounts\\k0001]\n\n"
        "[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail\\Accounts\\k0000]\n"
        "\"Name\"=-\n"
        "\"Long\"=hex(1):41,00,42,00,\\\n  43,00,00,00\n"));
    EXPECT_EQ(RegGetSubKeys(RegRoot::CurrentUser, kAccounts), std::vector<std::string>{"k0000"});
    EXPECT_FALSE(GetRawValue(kAccounts + "\\k0000", "Name").has_value());
    // The units 41 00, 42 00, 43 00 and a closing 00 00 read as ABC, with the trailing zero unit
    // dropped.
    EXPECT_EQ(QueryValue(kAccounts + "\\k0000", "Long"), "ABC");
}

// "hex(b):" is type 11: the type number is hexadecimal both ways, so the value keeps its type
// through any number of saves.
TEST(RegistryExport, ValueTypesAboveNineKeepTheirNumber) {
    TempHome home;
    // Eight bytes of type 11, for which regtype names no constant here.
    const RegValue quad{11, std::string("\x2a\0\0\0\0\0\0\0", 8)};
    SetRawValue(kAccounts, "Quad", quad);
    EXPECT_NE(ExportKey(kAccounts).find("\"Quad\"=hex(b):2a,00,"), std::string::npos);
    // Each pass drops the cache and writes another value, so the file is read and written back
    // twice with Quad passing through it unchanged.
    for (int save = 0; save < 2; ++save) {
        ResetRegistryCache();
        SetKeyValue(kAccounts, "Other", std::to_string(save));
    }
    ResetRegistryCache();
    const RegValue back = GetRawValue(kAccounts, "Quad").value_or(RegValue{});
    EXPECT_EQ(back.type, 11);
    EXPECT_EQ(back.data, quad.data);
}

// A key nested deeper than the registry allows (512 levels) is not read, nor are its values.
TEST(RegistryFile, KeysNestedTooDeepAreNotRead) {
    std::string deepest;
    // 512 copies of \k: the first bracketed key below HKEY_CURRENT_USER is 512 levels deep, the
    // second 513.
    for (int level = 0; level < 512; ++level) deepest += "\\k";
    const std::string text = kRegFileHeader + "\r\n\r\n[HKEY_CURRENT_USER" + deepest +
                             "]\r\n\"a\"=\"1\"\r\n[HKEY_CURRENT_USER" + deepest +
                             "\\k]\r\n\"b\"=\"2\"\r\n";
    std::vector<RegStatement> statements;
    // Parsing still succeeds; the key that is too deep is skipped rather than failing the whole
    // file.
    ASSERT_TRUE(ParseRegFile(text, statements));
    // Two statements are left, the 512-level key and its value a; the 513-level key and its value
    // b give none.
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[1].valueName, "a");
}

const std::string kProgram = "Software\\Kelbrun\\ORVAN Mail";

// The same settings as the registry editor of another system writes them.
const std::string kUnicodeExport =
    "[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail]\r\n"
    "\"Name\"=\"M\xC3\xBCller\"\r\n"
    "\"Port\"=dword:0000006e\r\n"
    "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail\\Accounts\\k0000]\r\n"
    "\"Name\"=\"Privat\"\r\n";

// Puts the FF FE byte-order mark in front of the UTF-16LE form of the text, the way a file saved
// in that encoding begins.
std::string Utf16LeWithBom(const std::string& utf8) {
    return "\xFF\xFE" + Utf8ToUtf16Le(utf8);
}

// Files in the config folder whose names start with prefix.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    // rfind(prefix, 0) == 0 is a starts-with test on the bare file name.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

TEST(RegistryFile, ReadsTheEditorsOtherForms) {
    // The same settings in four other forms: the REGEDIT4 header with Windows-1252 text and
    // single-byte hex(2), UTF-16LE with a byte-order mark, a header followed by blanks, and a 5.00
    // file in which one line is Windows-1252 instead of UTF-8.
    const std::pair<const char*, std::string> forms[] = {
        {"REGEDIT4 in Windows-1252",
         "REGEDIT4\r\n\r\n"
         "[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail]\r\n"
         "\"Name\"=\"M\xFCller\"\r\n"
         "\"Port\"=dword:0000006e\r\n"
         "\"Path\"=hex(2):25,48,4f,4d,45,25,00\r\n\r\n"
         "[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail\\Accounts\\k0000]\r\n"
         "\"Name\"=\"Privat\"\r\n"},
        {"UTF-16LE with byte-order mark",
         Utf16LeWithBom(kRegFileHeader + "\r\n\r\n" + kUnicodeExport)},
        {"header with trailing blanks", kRegFileHeader + " \t\r\n\r\n" + kUnicodeExport},
        {"a line in Windows-1252",
         kRegFileHeader + "\r\n\r\n" +
             std::regex_replace(kUnicodeExport, std::regex("M\xC3\xBC"), "M\xFC")},
    };
    for (const auto& [form, text] : forms) {
        SCOPED_TRACE(form);
        TempHome home;
        const std::string file = RegistryFilePath(RegRoot::CurrentUser);
        // The file is written straight into the home and is picked up by the next query, without
        // any explicit load.
        TempHome::WriteFile(file, text);
        // Every form must read the name as the same UTF-8 text.
        EXPECT_EQ(QueryValue(kProgram, "Name"), "M\xC3\xBCller");
        EXPECT_EQ(QueryValue(kProgram, "Port"), "110");
        const RegValue path = GetRawValue(kProgram, "Path").value_or(RegValue{});
        EXPECT_EQ(path.type, regtype::ExpandString);
        // The hex(2) value comes back as its stored text, unexpanded and without the closing zero.
        EXPECT_EQ(path.data, "%HOME%");
        EXPECT_EQ(QueryValue(kAccounts + "\\k0000", "Name"), "Privat");

        // Written back in the program's own form, with every value kept.
        SetKeyValue(kProgram, "Added", "1");
        // After a single write the whole file is in the program's own header and encoding, and the
        // Accounts subkey read from the old file is still there.
        const std::string written = TempHome::ReadFile(file);
        EXPECT_EQ(written.rfind(kRegFileHeader + "\r\n", 0), 0u) << written;
        EXPECT_NE(written.find("\"Name\"=\"M\xC3\xBCller\""), std::string::npos) << written;
        EXPECT_NE(written.find("[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail\\Accounts"),
                  std::string::npos);
        // A file that was understood is never set aside as unreadable.
        EXPECT_TRUE(FilesStartingWith(home.path(), "user.reg.unreadable").empty());
    }
}

TEST(RegistryFile, ValuesInEveryScriptRoundTripAndStayReadable) {
    TempHome home;
    const std::string greek = "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1";
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80";
    const std::string folder = "/home/j\xC3\xBCrgen/\xE6\x97\xA5\xE6\x9C\xAC";
    // Key and value names outside ASCII, a text in another script with a four-byte UTF-8
    // character, and an expandable path.
    SetKeyValue(kProgram + "\\K\xC3\xB6ln", "Gru\xC3\x9F", greek);
    SetKeyValue(kProgram, "Signature", japanese + "\r\n" + greek);
    SetRawValue(kProgram, "Folder", {regtype::ExpandString, folder});

    const std::string written = TempHome::ReadFile(RegistryFilePath(RegRoot::CurrentUser));
    // The file holds the names and the value as plain UTF-8 text, not as hex.
    EXPECT_NE(written.find("[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail\\K\xC3\xB6ln]\r\n"
                           "\"Gru\xC3\x9F\"=\"" +
                           greek + "\""),
              std::string::npos)
        << written;
    ResetRegistryCache();
    // After the reload, spellings that differ only in letter case, also outside ASCII, still find
    // the same entry.
    EXPECT_EQ(QueryValue(kProgram + "\\k\xC3\xB6ln", "gru\xC3\x9F"), greek);
    EXPECT_EQ(QueryValue(kProgram + "\\K\xC3\x96LN", "Gru\xC3\x9F"), greek);
    EXPECT_EQ(QueryValue(kProgram, "Signature"), japanese + "\r\n" + greek);
    EXPECT_EQ(GetRawValue(kProgram, "Folder").value_or(RegValue{}).data, folder);
}

TEST(RegistryFile, NamesDifferingInOneLetterStayApart) {
    TempHome home;
    // "Ê" and "Ú" differ in the second byte only, by the distance of a case pair in Windows-1252.
    SetKeyValue(kAccounts + "\\\xC3\x8A", "Name", "first");
    SetKeyValue(kAccounts + "\\\xC3\x9A", "Name", "second");
    // Both keys exist side by side, listed in sorted order.
    EXPECT_EQ(RegGetSubKeys(RegRoot::CurrentUser, kAccounts),
              (std::vector<std::string>{"\xC3\x8A", "\xC3\x9A"}));
    // A third spelling of the first name, differing only in its second byte, finds the first key
    // and not the second.
    EXPECT_EQ(QueryValue(kAccounts + "\\\xC3\xAA", "Name"), "first");
}

TEST(RegistryFile, AnUnreadableFileIsKeptAsideAndNeverOverwritten) {
    // It starts with control bytes and is INI text, so it matches no registry header.
    const std::string damaged = "\x01\x02 not the registry editor's text\r\n[Settings]\r\nA=1\r\n";
    for (RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine, RegRoot::ClassesRoot}) {
        SCOPED_TRACE(RootName(root));
        TempHome home;
        ScriptedDesktop desk;
        const std::string file = RegistryFilePath(root);
        const std::string name = std::filesystem::path(file).filename().string();
        TempHome::WriteFile(file, damaged);

        // Reading from a damaged file gives the empty text instead of failing.
        EXPECT_EQ(QueryValue(kProgram, "A", root), "");
        GiveStartupNotices();
        // Exactly one copy is kept, named after the file plus .unreadable-, eight digits, a dash
        // and six digits, with the damaged bytes unchanged.
        const std::vector<std::string> kept = FilesStartingWith(home.path(), name + ".");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(std::regex_match(kept[0], std::regex(".*\\.unreadable-\\d{8}-\\d{6}")))
            << kept[0];
        EXPECT_EQ(TempHome::ReadFile(kept[0]), damaged);
        // The single notice names both the damaged path and the copy that was kept.
        ASSERT_EQ(desk.notices.size(), 1u);
        EXPECT_NE(desk.notices[0].find(file), std::string::npos) << desk.notices[0];
        EXPECT_NE(desk.notices[0].find(kept[0]), std::string::npos) << desk.notices[0];

        // A later write builds a fresh file; the kept copy stays byte for byte the same and no
        // second copy appears.
        SetKeyValue(kProgram, "A", "1", regtype::String, root);
        ResetRegistryCache();
        EXPECT_EQ(QueryValue(kProgram, "A", root), "1");
        EXPECT_EQ(TempHome::ReadFile(kept[0]), damaged);
        EXPECT_EQ(FilesStartingWith(home.path(), name + ".").size(), 1u);
        // A notice already given is not given again.
        GiveStartupNotices();
        EXPECT_EQ(desk.notices.size(), 1u);
    }
}

}  // namespace
}  // namespace orv
