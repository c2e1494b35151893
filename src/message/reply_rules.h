// The texts of a reply: the quoted body, the introduction line, subject, recipients and the
// header lines that tie the reply to the message it answers.
#pragma once

#include <string>
#include <vector>

#include "core/date_values.h"
#include "message/mail_message.h"

namespace orv {

// The signature separator line as it reads once quoted.
inline constexpr char kQuotedSignatureSeparator[] = "> -- ";
// Quoted lines longer than this are broken at a blank.
inline constexpr std::size_t kQuoteWidth = 70;

// Every CR LF separated line gets "> " in front; the signature and what follows it are left
// out, and long lines that are not quotes of quotes are broken at a blank.
std::string QuoteMailText(const std::string& text);

// What the placeholders of an introduction line stand for.
struct IntroFacts {
    std::string from;       // the From header of the answered message
    std::string messageId;  // its message identifier
    DateValue receipt = 0;  // local time of its receipt
    std::string stardate;   // the stardate of now
};
// Replaces %GN, %FN, %EN, %MI, %DA, %TI, %MA and %SD, in this order.
std::string IntroLine(const std::string& ir, const IntroFacts& facts);

// The receipt time of an RDate text (YYYYMMDDhhmm), or now when it is none.
DateValue ReceiptOrNow(const std::string& rdate);

// "Re: " in front unless the subject already begins with "RE: " in any case.
std::string ReplySubject(const std::string& subject);
// The Reply-To address, else From; a bare "address (Name)" becomes "<address>".
std::string ReplyRecipient(const MailMessage& mail);
// Removes from the list the first entry holding each of the addresses (compared in lower
// case), with the entry's commas, and joins the rest by ", ".
std::string RemoveOwnAddresses(std::string others, const std::vector<std::string>& ownAddresses);
// The reply address followed by To and CC without the user's own addresses.
std::string ReplyAllRecipients(const MailMessage& mail,
                               const std::vector<std::string>& ownAddresses);
// The mail addresses of the named accounts, counted from "k0000" until as many named
// accounts as the accounts key counts have been seen.
std::vector<std::string> OwnAccountAddresses();
// "In-Reply-To: " + id, and "References: " with the answered message's references and its
// id (RFC 5322 threading); "" when the message has no identifier.
std::string ReplyHeaderLines(const std::string& messageId, const std::string& references);

}  // namespace orv
