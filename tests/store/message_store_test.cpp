// Saving, copying and deleting messages, and what the store reports about them.
#include "store/message_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <limits>

#include "core/helpers.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_props.h"
#include "store/folder_reader.h"
#include "store/message_batch.h"
#include "store/message_props.h"
#include "store/recording_observer.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

// Builds a minimal CR LF message with a fixed Date and the body "Hello". The tests compare its
// byte length with stored offsets, lengths and Unused counts, so any change to the text changes
// those expected numbers too.
std::string Source(const std::string& subject, const std::string& from = "Ann <ann@example.org>",
                   const std::string& to = "Bob <bob@example.org>") {
    return "From: " + from + "\r\nTo: " + to + "\r\nSubject: " + subject +
           "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\nHello\r\n";
}

// Takes the headers parsed from the source, then overrides RDate, Read and Attachment. The store
// keeps Read and Attachment as the integers 0 and 1.
MailMessage Headers(const std::string& source, bool read = false, bool attachment = false) {
    MailMessage m = GetMailHeaders(source);
    m.RDate = "202401011000";
    m.Read = read ? 1 : 0;
    m.Attachment = attachment ? 1 : 0;
    return m;
}

using Events = std::vector<std::string>;

// Each case gets its own TempHome, ScriptedDesktop and RecordingObserver. The observer attaches
// itself when it is constructed, so it records every report the store makes during the case.
class MessageStoreTest : public ::testing::Test {
  protected:
    // Returns SaveMsg's error text. An empty string means the save succeeded, which is why the
    // assertions compare with "".
    std::string Save(const std::string& folder, const std::string& subject, bool read = false,
                     bool attachment = false) {
        const std::string source = Source(subject);
        MailMessage m = Headers(source, read, attachment);
        return SaveMsg(m, source, folder);
    }

    TempHome home;
    ScriptedDesktop desk;
    RecordingObserver observer;
};

// Numbering starts at 2 in every folder. An "unread" report follows an "added" report only when
// the saved message is unread: "three" is saved as read and gets none, so Inbox ends with 2
// unread.
TEST_F(MessageStoreTest, SavingReportsTheListRowAndTheChangedUnreadCount) {
    ASSERT_EQ(Save("Inbox", "one"), "");
    ASSERT_EQ(Save("Inbox", "two", false, true), "");
    ASSERT_EQ(Save("Inbox", "three", true, true), "");
    ASSERT_EQ(Save("Sent", "elsewhere"), "");
    EXPECT_EQ(observer.events,
              (Events{"added Inbox 2", "unread Inbox", "added Inbox 3", "unread Inbox",
                      "added Inbox 4", "added Sent 2", "unread Sent"}));
    EXPECT_EQ(GetFolderProp("Inbox", "Unread"), 2);

    ASSERT_EQ(observer.items.size(), 4u);
    const MessageListItem& first = observer.items[0];
    EXPECT_EQ(first.number, 2);
    EXPECT_EQ(first.text, "one");
    EXPECT_EQ(first.sender, "Ann");
    EXPECT_EQ(first.date, "Mon, 1 Jan 2024 10:00:00 +0000");
    EXPECT_EQ(first.rdate, "202401011000");
    EXPECT_EQ(first.start, 0);
    EXPECT_EQ(first.length, static_cast<std::int32_t>(Source("one").size()));
    // Sources are appended one after another in the data file, so the second message starts where
    // the first one's length ends.
    EXPECT_EQ(observer.items[1].start, first.length);
    EXPECT_FALSE(first.read);
    EXPECT_FALSE(first.attachment);
    EXPECT_FALSE(observer.items[1].read);
    EXPECT_TRUE(observer.items[1].attachment);
    EXPECT_TRUE(observer.items[2].read);
    EXPECT_TRUE(observer.items[2].attachment);
}

// A batch writes and reports nothing until commit. Commit reports the adds in the order they were
// staged, then one unread report per folder that got unread mail. Inbox holds "one" (unread) and
// "three" (read), so its Unread count is 1.
TEST_F(MessageStoreTest, ABatchShowsItsMessagesOnlyOnceCommitted) {
    MessageBatch batch;
    const std::vector<std::pair<std::string, std::string>> staged = {
        {"Inbox", "one"}, {"Inbox-Work", "two"}, {"Inbox", "three"}};
    for (const auto& [folder, subject] : staged) {
        const std::string source = Source(subject);
        MailMessage m = Headers(source, subject == "three");
        ASSERT_EQ(batch.add(m, source, folder), "");
    }
    EXPECT_EQ(batch.pendingMessages(), 3u);
    EXPECT_EQ(ReadFolder("Inbox").records, 0);
    EXPECT_TRUE(observer.events.empty());

    ASSERT_EQ(batch.commit(), "");
    EXPECT_EQ(batch.pendingMessages(), 0u);
    EXPECT_EQ(observer.events, (Events{"added Inbox 2", "added Inbox-Work 2", "added Inbox 3",
                                       "unread Inbox", "unread Inbox-Work"}));
    EXPECT_EQ(observer.items[0].sender, "Ann");
    EXPECT_EQ(GetFolderProp("Inbox", "Unread"), 1);
    EXPECT_EQ(GetFolderProp("Inbox-Work", "Unread"), 1);
    SaveMail record;
    ASSERT_TRUE(ReadRecord(IndexPath("Inbox"), 3, record));
    EXPECT_EQ(ReadMessageSource("Inbox", 3, record), Source("three"));
    // A second commit, with nothing pending, still returns no error.
    EXPECT_EQ(batch.commit(), "");
}

// The batch is destroyed without a commit. "kept" then gets number 2, so the dropped message took
// no number and no index record.
TEST_F(MessageStoreTest, AnUncommittedBatchLeavesOnlyUnusedBytes) {
    {
        MessageBatch batch;
        const std::string source = Source("lost");
        MailMessage m = Headers(source);
        ASSERT_EQ(batch.add(m, source, "Inbox"), "");
    }
    ASSERT_EQ(Save("Inbox", "kept"), "");
    const FolderListing listing = ReadFolder("Inbox");
    ASSERT_EQ(listing.records, 1);
    SaveMail record;
    ASSERT_TRUE(ReadRecord(IndexPath("Inbox"), 2, record));
    EXPECT_EQ(ReadMessageSource("Inbox", 2, record), Source("kept"));
}

// Saving to Sent rewrites From to the display name in the caller's own MailMessage. Saving to
// Outbox keeps the full addresses.
TEST_F(MessageStoreTest, SentKeepsDisplayNamesAndOutboxFullAddresses) {
    const std::string source = Source("s", "Ann <ann@example.org>", "Bob <bob@example.org>");
    MailMessage sent = Headers(source, true);
    ASSERT_EQ(SaveMsg(sent, source, "Sent"), "");
    EXPECT_EQ(sent.From, "Ann");  // the caller's record changes too
    EXPECT_EQ(Trim(GetMessageProperty(2, "To", "Sent")), "Bob");

    MailMessage queued = Headers(source, true);
    ASSERT_EQ(SaveMsg(queued, source, "Outbox"), "");
    EXPECT_EQ(Trim(GetMessageProperty(2, "From", "Outbox")), "Ann <ann@example.org>");
    EXPECT_EQ(Trim(GetMessageProperty(2, "To", "Outbox")), "Bob <bob@example.org>");

    // Both lists show the recipients.
    EXPECT_EQ(observer.items.front().sender, "Bob");
    EXPECT_EQ(observer.items.back().sender, "Bob <bob@example.org>");
}

TEST_F(MessageStoreTest, AFailedIndexWriteAfterTheDataAppendLeavesNoRecord) {
    ASSERT_EQ(Save("Inbox", "first"), "");
    const auto indexSize = FileSizeOrZero(IndexPath("Inbox"));
    const auto dataSize = FileSizeOrZero(DataFilePath("Inbox"));
    // The index file must be larger than the data file plus the second source. A file size limit
    // set to the index size then lets the data append through but stops the index record append.
    ASSERT_LT(dataSize + static_cast<std::int64_t>(Source("second").size()), indexSize);

    // The file size limit lets the source through but stops the record, as a full disk would.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // SIGXFSZ is ignored so that passing the limit makes the write fail and return an error
    // instead of ending the test process. The old limit and handler are restored right after the
    // save.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = static_cast<rlim_t>(indexSize);
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string error = Save("Inbox", "second");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(error.starts_with("Couldn't save message: Error ")) << error;
    EXPECT_TRUE(error.ends_with(") occured in line 3.")) << error;
    EXPECT_EQ(FileSizeOrZero(IndexPath("Inbox")), indexSize);
    EXPECT_GT(FileSizeOrZero(DataFilePath("Inbox")), dataSize);
    const FolderListing listing = RecountFolder("Inbox");
    ASSERT_EQ(listing.live(), 1);
    EXPECT_EQ(listing.messages[0].subject, "first");
    // After the recount, the bytes of the source that got no record are counted as Unused.
    EXPECT_EQ(GetFolderProp("Inbox", "Unused"), static_cast<std::int32_t>(Source("second").size()));
}

TEST_F(MessageStoreTest, AFullFolderRefusesFurtherMessagesWithoutWritingAnything) {
    const std::string full =
        "Couldn't save message: Error 6(The folder Inbox is full (2 GB or 32,000 messages); "
        "moving messages out of it makes room) occured in line 4.";
    CreateNewDataFile("Inbox");
    // An all-zero index of kLastMessageNumber records puts the folder at its message limit. The
    // refused save must leave the data file empty.
    TempHome::WriteFile(IndexPath("Inbox"), std::string(kRecordSize * kLastMessageNumber, '\0'));
    EXPECT_EQ(Save("Inbox", "too many"), full);
    EXPECT_EQ(FileSizeOrZero(DataFilePath("Inbox")), 0);

    // A data file at its 2 GB limit (sparse, so the test writes next to nothing).
    ASSERT_EQ(Save("Sent", "first"), "");
    // Sets the data file just below the 32-bit signed maximum, so the next source would pass it.
    // The refused save leaves the file size unchanged.
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max() - 8;
    std::filesystem::resize_file(DataFilePath("Sent"), limit);
    // The expected error is the same text as before, with "Inbox" replaced by "Sent".
    const std::string sentFull = std::string(full).replace(full.find("Inbox"), 5, "Sent");
    EXPECT_EQ(Save("Sent", "too big"), sentFull);
    EXPECT_EQ(FileSizeOrZero(DataFilePath("Sent")), limit);
}

TEST_F(MessageStoreTest, CopyingAnSmfRecordKeepsTheMarkerAndTheSourceThatAnswersIt) {
    // A 150-character subject does not fit the index field, so the record holds the "[SMF]"
    // marker. GetMessageProperty recovers the full subject from the source.
    const std::string subject(150, 'x');
    ASSERT_EQ(Save("Inbox", subject), "");
    ASSERT_EQ(Trim(GetValueFromRecord("Subject",
                                      [] {
                                          SaveMail r;
                                          ReadRecord(IndexPath("Inbox"), 2, r);
                                          return r;
                                      }())),
              "[SMF]");
    observer.events.clear();
    // CopyMsg moves by default. The original is marked Deleted, and the reports come in this
    // order: the add and unread for the target, then the removal and unread for the source.
    // Passing false only copies.
    ASSERT_EQ(CopyMsg(2, "Inbox", "Trash"), "");
    EXPECT_EQ(GetMessageProperty(2, "Subject", "Trash"), subject);
    EXPECT_EQ(TempHome::ReadFile(DataFilePath("Trash")), Source(subject));
    EXPECT_EQ(observer.items.back().text, subject);
    EXPECT_EQ(GetMessageProperty(2, "Deleted", "Inbox"), "1");  // moved, not copied
    EXPECT_EQ(observer.events,
              (Events{"added Trash 2", "unread Trash", "removed Inbox 2", "unread Inbox"}));
    EXPECT_EQ(GetFolderProp("Inbox", "Unread"), 0);
    EXPECT_EQ(GetFolderProp("Trash", "Unread"), 1);

    ASSERT_EQ(CopyMsg(2, "Trash", "Drafts", false), "");
    EXPECT_EQ(GetMessageProperty(2, "Deleted", "Trash"), "0");
    // Number 9 lies beyond Trash's index, so reading its record fails with error 62.
    EXPECT_EQ(CopyMsg(9, "Trash", "Drafts"),
              "Couldn't copy message: Error 62(Input past end of file) occured in line 1.");
}

TEST_F(MessageStoreTest, Utf8SubjectsAreStoredWholeWhenTheirBytesFitElseAsSmf) {
    // The first subject is 33 × 3 + 1 = 100 bytes and is stored whole. The second is 120 × 3 = 360
    // bytes and becomes "[SMF]". The field's limit is counted in bytes, not characters.
    const std::string sun = "\xE6\x97\xA5";  // three bytes
    std::string fits, japanese;
    for (int i = 0; i < 33; ++i) fits += sun;
    for (int i = 0; i < 120; ++i) japanese += sun;
    ASSERT_EQ(Save("Inbox", fits + "!"), "");  // 100 bytes
    ASSERT_EQ(Save("Inbox", japanese), "");
    const auto storedSubject = [](int number) {
        SaveMail record;
        ReadRecord(IndexPath("Inbox"), number, record);
        return Trim(record.text(field::Subject));
    };
    EXPECT_EQ(storedSubject(2), fits + "!");
    EXPECT_EQ(storedSubject(3), "[SMF]");
    EXPECT_EQ(GetMessageProperty(3, "Subject", "Inbox"), japanese);
    EXPECT_EQ(observer.items.back().text, japanese);
    const FolderListing listing = ReadFolder("Inbox");
    ASSERT_EQ(listing.messages.size(), 2u);
    EXPECT_EQ(listing.messages[0].subject, fits + "!");
    EXPECT_EQ(listing.messages[1].subject, japanese);
}

// Older versions kept the encoded words of other charsets in the index as they came, next to
// raw Windows-1252 bytes.
TEST_F(MessageStoreTest, EncodedWordsLeftInOlderIndexFieldsAreDecodedWhenRead) {
    MailMessage old;
    old.Subject = "=?UTF-8?Q?Gr=C3=BC=C3=9Fe?= aus K\xF6ln";
    old.From = "=?KOI8-R?B?78zYx8E=?= <n@example.ru>";
    old.To = "=?UTF-8?Q?M=C3=BCller=2C_J=C3=BCrgen?= <jm@example.de>";
    old.MessageID = "<=?x?q?y?=@example.org>";
    ASSERT_EQ(SaveMsg(old, Source("ignored"), "Inbox"), "");
    const FolderListing listing = ReadFolder("Inbox");
    ASSERT_EQ(listing.messages.size(), 1u);
    EXPECT_EQ(listing.messages[0].subject, "Grüße aus Köln");
    EXPECT_EQ(listing.messages[0].from, "Ольга");
    EXPECT_EQ(listing.messages[0].to, "Müller, Jürgen");
    EXPECT_EQ(Trim(GetMessageProperty(2, "Subject", "Inbox")), "Grüße aus Köln");
    EXPECT_EQ(Trim(GetMessageProperty(2, "MID", "Inbox")), old.MessageID);
}

TEST_F(MessageStoreTest, DeletingReportsTheRemovalAndOnlyAnUnreadOneTheCount) {
    const std::string first(1000, 'a'), second(500, 'b');
    // A default MailMessage is saved as unread. Message 2 is unread and message 3 is read.
    MailMessage unread;
    ASSERT_EQ(SaveMsg(unread, first, "Inbox"), "");
    MailMessage read;
    read.Read = 1;
    ASSERT_EQ(SaveMsg(read, second, "Inbox"), "");
    RecountFolder("Inbox");

    observer.events.clear();
    DelMsg(3, "Inbox");
    // Deleting the read message 3 reports only its removal. Deleting the unread message 2 also
    // reports the unread change.
    EXPECT_EQ(observer.events, Events{"removed Inbox 3"});
    EXPECT_EQ(GetFolderProp("Inbox", "Unread"), 1);
    DelMsg(2, "Inbox");
    EXPECT_EQ(observer.events, (Events{"removed Inbox 3", "removed Inbox 2", "unread Inbox"}));
    EXPECT_EQ(GetFolderProp("Inbox", "Unread"), 0);
    const FolderListing listing = RecountFolder("Inbox");
    EXPECT_EQ(listing.live(), 0);
    // Both sources become unused: 1000 + 500 = 1500 bytes.
    EXPECT_EQ(GetFolderProp("Inbox", "Unused"), 1500);
}

TEST_F(MessageStoreTest, DeleteThenRecountKeepsTheSurvivorsNumber) {
    MailMessage m;
    ASSERT_EQ(SaveMsg(m, std::string(1000, 'a'), "Inbox"), "");
    ASSERT_EQ(SaveMsg(m, std::string(500, 'b'), "Inbox"), "");
    DelMsg(2, "Inbox");
    const FolderListing listing = RecountFolder("Inbox");
    EXPECT_EQ(GetFolderProp("Inbox", "Unused"), 1000);
    EXPECT_EQ(GetFolderProp("Inbox", "NoRealMail"), 1);
    ASSERT_EQ(listing.messages.size(), 1u);
    // The recount keeps the survivor's number 3; numbers are not closed up after a deletion.
    EXPECT_EQ(listing.messages[0].number, 3);
    observer.events.clear();
    // Number 7 is past the end of the index, so the count stays the same and nothing is reported.
    DelMsg(7, "Inbox");  // beyond the index: nothing changes
    EXPECT_EQ(GetFolderProp("Inbox", "Unread"), 1);
    EXPECT_EQ(observer.events, Events{});
}

}  // namespace
}  // namespace orv::test
