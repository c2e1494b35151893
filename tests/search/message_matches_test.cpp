/*
 * Checks MessageMatches, which tests Criteria against a raw message source. The cases show that
 * body and subject are compared in decoded form: base64, quoted-printable, encoded-word subjects,
 * a declared Latin-1 charset and the text part of a multipart message all match, and their encoded
 * bytes do not. The remaining cases pin down the pattern syntax. "[" and "]" anchor the start and
 * end, "?" and "*" are wildcards, and "NOT" and slashes are plain text. Every non-empty criterion
 * must hold.
 */
#include <gtest/gtest.h>

#include "message/base64.h"
#include "message/quoted_printable.h"
#include "search/message_search.h"

namespace orv::search {
namespace {

// Contains non-ASCII letters and CRLF line ends, so a match in it needs both decoding and case
// folding beyond ASCII.
const std::string kBodyText = "Liebe Grüße aus Köln,\r\nwir sehen uns am Freitag.\r\n";

// Puts fixed From and To headers before the extra headers, then an empty line and the body, giving
// every case the same sender and recipient.
std::string Message(const std::string& headers, const std::string& body) {
    return "From: Anna Boss <boss@example.org>\r\nTo: Team <team@example.org>\r\n" + headers +
           "\r\n" + body;
}

std::string Base64Message() {
    return Message(
        "Subject: =?UTF-8?B?R3LDvMOfZSBhdXMgS8O2bG4=?=\r\nContent-Type: text/plain; "
        "charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n",
        Base64Encode(kBodyText));
}

// A soft line break inside "Freitag" and every non-ASCII letter as =XX.
std::string QuotedPrintableMessage() {
    return Message(
        "Subject: =?utf-8?Q?Gr=C3=BC=C3=9Fe?= from the team\r\nContent-Type: text/plain; "
        "charset=\"UTF-8\"\r\nContent-Transfer-Encoding: quoted-printable\r\n",
        "Liebe Gr=C3=BC=C3=9Fe aus K=C3=B6ln,\r\nwir sehen uns am Frei=\r\ntag.\r\n");
}

// The body holds single-byte charset codes that are not valid UTF-8, so "grüße" can only match it
// once it is read in the declared charset. The plain subject is what the anchor cases match
// against.
std::string Latin1Message() {
    return Message(
        "Subject: Re: lunch\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
        "Content-Transfer-Encoding: 8bit\r\n",
        "Gr\xFC\xDF"
        "e aus K\xF6ln\r\n");
}

// The text part is base64; the attached picture's encoded bytes hold "Zm9v" literally.
std::string MultipartMessage() {
    // The text part is encoded at run time, while the image part carries fixed base64 text, so a
    // match on that text would show that attached parts are searched.
    return Message("Subject: Bilder\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n",
                   "--b1\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: "
                   "base64\r\n\r\n" +
                       Base64Encode("Anbei die Fotos vom Ausflug\r\n") +
                       "\r\n--b1\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: "
                       "base64\r\n\r\nZm9vYmFy\r\n--b1--\r\n");
}

struct MatchCase {
    const char* what;
    std::string source;
    Criteria criteria;
    bool matches;
};

// Criteria fields left out are not checked, so the "no criteria" case matches any message. The
// "encoded form" cases give false because only decoded text is compared.
TEST(MessageMatchesTest, DecodedFieldsAndPatternRules) {
    const MatchCase cases[] = {
        {"word in a base64 UTF-8 body", Base64Message(), {.message = "grüße aus"}, true},
        {"case beyond ASCII", Base64Message(), {.message = "KÖLN"}, true},
        {"encoded form of a base64 body", Base64Message(), {.message = "TGllYmUg"}, false},
        {"word in a quoted-printable body", QuotedPrintableMessage(), {.message = "köln"}, true},
        {"word across a soft line break", QuotedPrintableMessage(), {.message = "Freitag"}, true},
        {"encoded form of a quoted-printable body",
         QuotedPrintableMessage(),
         {.message = "=C3=B6"},
         false},
        {"encoded-word subject, B", Base64Message(), {.subject = "aus köln"}, true},
        {"encoded form of a subject", Base64Message(), {.subject = "R3LDvMOf"}, false},
        {"encoded-word subject, Q", QuotedPrintableMessage(), {.subject = "[grüße from"}, true},
        {"Latin-1 body read in its charset", Latin1Message(), {.message = "grüße"}, true},
        {"text part of a multipart message", MultipartMessage(), {.message = "fotos"}, true},
        {"encoded bytes of an attached part", MultipartMessage(), {.message = "Zm9v"}, false},
        {"start anchor", Latin1Message(), {.subject = "[re:"}, true},
        {"start anchor elsewhere", Latin1Message(), {.subject = "[lunch"}, false},
        {"end anchor", Latin1Message(), {.subject = "lunch]"}, true},
        {"both anchors, whole text", Latin1Message(), {.subject = "[Re: lunch]"}, true},
        {"both anchors, part of the text", Latin1Message(), {.subject = "[Re:]"}, false},
        {"wildcards", Latin1Message(), {.subject = "[r?: l*h]"}, true},
        {"all criteria must hold", Latin1Message(), {.from = "boss", .subject = "[Re:"}, true},
        {"one criterion fails", Latin1Message(), {.from = "boss", .to = "sales"}, false},
        {"recipient", Latin1Message(), {.to = "team@example"}, true},
        {"NOT is text, present",
         Message("Subject: do not reply\r\n", ""),
         {.subject = "NOT reply"},
         true},
        {"NOT is text, absent", Message("Subject: hello\r\n", ""), {.subject = "NOT reply"}, false},
        {"slashes are text", Message("Subject: see /tmp/x\r\n", ""), {.subject = "/tmp/"}, true},
        {"slashes are no expression", Message("Subject: tmp\r\n", ""), {.subject = "/tmp/"}, false},
        {"no criteria", Latin1Message(), {}, true},
        {"a sign that lower-cases to an ASCII letter",
         Message("Content-Transfer-Encoding: base64\r\n", Base64Encode("300 \xE2\x84\xAA")),
         {.message = "300 k"},
         true},
    };
    // The "what" label names each failing case, because the cases share one loop.
    for (const MatchCase& c : cases)
        EXPECT_EQ(MessageMatches(c.criteria, c.source), c.matches) << c.what;
}

}  // namespace
}  // namespace orv::search
