/*
 * MakeAccount fills in an Account with fixed test credentials and host names built from its name,
 * then stores it with WriteAccount. QueueInOutbox builds a minimal message with a fresh Message-ID
 * and parses its headers. It then sets the ID and the XUnsent mark on them, saves the message to
 * the Outbox, and derives the returned number from the folder's record count.
 */
#include "support/test_accounts.h"

#include <stdexcept>

#include "message/mail_headers.h"
#include "store/folder_reader.h"
#include "store/message_store.h"

namespace orv::test {

Account MakeAccount(const std::string& key, const std::string& name) {
    Account account;
    account.key = key;
    account.name = name;
    account.pop3Server = "pop." + name + ".test";
    account.pop3Port = 110;
    account.pop3User = "bob";
    account.pop3Pass = "pw";
    account.smtpServer = "smtp." + name + ".test";
    account.smtpPort = 25;
    account.mailAddress = "bob@" + name + ".test";
    account.included = true;
    account.standardSig = 1;
    account.deleteMail = true;
    WriteAccount(account);
    return account;
}

int QueueInOutbox(const std::string& xUnsent) {
    static int sequence = 0;
    const std::string id = "<q" + std::to_string(++sequence) + "@example.org>";
    const std::string source = "From: bob@example.org\r\nTo: ann@example.org\r\nSubject: " + id +
                               "\r\nMessage-ID: " + id + "\r\n\r\nHello\r\n";
    MailMessage headers = GetMailHeaders(source);
    headers.MessageID = id;
    headers.XUnsent = xUnsent;
    const std::string failure = SaveMsg(headers, source, "Outbox");
    // SaveMsg reports failure as a non-empty text, which is turned into an exception.
    if (!failure.empty()) throw std::runtime_error("the Outbox refused the message: " + failure);
    return ReadFolder("Outbox").records + 1;
}

}  // namespace orv::test
