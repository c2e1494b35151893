/*
 * Builds DNS answer messages by hand to check that ParseSrvAnswer reads SRV records and gives
 * nothing for truncated input. It also checks that UsableInOrder drops and sorts records. AddShort
 * writes 16-bit values high byte first, AddName writes a name as length-prefixed labels ending in
 * a zero byte, and Answer joins a header, the question and one record per SrvRecord.
 */
#include "transport/discovery/srv_records.h"

#include <gtest/gtest.h>

namespace orv::discovery {
namespace {

using Bytes = std::vector<unsigned char>;

void AddShort(Bytes& bytes, unsigned value) {
    bytes.push_back(static_cast<unsigned char>(value >> 8));
    bytes.push_back(static_cast<unsigned char>(value & 0xFF));
}

// A name of "" writes only the closing zero byte, which is how the empty target in the first test
// is encoded. A trailing dot adds no empty label.
void AddName(Bytes& bytes, const std::string& name) {
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t dot = name.find('.', start);
        if (dot == std::string::npos) dot = name.size();
        bytes.push_back(static_cast<unsigned char>(dot - start));
        bytes.insert(bytes.end(), name.begin() + static_cast<long>(start),
                     name.begin() + static_cast<long>(dot));
        start = dot + 1;
    }
    bytes.push_back(0);
}

// A DNS answer to the SRV question for name with the records given.
Bytes Answer(const std::string& name, const std::vector<SrvRecord>& records) {
    // 33 and 1 are the DNS SRV type and IN class. The header is 12 bytes, so the question's name
    // starts at offset 12.
    constexpr unsigned kSrv = 33, kIn = 1, kQuestionOffset = 12;
    Bytes bytes;
    for (unsigned value : {0x1234u, 0x8180u, 1u, static_cast<unsigned>(records.size()), 0u, 0u})
        AddShort(bytes, value);
    AddName(bytes, name);
    AddShort(bytes, kSrv);
    AddShort(bytes, kIn);
    for (const SrvRecord& record : records) {
        AddShort(bytes, 0xC000 | kQuestionOffset);  // the question's name, compressed
        AddShort(bytes, kSrv);
        AddShort(bytes, kIn);
        // The TTL takes 32 bits, written as two shorts: 0 and 300 give 300 seconds.
        AddShort(bytes, 0);
        AddShort(bytes, 300);
        Bytes data;
        AddShort(data, record.priority);
        AddShort(data, record.weight);
        AddShort(data, record.port);
        AddName(data, record.target);
        // The data length comes before the data, which is why the data is built apart first.
        AddShort(bytes, static_cast<unsigned>(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return bytes;
}

TEST(SrvRecords, ReadsTheRecordsOfAnAnswer) {
    const std::vector<SrvRecord> records = {{10, 5, 995, "pop.example.org"}, {0, 0, 0, ""}};
    const Bytes answer = Answer("_pop3s._tcp.example.org", records);
    const std::vector<SrvRecord> read =
        ParseSrvAnswer(answer.data(), static_cast<int>(answer.size()));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].priority, 10);
    EXPECT_EQ(read[0].weight, 5);
    EXPECT_EQ(read[0].port, 995);
    EXPECT_EQ(read[0].target, "pop.example.org");
    EXPECT_EQ(read[1].target, "");

    // Cutting at 0 bytes, inside the 12-byte header, or 3 bytes short of the end each yields an
    // empty list, not the records read so far.
    for (std::size_t cut : {std::size_t{0}, std::size_t{11}, answer.size() - 3})
        EXPECT_TRUE(ParseSrvAnswer(answer.data(), static_cast<int>(cut)).empty()) << cut;
}

TEST(SrvRecords, UsableRecordsComeByPriorityThenWeight) {
    // "." with port 0, a host with a space and an IP address are dropped. The rest sort by lowest
    // priority, then highest weight, and come back lowercased without a trailing dot.
    const std::vector<SrvRecord> usable = UsableInOrder({{20, 0, 995, "late.example.org"},
                                                         {10, 1, 995, "light.example.org."},
                                                         {10, 9, 995, "Heavy.Example.org"},
                                                         {0, 0, 0, "."},
                                                         {0, 0, 995, "bad host.example.org"},
                                                         {0, 0, 995, "127.0.0.1"}});
    std::vector<std::string> targets;
    for (const SrvRecord& record : usable) targets.push_back(record.target);
    EXPECT_EQ(targets, (std::vector<std::string>{"heavy.example.org", "light.example.org",
                                                 "late.example.org"}));
}

}  // namespace
}  // namespace orv::discovery
