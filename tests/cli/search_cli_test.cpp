// orvmail-cli search on a temporary data folder: its output lines, exit codes and usage errors.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "message/mail_headers.h"
#include "store/message_store.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

void Store(const std::string& folder, const std::string& from, const std::string& subject,
           const std::string& body) {
    const std::string source = "From: " + from + "\r\nTo: me@example.org\r\nSubject: " + subject +
                               "\r\nDate: Tue, 2 Jan 2024 09:30:00 +0000\r\n\r\n" + body + "\r\n";
    MailMessage headers = GetMailHeaders(source);
    // RDate is set by hand to the Date header's year, month, day, hour and minute as digits; the
    // date column in the output matches the Date header text.
    headers.RDate = "202401020930";
    ASSERT_EQ(SaveMsg(headers, source, folder), "");
}

class SearchCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Store("Inbox", "Anna Boss <boss@example.org>", "Re: budget", "the budget");
        Store("Inbox", "Bob <bob@example.org>", "Re: lunch", "nothing");
        // The body holds budget only inside an encoded-word-like =?...?= string, and the --all
        // body search still counts it as a hit.
        Store("Inbox-Work", "Carl <carl@example.org>", "Plans", "draft =?budget?=");
    }

    TempHome home;
};

TEST_F(SearchCliTest, AllFoldersPrintOneLinePerHit) {
    const CliRun run = Cli({"search", "--all", "--body", "budget"});
    ASSERT_EQ(run.code, 0) << run.err;
    // Each folder numbers its messages from 2, so both hits carry number 2; the name column shows
    // the display name only.
    EXPECT_EQ(run.out,
              "Inbox\t2\tTue, 2 Jan 2024 09:30:00 +0000\tAnna Boss\tRe: budget\n"
              "Inbox-Work\t2\tTue, 2 Jan 2024 09:30:00 +0000\tCarl\tPlans\n");
}

TEST_F(SearchCliTest, AllCriteriaMustHoldInTheFolderGiven) {
    // No folder option is given and the hit comes from Inbox. Neither subject contains a bracket,
    // yet both searches hit, so brackets are not matched as literal characters; "plans]" matching
    // "Plans" shows the subject match ignores case.
    CliRun run = Cli({"search", "--from", "boss", "--subject", "[re:"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("Inbox\t2\t")) << run.out;
    // The only newline is the last character, so there is exactly one line: both criteria must
    // hold, and Bob's message is left out.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;

    // "Inbox/Work" names the folder that is printed as "Inbox-Work".
    run = Cli({"search", "--folder", "Inbox/Work", "--subject", "plans]", "--to", "me@"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("Inbox-Work\t2\t")) << run.out;
}

TEST_F(SearchCliTest, ExitCodes) {
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"search", "--all", "--subject", "holiday"}, 1},
        {{"search", "--folder", "Nowhere", "--subject", "x"}, 1},
        {{"search", "--all"}, 2},
        {{"search", "--all", "--folder", "Inbox", "--body", "x"}, 2},
        {{"search", "--body"}, 2},
        {{"search", "--size", "3"}, 2},
    };
    // Both cases with code 1 find nothing, one of them in a folder that does not exist; the cases
    // with code 2 are usage errors; none writes to stdout.
    for (const auto& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.back() << ": " << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace orv::test
