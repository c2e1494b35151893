// A hostile SMTP server for the tests: it listens on a free port of 127.0.0.1 and behaves like
// a proper server except in the one way its case names, the ways real servers never behave but
// a broken or malicious one may. It serves one connection on a thread of its own and stops
// (closing that connection) when the object goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv::test {

enum class Hostility {
    None,                  // a proper server that accepts everything
    EndlessContinuation,   // answers EHLO with "250-" lines as fast as they go, without end
    TrickledContinuation,  // answers EHLO with one "250-" line now and then, without end
    TrickledEmptyLines,    // answers EHLO with one empty line now and then, without end
    SilentAfterGreeting,   // greets, then reads and never answers
    HugeLine,              // answers EHLO with a line of 100 MB that never ends
    BareLineFeeds,         // ends every reply line with a bare LF
    RefusesRecipients,     // answers every RCPT TO with 550
    RefusesEndOfText,      // answers the end of every message text with 451
    StopsReadingInData,    // answers DATA with 354 and then reads no more
};

class HostileSmtpServer {
  public:
    explicit HostileSmtpServer(Hostility hostility);
    ~HostileSmtpServer();
    HostileSmtpServer(const HostileSmtpServer&) = delete;
    HostileSmtpServer& operator=(const HostileSmtpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // The command lines received so far (message texts left out).
    std::vector<std::string> commands() const;

  private:
    void serve();
    void converse();
    bool answerEhlo();
    bool receiveText();
    bool sendBytes(const std::string& bytes);
    bool reply(const std::string& line);
    bool readLine(std::string& line, bool command = true);
    void idle();
    void pause();

    Hostility hostility_;
    int listenFd_ = -1;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::string pending_;
    mutable std::mutex commandsMutex_;
    std::vector<std::string> commands_;
    std::thread thread_;
};

}  // namespace orv::test
