// The run's sides of the sessions over a real store: a send order reads its queued messages
// from the Outbox and files the accepted ones in Sent; a receive order tells whether a folder
// holds a message written as pending before a kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/helpers.h"
#include "message/mail_headers.h"
#include "rules/outbox_rule_actions.h"
#include "rules/rule_set.h"
#include "sendreceive/receive_delivery.h"
#include "sendreceive/run_feedback.h"
#include "sendreceive/send_filing.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/message_props.h"
#include "store/message_store.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "transport/pop3/uid_memory.h"

namespace orv::sendreceive {
namespace {

// Queues the source in the Outbox for account k0001, as composing does; its number.
int Queue(const std::string& source) {
    MailMessage record = GetMailHeaders(source);
    record.XUnsent = "1;k0001";
    record.RDate = "202401021030";
    const int number = std::max(kFirstMessageNumber, NextRecordNumber(IndexPath("Outbox")));
    EXPECT_EQ(SaveMsg(record, source, "Outbox"), "");
    return number;
}

class RunHostsTest : public ::testing::Test {
  protected:
    test::TempHome home_;
    test::ScriptedDesktop desktop_;
    RunFeedback feedback_;
};

TEST_F(RunHostsTest, AnAcceptedMessageIsFiledInSentAndLeavesTheOutboxMarkedDelivered) {
    const std::string source =
        "From: Me <me@home.test>\r\nTo: Ann <ann@x.test>\r\nCC: carl@x.test\r\n"
        "bcc: dan@x.test,\r\n\teve@x.test\r\nSubject: Hi\r\nX-Unsent: 1;k0001\r\n"
        "Message-ID: <1@home.test>\r\n\r\nHello\r\n.\r\n.signature\r\n";
    const std::string sentText =
        "From: Me <me@home.test>\r\nTo: Ann <ann@x.test>\r\nCC: carl@x.test\r\n"
        "Subject: Hi\r\nMessage-ID: <1@home.test>\r\n\r\nHello\r\n.\r\n.signature\r\n";
    const int number = Queue(source);
    SendFiling filing(feedback_);

    const smtp::QueuedRead read = filing.ReadQueued(number);
    ASSERT_TRUE(read.message);
    EXPECT_EQ(read.message->source, source);
    EXPECT_EQ(read.message->from, "Me <me@home.test>");
    EXPECT_EQ(filing.FileSent(number, sentText), "");

    const std::vector<ListedMessage> sent = ReadFolder("Sent").messages;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ReadMessageSource("Sent", sent[0].number, sent[0].record), sentText);
    EXPECT_EQ(sent[0].from, "Me");
    EXPECT_EQ(sent[0].to, "Ann");
    EXPECT_EQ(sent[0].subject, "Hi");
    EXPECT_TRUE(sent[0].record.read());
    EXPECT_EQ(Trim(sent[0].record.text(field::XUnsent)), "0");
    EXPECT_EQ(Trim(sent[0].record.text(field::MID)), "<1@home.test>");
    // The Outbox copy is marked delivered before it is deleted.
    EXPECT_EQ(GetMessageProperty(number, "Deleted", "Outbox"), "1");
    EXPECT_EQ(Trim(GetMessageProperty(number, "XUnsent", "Outbox")), "0");
    // A later order finds nothing to send.
    EXPECT_FALSE(filing.ReadQueued(number).message);
}

TEST_F(RunHostsTest, OnlyMessagesStillWaitingAreReadAndADamagedOutboxIsReported) {
    const std::string source = "From: me@home.test\r\nTo: ann@x.test\r\n\r\nHello\r\n";
    const int delivered = Queue(source);
    const int deleted = Queue(source);
    WriteMessageProperty(delivered, "XUnsent", "0", "Outbox");
    DelMsg(deleted, "Outbox");
    SendFiling filing(feedback_);
    for (const int number : {delivered, deleted, 40}) {
        const smtp::QueuedRead read = filing.ReadQueued(number);
        EXPECT_FALSE(read.message) << number;
        EXPECT_EQ(read.problem, "") << number;
    }

    const int damaged = Queue(source);
    std::filesystem::resize_file(DataFilePath("Outbox"), 0);
    const smtp::QueuedRead read = filing.ReadQueued(damaged);
    EXPECT_FALSE(read.message);
    EXPECT_NE(read.problem.find("outside the folder's data file"), std::string::npos)
        << read.problem;
}

// Ids written as pending before the commit that stores their messages: read again (after a
// kill), each counts as stored only when its folder holds its message byte for byte.
TEST_F(RunHostsTest, APendingIdCountsAsStoredOnlyWhenItsFolderHoldsTheMessage) {
    const std::string one = "From: ann@example.com\r\nSubject: one\r\n\r\nHello\r\n";
    const std::string two = "From: ben@example.com\r\nSubject: two\r\n\r\nBye\r\n";
    MailMessage record = GetMailHeaders(one);
    ASSERT_EQ(SaveMsg(record, one, "Inbox"), "");
    const rules::RuleSet rules;
    rules::OutboxRuleActions outgoing;
    ReceiveDelivery delivery(feedback_, rules, outgoing, "k0000");
    const auto folderHolds = [&](const MessagePlace& place) { return delivery.FolderHolds(place); };
    {
        pop3::UidMemory memory("k0000", "pop.test", "bob", folderHolds);
        memory.addPending("stored", PlaceOf("Inbox", one));
        memory.addPending("never-stored", PlaceOf("Inbox", two));
        memory.addPending("other-folder", PlaceOf("Inbox-Gone", one));
        // The digest kind of earlier versions, left by a session of such a version.
        const auto length = static_cast<std::int64_t>(one.size());
        memory.addPending("stored-earlier", {"Inbox", length, 0x98FB8F6D7AEB9DEDULL});
        memory.refuse("too-long");
        memory.save();
    }
    const pop3::UidMemory memory("k0000", "pop.test", "bob", folderHolds);
    EXPECT_TRUE(memory.contains("stored"));
    EXPECT_TRUE(memory.contains("stored-earlier"));
    EXPECT_FALSE(memory.contains("never-stored"));
    EXPECT_FALSE(memory.contains("other-folder"));
    EXPECT_TRUE(memory.refused("too-long"));
    EXPECT_FALSE(memory.contains("too-long"));
}

}  // namespace
}  // namespace orv::sendreceive
