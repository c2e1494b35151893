// Two processes saving into the same folder at once: the store's lock keeps every message,
// each record pointing at its own bytes, and the header counts right; a writer killed while
// it holds the lock leaves the other one going.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "core/helpers.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_lock.h"
#include "store/folder_props.h"
#include "store/folder_reader.h"
#include "store/message_store.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

constexpr int kMessagesPerWriter = 1000;
// The kill rounds save fewer messages each, so that many kill points fit in a short test.
constexpr int kMessagesPerKillRound = 200;

std::string Source(int writer, int i) {
    return "From: w" + std::to_string(writer) + "@example.org\r\nSubject: w" +
           std::to_string(writer) + " m" + std::to_string(i) + "\r\n\r\n" +
           std::string(static_cast<std::size_t>(20 + (i * 53 + writer * 11) % 700), 'x') + "\r\n";
}

[[noreturn]] void SaveAll(int writer, int messages) {
    for (int i = 0; i < messages; ++i) {
        const std::string source = Source(writer, i);
        MailMessage headers = GetMailHeaders(source);
        if (!SaveMsg(headers, source, "Inbox").empty()) _exit(2);
    }
    _exit(0);
}

pid_t StartWriter(int writer, int messages = kMessagesPerWriter) {
    const pid_t child = fork();
    if (child == 0) SaveAll(writer, messages);
    return child;
}

bool FinishedCleanly(pid_t child) {
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every live record's bytes are the message its subject names; returns how often each
// subject was found.
std::map<std::string, int> CheckRecords() {
    const std::string data = TempHome::ReadFile(DataFilePath("Inbox"));
    std::map<std::string, int> seen;
    for (const ListedMessage& m : ReadFolder("Inbox").messages) {
        const auto start = static_cast<std::size_t>(m.record.start());
        const auto length = static_cast<std::size_t>(m.record.length());
        EXPECT_LE(start + length, data.size()) << "message " << m.number;
        if (start + length > data.size()) continue;
        const std::string source = data.substr(start, length);
        EXPECT_EQ(GetMailHeader(source, "Subject"), Trim(m.subject)) << "message " << m.number;
        ++seen[Trim(m.subject)];
    }
    return seen;
}

TEST(ConcurrentWriters, TwoProcessesSavingAtOnceKeepEveryMessageOnce) {
    TempHome home;
    ScriptedDesktop desk;
    const pid_t first = StartWriter(1);
    const pid_t second = StartWriter(2);
    ASSERT_TRUE(FinishedCleanly(first));
    ASSERT_TRUE(FinishedCleanly(second));

    const std::map<std::string, int> seen = CheckRecords();
    EXPECT_EQ(seen.size(), 2u * kMessagesPerWriter);
    for (const auto& [subject, count] : seen) EXPECT_EQ(count, 1) << subject;
    EXPECT_EQ(GetFolderProp("Inbox", "Unread"), 2 * kMessagesPerWriter);
    EXPECT_EQ(RecountFolder("Inbox").live(), 2 * kMessagesPerWriter);
}

TEST(ConcurrentWriters, AWriterKilledHalfwayLeavesCompleteRecordsAndReleasesTheLock) {
    TempHome home;
    ScriptedDesktop desk;
    for (int round = 0; round < 10; ++round) {
        const pid_t victim = StartWriter(1, kMessagesPerKillRound);
        const pid_t survivor = StartWriter(2, kMessagesPerKillRound);
        usleep(static_cast<useconds_t>(1000 + round * 3000));
        kill(victim, SIGKILL);
        waitpid(victim, nullptr, 0);
        ASSERT_TRUE(FinishedCleanly(survivor)) << "round " << round;
        const std::map<std::string, int> seen = CheckRecords();
        for (int i = 0; i < kMessagesPerKillRound; ++i) {
            const auto found = seen.find("w2 m" + std::to_string(i));
            ASSERT_TRUE(found != seen.end() && found->second == 1)
                << "round " << round << " m" << i;
        }
        std::remove(IndexPath("Inbox").c_str());
        std::remove(DataFilePath("Inbox").c_str());
    }
}

}  // namespace
}  // namespace orv::test
