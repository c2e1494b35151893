#include <gtest/gtest.h>

#include "core/registry.h"
#include "support/temp_home.h"

namespace orv {
namespace {

using test::TempHome;

const std::string kAccounts = "Software\\Kelbrun\\ORVAN Mail\\Accounts";

void FillSample() {
    SetKeyValue(kAccounts, "", "2");
    SetKeyValue(kAccounts + "\\k0000", "Name", "Privat \xE4 \"home\"");
    SetKeyValue(kAccounts + "\\k0000", "Signature", "line 1\r\nline 2");
    SetKeyValue(kAccounts + "\\k0000", "Port", "110", regtype::DWord);
    SetRawValue(kAccounts + "\\k0001", "Blob", {regtype::Binary, std::string(40, '\x7f')});
    SetRawValue(kAccounts + "\\k0001", "Path", {regtype::ExpandString, "%HOME%\\mail"});
    SetKeyValue("Software\\Kelbrun\\ORVAN Mail", "Outside", "not exported");
}

TEST(RegistryExport, ExportsAKeyWithItsSubKeysInTheEditorsFormat) {
    TempHome home;
    FillSample();
    std::string text = ExportKey(kAccounts);
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail\\Accounts]\r\n"
                         "@=\"2\"\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail\\Accounts\\k0000]\r\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\"Name\"=\"Privat \xC3\xA4 \\\"home\\\"\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Port\"=dword:0000006e\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Outside"), std::string::npos);
    EXPECT_EQ(ExportKey("Software\\Missing"), "");
}

TEST(RegistryExport, ImportGivesBackEveryValue) {
    std::string text;
    {
        TempHome home;
        FillSample();
        text = ExportKey(kAccounts);
    }
    TempHome fresh;
    ASSERT_TRUE(ImportRegistryText(text));
    EXPECT_EQ(QueryValue(kAccounts, ""), "2");
    EXPECT_EQ(QueryValue(kAccounts + "\\k0000", "Name"), "Privat \xE4 \"home\"");
    EXPECT_EQ(QueryValue(kAccounts + "\\k0000", "Signature"), "line 1\r\nline 2");
    EXPECT_EQ(QueryValue(kAccounts + "\\k0000", "Port"), "110");
    EXPECT_EQ(GetRawValue(kAccounts + "\\k0001", "Blob")->data, std::string(40, '\x7f'));
    EXPECT_EQ(GetRawValue(kAccounts + "\\k0001", "Path")->data, "%HOME%\\mail");
    EXPECT_EQ(GetRawValue(kAccounts + "\\k0001", "Path")->type, regtype::ExpandString);
}

TEST(RegistryExport, ImportHonoursDeletionsAndRefusesOtherText) {
    TempHome home;
    FillSample();
    EXPECT_FALSE(ImportRegistryText("REGEDIT4\r\n"));
    ASSERT_TRUE(ImportRegistryText(
        "Windows Registry Editor Version 5.00\n\n"
        "[-HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail\\Accounts\\k0001]\n\n"
        "[HKEY_CURRENT_USER\\Software\\Kelbrun\\ORVAN Mail\\Accounts\\k0000]\n"
        "\"Name\"=-\n"
        "\"Long\"=hex(1):41,00,42,00,\\\n  43,00,00,00\n"));
    EXPECT_EQ(RegGetSubKeys(RegRoot::CurrentUser, kAccounts), std::vector<std::string>{"k0000"});
    EXPECT_FALSE(GetRawValue(kAccounts + "\\k0000", "Name").has_value());
    EXPECT_EQ(QueryValue(kAccounts + "\\k0000", "Long"), "ABC");
}

}  // namespace
}  // namespace orv
