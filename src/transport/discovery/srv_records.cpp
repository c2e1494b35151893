/*
 * Turns DNS answers into SRV records and puts them in the order to try. SystemSrvResolver asks the
 * system's resolver and hands the raw answer to ParseSrvAnswer, which reads each answer-section
 * record through ReadSrv. TableSrvResolver answers from its map instead. UsableInOrder then
 * normalises the targets, drops unusable records and sorts the rest.
 */
#include "transport/discovery/srv_records.h"

#include <arpa/nameser.h>
#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>
#include <array>
#include <optional>

#include "core/accounts/provider_table.h"
#include "core/helpers.h"

namespace orv::discovery {

namespace {

// Large enough for any answer that fits a TCP DNS message without truncation of SRV sets.
constexpr int kAnswerBufferBytes = 65535;
// An SRV record's data: priority, weight and port (two bytes each) before the target.
constexpr int kSrvFixedBytes = 6;

std::uint16_t ReadShort(const unsigned char* data) {
    return static_cast<std::uint16_t>((data[0] << 8) | data[1]);
}

std::optional<SrvRecord> ReadSrv(const ns_msg& message, const ns_rr& record) {
    // Records of other types, or with data too short for the three fixed fields, are skipped
    // without failing the whole answer.
    if (ns_rr_type(record) != ns_t_srv || ns_rr_rdlen(record) < kSrvFixedBytes) return std::nullopt;
    const unsigned char* data = ns_rr_rdata(record);
    std::array<char, NS_MAXDNAME> target{};
    // The target may use compression pointers into the message, so it is expanded against the
    // whole message, not just the record's data.
    if (dn_expand(ns_msg_base(message), ns_msg_end(message), data + kSrvFixedBytes, target.data(),
                  static_cast<int>(target.size())) < 0)
        return std::nullopt;
    return SrvRecord{ReadShort(data), ReadShort(data + 2), ReadShort(data + 4), target.data()};
}

}  // namespace

std::vector<SrvRecord> ParseSrvAnswer(const unsigned char* message, int length) {
    std::vector<SrvRecord> records;
    ns_msg parsed;
    if (length <= 0 || ns_initparse(message, length, &parsed) < 0) return records;
    for (int i = 0; i < ns_msg_count(parsed, ns_s_an); ++i) {
        ns_rr record;
        // A record that cannot be parsed ends the reading, and the records already read are kept.
        if (ns_parserr(&parsed, ns_s_an, i, &record) < 0) break;
        if (auto srv = ReadSrv(parsed, record)) records.push_back(*srv);
    }
    return records;
}

std::vector<SrvRecord> SystemSrvResolver::Query(const std::string& name) {
    struct __res_state state {};
    if (res_ninit(&state) != 0) return {};
    std::vector<unsigned char> answer(kAnswerBufferBytes);
    const int length = res_nquery(&state, name.c_str(), ns_c_in, ns_t_srv, answer.data(),
                                  static_cast<int>(answer.size()));
    res_nclose(&state);
    // res_nquery returns -1 on failure, which ParseSrvAnswer treats as no answer; a length above
    // the buffer (a truncated reply) is capped so that parsing stays inside it.
    return ParseSrvAnswer(answer.data(), std::min(length, kAnswerBufferBytes));
}

std::vector<SrvRecord> TableSrvResolver::Query(const std::string& name) {
    // Recorded before the lookup, so names with no entry appear among the questions too.
    questions_.push_back(name);
    const auto found = table_.find(name);
    return found == table_.end() ? std::vector<SrvRecord>{} : found->second;
}

std::vector<SrvRecord> UsableInOrder(std::vector<SrvRecord> records) {
    std::erase_if(records, [](SrvRecord& record) {
        // A trailing dot is stripped and the name lowercased before the check: "Mail.Example.org."
        // becomes "mail.example.org"; port 0 drops the record.
        if (!record.target.empty() && record.target.back() == '.') record.target.pop_back();
        record.target = LCase(record.target);
        return record.port == 0 || !IsHostName(record.target);
    });
    // Stable, so records with equal priority and weight keep their answer order: (10,5), (0,0),
    // (10,20) as priority,weight come out as (0,0), (10,20), (10,5).
    std::stable_sort(records.begin(), records.end(), [](const SrvRecord& a, const SrvRecord& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.weight > b.weight;
    });
    return records;
}

}  // namespace orv::discovery
