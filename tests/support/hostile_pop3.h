// The scripted hostile POP3 server of hostile_pop3.py, started by a test on a free port of
// 127.0.0.1 in a folder of its own and stopped when the object goes. Its mailbox is a folder
// of message files (the file name is the unique id); what is left in it is read back.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orv::test {

class HostilePop3Server {
  public:
    // Starts the server for user "bob" with password "pw" and the messages (CR LF line ends,
    // unstuffed) in this order; misbehaviour holds the script's options ("--refuse-retr",
    // "--cuts", "120,4000", ...). Throws std::runtime_error when it does not start.
    HostilePop3Server(const std::string& folder, const std::vector<std::string>& messages,
                      const std::vector<std::string>& misbehaviour = {});
    ~HostilePop3Server();
    HostilePop3Server(const HostilePop3Server&) = delete;
    HostilePop3Server& operator=(const HostilePop3Server&) = delete;

    std::uint16_t port() const { return port_; }
    // The messages still in the mailbox, in their order.
    std::vector<std::string> mailbox() const;

  private:
    std::string folder_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace orv::test
