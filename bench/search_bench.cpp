// Message search over a full folder: 32,766 messages of about 9 KB (some 300 MB), half with
// base64 and half with quoted-printable UTF-8 bodies. Times a body-text search over the whole
// folder and `grep -c` on the raw data file (which cannot see inside the encodings), and
// prints how many times longer the search takes; the goal is at most 2.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "bench_home.h"
#include "message/base64.h"
#include "message/quoted_printable.h"
#include "search/message_search.h"
#include "store/folder_files.h"
#include "store/save_mail.h"

namespace {

constexpr int kFullFolder = 32766;
// One message in this many carries the word searched for.
constexpr int kNeedleEvery = 500;
const std::string kNeedle = "Quittungsnummer";
// These are text sizes before encoding. Base64 grows 6,600 bytes to 8,800 characters, and
// quoted-printable escapes the UTF-8 bytes of the umlauts and ß, so both kinds come near 9 KB.
constexpr std::size_t kBase64Text = 6600;
constexpr std::size_t kQuotedPrintableText = 7400;

// The non-ASCII words force escapes in the quoted-printable bodies.
const char* const kWords[] = {"Grüße",   "aus",    "Köln",   "und",     "München", "wir",
                              "sehen",   "uns",    "am",     "Freitag", "zum",     "Gespräch",
                              "über",    "die",    "Straße", "Bäcker",  "Äpfel",   "schön",
                              "message", "folder", "report", "numbers", "the",     "of"};

std::string BodyText(int i, std::size_t size) {
    std::string text;
    // A fixed linear congruential sequence seeded from i, so every run builds the same folder. The
    // word is chosen from bits 16 and up modulo 24.
    unsigned state = static_cast<unsigned>(i) * 2654435761u + 1;
    int column = 0;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        const std::string word = kWords[(state >> 16) % std::size(kWords)];
        text += word;
        column += static_cast<int>(word.size()) + 1;
        // A line breaks once the running column passes 66.
        if (column > 66) {
            text += "\r\n";
            column = 0;
        } else {
            text += ' ';
        }
    }
    // Messages 0, 500, …, 32,500 get the needle, 66 in all. It is inserted after the size check,
    // so these bodies are slightly longer.
    if (i % kNeedleEvery == 0) text.insert(text.size() / 2, " " + kNeedle + " ");
    return text;
}

std::string Source(int i) {
    // Even messages are base64 and odd ones are quoted-printable.
    const bool base64 = i % 2 == 0;
    const std::string text = BodyText(i, base64 ? kBase64Text : kQuotedPrintableText);
    return "From: Sender " + std::to_string(i) + " <sender" + std::to_string(i) +
           "@example.org>\r\nTo: me@example.org\r\nSubject: Message number " + std::to_string(i) +
           "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\nMessage-ID: <" + std::to_string(i) +
           "@example.org>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n" +
           "Content-Transfer-Encoding: " + (base64 ? "base64" : "quoted-printable") + "\r\n\r\n" +
           (base64 ? orv::Base64Encode(text) : orv::QPEncode(text, 76, false)) + "\r\n";
}

// Writes the folder directly, as saving its messages would leave it.
void WriteFullFolder(const std::string& base) {
    // The index starts with the folder header record. Then each message gets one record whose
    // Start is the data written so far, for example 0, then the first source's length. Both files
    // are appended whole at the end.
    std::string index(orv::NewFolderHeader().bytes().data(), orv::kRecordSize);
    std::string data;
    for (int i = 0; i < kFullFolder; ++i) {
        const std::string source = Source(i);
        orv::SaveMail record;
        record.setNumber(orv::field::Start, static_cast<std::int32_t>(data.size()));
        record.setNumber(orv::field::Length, static_cast<std::int32_t>(source.size()));
        record.setText(orv::field::Subject, "Message number " + std::to_string(i));
        record.setText(orv::field::From, "Sender " + std::to_string(i));
        record.setText(orv::field::To, "me@example.org");
        record.setText(orv::field::Date, "Mon, 1 Jan 2024 10:00:00 +0000");
        record.setText(orv::field::RDate, "202401011000");
        index.append(record.bytes().data(), orv::kRecordSize);
        data += source;
    }
    orv::AppendData(orv::IndexPath(base), index);
    orv::AppendData(orv::DataFilePath(base), data);
}

// The static Fixture is built on the first call and shared by both benchmarks, so the folder of
// about 300 MB is written once. It lives until the program exits, after main has read the data
// file's size.
struct Fixture {
    orv::bench::BenchHome home;
    Fixture() { WriteFullFolder("Inbox"); }
};

Fixture& SharedFolder() {
    static Fixture fixture;
    return fixture;
}

// Best times in seconds; 0 means no run has been recorded yet.
double bestSearch = 0;
double bestGrep = 0;

double Seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The first run is kept as it is, and each later one replaces the best only if it is shorter.
void Keep(double& best, double seconds) {
    best = best == 0 ? seconds : std::min(best, seconds);
}

void BM_SearchBody(benchmark::State& state) {
    SharedFolder();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int hits = 0;
        // One folder, "Inbox". Each hit increments the counter, and the last lambda always returns
        // false.
        orv::search::SearchFolders(
            {.message = kNeedle}, {"Inbox"}, [&](const auto&) { ++hits; }, {},
            [] { return false; });
        Keep(bestSearch, Seconds(start));
        // The expected hits are ceil(32,766 / 500) = (32,766 + 499) / 500 = 66, the needle
        // messages of BodyText.
        if (hits != (kFullFolder + kNeedleEvery - 1) / kNeedleEvery)
            state.SkipWithError("wrong number of hits");
    }
}
// Wall-clock time, with at least 3 seconds of runs so the best time settles.
BENCHMARK(BM_SearchBody)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_GrepCount(benchmark::State& state) {
    SharedFolder();
    // grep -c prints a count of matching lines. The count is read but not checked; the run fails
    // only when no output line comes back.
    const std::string command = "grep -c " + kNeedle + " " + orv::DataFilePath("Inbox");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FILE* grep = ::popen(command.c_str(), "r");
        char count[32] = {};
        if (!grep || !std::fgets(count, sizeof count, grep)) state.SkipWithError("grep failed");
        if (grep) ::pclose(grep);
        Keep(bestGrep, Seconds(start));
    }
}
BENCHMARK(BM_GrepCount)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The summary is printed only when both benchmarks ran, since a filter may skip one.
    if (bestSearch > 0 && bestGrep > 0) {
        // The size is in decimal MB, because integer division by 1,000,000 drops the rest. The
        // ratio compares best times: for example, 600 ms of search and 300 ms of grep print 2.
        std::cout << "data file: " << orv::FileSizeOrZero(orv::DataFilePath("Inbox")) / 1000000
                  << " MB; best search " << bestSearch * 1000 << " ms, best grep -c "
                  << bestGrep * 1000 << " ms; search / grep = " << bestSearch / bestGrep << "\n";
    }
    return 0;
}
