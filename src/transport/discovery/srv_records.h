// RFC 6186 service records of a mail domain: which hosts and ports serve POP3 and mail
// submission, asked of the system's resolver (or of a table the tests give).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orv::discovery {

struct SrvRecord {
    std::uint16_t priority = 0;
    std::uint16_t weight = 0;
    std::uint16_t port = 0;
    std::string target;  // "." says the service is not offered
};

// Answers the SRV question for a name ("_pop3s._tcp.example.org").
class SrvResolver {
  public:
    virtual ~SrvResolver() = default;
    // The records; none when the name has none or the lookup failed.
    virtual std::vector<SrvRecord> Query(const std::string& name) = 0;
};

// The system's resolver (res_nquery over /etc/resolv.conf).
class SystemSrvResolver final : public SrvResolver {
  public:
    std::vector<SrvRecord> Query(const std::string& name) override;
};

// Answers from a table of names and their records; every question is recorded.
class TableSrvResolver final : public SrvResolver {
  public:
    explicit TableSrvResolver(std::map<std::string, std::vector<SrvRecord>> table)
        : table_(std::move(table)) {}
    std::vector<SrvRecord> Query(const std::string& name) override;
    const std::vector<std::string>& questions() const { return questions_; }

  private:
    std::map<std::string, std::vector<SrvRecord>> table_;
    std::vector<std::string> questions_;
};

// The SRV records in a DNS answer message; none when it is malformed.
std::vector<SrvRecord> ParseSrvAnswer(const unsigned char* message, int length);

// The records to try, in order: lowest priority first, the heavier first within a priority;
// records whose target is no host name (and the "." of a service not offered) are left out.
std::vector<SrvRecord> UsableInOrder(std::vector<SrvRecord> records);

}  // namespace orv::discovery
