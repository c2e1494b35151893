// A process killed at any point while saving messages (received, or imported in a batch)
// leaves a folder whose every record points at the complete source it was written for. The
// saving child runs under ptrace and is killed at a random system call, so the kill can fall
// between any two file operations. A compression killed the same way leaves the old folder or the
// new one, never a mix, once the next user of the folder has finished or undone it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "core/date_values.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "message/mail_headers.h"
#include "store/folder_compression.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/message_batch.h"
#include "store/message_import.h"
#include "store/message_store.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

constexpr int kMessagesPerChild = 1000;
constexpr int kRounds = 30;
// Each save makes a few dozen system calls, each seen twice (entry and exit).
constexpr int kMostStops = 3000;

std::string Source(int round, int i) {
    // Bodies of varying length, so that records and sources never line up by chance.
    return "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: r" +
           std::to_string(round) + " m" + std::to_string(i) + "\r\n\r\n" +
           std::string(static_cast<std::size_t>(50 + (i * 37) % 900), 'x') + "\r\n";
}

[[noreturn]] void SaveMessagesAndExit(int round) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
    raise(SIGSTOP);
    for (int i = 0; i < kMessagesPerChild; ++i) {
        const std::string source = Source(round, i);
        MailMessage m = GetMailHeaders(source);
        if (!SaveMsg(m, source, "Inbox").empty()) _exit(2);
    }
    _exit(0);
}

constexpr int kMessagesPerCommit = 10;

// Stages a received message, or in odd rounds an imported one, as importing message files
// stages them.
bool Stage(MessageBatch& batch, int round, int i) {
    const std::string source = Source(round, i);
    if (round % 2 == 1)
        return StageImport(batch, source, "Inbox", Now()).outcome == ImportOutcome::Imported;
    MailMessage m = GetMailHeaders(source);
    return batch.add(m, source, "Inbox").empty();
}

// Saves in groups; after each commit the number of messages committed so far goes to the pipe.
[[noreturn]] void SaveBatchesAndExit(int round, int pipeOut) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
    raise(SIGSTOP);
    MessageBatch batch;
    for (int i = 0; i < kMessagesPerChild; ++i) {
        if (!Stage(batch, round, i)) _exit(2);
        if ((i + 1) % kMessagesPerCommit != 0) continue;
        if (!batch.commit().empty()) _exit(2);
        const int committed = i + 1;
        if (write(pipeOut, &committed, sizeof committed) != sizeof committed) _exit(2);
    }
    _exit(0);
}

// The last count the child reported, 0 when it reported none.
int LastCount(int pipeIn) {
    int count = 0;
    int value = 0;
    while (read(pipeIn, &value, sizeof value) == sizeof value) count = value;
    return count;
}

enum class ChildEnd { KilledOrFinished, Untraceable, Broken };

// Lets the traced child run until its stops-th system-call stop and kills it there (or lets
// it finish). used, when given, receives the number of stops the child made.
ChildEnd KillAtSystemCall(pid_t child, int stops, int* used = nullptr) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return ChildEnd::Broken;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return ChildEnd::Untraceable;
    if (!WIFSTOPPED(status)) return ChildEnd::Broken;
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_EXITKILL | PTRACE_O_TRACESYSGOOD);
    for (int n = 0; n < stops; ++n) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0) return ChildEnd::Broken;
        if (waitpid(child, &status, 0) != child || WIFSIGNALED(status)) return ChildEnd::Broken;
        if (used) *used = n + 1;
        if (WIFEXITED(status))
            return WEXITSTATUS(status) == 0 ? ChildEnd::KilledOrFinished : ChildEnd::Broken;
    }
    kill(child, SIGKILL);
    const bool killed = waitpid(child, &status, 0) == child && WIFSIGNALED(status);
    return killed ? ChildEnd::KilledOrFinished : ChildEnd::Broken;
}

// Every complete record must point at bytes that are there and hold its own message.
void ExpectEveryRecordComplete(int round) {
    const std::string index = TempHome::ReadFile(IndexPath("Inbox"));
    const std::string data = TempHome::ReadFile(DataFilePath("Inbox"));
    for (std::size_t off = kRecordSize; off + kRecordSize <= index.size(); off += kRecordSize) {
        RecordBytes bytes;
        std::copy_n(index.begin() + static_cast<std::ptrdiff_t>(off), kRecordSize, bytes.begin());
        const SaveMail record(bytes);
        ASSERT_GE(record.start(), 0) << "round " << round << " record " << off / kRecordSize + 1;
        ASSERT_LE(static_cast<std::size_t>(record.start()) + record.length(), data.size())
            << "round " << round << " record " << off / kRecordSize + 1;
        const std::string source = data.substr(record.start(), record.length());
        EXPECT_EQ(GetMailHeader(source, "Subject"), Trim(record.text(field::Subject)));
    }
    const FolderListing listing = ReadFolder("Inbox");
    EXPECT_EQ(static_cast<std::size_t>(listing.records), index.size() / kRecordSize - 1);
}

TEST(CrashSafetyTest, KilledWhileSavingLeavesOnlyCompleteRecords) {
    TempHome home;
    ScriptedDesktop desk;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> stops(0, kMostStops);
    SCOPED_TRACE("seed " + std::to_string(seed));

    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveMessagesAndExit(round);
        const ChildEnd end = KillAtSystemCall(child, stops(random));
        if (end == ChildEnd::Untraceable) GTEST_SKIP() << "this system does not allow ptrace";
        ASSERT_EQ(end, ChildEnd::KilledOrFinished) << "round " << round;
        ExpectEveryRecordComplete(round);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(ReadFolder("Inbox").records, 0);
}

TEST(CrashSafetyTest, KilledWhileSavingInGroupsKeepsEveryCommittedMessage) {
    TempHome home;
    ScriptedDesktop desk;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> stops(0, kMostStops);
    SCOPED_TRACE("seed " + std::to_string(seed));

    int before = 0;
    for (int round = 0; round < kRounds; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            SaveBatchesAndExit(round, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        const ChildEnd end = KillAtSystemCall(child, stops(random));
        const int committed = LastCount(pipeEnds[0]);
        close(pipeEnds[0]);
        if (end == ChildEnd::Untraceable) GTEST_SKIP() << "this system does not allow ptrace";
        ASSERT_EQ(end, ChildEnd::KilledOrFinished) << "round " << round;
        ExpectEveryRecordComplete(round);
        if (HasFatalFailure()) return;
        const int records = ReadFolder("Inbox").records;
        EXPECT_GE(records - before, committed) << "round " << round;
        before = records;
    }
}

constexpr int kCompressRounds = 20;
constexpr int kNewPerRound = 20;
// The last stops of a whole compression: the marker, the renames and the flushes.
constexpr int kSwapStops = 80;

[[noreturn]] void CompressAndExit(const std::string& base) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
    raise(SIGSTOP);
    try {
        CompressFolderFiles(base);
    } catch (...) {
        _exit(2);
    }
    _exit(0);
}

// Adds messages and deletes every third of them; expected holds the live subjects in order.
void GrowFolder(int round, std::vector<std::string>& expected) {
    for (int i = 0; i < kNewPerRound; ++i) {
        const std::string source = Source(round, i);
        MailMessage m = GetMailHeaders(source);
        ASSERT_EQ(SaveMsg(m, source, "Inbox"), "");
        if (i % 3 == 1) {
            DelMsg(NextRecordNumber(IndexPath("Inbox")) - 1, "Inbox");
        } else {
            expected.push_back(m.Subject);
        }
    }
}

// The folder after recovery: undamaged, every record holding its own message, the live
// messages those expected, and either all records of the old index or only the live ones.
void ExpectOldOrNewFolder(int round, const std::vector<std::string>& expected, int oldRecords) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (const char* work : {".888", ".999", ".swap"})
        EXPECT_FALSE(FileExists(DataPath(std::string("Inbox") + work))) << work;
    FolderListing listing;
    ASSERT_NO_THROW(listing = ReadFolder("Inbox"));
    EXPECT_EQ(listing.dropped, 0);
    std::vector<std::string> live;
    for (const ListedMessage& m : listing.messages) {
        live.push_back(m.subject);
        EXPECT_EQ(GetMailHeader(ReadMessageSource("Inbox", m.number, m.record), "Subject"),
                  m.subject);
    }
    EXPECT_EQ(live, expected);
    EXPECT_TRUE(listing.records == oldRecords ||
                listing.records == static_cast<int>(expected.size()))
        << listing.records << " records, " << oldRecords << " before, " << expected.size()
        << " live";
}

// The stops a whole compression of the folder makes, counted on a copy of its files.
int StopsOfWholeCompression() {
    for (const char* extension : {".idx", ".001"}) {
        const std::string copy = TempHome::ReadFile(DataPath(std::string("Inbox") + extension));
        TempHome::WriteFile(DataPath(std::string("Inbox-Probe") + extension), copy);
    }
    const pid_t pid = fork();
    if (pid == 0) CompressAndExit("Inbox-Probe");
    int used = 0;
    KillAtSystemCall(pid, 1 << 30, &used);
    return used;
}

// Half the kills fall anywhere, half among the last steps, where the files are swapped.
int KillPoint(std::mt19937& random, int whole) {
    if (std::uniform_int_distribution<int>(0, 1)(random) == 0)
        return std::uniform_int_distribution<int>(0, whole)(random);
    return std::uniform_int_distribution<int>(std::max(0, whole - kSwapStops), whole)(random);
}

// Two compressions killed in turn: the second finds what the first left (and may be killed
// while it finishes or undoes it); then the parent recovers and looks at the folder.
TEST(CrashSafetyTest, KilledWhileCompressingLeavesTheOldFolderOrTheNewOne) {
    TempHome home;
    ScriptedDesktop desk;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    std::vector<std::string> expected;
    int compressed = 0;
    for (int round = 0; round < kCompressRounds; ++round) {
        GrowFolder(round, expected);
        if (HasFatalFailure()) return;
        const int oldRecords = ReadFolder("Inbox").records;
        const int whole = StopsOfWholeCompression();
        for (int child = 0; child < 2; ++child) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) CompressAndExit("Inbox");
            const ChildEnd end = KillAtSystemCall(pid, KillPoint(random, whole));
            if (end == ChildEnd::Untraceable) GTEST_SKIP() << "this system does not allow ptrace";
            ASSERT_EQ(end, ChildEnd::KilledOrFinished) << "round " << round;
        }
        RecoverCompression("Inbox");
        ExpectOldOrNewFolder(round, expected, oldRecords);
        if (HasFatalFailure()) return;
        if (ReadFolder("Inbox").records < oldRecords) ++compressed;
    }
    // The kills fall early and late, so some rounds end with the new folder.
    EXPECT_GT(compressed, 0);
}

}  // namespace
}  // namespace orv::test
