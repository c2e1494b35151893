// orvmail-cli fetch against servers that misbehave, connections cut and processes killed at
// random, and disks that fill up: every case ends in bounded time and memory with a true text
// and exit code, a whole folder, every message stored once and nothing deleted on the server
// that was not stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "cli_run.h"
#include "core/accounts/accounts.h"
#include "store/folder_check.h"
#include "store/folder_compression.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/message_props.h"
#include "support/dovecot_server.h"
#include "support/hostile_pop3.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

constexpr rlim_t kMemoryLimit = 1024u * 1024u * 1024u;
constexpr auto kFetchDeadline = std::chrono::seconds(120);

// Adds the account for user "bob" on 127.0.0.1 (or the user given).
void AddAccount(std::uint16_t port, bool keep = false, const std::string& user = "bob",
                const std::string& password = "pw") {
    std::vector<std::string> args = {"accounts",        "add",
                                     "--name",          "Local",
                                     "--address",       user + "@example.org",
                                     "--pop3",          "127.0.0.1:" + std::to_string(port),
                                     "--user",          user,
                                     "--password-stdin"};
    if (keep) args.push_back("--keep");
    std::istringstream in(password + "\n");
    std::streambuf* const previous = std::cin.rdbuf(in.rdbuf());
    const CliRun added = Cli(args);
    std::cin.rdbuf(previous);
    std::cin.clear();
    ASSERT_EQ(added.code, 0) << added.err;
}

// Runs orvmail-cli in a child under an address-space limit (and a file-size limit, when
// given, which makes every write beyond it fail as on a full disk); a child that does not end
// before the deadline is killed and reported with code -1.
CliRun BoundedCli(const std::vector<std::string>& args, rlim_t fileSizeLimit = RLIM_INFINITY) {
    const std::string outFile =
        fs::temp_directory_path() / ("orvfetch-" + std::to_string(getpid()));
    const pid_t child = fork();
    if (child == 0) {
        const rlimit memory{kMemoryLimit, kMemoryLimit};
        const rlimit files{fileSizeLimit, fileSizeLimit};
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_AS, &memory) != 0 || setrlimit(RLIMIT_FSIZE, &files) != 0) _exit(99);
        const CliRun run = Cli(args);
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &unlimited);
        TempHome::WriteFile(outFile + ".out", run.out);
        TempHome::WriteFile(outFile + ".err", run.err);
        _exit(run.code);
    }
    const auto deadline = std::chrono::steady_clock::now() + kFetchDeadline;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return {-1, "", "did not end before the deadline"};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -2, TempHome::ReadFile(outFile + ".out"),
               TempHome::ReadFile(outFile + ".err")};
    fs::remove(outFile + ".out");
    fs::remove(outFile + ".err");
    return run;
}

std::vector<std::string> Messages(int count, std::size_t bodySize = 300) {
    std::vector<std::string> mail;
    for (int i = 0; i < count; ++i) {
        mail.push_back("From: a@example.org\r\nSubject: m" + std::to_string(i) + "\r\n\r\n" +
                       std::string(bodySize + static_cast<std::size_t>(i * 37 % 200), 'x') +
                       "\r\n.dot line\r\n");
    }
    return mail;
}

// How often each source is stored in the Inbox.
std::map<std::string, int> InboxCopies() {
    std::map<std::string, int> copies;
    for (const ListedMessage& m : ReadFolder("Inbox").messages)
        ++copies[ReadMessageSource("Inbox", m.number, m.record)];
    return copies;
}

// The folder is whole (no torn record, no damage) and every message of `all` is either
// stored once or still on the server, never both and never stored twice.
void ExpectStoredOnceOrOnServer(const std::vector<std::string>& all,
                                const std::vector<std::string>& onServer) {
    if (FileExists(IndexPath("Inbox"))) {
        EXPECT_EQ(FileSizeOrZero(IndexPath("Inbox")) % kRecordSize, 0);
        EXPECT_EQ(CheckFolder("Inbox").damage, std::vector<std::string>{});
    }
    const std::map<std::string, int> copies = InboxCopies();
    for (const auto& [source, count] : copies) {
        EXPECT_EQ(count, 1) << source.substr(0, 50);
        EXPECT_NE(std::find(all.begin(), all.end(), source), all.end());
    }
    for (const std::string& message : all) {
        const bool stored = copies.contains(message);
        const bool kept = std::find(onServer.begin(), onServer.end(), message) != onServer.end();
        EXPECT_TRUE(stored || kept) << "lost: " << message.substr(0, 50);
    }
}

class FetchHostileTest : public ::testing::Test {
  protected:
    TempHome home;
};

TEST_F(FetchHostileTest, HostileServersEndInBoundedTimeAndMemoryWithTrueTexts) {
    struct Fetch {
        int code;
        std::string says;  // in stdout or stderr
    };
    struct Case {
        std::string name;
        int messages;
        std::vector<std::string> misbehaviour;
        bool keep;
        std::vector<Fetch> fetches;
        std::vector<int> leftOnServer;  // message indexes
    };
    const std::string refusedRun =
        "refused 20 messages in a row; the rest of the mail stays on the server";
    const std::vector<Case> cases = {
        {"a count of 2^31",
         3,
         {"--stat-count", "2147483648"},
         false,
         {{1, refusedRun}, {1, "holds 2147483648 messages"}},
         {0, 1, 2}},
        {"every RETR refused",
         25,
         {"--refuse-retr"},
         false,
         {{1, refusedRun}},
         {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
          13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {"a message larger than listed",
         5,
         {"--grow", "2=300000"},
         false,
         {{1, "without ending its answer"},
          {0, "Message 2 on 127.0.0.1 is skipped: it arrived larger than the server listed it"}},
         {1}},
        {"a negative size",
         4,
         {"--list-size", "2=-5"},
         false,
         {{0, "listed message 2 with the size \"-5\", which cannot be right"}},
         {1}},
        {"UIDL announced only after the login",
         4,
         {"--capa", "USER,PIPELINING"},
         true,
         {{0, "finished (4 new)"}, {0, "finished (4 new)"}},
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        const std::vector<std::string> mail = Messages(c.messages);
        HostilePop3Server server(caseHome.file("server"), mail, c.misbehaviour);
        AddAccount(server.port(), c.keep);
        for (const Fetch& expected : c.fetches) {
            const CliRun run = BoundedCli({"fetch"});
            EXPECT_EQ(run.code, expected.code) << run.out << run.err;
            EXPECT_NE((run.out + run.err).find(expected.says), std::string::npos)
                << run.out << run.err;
        }
        std::vector<std::string> left;
        for (const int index : c.leftOnServer)
            left.push_back(mail[static_cast<std::size_t>(index)]);
        EXPECT_EQ(server.mailbox(), left);
        ExpectStoredOnceOrOnServer(mail, server.mailbox());
    }
}

// The connection cut at 20 random points of the server's bytes, one cut per fetch, then
// fetched to the end: every message is stored exactly once and the server ends empty.
TEST_F(FetchHostileTest, ConnectionsCutAtRandomPointsStoreEveryMessageOnce) {
    constexpr int kCuts = 20;
    const std::vector<std::string> mail = Messages(60, 2000);
    std::size_t wholeSession = 0;
    for (const std::string& message : mail) wholeSession += message.size() + 40;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> point(1, wholeSession);
    std::string cuts;
    for (int i = 0; i < kCuts; ++i) cuts += (i ? "," : "") + std::to_string(point(random));
    HostilePop3Server server(home.file("server"), mail, {"--cuts", cuts});
    AddAccount(server.port());

    for (int i = 0; i < kCuts; ++i) Cli({"fetch"});
    const CliRun last = Cli({"fetch"});
    ASSERT_EQ(last.code, 0) << last.out << last.err;
    EXPECT_TRUE(server.mailbox().empty());
    const std::map<std::string, int> copies = InboxCopies();
    EXPECT_EQ(copies.size(), mail.size());
    ExpectStoredOnceOrOnServer(mail, {});
}

// A fetch killed at 20 random moments, then fetched again to the end: every message is
// stored exactly once.
TEST_F(FetchHostileTest, FetchesKilledAtRandomMomentsStoreEveryMessageOnce) {
    if (!DovecotServer::Available()) GTEST_SKIP() << "Dovecot is not installed";
    constexpr int kKills = 20;
    DovecotOptions options;
    options.tls = false;
    options.users = {{"alice", "secret"}};
    DovecotServer server(options);
    const std::vector<std::string> mail = Messages(300, 2000);
    server.fill("alice", mail);
    AddAccount(server.pop3Port(), false, "alice", "secret");

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(2, 300);
    std::uniform_int_distribution<int> afterCommitMs(0, 30);
    for (int kill = 0; kill < kKills; ++kill) {
        const std::int64_t indexBefore = FileSizeOrZero(IndexPath("Inbox"));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(Cli({"fetch"}).code);
        int status = 0;
        bool ended = false;
        if (kill % 2 == 0) {
            usleep(static_cast<useconds_t>(delayMs(random)) * 1000);
        } else {
            // Every other kill lands just after a commit, where the deletions are on their way.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!ended && FileSizeOrZero(IndexPath("Inbox")) == indexBefore &&
                   std::chrono::steady_clock::now() < deadline) {
                ended = waitpid(child, &status, WNOHANG) == child;
                usleep(1000);
            }
            usleep(static_cast<useconds_t>(afterCommitMs(random)) * 1000);
        }
        if (ended) continue;
        ::kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    const CliRun last = Cli({"fetch"});
    ASSERT_EQ(last.code, 0) << last.out << last.err;
    EXPECT_TRUE(server.mailbox("alice").empty());
    EXPECT_EQ(InboxCopies().size(), mail.size());
    ExpectStoredOnceOrOnServer(mail, {});
}

// Writes beyond 60 KB fail as on a full disk: the fetch stops with exit 1 and leaves a whole
// folder; the next fetch with room stores the rest, nothing twice.
TEST_F(FetchHostileTest, AFullDiskStopsTheFetchWithExitOneAndAWholeFolder) {
    const std::vector<std::string> mail = Messages(40, 4000);
    HostilePop3Server server(home.file("server"), mail);
    AddAccount(server.port());

    const CliRun full = BoundedCli({"fetch"}, 60 * 1024);
    EXPECT_EQ(full.code, 1) << full.out << full.err;
    EXPECT_NE(full.out.find("failed: Couldn't save message"), std::string::npos) << full.out;
    EXPECT_LT(InboxCopies().size(), mail.size());
    ExpectStoredOnceOrOnServer(mail, server.mailbox());

    const CliRun roomy = BoundedCli({"fetch"});
    EXPECT_EQ(roomy.code, 0) << roomy.out << roomy.err;
    EXPECT_TRUE(server.mailbox().empty());
    EXPECT_EQ(InboxCopies().size(), mail.size());
    ExpectStoredOnceOrOnServer(mail, {});
}

// A real full disk: a 2 MB tmpfs as the data folder.
TEST_F(FetchHostileTest, ARealFullDiskLeavesAWholeFolderAndNoWorkFiles) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a 2 MB tmpfs needs root";
    if (mount("tmpfs", home.path().c_str(), "tmpfs", 0, "size=2m,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{home.path()};
    const std::string serverFolder =
        (fs::temp_directory_path() / ("orvtmpfs-" + std::to_string(getpid()))).string();
    const std::vector<std::string> mail = Messages(40, 100000);
    HostilePop3Server server(serverFolder, mail);
    AddAccount(server.port());

    const CliRun full = BoundedCli({"fetch"});
    EXPECT_EQ(full.code, 1) << full.out << full.err;
    EXPECT_NE(full.out.find("Disk full"), std::string::npos) << full.out;
    ExpectStoredOnceOrOnServer(mail, server.mailbox());

    // Compression needs room for the new files beside the old ones: it fails and leaves none.
    ASSERT_GT(ReadFolder("Inbox").messages.size(), 2u);
    WriteMessageProperty(2, "Deleted", "1", "Inbox");
    EXPECT_THROW(CompressFolderFiles("Inbox"), ProgramError);
    EXPECT_FALSE(FileExists(home.file("Inbox.888")));
    EXPECT_FALSE(FileExists(home.file("Inbox.999")));
    EXPECT_EQ(CheckFolder("Inbox").damage, std::vector<std::string>{});
    WriteMessageProperty(2, "Deleted", "0", "Inbox");

    ASSERT_EQ(mount("tmpfs", home.path().c_str(), "tmpfs", MS_REMOUNT, "size=16m,mode=0700"), 0);
    const CliRun roomy = BoundedCli({"fetch"});
    EXPECT_EQ(roomy.code, 0) << roomy.out << roomy.err;
    EXPECT_TRUE(server.mailbox().empty());
    EXPECT_EQ(InboxCopies().size(), mail.size());
    ExpectStoredOnceOrOnServer(mail, {});
    fs::remove_all(serverFolder);
}

}  // namespace
}  // namespace orv::test
