// The filter rules at scale: 500 rules, read from the settings once, applied to 1,000 fetched
// messages. Nearly every rule fails on every message, so each message is tested against all of
// them, with sender, subject, body and regular-expression conditions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_home.h"
#include "core/paths.h"
#include "core/settings/registry.h"
#include "message/mail_headers.h"
#include "rules/rule_engine.h"
#include "rules/rule_set.h"
#include "store/folder_files.h"

namespace {

// Together these fix the expected result: one rule in 500 matches, one message in ten, and the
// count is checked in BM_UseRules500x1000.
constexpr int kRules = 500;
constexpr int kMessages = 1000;
const std::string kMatchedFolder = "Lists";

// Rule j tests one of four texts; only the list rule (j = 0) matches any message.
void StoreRule(int j) {
    // Each rule's values go under the rule list key, in a subkey named by RuleKeyName.
    const std::string key = orv::rules::RuleKeyName(j);
    const std::string path = orv::rules::RuleListKeyPath() + "\\" + key;
    const std::string n = std::to_string(j);
    const std::string conditions[] = {"Cond0Entry", "Cond1Entry", "Cond2Entry", "Cond1Entry"};
    const std::string entries[] = {"boss" + n + "@*\tnews" + n + "@*", "[urgent " + n + "*",
                                   "invoice #" + n + "#", "/^re: project-" + n + "[a-z]+$/i"};
    // The condition cycles with j % 4. For example, j = 6 uses Cond2Entry with "invoice #6#", and
    // j = 7 uses Cond1Entry with the regular expression. Rule 0 overrides this with "*mailing
    // list*".
    const std::string condition = j == 0 ? "Cond1Entry" : conditions[j % 4];
    orv::SetKeyValue(path, "", "Rule " + n);
    // The enable flag is named from the first five characters of the condition, so "Cond1Entry"
    // gives "Cond1Enabled".
    orv::SetKeyValue(path, condition.substr(0, 5) + "Enabled", "1");
    orv::SetKeyValue(path, condition, j == 0 ? "*mailing list*" : entries[j % 4]);
    orv::SetKeyValue(path, "Order0Enabled", "1");
    orv::SetKeyValue(path, "Order0Entry", kMatchedFolder);
    // Registers the rule under the list key by its number.
    orv::SetKeyValue(orv::rules::RuleListKeyPath(), n, "Rule " + n);
}

orv::rules::RuleSet StoreAndLoadRules() {
    for (int j = 0; j < kRules; ++j) StoreRule(j);
    // The count goes into the list key's default value only after all 500 rules are written. Then
    // Load reads them once.
    orv::SetKeyValue(orv::rules::RuleListKeyPath(), "", std::to_string(kRules));
    return orv::rules::RuleSet::Load();
}

std::string Source(int i) {
    const std::string n = std::to_string(i);
    // Every tenth message, i = 0, 10, 20, has "mailing list" in its subject and body, so 100 of
    // the 1,000 messages match rule 0.
    const std::string topic = i % 10 == 0 ? "mailing list" : "weekly report";
    return "From: Sender " + n + " <sender" + n + "@example.org>\r\nTo: me@example.org\r\n" +
           "Subject: Re: " + topic + " " + n + "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\n" +
           std::string(2000, 'x') + "\r\nThe " + topic + " is attached.\r\n";
}

void BM_UseRules500x1000(benchmark::State& state) {
    orv::bench::BenchHome home;
    // Appending nothing creates an empty Lists.idx, so the folder named as the rules' target has
    // an index file.
    orv::AppendData(orv::DataPath(kMatchedFolder + ".idx"), "");
    const orv::rules::RuleSet rules = StoreAndLoadRules();
    // If fewer rules load, each message is tested against fewer of them. That would distort the
    // timing, so the run is marked as failed.
    if (rules.rules().size() != kRules) state.SkipWithError("the rules did not load");
    std::vector<std::string> sources;
    std::vector<orv::MailMessage> headers;
    for (int i = 0; i < kMessages; ++i) {
        sources.push_back(Source(i));
        headers.push_back(orv::GetMailHeaders(sources.back()));
    }
    for (auto _ : state) {
        int matched = 0;
        for (int i = 0; i < kMessages; ++i) {
            // The parsed headers are copied on every pass, so each iteration hands UseRules the
            // same starting headers.
            orv::MailMessage message = headers[static_cast<std::size_t>(i)];
            matched += orv::rules::UseRules(rules, message, sources[static_cast<std::size_t>(i)],
                                            "k0001") == kMatchedFolder;
        }
        // Exactly 1,000 / 10 = 100 messages must land in Lists.
        if (matched != kMessages / 10) state.SkipWithError("wrong number of matched messages");
        benchmark::DoNotOptimize(matched);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_UseRules500x1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
