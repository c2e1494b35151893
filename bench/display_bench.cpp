// Message display at its limits: formatting a 10 MB plain-text message, a message with 50
// attachments, a 2 MB HTML page (prepared for the web view, and as text), and an HTML page
// with 10,000 inline pictures (written at the first showing, found again at the next ones);
// and saving 3,000 attachments of one name.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_home.h"
#include "core/paths.h"
#include "display/display_settings.h"
#include "display/html_to_text.h"
#include "display/message_formatter.h"
#include "message/attachment_file.h"
#include "message/base64.h"

namespace {

// This is a shared header block without the blank line that ends it. Every builder appends its own
// "\r\n" before the body.
const std::string kHeaders =
    "From: Anna Berg <anna@example.org>\r\nTo: ben@example.net\r\nSubject: Benchmark\r\n"
    "Date: Tue, 01 Dec 2026 10:00:00 +0100\r\n";

// About 10 MB of text: ordinary lines, quoted lines and a link now and then.
std::string PlainMessage() {
    std::string body;
    for (int i = 0; body.size() < 10 * 1024 * 1024; ++i) {
        // The link branch is reached only when i is not a multiple of 10. So links fall at i = 25,
        // 75, 125, while i = 50 and 100 become quoted lines.
        if (i % 10 == 0)
            body += "> quoted line of an earlier message, number " + std::to_string(i);
        else if (i % 25 == 0)
            body += "see http://www.example.org/page" + std::to_string(i);
        else
            body += "A line of ordinary message text that fills the message, number " +
                    std::to_string(i);
        body += "\r\n";
    }
    // Lines are added until the body reaches 10 MiB, so the last line may pass that size slightly.
    return kHeaders + "\r\n" + body;
}

std::string FiftyAttachments() {
    std::string mail = kHeaders +
                       "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; "
                       "boundary=\"b50\"\r\n\r\n--b50\r\nContent-Type: text/plain\r\n"
                       "\r\nFifty files follow.\r\n";
    // 'Q' is a base64 letter, and 20,000 characters decode to 15,000 bytes per attachment. Each
    // part is a single line with no breaks.
    const std::string data(20000, 'Q');
    for (int i = 0; i < 50; ++i) {
        mail += "--b50\r\nContent-Type: application/octet-stream; name=\"file" + std::to_string(i) +
                ".bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + data + "\r\n";
    }
    // The closing delimiter "--b50--" ends the multipart body after the fiftieth part.
    return mail + "--b50--\r\n";
}

std::string HTMLPage() {
    std::string html = "<html><head><title>x</title></head><body bgcolor=#ffffff>";
    // The size check runs before each paragraph and the closing tags come after the loop, so the
    // page ends a little over 2 MiB. Each paragraph mixes font, bold, an entity and a link.
    for (int i = 0; html.size() < 2 * 1024 * 1024; ++i) {
        html += "<p><font color=\"#000000\">Paragraph " + std::to_string(i) +
                " with <b>bold</b> text, &auml; entity and <a href=\"http://example.org/" +
                std::to_string(i) + "\">a link</a>.</font></p>\r\n";
    }
    return html + "</body></html>";
}

std::string TenThousandPictures() {
    constexpr int kPictures = 10000;
    std::string mail = kHeaders +
                       "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"r\"\r\n"
                       "\r\n--r\r\nContent-Type: text/html\r\n\r\n<html><body>";
    for (int i = 0; i < kPictures; ++i)
        mail += "<img src=\"cid:picture" + std::to_string(i) + "@example.org\">\r\n";
    mail += "</body></html>\r\n";
    for (int i = 0; i < kPictures; ++i) {
        mail += "--r\r\nContent-Type: image/gif; name=\"p" + std::to_string(i) +
                ".gif\"\r\nContent-ID: <picture" + std::to_string(i) +
                "@example.org>\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                orv::Base64Encode("GIF89a" + std::to_string(i)) + "\r\n";
    }
    return mail + "--r--\r\n";
}

void RemoveTempFiles(const orv::FormattedMail& shown) {
    // Deletes every temporary file this formatting listed, so files do not pile up across
    // iterations. Failures of std::remove are ignored.
    for (const auto& path : shown.tempFiles) std::remove(path.c_str());
}

void BM_FormatPlain10MB(benchmark::State& state) {
    // Each formatting benchmark makes its own BenchHome first. Anything written under the data
    // folder goes to a temporary folder that is removed at the end.
    orv::bench::BenchHome home;
    const std::string mail = PlainMessage();
    const orv::DisplaySettings settings;
    for (auto _ : state) benchmark::DoNotOptimize(orv::FormatMail(mail, false, settings));
    // Throughput is reported as iterations times the size of the whole mail, headers included.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(mail.size()));
}
BENCHMARK(BM_FormatPlain10MB)->Unit(benchmark::kMillisecond);

void BM_FormatFiftyAttachments(benchmark::State& state) {
    orv::bench::BenchHome home;
    const std::string mail = FiftyAttachments();
    const orv::DisplaySettings settings;
    for (auto _ : state) benchmark::DoNotOptimize(orv::FormatMail(mail, false, settings));
}
BENCHMARK(BM_FormatFiftyAttachments)->Unit(benchmark::kMillisecond);

void BM_FormatHTML2MB(benchmark::State& state) {
    orv::bench::BenchHome home;
    const std::string mail =
        kHeaders + "MIME-Version: 1.0\r\nContent-Type: text/html\r\n\r\n" + HTMLPage();
    const orv::DisplaySettings settings;
    for (auto _ : state) {
        const orv::FormattedMail shown = orv::FormatMail(mail, false, settings);
        // The temporary files are removed inside the timed loop, so their removal counts in the
        // time.
        RemoveTempFiles(shown);
    }
}
BENCHMARK(BM_FormatHTML2MB)->Unit(benchmark::kMillisecond);

void BM_FormatTenThousandPictures(benchmark::State& state) {
    orv::bench::BenchHome home;
    const std::string mail = TenThousandPictures();
    const orv::DisplaySettings settings;
    for (auto _ : state) {
        const orv::FormattedMail shown = orv::FormatMail(mail, false, settings);
        // Only the HTML page is removed here. The picture files from the first iteration stay, so
        // later iterations time finding them again.
        std::remove(shown.htmlPage.c_str());
    }
}
BENCHMARK(BM_FormatTenThousandPictures)->Unit(benchmark::kMillisecond);

void BM_HTML2Text2MB(benchmark::State& state) {
    const std::string html = HTMLPage();
    // Converts the bare page, without mail headers, with "[%imgalt]" as the second argument.
    for (auto _ : state) benchmark::DoNotOptimize(orv::HTML2Text(html, "[%imgalt]"));
}
BENCHMARK(BM_HTML2Text2MB)->Unit(benchmark::kMillisecond);

// Saving 3,000 attachments of one name into one folder: each gets the next numbered name.
void BM_SaveThreeThousandOfOneName(benchmark::State& state) {
    orv::bench::BenchHome home;
    for (auto _ : state) {
        // Each iteration starts from an empty folder and a fresh NameNumbers, so all 3,000 names
        // are handed out anew. The removal and re-creation count in the time.
        const std::string folder = home.path() + "/saved";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        orv::NameNumbers numbers;
        for (int i = 0; i < 3000; ++i)
            orv::WriteNewAttachmentFile(folder, "report.pdf", "%PDF-1.7", numbers);
    }
}
BENCHMARK(BM_SaveThreeThousandOfOneName)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
