// Two processes saving into the same folder at once: the store's lock keeps every message,
// each record pointing at its own bytes, and the header counts right; a writer killed while
// it holds the lock leaves the other one going.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <thread>

#include "core/helpers.h"
#include "core/paths.h"
#include "core/program_error.h"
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

// A reader that turns writer takes the exclusive lock only after flock(2) dropped its shared
// one; a writer of another process that waited for the lock may go first. The reader's write
// would then rest on what it read before: it is refused, so no update is lost. The other
// reader (a second shared hold) makes the upgrade wait, so the other writer gets its chance.
TEST(ConcurrentWriters, AReaderTurningWriterNeverWritesOverWhatAnotherWroteMeanwhile) {
    TempHome home;
    ScriptedDesktop desktop;
    const std::string counter = home.file("counter");
    TempHome::WriteFile(counter, "0");
    const auto read = [&] { return std::stoi(TempHome::ReadFile(counter)); };
    int expected = 0;
    for (int round = 0; round < 8; ++round) {
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        const pid_t writer = fork();
        if (writer == 0) {
            char byte;
            if (::read(go[0], &byte, 1) != 1) _exit(2);
            FolderLock lock;
            TempHome::WriteFile(counter, std::to_string(read() + 1));
            _exit(0);
        }
        const int otherReader =
            ::open(DataPath(kFolderLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(::flock(otherReader, LOCK_SH), 0);
        bool wrote = false;
        {
            FolderLock reading(FolderLock::Mode::Shared);
            const int seen = read();
            ASSERT_EQ(::write(go[1], "g", 1), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::thread release([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ::close(otherReader);
            });
            try {
                FolderLock writing;
                TempHome::WriteFile(counter, std::to_string(seen + 1));
                wrote = true;
            } catch (const ProgramError& e) {
                EXPECT_EQ(e.number(), 75);
            }
            release.join();
        }
        ASSERT_TRUE(FinishedCleanly(writer));
        ::close(go[0]);
        ::close(go[1]);
        expected += wrote ? 2 : 1;
        EXPECT_EQ(read(), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace orv::test
