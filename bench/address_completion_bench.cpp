// Address completion on a book of 10,000 entries: building the index once per change, and
// what one key press costs afterwards (the candidates, and the key rule of the address boxes
// through the shared index, which checks the list for changes on every call).
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "addressbook/address_completion.h"
#include "message/mail_addresses.h"

namespace {

using namespace orv::addressbook;

constexpr int kEntries = 10000;

std::string BookList() {
    static const std::array<const char*, 12> first = {"Maria", "Mark",  "Anna",   "Ben",
                                                      "Chloe", "David", "Emma",   "Felix",
                                                      "Greta", "Hugo",  "Ingrid", "Jonas"};
    static const std::array<const char*, 10> last = {"Doe", "Smith", "Meyer", "Rossi", "Novak",
                                                     "Kim", "Silva", "Berg",  "Olsen", "Tanaka"};
    std::string list = ",";
    for (int i = 0; i < kEntries; ++i) {
        const std::string name = std::string(first[i % first.size()]) + " " +
                                 last[(i / first.size()) % last.size()] + " " + std::to_string(i);
        list += name + "," + "user" + std::to_string(i) + "@example.org,";
    }
    return list;
}

void BM_BuildIndex(benchmark::State& state) {
    const std::string list = BookList();
    for (auto _ : state) benchmark::DoNotOptimize(CompletionIndex(list));
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

void BM_CandidatesForOneLetter(benchmark::State& state) {
    const CompletionIndex index(BookList());
    for (auto _ : state) benchmark::DoNotOptimize(index.Complete("m", 10));
}
BENCHMARK(BM_CandidatesForOneLetter)->Unit(benchmark::kMicrosecond);

// Typing "maria d" key by key into an empty box, through the shared index of AllABEntries.
void BM_TypingAName(benchmark::State& state) {
    orv::AllABEntries() = BookList();
    const std::string word = "maria d";
    for (auto _ : state) {
        AddressBox box;
        for (const char c : word) {
            const AutoCompleteResult result = AutoComplete(box, std::string(1, c));
            if (result.handled) {
                box = result.box;
            } else {
                box.text.insert(box.selectionStart, 1, c);
                box.selectionEnd = ++box.selectionStart;
            }
        }
        benchmark::DoNotOptimize(box);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(word.size()));
}
BENCHMARK(BM_TypingAName)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
