// Messages built to exhaust memory or time: showing them stays within a bound of memory, and
// a failed allocation becomes a text in place of the message. Memory is measured in a child
// process of its own, so that its peak is clean and a blow-up ends the child only.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "display/message_formatter.h"
#include "message/base64.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024 * 1024;
// Showing a message may take this many times its size: a generous bound that copying the
// header lines into every part, or keeping them once per nesting level, goes far beyond.
constexpr std::size_t kMemoryBound = 24;

// The exit status of the check run in a child process (128 + signal when it was killed).
int InChild(const std::function<int()>& check) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        int code = 100;
        try {
            code = check();
        } catch (...) {
            code = 101;
        }
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::size_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Lets the process take at most the given number of bytes more address space, so that a
// runaway allocation fails instead of taking the machine's memory.
void LimitAddressSpace(std::size_t extra) {
    const rlim_t limit = AddressSpaceInUse() + extra;
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
}

std::size_t PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

std::string LargeHeaders() {
    std::string mail = "From: a@example.org\r\nTo: b@example.org\r\nSubject: Parts\r\n";
    for (int i = 0; mail.size() < 700 * 1024; ++i)
        mail += "X-Trace-" + std::to_string(i) + ": " + std::string(70, 't') + "\r\n";
    return mail;
}

// 1.5 MB: 700 KB of header lines above some 10,000 small attachments.
std::string ManyPartsUnderLargeHeaders(std::size_t& attachments) {
    std::string mail = LargeHeaders();
    mail +=
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
        "--b\r\nContent-Type: text/plain\r\n\r\nThe text.\r\n";
    for (attachments = 0; mail.size() < 1536 * 1024; ++attachments) {
        mail += "--b\r\nContent-Type: application/octet-stream; name=\"f" +
                std::to_string(attachments) + ".bin\"\r\n\r\nAAAA\r\n";
    }
    return mail + "--b--\r\n";
}

// Multiparts nested deeper than the display follows, each level inheriting the large header
// lines and carrying an attachment of its own; the outermost is a related one.
std::string NestedUnderLargeHeaders() {
    std::string body = "Content-Type: text/plain\r\n\r\ninnermost\r\n";
    for (int level = 0; level < 2 * kMaxPartDepth; ++level) {
        const std::string boundary = "n" + std::to_string(level);
        const std::string type = level % 2 == 0 ? "alternative" : "related";
        body = "Content-Type: multipart/" + type + "; boundary=" + boundary + "\r\n\r\n--" +
               boundary + "\r\n" + body + "\r\n--" + boundary +
               "\r\nContent-Type: application/octet-stream\r\n\r\nAAAA\r\n--" + boundary + "--\r\n";
    }
    return LargeHeaders() + "MIME-Version: 1.0\r\n" + body;
}

std::string PictureBytes(int number) {
    return "GIF89a picture " + std::to_string(number);
}

// An HTML page referring to its pictures both quoted and plain, then the pictures.
std::string ManyPictures(int count) {
    std::string mail =
        "Subject: Pictures\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/related; boundary=\"r\"\r\n\r\n"
        "--r\r\nContent-Type: text/html\r\n\r\n<html><body>";
    for (int i = 0; i < count; ++i) {
        const std::string id = "pic" + std::to_string(i) + "@x";
        mail += "<img src=\"cid:" + id + "\"><div style=\"background:url(cid:" + id + ")\">";
    }
    mail += "</body></html>\r\n";
    for (int i = 0; i < count; ++i) {
        mail += "--r\r\nContent-Type: image/gif; name=\"p" + std::to_string(i) +
                ".gif\"\r\nContent-ID: <pic" + std::to_string(i) +
                "@x>\r\nContent-Transfer-Encoding: base64\r\n\r\n" + Base64Encode(PictureBytes(i)) +
                "\r\n";
    }
    return mail + "--r--\r\n";
}

// The quoted paths the page refers to, in order.
std::vector<std::string> QuotedPaths(const std::string& page, const std::string& folder) {
    std::vector<std::string> paths;
    for (std::size_t at = page.find("\"" + folder); at != std::string::npos;
         at = page.find("\"" + folder, at + 1)) {
        const std::size_t end = page.find('"', at + 1);
        paths.push_back(page.substr(at + 1, end - at - 1));
        at = end;
    }
    return paths;
}

std::size_t FilesEndingWith(const std::string& folder, const std::string& ending) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename().string().ends_with(ending) ? 1 : 0;
    return count;
}

class HostileMailTest : public ::testing::Test {
  protected:
    test::TempHome home;
    test::ScriptedDesktop desk;
    DisplaySettings settings;
};

TEST_F(HostileMailTest, ManyPartsUnderLargeHeadersStayWithinMemory) {
    const int status = InChild([this] {
        std::size_t attachments = 0;
        const std::string mail = ManyPartsUnderLargeHeaders(attachments);
        LimitAddressSpace(1024 * kMiB);
        const std::size_t before = PeakResidentBytes();
        const FormattedMail shown = FormatMail(mail, false, settings);
        const std::size_t grown = PeakResidentBytes() - before;
        std::fprintf(stderr, "message %zu bytes, peak memory grew by %zu bytes\n", mail.size(),
                     grown);
        if (shown.attachments.size() != attachments) return 1;
        if (shown.attachments.back().tag().find("f" + std::to_string(attachments - 1)) ==
            std::string::npos)
            return 2;
        return grown <= kMemoryBound * mail.size() ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(HostileMailTest, DeepNestingUnderLargeHeadersStaysWithinMemory) {
    const int status = InChild([this] {
        const std::string mail = NestedUnderLargeHeaders();
        LimitAddressSpace(1024 * kMiB);
        const std::size_t before = PeakResidentBytes();
        const FormattedMail shown = FormatMail(mail, false, settings);
        const std::size_t grown = PeakResidentBytes() - before;
        std::fprintf(stderr, "message %zu bytes, peak memory grew by %zu bytes\n", mail.size(),
                     grown);
        if (shown.attachments.size() != 1) return 1;
        return grown <= kMemoryBound * mail.size() ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(HostileMailTest, ATextFullOfLinksStaysWithinMemory) {
    const int status = InChild([this] {
        std::string mail = "Subject: Links\r\n\r\n";
        std::size_t links = 0;
        for (; mail.size() < kMiB; ++links) mail += "see a" + std::to_string(links) + "@b.org ";
        LimitAddressSpace(1024 * kMiB);
        const std::size_t before = PeakResidentBytes();
        const FormattedMail shown = FormatMail(mail, false, settings);
        const std::size_t grown = PeakResidentBytes() - before;
        std::size_t linkRuns = 0;
        for (const auto& run : shown.runs) linkRuns += run.link ? 1 : 0;
        if (linkRuns != links) return 1;
        return grown <= kMemoryBound * mail.size() ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(HostileMailTest, AFailedAllocationIsShownAsText) {
    const int status = InChild([this] {
        std::string mail = "Subject: Huge\r\n\r\n";
        while (mail.size() < 64 * kMiB) mail += std::string(78, 'x') + "\r\n";
        LimitAddressSpace(96 * kMiB);
        const FormattedMail shown = FormatMail(mail, false, settings);
        return RunsText(shown.runs) == kNotEnoughMemoryText ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(HostileMailTest, ManyInlinePicturesAreWrittenOnce) {
    constexpr int kPictures = 500;
    const std::string mail = ManyPictures(kPictures);
    const FormattedMail first = FormatMail(mail, false, settings);
    const FormattedMail second = FormatMail(mail, false, settings);
    EXPECT_EQ(FilesEndingWith(home.path(), ".gif"), static_cast<std::size_t>(kPictures));
    EXPECT_EQ(first.tempFiles.size(), kPictures + 1u);
    EXPECT_EQ(second.tempFiles, std::vector<std::string>{second.htmlPage});

    const std::vector<std::string> paths =
        QuotedPaths(test::TempHome::ReadFile(first.htmlPage), home.path());
    ASSERT_EQ(paths.size(), 2u * kPictures);
    for (int i = 0; i < kPictures; ++i) {
        EXPECT_EQ(paths[2 * i], paths[2 * i + 1]);
        EXPECT_EQ(test::TempHome::ReadFile(paths[2 * i]), PictureBytes(i));
    }
    EXPECT_EQ(QuotedPaths(test::TempHome::ReadFile(second.htmlPage), home.path()), paths);
}

}  // namespace
}  // namespace orv
