/*
 * Checks the outgoing actions of filter rules. The pure helpers build subjects, attachment file
 * names and reply recipients, while OutboxRuleActions queues forwards and file replies into the
 * Outbox under a stored account. OutboxQueueTest stores one account before each test, acts on one
 * fixed incoming mail, then reads the Outbox back. The last test shows that UseRules reaches the
 * same actions when it is given them.
 */
#include "rules/outbox_rule_actions.h"

#include <gtest/gtest.h>

#include "core/accounts/accounts.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::rules {
namespace {

TEST(OutboxRuleActionsTest, SubjectsNamesAndRecipientsFollowTheRules) {
    EXPECT_EQ(ForwardSubject("hello"), "Fw: hello");
    // An existing "Fw:" prefix is kept in any case, but "Fwd:" is not recognised and gains a
    // second prefix.
    EXPECT_EQ(ForwardSubject("Fw: hello"), "Fw: hello");
    EXPECT_EQ(ForwardSubject("FW: hello"), "FW: hello");
    EXPECT_EQ(ForwardSubject("Fwd: hello"), "Fw: Fwd: hello");
    EXPECT_EQ(ReplySubject("re: lunch"), "re: lunch");
    // The reply prefix is recognised only with its space: "re: " is kept, while "Re:lunch" gets
    // "Re: " in front.
    EXPECT_EQ(ReplySubject("Re:lunch"), "Re: Re:lunch");
    EXPECT_EQ(ForwardFileName("Fw: hello"), "Fw_ hello.eml");
    EXPECT_EQ(ForwardFileName("a\\b/c*d?e\"f<g>h|i.j"), "a_b_c_d_e_f_g_h_i_j.eml");

    struct Case {
        std::string from, replyTo, recipient;
    };
    // Reply-To wins over From. A bare address followed by a comment is reduced to "<address>",
    // while a display name that contains a comment is kept whole.
    const Case cases[] = {
        {"Bob <bob@x.org>", "", "Bob <bob@x.org>"},
        {"bob@x.org (Bob Smith)", "", "<bob@x.org>"},
        {"Bob <bob@x.org>", "list@x.org", "list@x.org"},
        {"Bob (the boss) <bob@x.org>", "", "Bob (the boss) <bob@x.org>"},
    };
    for (const Case& c : cases) {
        MailMessage headers;
        headers.From = c.from;
        headers.ReplyTo = c.replyTo;
        EXPECT_EQ(ReplyRecipient(headers), c.recipient) << c.from;
    }
}

class OutboxQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Account account;
        account.key = "k0001";
        account.mailAddress = "jane@example.org";
        account.userFullName = "Jane Doe";
        // The signature number is one-based: 1 selects the signature stored under the key suffix
        // "0", as the forward test writes it.
        account.standardSig = 1;  // the first signature
        WriteAccount(account);
    }

    // The sources queued in the Outbox, oldest first.
    std::vector<std::string> Queued() const {
        std::vector<std::string> sources;
        // ReadMessageSource needs both the number and the record of each listed message.
        for (const ListedMessage& m : ReadFolder("Outbox").messages)
            sources.push_back(ReadMessageSource("Outbox", m.number, m.record));
        return sources;
    }

    const std::string mail_ =
        "From: bob@x.org (Bob)\r\nTo: Jane <jane@example.org>\r\nSubject: Fw: hello\r\n"
        "\r\nsee you\r\n";
    // Members are initialised in declaration order, so mail_ must stay above headers_, and mail_,
    // headers_ and account_ must all stay above message_.
    const MailMessage headers_ = GetMailHeaders(mail_);
    const std::string account_ = "k0009";
    // message_ claims account k0009, which is never stored; the queued mails still carry k0001.
    const RuleMessage message_{headers_, mail_, account_};
    test::TempHome home_;
    test::ScriptedDesktop desk_;
    OutboxRuleActions actions_;
};

TEST_F(OutboxQueueTest, ForwardQueuesTheOriginalAsAnAttachment) {
    WriteSetting(setting::kSignature.name + std::string("0"), "Regards, Jane");
    actions_.ForwardMail(message_, "boss@x.org");
    const std::vector<std::string> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    const MailMessage sent = GetMailHeaders(queued[0]);
    // XUnsent holds "1;" followed by the key of the sending account.
    EXPECT_EQ(sent.XUnsent, "1;k0001");
    EXPECT_EQ(sent.Subject, "Fw: hello");
    EXPECT_EQ(sent.To, "boss@x.org");
    EXPECT_NE(queued[0].find("This is an automatically created mail. Please regard the attached "
                             "mail."),
              std::string::npos);
    EXPECT_NE(queued[0].find("message/rfc822"), std::string::npos);
    EXPECT_NE(queued[0].find("\"Fw_ hello.eml\""), std::string::npos);
    // The original source must appear byte for byte inside the attachment part.
    EXPECT_NE(queued[0].find(mail_), std::string::npos) << "the original travels unchanged";
    EXPECT_NE(queued[0].find("Regards, Jane"), std::string::npos) << "the standard signature";
    // No message box may be raised when the forward succeeds.
    EXPECT_TRUE(desk_.boxes.empty());
}

TEST_F(OutboxQueueTest, ReplyQueuesTheFileTextToTheSender) {
    const std::string file = home_.file("away.txt");
    test::TempHome::WriteFile(file, "I am away until Monday.\r\n");
    actions_.ReplyWithFile(message_, file);
    const std::vector<std::string> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    const MailMessage sent = GetMailHeaders(queued[0]);
    EXPECT_EQ(sent.XUnsent, "1;k0001");
    EXPECT_EQ(sent.Subject, "Re: Fw: hello");
    EXPECT_NE(sent.To.find("bob@x.org"), std::string::npos) << sent.To;
    EXPECT_NE(queued[0].find("I am away until Monday."), std::string::npos);
}

TEST_F(OutboxQueueTest, ReplyFromAnHtmlFileQueuesAnHtmlMessage) {
    const std::string file = home_.file("away.html");
    test::TempHome::WriteFile(file, "<html><body><b>Away</b> until Monday.</body></html>");
    // The converter passed here takes two strings and returns text. Its output must show up in the
    // queued mail, which is sent as text/html.
    OutboxRuleActions actions([](const std::string&, const std::string&) {
        return std::string("Away until Monday (plain).");
    });
    actions.ReplyWithFile(message_, file);
    const std::vector<std::string> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    const MailMessage sent = GetMailHeaders(queued[0]);
    EXPECT_EQ(sent.XUnsent, "1;k0001");
    EXPECT_EQ(sent.Subject, "Re: Fw: hello");
    EXPECT_NE(sent.To.find("bob@x.org"), std::string::npos) << sent.To;
    EXPECT_NE(queued[0].find("text/html"), std::string::npos) << queued[0];
    EXPECT_NE(queued[0].find("Away until Monday (plain)."), std::string::npos) << queued[0];
}

TEST_F(OutboxQueueTest, ReplyWithAMissingFileQueuesNothing) {
    // A file that cannot be read queues nothing, and desk_.boxes shows that no message box is
    // raised either.
    actions_.ReplyWithFile(message_, home_.file("missing.txt"));
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(desk_.boxes.empty());
}

TEST_F(OutboxQueueTest, UseRulesQueuesThroughTheInstalledActions) {
    Rule rule;
    rule.key = "k0000";
    rule.name = "forward all";
    rule.actions[kForwardAction] = {true, "boss@x.org"};
    RuleSet rules;
    rules.add(std::move(rule));
    MailMessage headers = headers_;
    // Forwarding does not move the mail, so the default folder comes back while exactly one mail
    // is queued.
    EXPECT_EQ(UseRules(rules, headers, mail_, account_, "Inbox", &actions_), "Inbox");
    EXPECT_EQ(Queued().size(), 1u);
}

}  // namespace
}  // namespace orv::rules
