/*
 * Forward and reply actions of the filter rules. ForwardMail fills a MailDraft with a fixed body
 * and the fetched mail attached as an .eml file, then QueueInOutbox composes it and stores it in
 * the Outbox. ReplyWithFile composes straight from a file. Both pick the sending account by the
 * fetched message's To header.
 */
#include "rules/outbox_rule_actions.h"

#include "core/accounts/account_lookup.h"
#include "core/accounts/accounts.h"
#include "core/helpers.h"
#include "message/attachment_part.h"
#include "message/message_composer.h"
#include "store/message_store.h"
#include "store/standard_folders.h"

namespace orv::rules {
namespace {

const std::string kForwardBody =
    "This is an automatically created mail. Please regard the attached mail.";

bool StartsWithPrefix(const std::string& subject, const std::string& upperPrefix) {
    // A subject shorter than the prefix compares as a whole, so it never matches. "fw: x" is kept
    // and "Fwd: x" becomes "Fw: Fwd: x".
    return UCase(subject.substr(0, upperPrefix.size())) == upperPrefix;
}

std::string Trimmed(const std::string& text) {
    // Only blanks and tabs are trimmed; an all-blank text gives "".
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A message that cannot be composed is dropped: the fetched message is stored all the same.
void QueueInOutbox(const MailDraft& draft) {
    std::string source;
    MailMessage record;
    // SaveMsg runs only when composing succeeds, so a failed draft leaves nothing in the Outbox.
    if (MakeMailSource(source, record, draft))
        SaveMsg(record, source, FolderKey(StandardFolder::Outbox));
}

}  // namespace

std::string ForwardSubject(const std::string& subject) {
    return StartsWithPrefix(subject, "FW: ") ? subject : "Fw: " + subject;
}

std::string ReplySubject(const std::string& subject) {
    return StartsWithPrefix(subject, "RE: ") ? subject : "Re: " + subject;
}

std::string ForwardFileName(const std::string& subject) {
    static const std::string kReplaced = "\\/:*?\"<>|.";
    std::string name = subject;
    // The dot is replaced as well: "Re: v1.2" gives "Re_ v1_2.eml".
    for (char& c : name)
        if (kReplaced.find(c) != std::string::npos) c = '_';
    return name + ".eml";
}

std::string ReplyRecipient(const MailMessage& headers) {
    std::string recipient = headers.ReplyTo.empty() ? headers.From : headers.ReplyTo;
    const std::size_t bracket = recipient.find('(');
    if (recipient.find('<') == std::string::npos && bracket != std::string::npos)
        recipient = "<" + Trimmed(recipient.substr(0, bracket)) + ">";
    return recipient;
}

void OutboxRuleActions::ForwardMail(const RuleMessage& message, const std::string& address) {
    const MailMessage& headers = message.headers();
    MailDraft draft;
    draft.recipient = address;
    draft.subject = ForwardSubject(headers.Subject);
    // The account is looked up from the To header, the address the fetched message was sent to.
    draft.fromAcc = GetAccountByAddress(headers.To);
    // A forward carries the account's standard signature (0 none, 1 to 4 the signatures).
    draft.noSig = ReadAccount(draft.fromAcc, AccountReader::Run).standardSig;
    draft.body = kForwardBody;
    // The name comes from the new subject, so "x" gives "Fw_ x.eml".
    draft.attachments.push_back(MakeAttachmentPart(ForwardFileName(draft.subject), message.mail()));
    QueueInOutbox(draft);
}

void OutboxRuleActions::ReplyWithFile(const RuleMessage& message, const std::string& filePath) {
    const MailMessage& headers = message.headers();
    std::string source;
    MailMessage record;
    // A missing file or a declined question drops the reply; the fetched message is kept.
    if (MakeMailSourceFromFile(source, record, filePath, ReplyRecipient(headers),
                               ReplySubject(headers.Subject), GetAccountByAddress(headers.To),
                               htmlToText_))
        SaveMsg(record, source, FolderKey(StandardFolder::Outbox));
}

}  // namespace orv::rules
