/*
 * Tests how display names become header phrases and how recipients are read back. PhraseEncode
 * leaves plain words alone, quotes names with specials, and turns the run of words around
 * non-ASCII letters into UTF-8 Q encoded words. EncodeRecipient applies the same rules to a
 * written "name" <address> entry, and NamedAddress builds one from name and address.
 * DecodeEncodedWords, from the header reader, checks that an encoded phrase reads back to the
 * original name. EnvelopeAddresses collects the bare addresses of To, CC and BCC from the header
 * block only.
 */
#include "message/recipient_list.h"

#include <gtest/gtest.h>

#include "message/header_encode.h"
#include "message/header_reader.h"

namespace orv {
namespace {

// Plain ASCII words pass unchanged, and a comma or quote asks only for a quoted string with
// backslash escapes. Once a non-ASCII letter appears, the encoded word also swallows the
// neighbouring words that hold specials, as in "Zoë (Work)", while plain words outside it such as
// "Smith" or "Demo" stay as written. In the last case the CR LF becomes one "_" inside the encoded
// word, so the phrase holds no line break.
TEST(PhraseEncode, QuotesSpecialsAndEncodesWholeWordsOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ann Smith", "Ann Smith"},
        {"Smith, Ann", "\"Smith, Ann\""},
        {"Say \"hi\"", "\"Say \\\"hi\\\"\""},
        {"Jürgen Smith", "=?UTF-8?Q?J=C3=BCrgen?= Smith"},
        {"Müller, Jürgen", "=?UTF-8?Q?M=C3=BCller=2C_J=C3=BCrgen?="},
        {"Zoë (Work) Demo", "=?UTF-8?Q?Zo=C3=AB_=28Work=29?= Demo"},
        {"Zoë\r\nBcc: v@x.test", "=?UTF-8?Q?Zo=C3=AB_Bcc=3A_v=40x=2Etest?="},
    };
    for (const auto& [name, phrase] : cases) EXPECT_EQ(PhraseEncode(name), phrase) << name;
}

TEST(PhraseEncode, LongNamesBecomeSeveralWordsThatDecodeBackWhole) {
    std::string name;
    for (int i = 0; i < 12; ++i) name += "Ça, ça va. ";
    name.pop_back();
    const std::string phrase = PhraseEncode(name);
    std::size_t words = 0;
    // The phrase is split at blanks, and every piece must be a whole encoded word of at most 75
    // characters.
    for (std::size_t start = 0; start < phrase.size(); ++words) {
        const std::size_t end = std::min(phrase.find(' ', start), phrase.size());
        const std::string_view word = std::string_view(phrase).substr(start, end - start);
        EXPECT_LE(word.size(), 75u) << word;
        EXPECT_TRUE(word.starts_with("=?UTF-8?Q?") && word.ends_with("?=")) << word;
        // Searching from offset 10, just past "=?UTF-8?Q?", the first special or blank must be the
        // "?" of the closing "?=". So no comma, period, quote, bracket or blank stands raw inside
        // a word.
        EXPECT_EQ(word.find_first_of(",.?\"<>() ", 10), word.size() - 2) << word;
        start = end + 1;
    }
    EXPECT_GT(words, 1u);
    // Adjacent encoded words are joined without the blank between them, which gives back the name
    // exactly.
    EXPECT_EQ(DecodeEncodedWords(phrase), name);
}

TEST(EncodeRecipient, AQuotedNameWithACommaStaysOneEntryWhenReadBack) {
    // The quotes of the written name are dropped and its comma becomes =2C inside the encoded
    // word. A reader that splits the list at commas then still sees one entry.
    const std::string entry = EncodeRecipient("\"Müller, Jürgen\" <jm@example.de>");
    EXPECT_EQ(entry, "=?UTF-8?Q?M=C3=BCller=2C_J=C3=BCrgen?= <jm@example.de>");
    EXPECT_EQ(DecodeEncodedWords(entry), "Müller, Jürgen <jm@example.de>");
    EXPECT_EQ(EncodeRecipient("\"Zoë \\\"Z\\\" Demo\" <z@x.test>"),
              "=?UTF-8?Q?Zo=C3=AB_=22Z=22?= Demo <z@x.test>");
    // A name that needs only quoting keeps its quoted form.
    EXPECT_EQ(EncodeRecipient("\"Smith, Ann\" <a@x.test>"), "\"Smith, Ann\" <a@x.test>");
    EXPECT_EQ(NamedAddress("Müller, Jürgen", "jm@example.de"),
              "=?UTF-8?Q?M=C3=BCller=2C_J=C3=BCrgen?= <jm@example.de>");
}

TEST(EnvelopeAddresses, TakesTheAddressesOfToCcAndBccAsWritten) {
    // The result follows the order To, CC, BCC, whatever the order of the header lines. Comments
    // such as "(Bob, Work)" are dropped.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        // Commas inside a quoted name, an encoded word (as written before names became
        // phrases), a comment; semicolons; the order To, CC, BCC.
        {"BCC: dan@x.test; eve@x.test\r\n"
         "To: =?UTF-8?Q?M=C3=BCller,_J=C3=BCrgen?= <jm@example.de>\r\n"
         "CC: \"Doe, Carl\" <carl@x.test>, bob@x.test (Bob, Work)\r\n\r\n",
         {"jm@example.de", "carl@x.test", "bob@x.test", "dan@x.test", "eve@x.test"}},
        // Folded lists; "To" inside another header's name is not the To line.
        {"Reply-To: r@x.test\r\nTo: a@x.test,\r\n\t=?UTF-8?Q?Zo=C3=AB?= <z@x.test>\r\n\r\n",
         {"a@x.test", "z@x.test"}},
        // Only the header block counts.
        {"To: a@x.test\r\n\r\nCC: evil@x.test\r\n", {"a@x.test"}},
        {"Subject: none\r\n\r\n", {}},
    };
    for (const auto& [mail, addresses] : cases)
        EXPECT_EQ(EnvelopeAddresses(mail), addresses) << mail;
}

}  // namespace
}  // namespace orv
