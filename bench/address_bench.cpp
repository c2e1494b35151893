// Address lists at sizes no real list reaches: a From line of 1, 2, 4 and 8 MB of one-letter
// words, reduced to its bare address the way the mbox export does. The time grows linearly.
#include <benchmark/benchmark.h>

#include <string>

#include "message/mail_addresses.h"

namespace {

void BM_BareAddressOfWords(benchmark::State& state) {
    std::string from;
    const auto size = static_cast<std::size_t>(state.range(0)) * 1024 * 1024;
    while (from.size() < size) from += "a ";
    for (auto _ : state) benchmark::DoNotOptimize(orv::GetMailAdresses(from, true));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(from.size()));
}
BENCHMARK(BM_BareAddressOfWords)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_RealNameOfWords(benchmark::State& state) {
    std::string from;
    const auto size = static_cast<std::size_t>(state.range(0)) * 1024 * 1024;
    while (from.size() < size) from += "a ";
    for (auto _ : state) benchmark::DoNotOptimize(orv::GetRealName(from));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(from.size()));
}
BENCHMARK(BM_RealNameOfWords)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
