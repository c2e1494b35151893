/*
 * Tests SearchFolders over folders stored on disk with SaveMsg. It reports each hit through a
 * callback in folder and message order, reports progress as percentages, and polls a cancel
 * callback. The fixture stores five messages across three folders in a temporary home. The first
 * message saved in a folder gets number 2 and later ones count up, so the stored "Anna Boss"
 * messages in Inbox are 2 and 4. A ScriptedDesktop records the error reports and supplies scripted
 * answers. The tests cover deleted messages, missing folders, cancellation, a damaged index
 * record, reordered index records and messages far larger than one read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "message/mail_headers.h"
#include "search/message_search.h"
#include "store/folder_files.h"
#include "store/message_store.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::search {
namespace {

// The body ends with CRLF after the given text, and every message gets the same recipient and
// date.
std::string Source(const std::string& from, const std::string& subject, const std::string& body) {
    return "From: " + from + "\r\nTo: me@example.org\r\nSubject: " + subject +
           "\r\nDate: Tue, 2 Jan 2024 09:30:00 +0000\r\n\r\n" + body + "\r\n";
}

// Sets RDate to a fixed value before saving. SaveMsg returns an empty string on success, which is
// why the result is checked against "".
void Store(const std::string& folder, const std::string& source) {
    MailMessage headers = GetMailHeaders(source);
    headers.RDate = "202401020930";
    ASSERT_EQ(SaveMsg(headers, source, folder), "");
}

struct Outcome {
    std::vector<Hit> hits;
    std::vector<int> percents;
};

// An empty stopWhen never cancels. Otherwise it is asked with the outcome so far each time the
// search polls for cancellation, which lets a test stop once the hits it wants have arrived.
Outcome Search(const Criteria& criteria, const std::vector<std::string>& folders,
               const std::function<bool(const Outcome&)>& stopWhen = {}) {
    Outcome outcome;
    SearchFolders(
        criteria, folders, [&](const Hit& hit) { outcome.hits.push_back(hit); },
        [&](int percent) { outcome.percents.push_back(percent); },
        [&] { return stopWhen && stopWhen(outcome); });
    return outcome;
}

std::vector<std::string> Places(const Outcome& outcome) {
    std::vector<std::string> places;
    for (const Hit& hit : outcome.hits)
        places.push_back(hit.folder + ":" + std::to_string(hit.number));
    return places;
}

// SetUp stores the reports message as Inbox:2, Bob as Inbox:3, the second budget message as
// Inbox:4, and one message each in Inbox-Work and Sent, both numbered 2.
class SearchFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Store("Inbox", Source("Anna Boss <boss@example.org>", "Quarterly report", "the budget"));
        Store("Inbox", Source("Bob <bob@example.org>", "Lunch", "no match here"));
        Store("Inbox", Source("Anna Boss <boss@example.org>", "Budget again", "budget 2"));
        Store("Inbox-Work", Source("Carl <carl@example.org>", "Plans", "draft budget"));
        Store("Sent", Source("me@example.org", "Re: budget", "see the BUDGET"));
    }

    test::TempHome home_;
    test::ScriptedDesktop desk_;
};

TEST_F(SearchFoldersTest, AllFoldersListHitsInFolderAndNumberOrder) {
    // Bob's message is missed because "budget" appears in neither its subject nor its body. Sent:2
    // matches "BUDGET" regardless of case. Inbox-Work is searched in the order the folders are
    // given.
    const Outcome outcome = Search({.message = "budget"}, {"Inbox", "Inbox-Work", "Sent"});
    EXPECT_EQ(Places(outcome),
              (std::vector<std::string>{"Inbox:2", "Inbox:4", "Inbox-Work:2", "Sent:2"}));
    const Hit& first = outcome.hits.front();
    // The sender is the display name alone, without the address.
    EXPECT_EQ(first.sender, "Anna Boss");
    EXPECT_EQ(first.subject, "Quarterly report");
    EXPECT_EQ(first.date, "Tue, 2 Jan 2024 09:30:00 +0000");
    EXPECT_TRUE(std::is_sorted(outcome.percents.begin(), outcome.percents.end()));
    EXPECT_EQ(outcome.percents.back(), 100);
    EXPECT_TRUE(desk_.errors.empty());
}

TEST_F(SearchFoldersTest, DeletedMessagesAndMissingFoldersAreNotSearched) {
    // Deleting Inbox:2 leaves Inbox:4 as the only "boss" message. The missing folder adds no hit
    // and no error.
    DelMsg(2, "Inbox");
    const Outcome outcome = Search({.from = "boss"}, {"Inbox", "Nowhere"});
    EXPECT_EQ(Places(outcome), (std::vector<std::string>{"Inbox:4"}));
    EXPECT_TRUE(desk_.errors.empty());
}

TEST_F(SearchFoldersTest, CancelStopsTheSearch) {
    // Cancels as soon as the first hit is in, so no later folder completes and progress stays
    // below 100.
    const Outcome outcome = Search({.message = "budget"}, {"Inbox", "Inbox-Work", "Sent"},
                                   [](const Outcome& o) { return !o.hits.empty(); });
    EXPECT_EQ(Places(outcome), (std::vector<std::string>{"Inbox:2"}));
    EXPECT_LT(outcome.percents.back(), 100);
}

TEST_F(SearchFoldersTest, DamagedFolderGoesToTheErrorWindowAndTheOthersAreSearched) {
    SaveMail record;
    ASSERT_TRUE(ReadRecord(IndexPath("Inbox"), 2, record));
    // A length of 1 MiB points past the end of the data. The whole Inbox is then skipped after the
    // scripted Ignore, and the search goes on with the other folders.
    record.setNumber(field::Length, 1 << 20);
    WriteRecord(IndexPath("Inbox"), 2, record);
    desk_.errorChoices = {ErrorChoice::Ignore};
    const Outcome outcome = Search({.message = "budget"}, {"Inbox", "Inbox-Work", "Sent"});
    EXPECT_EQ(Places(outcome), (std::vector<std::string>{"Inbox-Work:2", "Sent:2"}));
    ASSERT_EQ(desk_.errors.size(), 1u);
    EXPECT_NE(desk_.errors.front().description.find("Inbox"), std::string::npos);
}

// An index whose records are not in data order (message 2 stored behind message 3) is read in
// data order all the same, each source with its own number.
TEST_F(SearchFoldersTest, RecordsOutOfDataOrderKeepTheirNumbers) {
    SaveMail second, third;
    ASSERT_TRUE(ReadRecord(IndexPath("Inbox"), 2, second));
    ASSERT_TRUE(ReadRecord(IndexPath("Inbox"), 3, third));
    // Swaps the two index records, so the record at slot 2 describes data that lies behind the
    // data of slot 3.
    WriteRecord(IndexPath("Inbox"), 2, third);
    WriteRecord(IndexPath("Inbox"), 3, second);
    const Outcome outcome = Search({.subject = "report"}, {"Inbox"});
    EXPECT_EQ(Places(outcome), (std::vector<std::string>{"Inbox:3"}));
    EXPECT_EQ(Places(Search({.from = "bob"}, {"Inbox"})), (std::vector<std::string>{"Inbox:2"}));
}

// Messages larger than one read, and messages that straddle two reads of the data file.
TEST_F(SearchFoldersTest, MessagesAcrossAndBeyondOneReadAreFound) {
    // Each line is 998 characters plus CRLF, 1000 bytes in all. The loop stops once it reaches
    // 5u<<20 = 5242880 bytes, which takes 5243 lines, or 5243000 bytes.
    const std::string line(998, 'x');
    std::string fiveMegabytes;
    while (fiveMegabytes.size() < (5u << 20)) fiveMegabytes += line + "\r\n";
    const std::string nineMegabytes = fiveMegabytes + fiveMegabytes.substr(0, 4u << 20);
    // Numbers 2 to 5 in order. The message stored as Big:5 holds no "needle", which rules out a
    // hit carried over from the previous message. Big:4 has its needle at the very start, ahead of
    // about 5 MB of text.
    Store("Big", Source("a@example.org", "one", fiveMegabytes + "needle"));
    Store("Big", Source("a@example.org", "two", nineMegabytes + "needle"));
    Store("Big", Source("a@example.org", "three", "needle" + fiveMegabytes));
    Store("Big", Source("a@example.org", "four", fiveMegabytes));
    const Outcome outcome = Search({.message = "needle"}, {"Big"});
    EXPECT_EQ(Places(outcome), (std::vector<std::string>{"Big:2", "Big:3", "Big:4"}));
}

}  // namespace
}  // namespace orv::search
