// Completion while typing into an address box: the key rule as a table of box states, the
// candidate list, and the index following the list of all entries.
#include "addressbook/address_completion.h"

#include <gtest/gtest.h>

#include "message/mail_addresses.h"

namespace orv::addressbook {
namespace {

const std::string kList =
    ",Mark Doe,mark@example.org,Maria,maria.b@example.org,\xC3\x84nne Ek,anne@example.org,"
    "Zed,zed@example.org,";

// A box written with "[" and "]" around the selection, or "|" for the caret.
AddressBox Box(const std::string& marked) {
    AddressBox box;
    const std::size_t caret = marked.find('|');
    if (caret != std::string::npos) {
        box.text = marked.substr(0, caret) + marked.substr(caret + 1);
        box.selectionStart = box.selectionEnd = caret;
        return box;
    }
    const std::size_t open = marked.find('['), close = marked.find(']');
    box.text = marked.substr(0, open) + marked.substr(open + 1, close - open - 1) +
               marked.substr(close + 1);
    box.selectionStart = open;
    box.selectionEnd = close - 1;
    return box;
}

std::string Marked(const AddressBox& box) {
    if (box.selectionStart == box.selectionEnd)
        return box.text.substr(0, box.selectionStart) + "|" + box.text.substr(box.selectionStart);
    return box.text.substr(0, box.selectionStart) + "[" +
           box.text.substr(box.selectionStart, box.selectionEnd - box.selectionStart) + "]" +
           box.text.substr(box.selectionEnd);
}

struct KeyCase {
    const char* before;
    const char* typed;
    const char* after;  // "" when the key is let through
};

TEST(AutoComplete, KeyRuleOnBoxStates) {
    const CompletionIndex index(kList);
    const KeyCase cases[] = {
        {"|", "m", "M[aria]"},        // the shortest of the four fields, in its own case
        {"m[aria]", "a", "Ma[ria]"},  // typing over the suggestion
        {"Ma[ria]", "r", "Mar[ia]"},
        {"mar[ia]", "k", "Mark[ Doe]"},  // the name before the longer address
        {"mar[ia]", ",", "maria, |"},    // accepting the suggestion
        {"mar[ia]", ";", "maria; |"},
        {"Zed; M|", "a", "Zed; Ma[ria]"},                 // the second item of the box
        {"Zed,  m|", "A", "Zed,  Ma[ria]"},               // leading blanks of the item kept
        {"Zed; |", "\xC3\xA4", "Zed; \xC3\x84[nne Ek]"},  // a letter beyond ASCII
        {"M|x", "a", ""},                                 // inside a word
        {"M|; Zed", "a", "Ma[ria]; Zed"},                 // before a separator
        {"|", "q", ""},                                   // nothing begins so
        {"|", "\t", ""},                                  // control key
        {"maria, |", ",", ""},                            // "," without a suggestion
        {"[xyz]", ",", ""},                               // a selection that is no suggestion
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.typed);
        const AutoCompleteResult result = AutoComplete(Box(c.before), c.typed, index);
        EXPECT_EQ(result.handled, *c.after != '\0');
        if (result.handled) {
            EXPECT_EQ(Marked(result.box), c.after);
        }
    }
}

TEST(AutoComplete, CandidatesShortestFirstWithoutCase) {
    const CompletionIndex index(kList + "maria,");
    EXPECT_EQ(index.Complete("MAR", 10),
              (std::vector<std::string>{"Maria", "maria", "Mark Doe", "mark@example.org",
                                        "maria.b@example.org"}));
    EXPECT_EQ(index.Complete("mar", 2), (std::vector<std::string>{"Maria", "maria"}));
    EXPECT_TRUE(index.Complete("", 10).empty());
    EXPECT_TRUE(CompletionIndex(",").Complete("a", 10).empty());
}

TEST(AutoComplete, IndexFollowsTheListOfAllEntries) {
    AllABEntries() = ",Maria,maria@example.org,";
    EXPECT_EQ(Complete("ma"), (std::vector<std::string>{"Maria", "maria@example.org"}));
    AllABEntries() = ",Mario,mario@example.org,";
    EXPECT_EQ(Complete("ma", 1), (std::vector<std::string>{"Mario"}));
    AllABEntries().clear();
    EXPECT_TRUE(Complete("ma").empty());
}

}  // namespace
}  // namespace orv::addressbook
