// The mail store at its limits: listing a folder that holds the most messages a folder can
// (32,766) in one pass, and saving 10,000 received messages one by one (each flushed to disk
// before its record is written).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench_home.h"
#include "core/paths.h"
#include "full_folder.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/message_store.h"
#include "store/save_mail.h"

namespace {

using orv::bench::kFullFolder;
constexpr int kSavedMessages = 10000;

void BM_ListFullFolder(benchmark::State& state) {
    orv::bench::BenchHome home;
    orv::bench::WriteFolder("Inbox", kFullFolder);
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
            const std::string source = orv::bench::SmallSource(i);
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
