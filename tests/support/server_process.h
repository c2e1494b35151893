// A test server run as its own process (a Python script): started with its arguments, waited
// for until it writes the port it listens on into a file, and stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orv::test {

class ServerProcess {
  public:
    // Runs args (args[0] the program's path) with stderr into logFile and waits until portFile
    // exists; throws std::runtime_error naming what when the server ends or takes too long.
    ServerProcess(const std::vector<std::string>& args, const std::string& logFile,
                  const std::string& portFile, const std::string& what);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t port() const { return port_; }

  private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace orv::test
