/*
 * Tests QuotedPrintableMayMatch, which runs a LiteralPrefilter directly on quoted-printable text
 * without decoding it first. Its answer must never be stricter than the prefilter's answer on
 * QPDecode of the same text. The table covers soft breaks (with CRLF, with a blank before the line
 * end, or with a bare CR), =XX escapes in either hex case, lookalikes, and fragments split across
 * breaks. A seeded random test then checks the one-way rule on many mixed inputs.
 */
#include "search/quoted_printable_prefilter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "message/quoted_printable.h"
#include "rules/like_pattern.h"

namespace orv::search {
namespace {

// Adds a leading "*" wildcard, the same pattern the random test builds, so both tests use
// identical prefilters.
bool EncodedMayMatch(const std::string& entry, const std::string& encoded) {
    return QuotedPrintableMayMatch(LiteralPrefilter(rules::MakeLikeString("*" + entry)), encoded);
}

struct EncodedCase {
    const char* what;
    std::string entry;
    std::string encoded;
    bool mayMatch;
};

// A hard line end and a blank before "=" both stay in the decoded text, so those cases must be
// ruled out. A soft break, in every form listed, disappears when decoded, so a word it cuts must
// still be able to match.
TEST(QuotedPrintablePrefilterTest, AnswersAsThePrefilterOnTheDecodedText) {
    const EncodedCase cases[] = {
        {"word written out", "quittung", "Die QUITTUNG f=C3=BCr Sie", true},
        {"word absent", "quittung", "Die Rechnung f=C3=BCr Sie=\r\nund mehr", false},
        {"word cut by a soft break", "quittung", "Die Quit=\r\ntung", true},
        {"word cut right after its first letter", "quittung", "Die q=\r\nuittung", true},
        {"word cut before its last letter", "quittung", "Die quittun=\r\ng", true},
        {"soft break with a blank before the line end", "quittung", "Die Quit= \r\ntung", true},
        {"soft break with a bare CR", "quittung", "Die Quit=\rtung", true},
        {"word cut by two soft breaks", "quittung", "Die Qu=\r\nit=\r\ntung", true},
        {"soft breaks in a row", "quittung", "Die Quit=\r\n=\r\ntung", true},
        {"word cut by a hard line end", "quittung", "Die Quit\r\ntung", false},
        {"soft break between other words", "quittung", "Die Quit =\r\ntung", false},
        {"escaped letter", "quittung", "Die Qui=74tung", true},
        {"escaped letter in lower-case hex", "quittung", "Die =71uittung", true},
        {"escaped upper-case letter", "quittung", "Die =51uittung", true},
        {"escaped letter of no fragment", "quittung", "Die =78 Quit", false},
        {"escaped blank in a phrase", "die quittung", "die=20quittung", true},
        {"escaped dotted capital I", "quittung", "Qu=C4=B0ttung", true},
        {"escaped dotted capital I cut by a soft break", "quittung", "Qu=C4=\r\n=B0ttung", true},
        {"dotted capital I as raw bytes", "quittung", "Qu\xC4\xB0ttung", true},
        {"escaped Kelvin sign", "kelvin", "=E2=84=AAelvin", true},
        {"other escapes need no lookalike", "quittung", "Qu=C3=B6ttung", false},
        {"all fragments needed", "quit*tung", "quit and nothing else", false},
        {"fragments on both sides of a break", "quit*tung", "qu=\r\nit and tu=\r\nng", true},
        {"long text with the word cut far in", "quittungsnummer",
         std::string(200, 'x') + " quittungs=\r\nnummer " + std::string(200, 'y'), true},
        {"long text without the word", "quittungsnummer",
         std::string(200, 'x') + " quittungs =\r\nnummer " + std::string(200, 'y'), false},
    };
    for (const EncodedCase& c : cases) {
        EXPECT_EQ(EncodedMayMatch(c.entry, c.encoded), c.mayMatch) << c.what;
        // For cases expected to be ruled out, the decoded text must be ruled out too. Otherwise
        // the expected value would ask the encoded check to be stricter than the decoded one.
        if (c.mayMatch) continue;
        const LiteralPrefilter prefilter(rules::MakeLikeString("*" + c.entry));
        EXPECT_FALSE(prefilter.MayMatch(QPDecode(c.encoded))) << c.what << ": case is wrong";
    }
}

// Random texts made of the pieces that matter (letters of the word, escapes, soft and hard
// line ends, lookalikes): whenever the decoded text may match, so must the encoded one.
TEST(QuotedPrintablePrefilterTest, NeverRulesOutWhatTheDecodedTextMayMatch) {
    // Among the pieces are a lone "=", an incomplete "=4", and halves of an escape such as "=c4"
    // and "=B0". Random joins of these can form escapes, breaks and lookalikes across piece
    // boundaries.
    const char* const pieces[] = {"q",      "U",   "i",     "t",      "n",   "g",    "x",
                                  " ",      "=",   "=\r\n", "= \r\n", "=\r", "\r\n", "=74",
                                  "=51",    "=3D", "=20",   "=C4=B0", "=c4", "=B0",  "\xC4\xB0",
                                  "=C3=BC", "=4",  "quit",  "tung"};
    // Covers a wildcard, a literal "=", a blank and a one-letter entry, so fragments of many
    // lengths and characters are tried.
    const char* const entries[] = {"quittung", "quit*ng", "qu=t", "t t", "i"};
    // The fixed seed makes every run produce the same 20000 texts, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 60);
    for (int round = 0; round < 20000; ++round) {
        std::string encoded;
        for (int n = length(random); n > 0; --n) encoded += pieces[pick(random)];
        for (const char* entry : entries) {
            const LiteralPrefilter prefilter(rules::MakeLikeString(std::string("*") + entry));
            // Only one direction is checked, because the encoded check may let through more than
            // the decoded one but never less.
            if (!prefilter.MayMatch(QPDecode(encoded))) continue;
            // ASSERT stops at the first counterexample and prints the entry and the text that
            // failed.
            ASSERT_TRUE(QuotedPrintableMayMatch(prefilter, encoded)) << entry << " in " << encoded;
        }
    }
}

}  // namespace
}  // namespace orv::search
