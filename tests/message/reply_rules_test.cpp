/*
 * Tests the pieces of a reply. QuoteMailText puts "> " before every line, breaks long unquoted
 * lines at the last blank before column 70 and drops everything from a "-- " line on. IntroLine
 * fills the % placeholders of an intro template from IntroFacts. ReplySubject, ReplyRecipient and
 * ReplyAllRecipients choose the subject and addresses, and ReplyHeaderLines builds the In-Reply-To
 * and References lines.
 */
#include "message/reply_rules.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// A quoted line as long as `length` characters: words of nine letters and a blank.
std::string Words(std::size_t length) {
    std::string text;
    while (text.size() < length) text += text.size() % 10 == 9 ? ' ' : 'w';
    return text;
}

struct QuoteCase {
    const char* name;
    std::string text;
    std::string quoted;
};

TEST(QuoteMailText, QuotesBreaksAndCutsTheSignature) {
    const std::string hundred = Words(100);
    const std::string nested = "> " + hundred;
    const std::string longWord(80, 'x');
    // For the hundred-character line, "> " plus characters 0 to 59 ends at column 62 with the
    // blank at index 59. The next blank, at index 69, would fall at column 72, past 70, so the
    // break comes after index 59.
    const QuoteCase cases[] = {
        {"every line quoted", "one\r\n\r\ntwo", "> one\r\n> \r\n> two"},
        {"signature and beyond dropped", "text\r\n-- \r\nJohn\r\nphone", "> text\r\n"},
        {"separator needs its blank", "text\r\n--\r\nJohn", "> text\r\n> --\r\n> John"},
        // The first piece ends after the last blank before column 70, the rest gets its own
        // prefix and is broken again when still too long.
        {"long line broken", hundred, "> " + hundred.substr(0, 60) + "\r\n> " + hundred.substr(60)},
        {"quote of a quote stays whole", nested, "> " + nested},
        {"no blank past column 70 stays long", longWord + " a", "> " + longWord + " a"},
        {"one long word after the prefix stays long", longWord + " end of it",
         "> " + longWord + " end of it"},
    };
    for (const QuoteCase& c : cases) EXPECT_EQ(QuoteMailText(c.text), c.quoted) << c.name;
}

TEST(QuoteMailText, BrokenLinesFitTheWidth) {
    // Every piece of Words(300) is 60 characters, so quoting gives exactly five lines of 62
    // characters.
    const std::string quoted = QuoteMailText(Words(300));
    std::size_t start = 0;
    int lines = 0;
    // Testing start <= size also counts the last line, which has no CR LF after it, and end + 2
    // steps over the CR LF.
    for (std::size_t end; start <= quoted.size(); start = end + 2, ++lines) {
        end = quoted.find("\r\n", start);
        if (end == std::string::npos) end = quoted.size();
        EXPECT_LE(end - start, kQuoteWidth);
        EXPECT_EQ(quoted.compare(start, 2, "> "), 0);
    }
    EXPECT_EQ(lines, 5);
}

TEST(QuoteMailText, CountsCharactersNotBytes) {
    // 66 two-byte letters and blanks: 69 characters once quoted, more than 70 bytes.
    std::string text;
    for (int i = 0; i < 11; ++i) text += "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4 ";
    text.pop_back();
    // Counted in bytes the line would be past the width and broken. Counted in characters it fits,
    // so it comes back whole with only the prefix.
    EXPECT_EQ(QuoteMailText(text), "> " + text);
}

TEST(IntroLine, ReplacesEveryPlaceholder) {
    IntroFacts facts;
    facts.from = "\"Jean Luc Picard\" <picard@enterprise.example>";
    facts.messageId = "<1701@enterprise.example>";
    facts.receipt = MakeDateValue(2024, 3, 9, 14, 5);
    facts.stardate = "-298765.4";
    // %GN and %FN take the first and last word of the display name, %EN the whole name without
    // quotes, %MA the bare address, %MI the message id and %SD the stardate.
    EXPECT_EQ(IntroLine("%GN|%FN|%EN|%MI|%MA|%SD", facts),
              "Jean|Picard|Jean Luc Picard|<1701@enterprise.example>|picard@enterprise.example|"
              "-298765.4");
    EXPECT_EQ(IntroLine("%DA %TI", facts),
              ShortDate(facts.receipt) + " " + ShortTime(facts.receipt));
    facts.from = "Data <data@enterprise.example>";
    // A one-word name serves as both given and family name.
    EXPECT_EQ(IntroLine("Hi %GN, %FN", facts), "Hi Data, Data");
}

TEST(IntroLine, ReceiptFallsBackToNow) {
    // The twelve-digit form is year, month, day, hour and minute. Text that can't be read gives
    // the current time, which is no earlier than the time taken just before.
    EXPECT_EQ(ReceiptOrNow("202403091405"), MakeDateValue(2024, 3, 9, 14, 5));
    const DateValue before = Now();
    EXPECT_GE(ReceiptOrNow("not a date"), before);
}

TEST(ReplySubject, KeepsAnExistingReOnly) {
    // Only "re:" followed by a blank, in any case, counts as an existing prefix. "Re:lunch" and
    // "Reminder" get a new "Re: ".
    EXPECT_EQ(ReplySubject("re: lunch"), "re: lunch");
    EXPECT_EQ(ReplySubject("RE: lunch"), "RE: lunch");
    EXPECT_EQ(ReplySubject("Re:lunch"), "Re: Re:lunch");
    EXPECT_EQ(ReplySubject("Reminder"), "Re: Reminder");
}

TEST(ReplyRecipient, PrefersReplyToAndBracketsCommentForms) {
    MailMessage mail;
    mail.From = "Ann <ann@x.org>";
    EXPECT_EQ(ReplyRecipient(mail), "Ann <ann@x.org>");
    // A set ReplyTo wins over From, and an address followed by a comment is reduced to the
    // bracketed address without its surrounding blanks.
    mail.ReplyTo = " list@x.org (The List)";
    EXPECT_EQ(ReplyRecipient(mail), "<list@x.org>");
}

TEST(ReplyAllRecipients, LeavesOutTheOwnAddresses) {
    MailMessage mail;
    mail.From = "Ann <ann@x.org>";
    mail.To = "Me <ME@home.example>, Bob <bob@y.org>";
    mail.CC = "carl@z.org, other@home.example, Dora <dora@w.org>";
    EXPECT_EQ(ReplyAllRecipients(mail, {"me@home.example", "other@home.example", ""}),
              "Ann <ann@x.org>, Bob <bob@y.org>, carl@z.org, Dora <dora@w.org>");
    // Only the first entry per account goes; an address only in the To leaves nothing.
    EXPECT_EQ(RemoveOwnAddresses("a@b, a@b", {"a@b"}), "a@b");
    mail.To = "me@home.example";
    mail.CC.clear();
    EXPECT_EQ(ReplyAllRecipients(mail, {"me@home.example"}), "Ann <ann@x.org>");
}

TEST(ReplyHeaderLines, ChainsTheReferences) {
    EXPECT_EQ(ReplyHeaderLines("<b@x>", "<a@x>"),
              "In-Reply-To: <b@x>\r\nReferences: <a@x> <b@x>\r\n");
    EXPECT_EQ(ReplyHeaderLines("<b@x>", ""), "In-Reply-To: <b@x>\r\nReferences: <b@x>\r\n");
    // Without the id of the replied-to mail no header lines are made at all, even when references
    // exist.
    EXPECT_EQ(ReplyHeaderLines("", "<a@x>"), "");
}

}  // namespace
}  // namespace orv
