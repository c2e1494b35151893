// The typed settings: each kind of entry comes back as written, is stored in the text form
// stored settings have always had, and reads damaged or missing values the way the program
// always has.
#include "core/settings/setting_catalogue.h"

#include <gtest/gtest.h>

#include "core/settings/registry.h"
#include "core/settings/settings.h"
#include "support/temp_home.h"

namespace orv {
namespace {

using test::TempHome;

// Test entries of each kind; number and decimal entries take a default, a lowest and a highest
// value, and a NumberSetting may fall back to its default when out of range instead of being
// clamped.
constexpr setting::FlagSetting kTestFlag{"TestFlag", true};
constexpr setting::TextSetting kTestText{"TestText", "start"};
constexpr setting::NumberSetting kTestNumber{"TestNumber", 5, 1, 9};
constexpr setting::NumberSetting kTestNumberOrDefault{"TestNumberOrDefault", 5, 1, 9,
                                                      setting::OutOfRange::Default};
constexpr setting::DecimalSetting kTestShortDecimal{"TestShortDecimal", 1, 0.5, 2};
// The trailing 4 fixes the stored text at four decimals.
constexpr setting::DecimalSetting kTestFixedDecimal{"TestFixedDecimal", 0, 0, 100, 4};
constexpr setting::ColourSetting kTestColour{"TestColour", 255};
constexpr setting::FontSetting kTestFont{"TestFont", "Liberation Mono"};
constexpr setting::SizeSetting kTestSize{"TestSize", 11};

TEST(SettingCatalogue, EveryTypeComesBackAsWrittenInItsStoredForm) {
    TempHome home;
    WriteSetting(kTestFlag, false);
    EXPECT_FALSE(ReadSetting(kTestFlag));
    // Setting returns the stored text, which shows that flags are stored as 0 and 1.
    EXPECT_EQ(Setting("TestFlag"), "0");
    WriteSetting(kTestFlag, true);
    EXPECT_TRUE(ReadSetting(kTestFlag));
    EXPECT_EQ(Setting("TestFlag"), "1");

    WriteSetting(kTestText, "Hi %GN,\r\nyou wrote:");
    EXPECT_EQ(ReadSetting(kTestText), "Hi %GN,\r\nyou wrote:");

    WriteSetting(kTestNumber, 7);
    EXPECT_EQ(ReadSetting(kTestNumber), 7);
    EXPECT_EQ(Setting("TestNumber"), "7");

    // The short decimal keeps its shortest form: 0.75, and 2 with no decimals.
    WriteSetting(kTestShortDecimal, 0.75);
    EXPECT_EQ(Setting("TestShortDecimal"), "0.75");
    EXPECT_EQ(ReadSetting(kTestShortDecimal), 0.75);
    WriteSetting(kTestShortDecimal, 2);
    EXPECT_EQ(Setting("TestShortDecimal"), "2");
    // 100*217/800 = 27.125, stored with four decimals as 27.1250 and read back exactly.
    WriteSetting(kTestFixedDecimal, 100.0 * 217 / 800);
    EXPECT_EQ(Setting("TestFixedDecimal"), "27.1250");
    EXPECT_EQ(ReadSetting(kTestFixedDecimal), 27.125);

    // Red in the low byte: #112233 is stored as 0x332211.
    WriteSetting(kTestColour, 0x332211u);
    // 0x332211 = 0x33*65536 + 0x22*256 + 0x11 = 3342336 + 8704 + 17 = 3351057, stored as decimal
    // text.
    EXPECT_EQ(Setting("TestColour"), "3351057");
    EXPECT_EQ(ReadSetting(kTestColour), 0x332211u);

    WriteSetting(kTestFont, "DejaVu Sans");
    EXPECT_EQ(ReadSetting(kTestFont), "DejaVu Sans");
    WriteSetting(kTestSize, 13);
    EXPECT_EQ(Setting("TestSize"), "13");
    // A size is stored as an integer when it is whole and with its fraction otherwise.
    WriteSetting(kTestSize, 10.5);
    EXPECT_EQ(Setting("TestSize"), "10.5");
    EXPECT_EQ(ReadSetting(kTestSize), 10.5);
}

TEST(SettingCatalogue, MissingAndEmptyValuesReadAsTheDefault) {
    TempHome home;
    EXPECT_TRUE(ReadSetting(kTestFlag));
    EXPECT_EQ(ReadSetting(kTestText), "start");
    EXPECT_EQ(ReadSetting(kTestNumber), 5);
    EXPECT_EQ(ReadSetting(kTestShortDecimal), 1);
    EXPECT_EQ(ReadSetting(kTestColour), 255u);
    EXPECT_EQ(ReadSetting(kTestFont), "Liberation Mono");
    EXPECT_EQ(ReadSetting(kTestSize), 11);
    // For each kind, an empty stored text counts as missing.
    for (const char* name : {"TestFlag", "TestText", "TestNumber", "TestColour", "TestSize"})
        WriteSetting(name, "");
    EXPECT_TRUE(ReadSetting(kTestFlag));
    EXPECT_EQ(ReadSetting(kTestText), "start");
    EXPECT_EQ(ReadSetting(kTestNumber), 5);
    EXPECT_EQ(ReadSetting(kTestColour), 255u);
    EXPECT_EQ(ReadSetting(kTestSize), 11);
}

TEST(SettingCatalogue, StoredTextsReadAsTheProgramAlwaysReadThem) {
    TempHome home;
    const struct {
        const char* stored;
        bool nonZero;
        bool onlyOne;
    } flags[] = {{"0", false, false}, {"1", true, true},     {"2", true, false},
                 {"-1", true, false}, {"yes", false, false}, {"1.5", true, true}};
    constexpr setting::FlagSetting kOnlyOne{"TestOnlyOne", false, setting::FlagReading::OnlyOne};
    for (const auto& f : flags) {
        WriteSetting("TestFlag", f.stored);
        WriteSetting("TestOnlyOne", f.stored);
        EXPECT_EQ(ReadSetting(kTestFlag), f.nonZero) << f.stored;
        EXPECT_EQ(ReadSetting(kOnlyOne), f.onlyOne) << f.stored;
    }
    const struct {
        const char* stored;
        long clamped;
        long orDefault;
    } numbers[] = {{"3", 3, 3}, {"0", 1, 5}, {"12", 9, 5}, {"-4", 1, 5}, {"8.9", 8, 8}};
    for (const auto& n : numbers) {
        WriteSetting("TestNumber", n.stored);
        WriteSetting("TestNumberOrDefault", n.stored);
        EXPECT_EQ(ReadSetting(kTestNumber), n.clamped) << n.stored;
        EXPECT_EQ(ReadSetting(kTestNumberOrDefault), n.orDefault) << n.stored;
    }
    // A decimal outside its range reads as the default (the animation speed 3 is "normal").
    WriteSetting("TestShortDecimal", "3");
    // 3 lies above the highest value 2 and 0.4 lies below the lowest value 0.5, so both read as 1.
    EXPECT_EQ(ReadSetting(kTestShortDecimal), 1);
    WriteSetting("TestShortDecimal", "0.4");
    EXPECT_EQ(ReadSetting(kTestShortDecimal), 1);
}

TEST(SettingCatalogue, TheProgramsRangesHold) {
    TempHome home;
    // A stored 0 for the mail size limit reads as 100*1024*1024 = 104857600, while a value in
    // range reads as stored.
    WriteSetting(setting::kMaxMailSize.name, "0");
    EXPECT_EQ(ReadSetting(setting::kMaxMailSize), 100L * 1024 * 1024);
    WriteSetting(setting::kMaxMailSize.name, "2048");
    EXPECT_EQ(ReadSetting(setting::kMaxMailSize), 2048);
    WriteSetting(setting::kAniSpeed.name, "5");
    // An animation speed of 5 reads as 1.
    EXPECT_EQ(ReadSetting(setting::kAniSpeed), 1);
    WriteSetting(setting::kOverwriteHTMLColors.name, "2");
    // This flag reads only 1 as true, so 2 gives false.
    EXPECT_FALSE(ReadSetting(setting::kOverwriteHTMLColors));
}

TEST(SettingCatalogue, ListsKeepTheirCountAndFillGapsWithTheirDefaults) {
    TempHome home;
    // With nothing stored the list is its full default of eight headers, and the filter rules
    // default to none.
    const std::vector<std::string> shown = ReadSetting(setting::kShownHeaders);
    EXPECT_EQ(shown, (std::vector<std::string>{"Subject", "Date", "Resent-Date", "From",
                                               "Resent-From", "To", "Resent-to", "CC"}));
    EXPECT_TRUE(ReadSetting(setting::kFilterRules).empty());

    // A list is kept as its count in the key's unnamed value plus each item under its index, so
    // X-Mailer sits under 1.
    WriteSetting(setting::kShownHeaders, {"From", "X-Mailer"});
    EXPECT_EQ(GetINIString("ShownHeaders", "", "", kProgramSettings), "2");
    EXPECT_EQ(GetINIString("ShownHeaders", "1", "", kProgramSettings), "X-Mailer");
    EXPECT_EQ(ReadSetting(setting::kShownHeaders), (std::vector<std::string>{"From", "X-Mailer"}));

    // A count beyond the stored names: the default of each missing position, then nothing.
    WriteINIString("ShownHeaders", "", "10", kProgramSettings);
    // A count of 10 with two names stored: positions 2 to 7 take their defaults, with Resent-Date
    // at 2, and 8 and 9 are empty because the default has only eight.
    const std::vector<std::string> grown = ReadSetting(setting::kShownHeaders);
    ASSERT_EQ(grown.size(), 10u);
    EXPECT_EQ(grown[2], "Resent-Date");
    EXPECT_EQ(grown[9], "");
    // A damaged count is bounded.
    WriteINIString("ShownHeaders", "", "99999999", kProgramSettings);
    // A count of 99999999 is cut to 1000 entries.
    EXPECT_EQ(ReadSetting(setting::kShownHeaders).size(), 1000u);
}

TEST(SettingCatalogue, NumberedAndSuffixedEntriesAndTheMakersKey) {
    TempHome home;
    // Index 2 defaults to Signature #3, one above the index, and the signature text defaults to
    // empty.
    EXPECT_EQ(ReadSetting(setting::kSignatureName, 2), "Signature #3");
    EXPECT_EQ(ReadSetting(setting::kSignature, 2), "");
    WriteSetting(setting::kSignatureName, 2, "Work");
    WriteSetting(setting::kSignature, 2, "Ann\r\n-- Office");
    // A numbered entry is stored under its name with the index appended.
    EXPECT_EQ(Setting("SignatureName2"), "Work");
    EXPECT_EQ(Setting("Signature2"), "Ann\r\n-- Office");
    EXPECT_EQ(ReadSetting(setting::kSignatureName, 2), "Work");

    // The suffix is appended as text, giving Introduced1.02, and each other suffix is a separate
    // entry.
    EXPECT_FALSE(ReadSetting(setting::kIntroduced, "1.02"));
    WriteSetting(setting::kIntroduced, "1.02", true);
    EXPECT_EQ(Setting("Introduced1.02"), "1");
    EXPECT_TRUE(ReadSetting(setting::kIntroduced, "1.02"));
    EXPECT_FALSE(ReadSetting(setting::kIntroduced, "1.03"));

    // The proxy lives in the maker's key that the maker's programs share.
    WriteSetting(setting::kUseProxyServer, true);
    WriteSetting(setting::kProxyServer, "proxy.local:1026");
    // Both values land in Software\Kelbrun, and the program's own settings stay empty.
    EXPECT_EQ(QueryValue("Software\\Kelbrun", "UseProxyServer"), "1");
    EXPECT_EQ(QueryValue("Software\\Kelbrun", "ProxyServer"), "proxy.local:1026");
    EXPECT_EQ(Setting("ProxyServer"), "");
    EXPECT_TRUE(ReadSetting(setting::kUseProxyServer));
    EXPECT_EQ(ReadSetting(setting::kProxyServer), "proxy.local:1026");
}

}  // namespace
}  // namespace orv
