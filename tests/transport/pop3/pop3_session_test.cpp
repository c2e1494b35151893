// The POP3 receive session against scripted conversations: the texts, questions and commands
// of its paths, and when messages are deleted on the server.
#include "transport/pop3/pop3_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/helpers.h"
#include "message/message_place.h"
#include "support/memory_channel.h"
#include "support/scripted_channel.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "transport/pop3/memory_receive_host.h"
#include "transport/pop3/pop3_replies.h"
#include "transport/pop3/uid_memory.h"
#include "transport/sasl/bearer_sasl.h"

namespace orv::test {
namespace {

using pop3::ReceiveOutcome;
using transport::SessionEnd;
using Rows = std::vector<ScriptRow>;

// Counts the writes of pipelined commands.
class PipelineChannel : public ScriptedChannel {
  public:
    using ScriptedChannel::ScriptedChannel;
    std::vector<std::string> texts;  // the log text of every sendText
    // A pipelined batch arrives as one sendText call, and its log text joins the commands with ",
    // ".
    void sendText(const std::string& bytes, const std::string& logText) override {
        texts.push_back(logText);
        ScriptedChannel::sendText(bytes, logText);
    }
};

// Scripts are joined by copying the left side and appending the right.
Rows operator+(Rows a, const Rows& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Rows kUserAndPass = {{Turn::Client, "USER bob"},
                           {Turn::Server, "+OK"},
                           {Turn::Client, "PASS secret"},
                           {Turn::Server, "+OK Logged in."}};

// What follows the greeting (or the TLS handshake): CAPA, USER and PASS.
Rows AfterGreeting(const std::string& capaReply = "-ERR Unknown command") {
    Rows rows = {{Turn::Client, "CAPA"}, {Turn::Server, capaReply}};
    // A positive CAPA is followed by its list as a separate server row ending in ".". That list
    // names PIPELINING, so Login("+OK ...") makes the session pipeline its commands.
    if (pop3::IsPositive(capaReply)) rows.push_back({Turn::Server, "USER\r\nPIPELINING\r\n."});
    return rows + kUserAndPass;
}

// Prepends the greeting to the CAPA and login rows.
Rows Login(const std::string& capaReply = "-ERR Unknown command") {
    return Rows{{Turn::Server, "+OK POP3 ready"}} + AfterGreeting(capaReply);
}

// STAT, LIST and UIDL of a mailbox; without uids the server refuses UIDL.
Rows Mailbox(const std::vector<int>& sizes, const std::vector<std::string>& uids = {}) {
    // For example, sizes {45, 50} give "+OK 2 95" and the listing "1 45\r\n2 50\r\n.". For an
    // empty mailbox the script ends after STAT, so nothing more may be asked.
    long total = 0;
    std::string listing;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        total += sizes[i];
        listing += std::to_string(i + 1) + " " + std::to_string(sizes[i]) + "\r\n";
    }
    Rows rows = {
        {Turn::Client, "STAT"},
        {Turn::Server, "+OK " + std::to_string(sizes.size()) + " " + std::to_string(total)}};
    if (sizes.empty()) return rows;
    rows =
        rows + Rows{{Turn::Client, "LIST"}, {Turn::Server, "+OK"}, {Turn::Server, listing + "."}};
    // UIDL is refused here, so the session has to go on without ids.
    if (uids.empty()) return rows + Rows{{Turn::Client, "UIDL"}, {Turn::Server, "-ERR"}};
    std::string uidListing;
    for (std::size_t i = 0; i < uids.size(); ++i)
        uidListing += std::to_string(i + 1) + " " + uids[i] + "\r\n";
    return rows +
           Rows{{Turn::Client, "UIDL"}, {Turn::Server, "+OK"}, {Turn::Server, uidListing + "."}};
}

// A RETR and its answer; stuffed is the message as the server sends it.
Rows Retr(int number, const std::string& stuffed) {
    // stuffed must end in CR LF so that the "." terminator stands on its own line.
    return {{Turn::Client, "RETR " + std::to_string(number)},
            {Turn::Server, "+OK message follows"},
            {Turn::Server, stuffed + "."}};
}

Rows Dele(int number) {
    return {{Turn::Client, "DELE " + std::to_string(number)}, {Turn::Server, "+OK"}};
}

Rows Quit() {
    return {{Turn::Client, "QUIT"}, {Turn::Server, "+OK Logging out."}};
}

const std::string kMailOne = "From: ann@example.com\r\nSubject: one\r\n\r\nHello\r\n";
const std::string kMailTwo = "From: ben@example.com\r\nSubject: two\r\n\r\nBye\r\n";

class Pop3SessionTest : public ::testing::Test {
  protected:
    Pop3SessionTest() {
        account.key = "k0000";
        account.name = "Home";
        account.pop3Server = "pop.test";
        account.pop3User = "bob";
        account.pop3Pass = "secret";
        account.deleteMail = true;
    }

    // Besides running the session, it checks that every scripted row was played: each expected
    // line was sent and each reply was read.
    ReceiveOutcome receive(ScriptedChannel& channel) {
        ReceiveOutcome outcome = pop3::ReceiveMail(channel, cancel, account, options, host);
        EXPECT_EQ(channel.unplayed(), "");
        return outcome;
    }

    pop3::FolderCheck folderHolds() {
        // The lambda captures this rather than the host, so after host = {} it asks the reset
        // host.
        return [this](const MessagePlace& place) { return host.FolderHolds(place); };
    }
    // The ids remembered for the account.
    pop3::UidMemory Remembered() {
        // Builds a fresh memory for the account, read from disk, so it shows what a later session
        // would load.
        return pop3::UidMemory(account.key, account.pop3Server, account.pop3User, folderHolds());
    }

    static bool Sent(const ScriptedChannel& channel, const std::string& line) {
        return std::count(channel.sentLines.begin(), channel.sentLines.end(), line) != 0;
    }

    TempHome home;
    ScriptedDesktop desktop;
    channel::CancelToken cancel;
    MemoryReceiveHost host;
    pop3::ReceiveOptions options;
    Account account;
};

// A plain account dials port 110. With no messages the session still sends QUIT and closes the
// connection.
TEST_F(Pop3SessionTest, AnEmptyMailboxEndsWithQuitAndZeroNew) {
    ScriptedChannel channel(cancel, Login() + Mailbox({}) + Quit());
    const ReceiveOutcome outcome = receive(channel);
    EXPECT_EQ(outcome.end, SessionEnd::Finished);
    EXPECT_EQ(outcome.text, "Receiving new mail from Home finished (0 new).");
    EXPECT_EQ(host.statuses,
              (std::vector<std::string>{
                  "Establishing connection to pop.test... ", "Connection established.",
                  "Authenticating...", "Getting list of new mails...", "You have 0 new mail(s)."}));
    EXPECT_EQ(host.mailFound, 0);
    EXPECT_EQ(channel.dialledPort, 110);
    EXPECT_FALSE(channel.connected());
}

TEST_F(Pop3SessionTest, MessagesAreUnstuffedCommittedAndOnlyThenDeleted) {
    const std::string dotted = "Subject: dots\r\n\r\n.hidden\r\n.\r\n..\r\nend.\r\n";
    // Each line that starts with a period carries one more period on the wire. For example,
    // ".\r\n" is sent as "..\r\n".
    const std::string stuffed = "Subject: dots\r\n\r\n..hidden\r\n..\r\n...\r\nend.\r\n";
    ScriptedChannel channel(cancel, Login() + Mailbox({45, 50}) + Retr(1, stuffed) +
                                        Retr(2, kMailTwo) + Dele(1) + Dele(2) + Quit());
    std::vector<std::string> linesAtCommit;
    // Copies the sent lines at the moment of the commit. The last of them is RETR 2 and no DELE
    // appears, which shows that both messages are made durable before any deletion.
    host.onCommit = [&] { linesAtCommit = channel.sentLines; };

    const ReceiveOutcome outcome = receive(channel);
    EXPECT_EQ(outcome.end, SessionEnd::Finished);
    EXPECT_EQ(outcome.text, "Receiving new mail from Home finished (2 new).");
    EXPECT_EQ(host.stored, (std::vector<std::string>{dotted, kMailTwo}));
    // Both messages go into a single commit.
    EXPECT_EQ(host.commits, 1);
    EXPECT_EQ(linesAtCommit.back(), "RETR 2");
    EXPECT_EQ(host.records.at(1).Subject, "two");
    EXPECT_EQ(host.newMail, 2);
    // mailFound counts once per session, not once per message.
    EXPECT_EQ(host.mailFound, 1);
    EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(), "Retrieving mail 2 of 2..."),
              host.statuses.end());
    EXPECT_EQ(host.errorBox, "");
}

// CAPA names PIPELINING, so the three RETRs go out in one write and the three DELEs in another.
// The script still answers each command separately.
TEST_F(Pop3SessionTest, PipeliningSendsTheRetrAndDeleCommandsInFewWrites) {
    PipelineChannel channel(cancel, Login("+OK Capability list follows") + Mailbox({45, 45, 45}) +
                                        Retr(1, kMailOne) + Retr(2, kMailTwo) + Retr(3, kMailOne) +
                                        Dele(1) + Dele(2) + Dele(3) + Quit());
    EXPECT_EQ(receive(channel).end, SessionEnd::Finished);
    EXPECT_EQ(channel.texts,
              (std::vector<std::string>{"RETR 1, RETR 2, RETR 3", "DELE 1, DELE 2, DELE 3"}));
    EXPECT_EQ(host.stored, (std::vector<std::string>{kMailOne, kMailTwo, kMailOne}));
}

// The limit of 4000000 bytes is shown as 3.81 MB (4000000 / 1048576). Message 2 is previewed with
// TOP and is never retrieved. Its deletion follows the box's tick: "1;0" keeps it and "1;1"
// deletes it.
TEST_F(Pop3SessionTest, MailAboveMaxMailSizeIsAnnouncedAndDeletedOnlyWhenTicked) {
    const Rows preview = {{Turn::Client, "TOP 2 0"},
                          {Turn::Server, "+OK"},
                          {Turn::Server, "From: big@example.com\r\nSubject: video\r\n\r\n."}};
    struct Case {
        std::int64_t maxMailSize;
        std::string answer;
        Rows afterFirst;  // what follows the retrieval of message 1
    };
    const std::vector<Case> cases = {
        {pop3::kDefaultMaxMailSize, "", Retr(2, kMailTwo) + Dele(1) + Dele(2)},
        {4000000, "1;0", preview + Dele(1)},
        {4000000, "1;1", preview + Dele(2) + Dele(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Host and desktop are reset so that each case counts only its own boxes and messages.
        host = {};
        desktop.boxes.clear();
        options.maxMailSize = c.maxMailSize;
        if (!c.answer.empty()) desktop.boxAnswers.push_back(c.answer);
        ScriptedChannel channel(
            cancel, Login() + Mailbox({100, 5000000}) + Retr(1, kMailOne) + c.afterFirst + Quit());
        EXPECT_EQ(receive(channel).end, SessionEnd::Finished);
        if (c.answer.empty()) {
            EXPECT_TRUE(desktop.boxes.empty());
            EXPECT_EQ(host.stored.size(), 2u);
            continue;
        }
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].title, "Mail too big");
        EXPECT_EQ(desktop.boxes[0].prompt,
                  "You've got an incoming mail with a size more than 3.81 MB. It is from "
                  "big@example.com with the subject \"video\". \r\nUnfortunately, ORVAN Mail is "
                  "only able to receive attachments with a size up to 3.81 MB. Please download "
                  "this mail with another mail client.");
        EXPECT_EQ(desktop.boxes[0].buttons, "OK");
        EXPECT_EQ(desktop.boxes[0].extra, ExtraControl::CheckBox);
        EXPECT_EQ(desktop.boxes[0].extraText, "Delete this mail from server");
        EXPECT_EQ(host.stored, std::vector<std::string>{kMailOne});
        EXPECT_EQ(host.newMail, 1);
    }
}

// An askThreshold of 1 asks about every message. "1;0" answers Yes, so message 1 is fetched. "2;1"
// answers No with the box ticked, so message 2 is deleted without being fetched.
TEST_F(Pop3SessionTest, AskingForEveryMessageNoWithTheBoxTickedDeletesIt) {
    options.askThreshold = 1;
    desktop.boxAnswers = {"1;0", "2;1"};
    const Rows top1 = {{Turn::Client, "TOP 1 0"},
                       {Turn::Server, "+OK"},
                       {Turn::Server, "From: ann@example.com\r\nSubject: one\r\n\r\n."}};
    // A refused TOP makes the prompt leave out the sender and the subject. 2048 bytes are shown as
    // 2.00 KB.
    const Rows top2 = {{Turn::Client, "TOP 2 0"}, {Turn::Server, "-ERR no such message"}};
    ScriptedChannel channel(cancel, Login() + Mailbox({100, 2048}) + top1 + Retr(1, kMailOne) +
                                        top2 + Dele(2) + Dele(1) + Quit());
    EXPECT_EQ(receive(channel).end, SessionEnd::Finished);
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[0].title, "Big mail");
    EXPECT_EQ(desktop.boxes[0].buttons, "Yes;No");
    EXPECT_EQ(desktop.boxes[0].prompt,
              "You've got an incoming mail with 100.00 Byte. It is from ann@example.com with the "
              "subject \"one\". Do you want to download it now?");
    EXPECT_EQ(desktop.boxes[1].prompt,
              "You've got an incoming mail with 2.00 KB. Do you want to download it now?");
    EXPECT_EQ(host.stored, std::vector<std::string>{kMailOne});
    EXPECT_EQ(host.newMail, 1);
}

// The CAPA list before the login names no UIDL (servers may add it after the login): the ids
// are asked for all the same.
TEST_F(Pop3SessionTest, KeptMessagesAreNotFetchedAgainEvenAfterARestart) {
    // Mail stays on the server, so the remembered ids are the only thing that prevents fetching a
    // message again.
    account.deleteMail = false;
    const Rows login = Login("+OK Capability list follows");
    ScriptedChannel first(cancel, login + Mailbox({45, 45}, {"uid-a", "uid-b"}) +
                                      Retr(1, kMailOne) + Retr(2, kMailTwo) + Quit());
    EXPECT_EQ(receive(first).end, SessionEnd::Finished);
    EXPECT_EQ(host.stored.size(), 2u);

    // Each session reads the ids from disk, so this is what a restarted program sees too.
    host = {};
    // Both ids are known, so after the listings the session goes straight to QUIT.
    ScriptedChannel second(cancel, login + Mailbox({45, 45}, {"uid-a", "uid-b"}) + Quit());
    EXPECT_EQ(receive(second).end, SessionEnd::Finished);
    EXPECT_TRUE(host.stored.empty());
    EXPECT_EQ(host.newMail, 0);

    // uid-a left the server and is forgotten; uid-c is new.
    host = {};
    // uid-b, now message 1, is known, and uid-c, now message 2, is new, so only RETR 2 is sent.
    ScriptedChannel third(
        cancel, login + Mailbox({45, 45}, {"uid-b", "uid-c"}) + Retr(2, kMailOne) + Quit());
    EXPECT_EQ(receive(third).end, SessionEnd::Finished);
    EXPECT_EQ(host.stored, std::vector<std::string>{kMailOne});
    pop3::UidMemory memory(account.key, account.pop3Server, account.pop3User, folderHolds());
    EXPECT_FALSE(memory.contains("uid-a"));
    EXPECT_TRUE(memory.contains("uid-b"));
    EXPECT_TRUE(memory.contains("uid-c"));
    // The file path depends on the account key alone. Yet another server or user with the same key
    // starts empty, as the next two checks show.
    EXPECT_TRUE(std::filesystem::exists(pop3::UidMemory::FilePath(account.key)));

    // The same account key for another mailbox starts without ids.
    EXPECT_TRUE(
        pop3::UidMemory(account.key, "other.test", account.pop3User, folderHolds()).empty());
    EXPECT_TRUE(pop3::UidMemory(account.key, account.pop3Server, "carol", folderHolds()).empty());
}

// A session that ends without a QUIT the server answered (a cut, a kill) leaves the deleted
// messages on the server: the next session deletes them instead of fetching them again.
TEST_F(Pop3SessionTest, StoredMessagesAreRememberedUntilTheServerMadeTheirDeletionFinal) {
    // QUIT gets no answer, so the server never made the two deletions final. The session still
    // ends Finished, and uid-b stays remembered.
    ScriptedChannel cut(cancel, Login() + Mailbox({45, 45}, {"uid-a", "uid-b"}) +
                                    Retr(1, kMailOne) + Retr(2, kMailTwo) + Dele(1) + Dele(2) +
                                    Rows{{Turn::Client, "QUIT"}});
    EXPECT_EQ(receive(cut).end, SessionEnd::Finished);
    EXPECT_TRUE(Remembered().contains("uid-b"));

    host = {};
    // The remembered uid-a and uid-b are deleted without a RETR. Only uid-c is fetched. Once QUIT
    // is answered, the memory is empty.
    ScriptedChannel next(cancel, Login() + Mailbox({45, 45, 45}, {"uid-a", "uid-b", "uid-c"}) +
                                     Dele(1) + Dele(2) + Retr(3, kMailOne) + Dele(3) + Quit());
    EXPECT_EQ(receive(next).end, SessionEnd::Finished);
    EXPECT_EQ(host.stored, std::vector<std::string>{kMailOne});
    EXPECT_EQ(host.newMail, 1);
    EXPECT_TRUE(Remembered().empty());
}

// Ids written as pending before the commit that stores their messages: read again (after a
// kill), each counts as stored only when the host says its folder holds its message.
TEST_F(Pop3SessionTest, APendingIdCountsAsStoredOnlyWhenItsFolderHoldsTheMessage) {
    // FolderHolds is true only for kMailOne in Inbox.
    host.places = {PlaceOf("Inbox", kMailOne)};
    {
        // save writes the ids to disk. The scope ends this memory before the copy below reads the
        // file again.
        pop3::UidMemory memory(account.key, account.pop3Server, account.pop3User, folderHolds());
        memory.addPending("stored", PlaceOf("Inbox", kMailOne));
        memory.addPending("never-stored", PlaceOf("Inbox", kMailTwo));
        // The same message in another folder is a different place, so it is not held.
        memory.addPending("other-folder", PlaceOf("Inbox-Gone", kMailOne));
        // A refused id is kept apart: it is reported as refused but does not count as contained.
        memory.refuse("too-long");
        memory.save();
    }
    const pop3::UidMemory memory(account.key, account.pop3Server, account.pop3User, folderHolds());
    EXPECT_TRUE(memory.contains("stored"));
    EXPECT_FALSE(memory.contains("never-stored"));
    EXPECT_FALSE(memory.contains("other-folder"));
    EXPECT_TRUE(memory.refused("too-long"));
    EXPECT_FALSE(memory.contains("too-long"));
}

// The route sends the message containing "two" to Trash. It is delivered and deleted like the
// other, but it does not count as new.
TEST_F(Pop3SessionTest, MailRoutedToTheTrashIsNotCountedAsNew) {
    host.route = [](const std::string& mail) {
        return mail.find("two") != std::string::npos ? "Trash" : "Inbox";
    };
    ScriptedChannel channel(cancel, Login() + Mailbox({45, 45}) + Retr(1, kMailOne) +
                                        Retr(2, kMailTwo) + Dele(1) + Dele(2) + Quit());
    EXPECT_EQ(receive(channel).end, SessionEnd::Finished);
    EXPECT_EQ(host.newMail, 1);
}

// Every failure in these cases comes before a complete session. The session sends no QUIT and
// leaves the connection closed.
TEST_F(Pop3SessionTest, RefusalsEndTheSessionWithTheirTextsAndNoQuit) {
    struct Case {
        Rows script;
        std::string error;
    };
    // CAPA is refused, yet the session goes on with USER.
    const Rows greeted = {
        {Turn::Server, "+OK ready"}, {Turn::Client, "CAPA"}, {Turn::Server, "-ERR"}};
    const std::vector<Case> cases = {
        {{{Turn::Server, "-ERR too many connections"}},
         "Server pop.test refused connection (\"-ERR too many connections\")"},
        {greeted + Rows{{Turn::Client, "USER bob"}, {Turn::Server, "-ERR unknown user"}},
         "pop.test: Wrong password or user name (\"-ERR unknown user\"). Retype it in the "
         "account settings."},
        {greeted + Rows{{Turn::Client, "USER bob"},
                        {Turn::Server, "+OK"},
                        {Turn::Client, "PASS secret"},
                        {Turn::Server, "-ERR [AUTH] Authentication failed."}},
         "Wrong password or user name (\"-ERR [AUTH] Authentication failed.\"). Retype it in the "
         "account settings."},
        {Login() + Rows{{Turn::Client, "STAT"}, {Turn::Server, "-ERR mailbox locked"}},
         "Server pop.test sent an error code (\"-ERR mailbox locked\")"},
        {Login(), "The server pop.test closed the connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ScriptedChannel channel(cancel, c.script);
        const ReceiveOutcome outcome = receive(channel);
        EXPECT_EQ(outcome.end, SessionEnd::Failed);
        EXPECT_EQ(outcome.text, c.error);
        EXPECT_FALSE(Sent(channel, "QUIT"));
        EXPECT_FALSE(channel.connected());
    }
}

// A browser sign-in account presents its access token through the mechanism CAPA offers,
// OAUTHBEARER before XOAUTH2; a refused token's challenge is answered and the refusal reported.
TEST_F(Pop3SessionTest, BrowserSignInPresentsTheTokenThroughSasl) {
    account.signIn = AccountSignIn::OAuth2;
    account.pop3User = "bob@pop.test";
    account.oauth2AccessToken = "T0KEN";
    // This is the XOAUTH2 line the client must send: the user and the bearer token as
    // \x01-separated fields, encoded by the shared SASL helper.
    const std::string xoauth2 = sasl::EncodedResponse(
        "user=bob@pop.test\x01"
        "auth=Bearer T0KEN\x01\x01");
    // The OAUTHBEARER line names the user, the host and the dialled port 110 before the token.
    const std::string bearer = sasl::EncodedResponse(
        "n,a=bob@pop.test,\x01host=pop.test\x01port=110\x01"
        "auth=Bearer T0KEN\x01\x01");
    const auto capa = [](const std::string& sasl) {
        return Rows{{Turn::Server, "+OK ready"},
                    {Turn::Client, "CAPA"},
                    {Turn::Server, "+OK"},
                    {Turn::Server, "USER\r\n" + sasl + "\r\n."}};
    };
    // Of the two bearer mechanisms, only XOAUTH2 is offered, so the session uses it. The user name
    // travels inside the SASL response, never in a USER line.
    ScriptedChannel accepted(cancel, capa("SASL PLAIN XOAUTH2") +
                                         Rows{{Turn::Client, "AUTH XOAUTH2"},
                                              {Turn::Server, "+ "},
                                              {Turn::Client, xoauth2},
                                              {Turn::Server, "+OK Logged in."}} +
                                         Mailbox({}) + Quit());
    EXPECT_EQ(receive(accepted).end, SessionEnd::Finished);
    EXPECT_FALSE(Sent(accepted, "USER bob@pop.test"));

    struct Case {
        Rows script;
        std::string error;
    };
    const std::vector<Case> cases = {
        {capa("SASL PLAIN XOAUTH2 OAUTHBEARER") +
             Rows{{Turn::Client, "AUTH OAUTHBEARER"},
                  {Turn::Server, "+ "},
                  {Turn::Client, bearer},
                  {Turn::Server, "+ eyJzdGF0dXMiOiJpbnZhbGlkX3Rva2VuIn0="},
                  {Turn::Client, "AQ=="},
                  {Turn::Server, "-ERR [AUTH] Authentication failed."}},
         "pop.test: The browser sign-in was refused (\"{\"status\":\"invalid_token\"}\")."},
        {capa("SASL PLAIN LOGIN"),
         "Server pop.test does not offer the browser sign-in (OAUTHBEARER or XOAUTH2)."},
        {Rows{{Turn::Server, "+OK ready"}, {Turn::Client, "CAPA"}, {Turn::Server, "-ERR"}},
         "Server pop.test does not offer the browser sign-in (OAUTHBEARER or XOAUTH2)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ScriptedChannel channel(cancel, c.script);
        const ReceiveOutcome outcome = receive(channel);
        EXPECT_EQ(outcome.end, SessionEnd::Failed);
        EXPECT_EQ(outcome.text, c.error);
        // None of these sessions reaches the mailbox.
        EXPECT_FALSE(Sent(channel, "STAT"));
    }
}

TEST_F(Pop3SessionTest, SecureModesNeverSendTheUserBeforeTls) {
    account.pop3Security = Security::StartTls;
    // STLS is the first line after the greeting. No CAPA comes before it, so nothing about the
    // account leaves in clear.
    const Rows greeting = {{Turn::Server, "+OK ready"}, {Turn::Client, "STLS"}};
    struct Case {
        Rows script;
        std::string error;
    };
    const std::vector<Case> cases = {
        {greeting + Rows{{Turn::Server, "-ERR TLS not available"}},
         "Server pop.test refused the secure connection (\"-ERR TLS not available\")"},
        {greeting + Rows{{Turn::Server, "+OK Begin TLS negotiation now."},
                         {Turn::StartTls,
                          "Secure connection to pop.test failed: certificate "
                          "verify failed"}},
         "Secure connection to pop.test failed: certificate verify failed"},
    };
    for (const Case& c : cases) {
        ScriptedChannel channel(cancel, c.script);
        const ReceiveOutcome outcome = receive(channel);
        EXPECT_EQ(outcome.end, SessionEnd::Failed);
        EXPECT_EQ(outcome.text, c.error);
        EXPECT_FALSE(Sent(channel, "USER bob"));
    }

    ScriptedChannel upgraded(
        cancel, greeting + Rows{{Turn::Server, "+OK Begin TLS"}, {Turn::StartTls, ""}} +
                    AfterGreeting() + Mailbox({}) + Quit());
    EXPECT_EQ(receive(upgraded).end, SessionEnd::Finished);

    account.pop3Security = Security::Tls;
    // TLS starts at the connection itself, so the script begins with the greeting. The default
    // port for TLS is 995.
    ScriptedChannel tls(cancel, Login() + Mailbox({}) + Quit());
    EXPECT_EQ(receive(tls).end, SessionEnd::Finished);
    EXPECT_EQ(tls.dialledSecurity, Security::Tls);
    EXPECT_EQ(tls.dialledPort, 995);
}

TEST_F(Pop3SessionTest, AFailedRetrIsSkippedAndAFailedCommitEndsTheSession) {
    // The queued failure answers the first commit only. Its text becomes the outcome.
    host.commitFailures = {"Could not write to folder Inbox: No space left on device"};
    ScriptedChannel channel(
        cancel, Login() + Mailbox({45, 45, 45}, {"uid-a", "uid-b", "uid-c"}) +
                    Rows{{Turn::Client, "RETR 1"}, {Turn::Server, "-ERR Message is deleted"}} +
                    Retr(2, kMailTwo) + Retr(3, kMailOne));
    const ReceiveOutcome outcome = receive(channel);
    EXPECT_EQ(outcome.end, SessionEnd::Failed);
    EXPECT_EQ(outcome.text, "Could not write to folder Inbox: No space left on device");
    EXPECT_EQ(host.errorBox,
              "Could not retrieve message 1: Server pop.test answered with \"-ERR Message is "
              "deleted\".\r\n\r\n");
    // The commit failed, so nothing is stored, nothing is deleted, no QUIT is sent and no id is
    // remembered.
    EXPECT_TRUE(host.stored.empty());
    EXPECT_FALSE(Sent(channel, "DELE 2"));
    EXPECT_FALSE(Sent(channel, "QUIT"));
    EXPECT_TRUE(Remembered().empty());
}

// The STAT count is one more than the largest 32-bit signed int. The run is capped at 32000
// messages. After the two listed messages, 20 refusals in a row end the session, but the two
// already retrieved are still stored.
TEST_F(Pop3SessionTest, RefusalsInARowAndEndlessListsEndTheSession) {
    // A count far beyond the table: two messages listed, the rest refused.
    Rows refusals;
    // i runs from 3 to 22, which is 20 refusals.
    for (int i = 3; i <= 22; ++i)
        refusals = refusals + Rows{{Turn::Client, "RETR " + std::to_string(i)},
                                   {Turn::Server, "-ERR no such message"}};
    ScriptedChannel huge(cancel, Login() +
                                     Rows{{Turn::Client, "STAT"},
                                          {Turn::Server, "+OK 2147483648 90"},
                                          {Turn::Client, "LIST"},
                                          {Turn::Server, "+OK\r\n1 45\r\n2 45\r\n."},
                                          {Turn::Client, "UIDL"},
                                          {Turn::Server, "-ERR"}} +
                                     Retr(1, kMailOne) + Retr(2, kMailTwo) + refusals);
    ReceiveOutcome outcome = receive(huge);
    EXPECT_EQ(outcome.end, SessionEnd::Failed);
    EXPECT_EQ(outcome.text,
              "Server pop.test refused 20 messages in a row; the rest of the mail stays on the "
              "server");
    EXPECT_TRUE(host.errorBox.starts_with(
        "The mailbox on pop.test holds 2147483648 messages, more than one run handles (32000): "
        "the first 32000 are handled now, the rest in the next run.\r\n\r\n"))
        << host.errorBox;
    EXPECT_EQ(host.stored, (std::vector<std::string>{kMailOne, kMailTwo}));
    EXPECT_EQ(outcome.newMessages, 32000);

    host = {};
    std::string endless;
    // The 200 listing lines have no terminator, while STAT claimed 2 messages. The session stops
    // after 102 lines.
    for (int i = 1; i <= 200; ++i) endless += std::to_string(i) + " 45\r\n";
    ScriptedChannel longList(cancel, Login() + Rows{{Turn::Client, "STAT"},
                                                    {Turn::Server, "+OK 2 90"},
                                                    {Turn::Client, "LIST"},
                                                    {Turn::Server, "+OK\r\n" + endless}});
    // ReceiveMail is called directly. receive() would demand a fully played script, and the
    // session stops reading partway through the listing.
    outcome = pop3::ReceiveMail(longList, cancel, account, options, host);
    EXPECT_EQ(outcome.end, SessionEnd::Failed);
    EXPECT_EQ(outcome.text,
              "Server pop.test sent a list of more than 102 lines for its 2 messages. The mail "
              "stays on the server.");
}

TEST_F(Pop3SessionTest, CancelKeepsWhatArrivedDeletesItAndQuits) {
    // The cancel arrives during RETR 2. Message 1 is kept and deleted, and QUIT is sent without
    // waiting for an answer before the connection is closed.
    ScriptedChannel channel(cancel, Login() + Mailbox({45, 45}) + Retr(1, kMailOne) +
                                        Rows{{Turn::Client, "RETR 2"},
                                             {Turn::Cancel, ""},
                                             {Turn::Client, "DELE 1"},
                                             {Turn::Client, "QUIT"}});
    const ReceiveOutcome outcome = receive(channel);
    EXPECT_EQ(outcome.end, SessionEnd::Canceled);
    EXPECT_EQ(outcome.text, "User canceled operation.");
    EXPECT_EQ(host.stored, std::vector<std::string>{kMailOne});
    EXPECT_FALSE(channel.connected());
}

// A message that arrives longer than listed ends its session once; from then on it is skipped
// with a line, so the rest of the mailbox flows. A size that cannot be right is told as such.
TEST_F(Pop3SessionTest, AMessageLongerThanListedIsSkippedFromTheNextSessionOn) {
    // 200000 bytes with no terminator. The session gives up after 2 × 100 + 65536 = 65736 bytes
    // for the message listed at 100. Message 1 is already committed, but no DELE or QUIT follows.
    const std::string endless(200000, 'x');
    const std::vector<std::string> uids = {"uid-a", "uid-b", "uid-c"};
    ScriptedChannel channel(
        cancel, Login() + Mailbox({45, 100, 45}, uids) + Retr(1, kMailOne) +
                    Rows{{Turn::Client, "RETR 2"}, {Turn::Server, "+OK"}, {Turn::Server, endless}});
    const ReceiveOutcome outcome = receive(channel);
    EXPECT_EQ(outcome.end, SessionEnd::Failed);
    EXPECT_EQ(outcome.text, "Server pop.test sent more than " + CalcByte(2 * 100 + 65536) +
                                " without ending its answer. The mail stays on the server.");
    EXPECT_EQ(host.stored, std::vector<std::string>{kMailOne});
    EXPECT_FALSE(Sent(channel, "DELE 1"));
    EXPECT_FALSE(Sent(channel, "QUIT"));

    host = {};
    // uid-a was stored before and is only deleted. uid-b is skipped with a line and stays on the
    // server. Message 4's size "-5" is reported and skipped, so uid-c is the only message fetched.
    ScriptedChannel next(
        cancel, Login() +
                    Rows{{Turn::Client, "STAT"},
                         {Turn::Server, "+OK 4 190"},
                         {Turn::Client, "LIST"},
                         {Turn::Server, "+OK\r\n1 45\r\n2 100\r\n3 45\r\n4 -5\r\n."},
                         {Turn::Client, "UIDL"},
                         {Turn::Server, "+OK\r\n1 uid-a\r\n2 uid-b\r\n3 uid-c\r\n4 uid-d\r\n."}} +
                    Dele(1) + Retr(3, kMailTwo) + Dele(3) + Quit());
    EXPECT_EQ(receive(next).end, SessionEnd::Finished);
    EXPECT_EQ(host.stored, std::vector<std::string>{kMailTwo});
    EXPECT_EQ(host.errorBox,
              "Message 2 on pop.test is skipped: it arrived larger than the server listed it in an "
              "earlier run. It stays on the server.\r\n\r\nServer pop.test listed message 4 "
              "with the size \"-5\", which cannot be right. The mail stays on the server.\r\n\r\n");
    EXPECT_EQ(host.newMail, 1);
}

// A server that sends one 20,000-byte message in four pieces, one per wait of the client.
class TricklingServer : public MemoryChannel {
  public:
    // 100-byte lines are appended until the mail reaches 20000 bytes. It is then cut to 19998 and
    // closed with CR LF, giving exactly 20000 bytes that end a line.
    explicit TricklingServer(channel::CancelToken& cancel) : MemoryChannel(cancel) {
        std::string mail = "Subject: big\r\n\r\n";
        while (mail.size() < 20000) mail += std::string(98, 'x') + "\r\n";
        mail.resize(20000 - 2);
        mail += "\r\n";
        // This gives four 5000-byte pieces. The terminator goes on the last one, so the answer
        // ends only with the fourth piece.
        for (std::size_t at = 0; at < mail.size(); at += 5000)
            pieces_.push_back(mail.substr(at, 5000));
        pieces_.back() += ".\r\n";
    }

  private:
    void onConnected() override { serverSends("+OK\r\n"); }
    // Commands not named here, such as USER, PASS, DELE and QUIT, are answered "+OK".
    void onLineSent(const std::string& line) override {
        if (line == "CAPA") {
            serverSends("-ERR\r\n");
        } else if (line == "STAT") {
            serverSends("+OK 1 20000\r\n");
        } else if (line == "LIST") {
            serverSends("+OK\r\n1 20000\r\n.\r\n");
        } else if (line == "UIDL") {
            serverSends("-ERR\r\n");
        } else if (line == "RETR 1") {
            // The first piece is sent with the +OK. Each of the other three comes on a later
            // silence.
            serverSends("+OK\r\n");
            onSilence();
        } else {
            serverSends("+OK\r\n");
        }
    }
    // Called when the client waits for data. Each call sends the next piece until none are left.
    void onSilence() override {
        if (next_ < pieces_.size()) serverSends(pieces_[next_++]);
    }

    std::vector<std::string> pieces_;
    std::size_t next_ = 0;
};

// Progress shows at most once a second. With the clock stepping 1000 per tick, each of the first
// three pieces reports its share. The last piece finishes the message, so no 100% line is shown.
TEST_F(Pop3SessionTest, ProgressOfALargeMailboxAtMostOnceASecond) {
    TricklingServer channel(cancel);
    desktop.tickStep = 1000;
    EXPECT_EQ(pop3::ReceiveMail(channel, cancel, account, options, host).end, SessionEnd::Finished);
    std::vector<std::string> progress;
    for (const std::string& status : host.statuses) {
        if (status.find('%') != std::string::npos) progress.push_back(status);
    }
    EXPECT_EQ(progress, (std::vector<std::string>{"Retrieving mail 1 of 1 (25%)...",
                                                  "Retrieving mail 1 of 1 (50%)...",
                                                  "Retrieving mail 1 of 1 (75%)..."}));
    ASSERT_EQ(host.stored.size(), 1u);
    // The message arrives complete with its terminator removed, so all 20000 bytes are stored.
    EXPECT_EQ(host.stored[0].size(), 20000u);

    host = {};
    // With 400 per tick the pieces come less than a second apart, and only one progress line is
    // shown.
    desktop.tickStep = 400;
    TricklingServer slowClock(cancel);
    pop3::ReceiveMail(slowClock, cancel, account, options, host);
    EXPECT_EQ(std::count_if(
                  host.statuses.begin(), host.statuses.end(),
                  [](const std::string& status) { return status.find('%') != std::string::npos; }),
              1);
}

// SMTP after POP only logs in and out. No CAPA or STAT is sent, and an empty return means success.
TEST_F(Pop3SessionTest, LogInAndOutForSmtpAfterPop) {
    std::vector<std::string> statuses;
    ScriptedChannel channel(cancel, Rows{{Turn::Server, "+OK POP3 ready"}} + kUserAndPass + Quit());
    EXPECT_EQ(pop3::LogInAndOut(channel, cancel, account,
                                [&](const std::string& text) { statuses.push_back(text); }),
              "");
    EXPECT_EQ(channel.unplayed(), "");
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Establishing connection to pop.test... ", "Connection established.",
                            "Authenticating (SMTP after POP)...", "Access granted"}));
}

}  // namespace
}  // namespace orv::test
