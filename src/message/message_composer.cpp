#include "message/message_composer.h"

#include <sys/utsname.h>

#include <cstdio>
#include <ctime>

#include "core/accounts.h"
#include "core/date_values.h"
#include "core/desktop.h"
#include "core/setting_names.h"
#include "core/settings.h"
#include "core/version.h"
#include "message/charsets.h"
#include "message/header_encode.h"
#include "message/mail_addresses.h"
#include "message/mail_identifiers.h"
#include "message/mail_source_date.h"
#include "message/recipient_list.h"
#include "message/text_part.h"

namespace orv {
namespace {

constexpr int kDefaultLineBreak = 70;
constexpr int kNoButton = 2;

std::string ProgramVersion() {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d.%03d", kVersionMajor, kVersionMinor,
                  kVersionRevision);
    return text;
}

// "Linux 6.1": the kernel's name and major.minor release.
std::string SystemName() {
    utsname names{};
    if (uname(&names) != 0) return "Linux";
    const std::string release = names.release;
    const std::size_t second = release.find('.', release.find('.') + 1);
    return std::string(names.sysname) + " " + release.substr(0, second);
}

bool AskYesNo(const std::string& prompt, const std::string& title) {
    return AnswerButton(OrvMsgBox(prompt, "Yes;No", title)) != kNoButton;
}

bool AddressesAccepted(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        if (LooksLikeMailAddress(entry)) continue;
        const std::string prompt = "\"" + entry +
                                   "\" does not seem to be a valid e-mail address. Do you want "
                                   "to send the mail nevertheless?";
        if (!AskYesNo(prompt, "Invalid address")) return false;
    }
    return true;
}

std::vector<std::string> OneLineEntries(const std::string& list) {
    return GetMailAdresses(OneLineHeaderValue(list), false);
}

// The To value with the CC and BCC lines that follow it directly.
std::string ToValue(const std::vector<std::string>& to, const std::vector<std::string>& cc,
                    const std::vector<std::string>& bcc) {
    std::string value = FoldRecipients(to, true);
    if (!cc.empty()) value += "\r\nCC: " + FoldRecipients(cc, true);
    if (!bcc.empty()) value += "\r\nBCC: " + FoldRecipients(bcc, false);
    return value;
}

struct Envelope {
    Account account;
    std::string subject;
    std::string toValue;
    std::string rdate;
    std::string messageID;
    std::time_t now = 0;
};

std::string HeaderBlock(const MailDraft& draft, const Envelope& envelope) {
    const Account& account = envelope.account;
    std::string block = draft.otherHeaders;
    block += "From: " + NamedAddress(account.userFullName, account.mailAddress) + "\r\n";
    block += "Subject: " + HeaderEncode(envelope.subject) + "\r\n";
    block += "To: " + envelope.toValue + "\r\n";
    block += "Date: " + CurrentDateHeaderValue(envelope.now) + "\r\n";
    block += "Message-ID: " + envelope.messageID + "\r\n";
    block += "MIME-Version: 1.0\r\n";
    block += "X-Mailer: ORVAN Mail " + ProgramVersion() + " (" + SystemName() + ")\r\n";
    block += "X-Unsent: 1;" + OneLineHeaderValue(draft.fromAcc) + "\r\n";
    if (!account.senderAddress.empty())
        block += "Sender: " + HeaderEncode(account.senderAddress) + "\r\n";
    if (!account.replyTo.empty())
        block += "Reply-To: " + NamedAddress(account.userFullName, account.replyTo) + "\r\n";
    if (!account.userOrganisation.empty())
        block += "Organization: " + HeaderEncode(account.userOrganisation) + "\r\n";
    return block;
}

std::string BodyBlock(const MailDraft& draft, const std::string& rdate) {
    const std::string chosen = GetCurrCharset();
    const int lineBreak = static_cast<int>(SettingNumber(setting::kLineBreak, kDefaultLineBreak));
    const bool hardBreak = SettingNumber(setting::kLineBreakHard, 0) != 0;
    if (draft.htmlBody.empty())
        return MakeTextPart(draft.body, "plain", chosen, lineBreak, hardBreak);
    const std::string plain =
        MakeTextPart(draft.htmlPlainText, "plain", chosen, lineBreak, hardBreak);
    const std::string html = MakeTextPart(draft.htmlBody, "html", chosen, lineBreak, false);
    const std::string boundary = MakeBoundary(rdate, plain + html);
    return "Content-type: multipart/alternative;\r\n\tboundary=\"" + boundary + "\"\r\n\r\n--" +
           boundary + "\r\n" + plain + "\r\n\r\n--" + boundary + "\r\n" + html + "\r\n\r\n--" +
           boundary + "--\r\n";
}

std::string MixedBlock(const std::string& body, const std::vector<std::string>& parts,
                       const std::string& rdate) {
    std::string content = body;
    for (const std::string& part : parts) content += part;
    const std::string boundary = MakeBoundary(rdate, content);
    std::string block =
        "Content-type: multipart/mixed; \r\n\tboundary=\"" + boundary + "\"\r\n\r\n";
    block += "--" + boundary + "\r\n" + body + "\r\n\r\n";
    for (const std::string& part : parts) block += "--" + boundary + "\r\n" + part + "\r\n\r\n";
    return block + "--" + boundary + "--\r\n";
}

void FillMailHeaders(MailMessage& record, const MailDraft& draft, const Envelope& envelope) {
    const Account& account = envelope.account;
    const DateValue local = FromTimeT(envelope.now);
    record.Subject = envelope.subject;
    record.To = draft.recipient;
    record.CC = draft.cc;
    record.BCC = draft.bcc;
    record.From = "\"" + account.userFullName + "\" <" + account.mailAddress + ">";
    record.ReplyTo = account.replyTo;
    record.RDate = envelope.rdate;
    record.Date = ShortDate(local) + " " + ShortTime(local);
    record.MessageID = envelope.messageID;
    record.XUnsent = "1;" + draft.fromAcc;
    record.Attachment = draft.attachments.empty() ? 0 : 1;
}

}  // namespace

bool MakeMailSource(std::string& mailSource, MailMessage& mailHeaders, const MailDraft& draft) {
    const std::vector<std::string> to = OneLineEntries(draft.recipient);
    if (to.empty() || to.front().empty()) {
        OrvMsgBox("Please enter a recipient for this e-mail.", "OK", "No recipient");
        return false;
    }
    Envelope envelope;
    envelope.subject = OneLineHeaderValue(draft.subject);
    if (envelope.subject.empty()) {
        if (!AskYesNo("You did not enter a subject. Do you want to send the mail anyway?",
                      "No subject"))
            return false;
        envelope.subject = "(No subject)";
    }
    const std::vector<std::string> cc = OneLineEntries(draft.cc);
    const std::vector<std::string> bcc = OneLineEntries(draft.bcc);
    if (!AddressesAccepted(to) || !AddressesAccepted(cc) || !AddressesAccepted(bcc)) return false;

    envelope.account = ReadAccount(draft.fromAcc, AccountReader::Run);
    envelope.toValue = ToValue(to, cc, bcc);
    envelope.now = std::time(nullptr);
    envelope.rdate = RDate(FromTimeT(envelope.now));
    envelope.messageID = MakeMessageID(
        envelope.rdate, IdDomain(envelope.account.mailAddress, envelope.account.smtpServer));
    FillMailHeaders(mailHeaders, draft, envelope);

    const std::string body = BodyBlock(draft, envelope.rdate);
    const std::string headers = HeaderBlock(draft, envelope);
    mailSource = draft.attachments.empty()
                     ? headers + body
                     : headers + MixedBlock(body, draft.attachments, envelope.rdate);
    return true;
}

}  // namespace orv
