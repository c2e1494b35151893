/*
 * Builds the pieces of a reply from the answered message. QuoteMailText feeds lines through a
 * deque: when QuoteBreak cuts a line, the tail goes back to the front and is quoted again as a
 * line of its own. IntroLine fills placeholders from the sender's name and address. The recipient
 * helpers put the reply address ahead of To and CC, minus the addresses OwnAccountAddresses reads
 * from the account settings.
 */
#include "message/reply_rules.h"

#include <deque>

#include "core/accounts/accounts.h"
#include "core/helpers.h"
#include "message/mail_addresses.h"

namespace orv {
namespace {

// Highest account number probed, so the scan ends even when fewer named accounts exist than
// AccountCount reports.
constexpr long kMaxAccountNumber = 32000;

std::deque<std::string> SplitCrLf(const std::string& text) {
    std::deque<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // The piece after the last CR LF is always kept: empty text gives one empty line, and a final
    // CR LF gives a trailing empty one.
    lines.push_back(text.substr(start));
    return lines;
}

// UTF-8 continuation bytes (10xxxxxx) are skipped, so widths are counted in characters, not bytes.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CharCount(const std::string& text) {
    std::size_t count = 0;
    for (char c : text) count += IsContinuationByte(c) ? 0 : 1;
    return count;
}

// The byte offset after the blank that precedes the first blank past the quote width, or
// npos when the line has no such blank or the preceding one is the blank of the "> " prefix.
std::size_t QuoteBreak(const std::string& line) {
    std::size_t column = 0;
    std::size_t previousColumn = 0;
    std::size_t previousOffset = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (IsContinuationByte(line[i])) continue;
        ++column;
        if (line[i] != ' ') continue;
        // Example: blanks at columns 68 and 75 return the offset after the blank at 68. A previous
        // blank at column 2 (the prefix's own) or no previous blank yields npos.
        if (column > kQuoteWidth)
            return previousColumn > 2 ? previousOffset + 1 : std::string::npos;
        previousColumn = column;
        previousOffset = i;
    }
    return std::string::npos;
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
        const std::size_t end = text.find(' ', start);
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

}  // namespace

std::string QuoteMailText(const std::string& text) {
    std::deque<std::string> pending = SplitCrLf(text);
    std::string quoted;
    bool first = true;
    while (!pending.empty()) {
        std::string line = "> " + pending.front();
        pending.pop_front();
        if (!first) quoted += "\r\n";
        first = false;
        // The separator and everything after it are dropped; the CR LF written for it just above
        // stays.
        if (line == kQuotedSignatureSeparator) break;
        if (CharCount(line) > kQuoteWidth && line.rfind("> >", 0) != 0) {
            const std::size_t cut = QuoteBreak(line);
            if (cut != std::string::npos) {
                // The remainder goes back to the front, so it gets its own "> " and is checked and
                // broken again.
                pending.push_front(line.substr(cut));
                line.resize(cut);
            }
        }
        quoted += line;
    }
    return quoted;
}

std::string IntroLine(const std::string& ir, const IntroFacts& facts) {
    const std::string name = Trim(GetRealName(facts.from));
    const std::vector<std::string> words = SplitAtBlanks(name);
    // A one-word name serves as both given and family name.
    const std::string givenName = words.size() > 1 ? words.front() : name;
    const std::string familyName = words.size() > 1 ? words.back() : name;
    const std::vector<std::string> addresses = GetMailAdresses(facts.from, true);
    std::string line = ReplaceChars(ir, "%GN", givenName);
    line = ReplaceChars(line, "%FN", familyName);
    line = ReplaceChars(line, "%EN", name);
    line = ReplaceChars(line, "%MI", facts.messageId);
    line = ReplaceChars(line, "%DA", ShortDate(facts.receipt));
    line = ReplaceChars(line, "%TI", ShortTime(facts.receipt));
    line = ReplaceChars(line, "%MA", addresses.empty() ? std::string() : addresses.front());
    return ReplaceChars(line, "%SD", facts.stardate);
}

DateValue ReceiptOrNow(const std::string& rdate) {
    const DateValue receipt = FromRDate(rdate);
    // FromRDate giving 0 counts as no receipt time.
    return receipt != 0 ? receipt : Now();
}

std::string ReplySubject(const std::string& subject) {
    return StartsWithNoCase(subject, "RE: ") ? subject : "Re: " + subject;
}

std::string ReplyRecipient(const MailMessage& mail) {
    const std::string recipient = mail.ReplyTo.empty() ? mail.From : mail.ReplyTo;
    const std::size_t paren = recipient.find('(');
    if (recipient.find('<') != std::string::npos || paren == std::string::npos) return recipient;
    return "<" + Trim(recipient.substr(0, paren)) + ">";
}

std::string RemoveOwnAddresses(std::string others, const std::vector<std::string>& ownAddresses) {
    for (const std::string& own : ownAddresses) {
        if (own.empty()) continue;
        const std::size_t at = LCase(others).find(LCase(own));
        if (at == std::string::npos) continue;
        std::string before = others.substr(0, at);
        std::string after = others.substr(at + own.size());
        const std::size_t lastComma = before.rfind(',');
        // Trimming back to the previous comma and on past the next one removes the whole entry.
        // Example: "A <a@x>, me@y, B <b@z>" without "me@y" becomes "A <a@x>, B <b@z>". Only the
        // first match per address is removed.
        before = lastComma == std::string::npos ? "" : Trim(before.substr(0, lastComma));
        const std::size_t firstComma = after.find(',');
        after = firstComma == std::string::npos ? "" : Trim(after.substr(firstComma + 1));
        others = before.empty() || after.empty() ? before + after : before + ", " + after;
    }
    return others;
}

std::string ReplyAllRecipients(const MailMessage& mail,
                               const std::vector<std::string>& ownAddresses) {
    std::string others = mail.To;
    if (!mail.CC.empty()) others += ", " + mail.CC;
    others = RemoveOwnAddresses(others, ownAddresses);
    const std::string recipient = ReplyRecipient(mail);
    return others.empty() ? recipient : recipient + ", " + others;
}

std::vector<std::string> OwnAccountAddresses() {
    std::vector<std::string> addresses;
    const long count = AccountCount();
    long named = 0;
    // Accounts with an empty name are skipped and do not count; a named account without an address
    // adds an empty string.
    for (long number = 0; named < count && number <= kMaxAccountNumber; ++number) {
        const std::string key = AccountKeyName(number);
        if (AccountValue(key, account_item::kName, "").empty()) continue;
        ++named;
        addresses.push_back(AccountValue(key, account_item::kMailAddress, ""));
    }
    return addresses;
}

std::string ReplyHeaderLines(const std::string& messageId, const std::string& references) {
    if (messageId.empty()) return {};
    const std::string chain =
        Trim(references).empty() ? messageId : Trim(references) + " " + messageId;
    return "In-Reply-To: " + messageId + "\r\nReferences: " + chain + "\r\n";
}

}  // namespace orv
