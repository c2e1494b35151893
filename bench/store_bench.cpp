// The mail store at its limits: listing a folder that holds the most messages a folder can
// (32,766) in one pass, and saving 10,000 received messages one by one (each flushed to disk
// before its record is written).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench_home.h"
#include "core/paths.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/message_store.h"
#include "store/save_mail.h"

namespace {

constexpr int kFullFolder = 32766;
constexpr int kSavedMessages = 10000;

std::string Source(int i) {
    return "From: Sender " + std::to_string(i) + " <sender" + std::to_string(i) +
           "@example.org>\r\nTo: me@example.org\r\nSubject: Message number " + std::to_string(i) +
           "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\nMessage-ID: <" + std::to_string(i) +
           "@example.org>\r\n\r\n" + std::string(1500, 'x') + "\r\n";
}

// Writes a folder of kFullFolder messages directly, as saving them would leave it.
void WriteFullFolder(const std::string& base) {
    std::string index(orv::NewFolderHeader().bytes().data(), orv::kRecordSize);
    std::string data;
    for (int i = 0; i < kFullFolder; ++i) {
        const std::string source = Source(i);
        const orv::MailMessage m = orv::GetMailHeaders(source);
        orv::SaveMail record;
        record.setNumber(orv::field::Start, static_cast<std::int32_t>(data.size()));
        record.setNumber(orv::field::Length, static_cast<std::int32_t>(source.size()));
        record.setText(orv::field::Subject, m.Subject);
        record.setText(orv::field::From, m.From);
        record.setText(orv::field::To, m.To);
        record.setText(orv::field::Date, m.Date);
        record.setText(orv::field::RDate, "202401011000");
        record.setText(orv::field::MID, m.MessageID);
        record.setText(orv::field::XUnsent, "");
        record.setFlag(orv::field::Read, i % 3 == 0);
        index.append(record.bytes().data(), orv::kRecordSize);
        data += source;
    }
    orv::AppendData(orv::IndexPath(base), index);
    orv::AppendData(orv::DataFilePath(base), data);
}

void BM_ListFullFolder(benchmark::State& state) {
    orv::bench::BenchHome home;
    WriteFullFolder("Inbox");
    for (auto _ : state) {
        const orv::FolderListing listing = orv::ReadFolder("Inbox");
        if (listing.live() != kFullFolder) state.SkipWithError("wrong message count");
        benchmark::DoNotOptimize(listing);
    }
    state.SetItemsProcessed(state.iterations() * kFullFolder);
}
BENCHMARK(BM_ListFullFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveMessages(benchmark::State& state) {
    orv::bench::BenchHome home;
    int folder = 0;
    for (auto _ : state) {
        const std::string base = "Inbox-Run" + std::to_string(folder++);
        for (int i = 0; i < kSavedMessages; ++i) {
            const std::string source = Source(i);
            orv::MailMessage m = orv::GetMailHeaders(source);
            m.RDate = "202401011000";
            if (!orv::SaveMsg(m, source, base).empty()) state.SkipWithError("save failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kSavedMessages);
}
BENCHMARK(BM_SaveMessages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
