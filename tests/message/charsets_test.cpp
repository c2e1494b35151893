// The charset of outgoing text: the setting's table and the choice for a given text.
#include "message/charsets.h"

#include <gtest/gtest.h>

#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "support/temp_home.h"

namespace orv {
namespace {

const std::string kUmlauts =
    "Gr\xC3\xBC\xC3\x9F"
    "e aus K\xC3\xB6ln";
const std::string kEuro = "10 \xE2\x82\xAC";
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
const std::string kGreek = "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1";
const std::string kRussian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";

TEST(OutgoingCharset, AsciiElseTheChosenCharsetWhereEveryCharacterFitsElseUtf8) {
    // chosen is the charset the setting picks, and charset is the one OutgoingCharset must return
    // for text.
    struct Case {
        std::string text;
        const char* chosen;
        const char* charset;
    };
    // Pure ASCII, even empty text, goes as US-ASCII whatever is chosen. One character outside the
    // chosen charset, or a byte that is not valid UTF-8, makes the text go as UTF-8.
    const Case cases[] = {
        {"", "ISO-8859-1", "US-ASCII"},
        {"Plain text\r\n", "ISO-8859-7", "US-ASCII"},
        {kUmlauts, "ISO-8859-1", "ISO-8859-1"},
        {kUmlauts, "ISO-8859-2", "ISO-8859-2"},
        {kUmlauts, "ISO-8859-5", "UTF-8"},
        {kEuro, "ISO-8859-1", "UTF-8"},
        {kJapanese, "ISO-8859-1", "UTF-8"},
        {kGreek, "ISO-8859-7", "ISO-8859-7"},
        {kGreek + " " + kRussian, "ISO-8859-7", "UTF-8"},
        {kRussian, "ISO-8859-5", "ISO-8859-5"},
        {"\xC4\x9F"
         "\xC3\xBC",
         "ISO-8859-9", "ISO-8859-9"},  // Turkish ğ ü
        {kJapanese + kEuro, "UTF-8", "UTF-8"},
        {"bad \xFC byte", "ISO-8859-1", "UTF-8"},
        {std::string(3000, 'a') + kUmlauts, "ISO-8859-1", "ISO-8859-1"},
        {std::string(3000, 'a') + kUmlauts + kEuro, "ISO-8859-1", "UTF-8"},
    };
    // The trace shows only the last 40 bytes, so the 3000-character rows stay readable. Those rows
    // check that a character far into the text still decides the charset.
    for (const Case& c : cases)
        EXPECT_EQ(OutgoingCharset(c.text, c.chosen), c.charset)
            << c.text.substr(c.text.size() > 40 ? c.text.size() - 40 : 0) << " in " << c.chosen;
}

TEST(OutgoingCharset, TheSettingChoosesAndANewInstallationSendsUtf8) {
    test::TempHome home;
    EXPECT_EQ(GetCurrCharset(), "UTF-8");
    EXPECT_EQ(OutgoingCharset(kUmlauts), "UTF-8");
    EXPECT_EQ(OutgoingCharset("plain"), "US-ASCII");
    // Setting values 0 to 6 map to these charsets in order; 9, outside that range, falls back to
    // ISO-8859-1.
    const std::pair<const char*, const char*> table[] = {
        {"0", "ISO-8859-1"}, {"1", "ISO-8859-2"}, {"2", "ISO-8859-5"}, {"3", "ISO-8859-7"},
        {"4", "ISO-8859-8"}, {"5", "ISO-8859-9"}, {"6", "UTF-8"},      {"9", "ISO-8859-1"},
    };
    for (const auto& [value, charset] : table) {
        WriteSetting(setting::kCharset.name, value);
        EXPECT_EQ(GetCurrCharset(), charset) << value;
    }
    // Once ISO-8859-1 is chosen, text that fits it leaves as ISO-8859-1 and text that does not
    // leaves as UTF-8.
    WriteSetting(setting::kCharset.name, "0");
    EXPECT_EQ(OutgoingCharset(kUmlauts), "ISO-8859-1");
    EXPECT_EQ(OutgoingCharset(kJapanese), "UTF-8");
}

}  // namespace
}  // namespace orv
