/*
 * Checks GetMailAdresses and GetRealName. GetMailAdresses splits an address list at commas and
 * semicolons outside quotes and parentheses, drops empty entries, replaces address book names, and
 * can reduce each entry to a bare address. GetRealName turns a list into the names shown.
 * AddressBookList fills the shared address book list for one test and clears it when the test
 * ends.
 */
#include "message/mail_addresses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Sets the address book's list for one test and empties it afterwards.
class AddressBookList {
  public:
    // AllABEntries returns the shared list by reference, so once the destructor clears it other
    // tests see an empty book.
    explicit AddressBookList(const std::string& list) { AllABEntries() = list; }
    ~AddressBookList() { AllABEntries().clear(); }
};

const std::string kMixedList =
    "\"Doe, John\" <john@example.org>; bob@example.net, carl@example.com (Carl Smith)";

TEST(GetMailAdresses, SplitsOutsideQuotesAndParentheses) {
    EXPECT_THAT(GetMailAdresses(kMixedList, false),
                ElementsAre("\"Doe, John\" <john@example.org>", "bob@example.net",
                            "carl@example.com (Carl Smith)"));
    EXPECT_THAT(GetMailAdresses(kMixedList, true),
                ElementsAre("john@example.org", "bob@example.net", "carl@example.com"));
    EXPECT_THAT(GetMailAdresses("x@y (Smith, Carl), z@w", false),
                ElementsAre("x@y (Smith, Carl)", "z@w"));
}

TEST(GetMailAdresses, ReducesEntriesToTheWordWithTheAt) {
    // Without angle brackets the word holding @ is kept; an entry with no @ at all keeps its last
    // word.
    EXPECT_THAT(GetMailAdresses("Ann Other ann@x.org extra; <bob@y>; plain words", true),
                ElementsAre("ann@x.org", "bob@y", "words"));
    // A quote without a partner stays; the rest is split as usual.
    EXPECT_THAT(GetMailAdresses("\"a@b, c@d", true), ElementsAre("\"a@b", "c@d"));
}

TEST(GetMailAdresses, LeavesOutEmptyEntries) {
    EXPECT_THAT(GetMailAdresses(" a@b ,, ; c@d ; ", false), ElementsAre("a@b", "c@d"));
    EXPECT_THAT(GetMailAdresses("  ", false), IsEmpty());
    // With reduction, a quoted name alone leaves nothing, and so does an empty pair of angle
    // brackets.
    EXPECT_THAT(GetMailAdresses("\"only a name\"", true), IsEmpty());
    EXPECT_THAT(GetMailAdresses("Nobody <>; a@b", true), ElementsAre("a@b"));
}

TEST(GetMailAdresses, ResolvesAddressBookNames) {
    // The book is a comma-separated run of name and address pairs. Lookup ignores case, the typed
    // name is quoted in front of the found address, and a name not in the book stays as typed.
    AddressBookList list(",Jane Roe,jane@example.org,Team,team@example.org,");
    EXPECT_THAT(GetMailAdresses("jane roe; Unknown Person, team", false),
                ElementsAre("\"jane roe\" <jane@example.org>", "Unknown Person",
                            "\"team\" <team@example.org>"));
    EXPECT_THAT(GetMailAdresses("Jane Roe", true), ElementsAre("jane@example.org"));
}

TEST(GetMailAdresses, StopsAtTheEntryLimitOnHugeLists) {
    std::string list;
    // 40000 entries with an unclosed quote at the end. The result stops after a0 to a32000, so the
    // limit is 32001 entries and the tail is never reached.
    for (int i = 0; i < 40000; ++i) list += "a" + std::to_string(i) + "@x, ";
    list += "\"tail";
    const auto entries = GetMailAdresses(list, false);
    ASSERT_EQ(entries.size(), kMaxAddressEntries);
    EXPECT_EQ(entries.back(), "a32000@x");
}

TEST(GetMailAdresses, LongEntriesOfWordsKeepTheWordWithTheAt) {
    std::string words;
    // A 400000-character run of one-letter words comes before the address, both in and out of
    // angle brackets.
    for (int i = 0; i < 200000; ++i) words += "a ";
    EXPECT_THAT(GetMailAdresses(words + "x@y z", true), ElementsAre("x@y"));
    EXPECT_THAT(GetMailAdresses(words + "last", true), ElementsAre("last"));
    EXPECT_THAT(GetMailAdresses("Name <" + words + "in@brackets>", true),
                ElementsAre("in@brackets"));
}

TEST(GetRealName, TakesQuotedBracketedAndParenthesisedNames) {
    // Quoted and parenthesised names are taken, an entry with only an address stays whole, and the
    // parts are joined with a comma and a blank.
    EXPECT_EQ(GetRealName(kMixedList), "Doe, John, bob@example.net, Carl Smith");
    // A name in front of angle brackets is taken too, but an empty quoted name or a parenthesised
    // name ahead of its address leaves the entry whole.
    EXPECT_EQ(GetRealName("Ann Other <ann@x>; \"\" <empty@x>; (Bob) bob@y"),
              "Ann Other, \"\" <empty@x>, (Bob) bob@y");
    EXPECT_EQ(GetRealName(""), "");
}

}  // namespace
}  // namespace orv
