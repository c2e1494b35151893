// A process killed at any point while saving messages leaves a folder whose every record
// points at the complete source it was written for. The saving child runs under ptrace and
// is killed at a random system call, so the kill can fall between any two file operations.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "core/helpers.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/message_batch.h"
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

// Saves in groups; after each commit the number of messages committed so far goes to the pipe.
[[noreturn]] void SaveBatchesAndExit(int round, int pipeOut) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
    raise(SIGSTOP);
    MessageBatch batch;
    for (int i = 0; i < kMessagesPerChild; ++i) {
        const std::string source = Source(round, i);
        MailMessage m = GetMailHeaders(source);
        if (!batch.add(m, source, "Inbox").empty()) _exit(2);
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
// it finish).
ChildEnd KillAtSystemCall(pid_t child, int stops) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return ChildEnd::Broken;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return ChildEnd::Untraceable;
    if (!WIFSTOPPED(status)) return ChildEnd::Broken;
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_EXITKILL | PTRACE_O_TRACESYSGOOD);
    for (int n = 0; n < stops; ++n) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0) return ChildEnd::Broken;
        if (waitpid(child, &status, 0) != child || WIFSIGNALED(status)) return ChildEnd::Broken;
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

}  // namespace
}  // namespace orv::test
