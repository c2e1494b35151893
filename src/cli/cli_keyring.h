// The desktop's keyring for the command line: the freedesktop Secret Service reached through
// libsecret. It reads and writes the very items the program files through QtKeychain (schema
// "org.qt.keychain", the entry as "user", the service name as "server"), so a password the
// program keeps in the keyring is the one a script uses, and the other way round.
#pragma once

#include <optional>
#include <string>

#include "core/secrets/keyring_store.h"

namespace orv::cli {

class CliKeyring : public Keyring {
  public:
    // Entries are filed under the service name, the program's own unless a test gives another.
    explicit CliKeyring(std::string service = "ORVAN Mail");

    // True when a session bus answers within a moment and a Secret Service runs on it or can
    // be started there. Never prompts and never waits long, so a cron job without a desktop
    // session learns at once that no keyring is within reach. The answer is asked once per
    // bus address: a command reads several passwords, each asking first.
    bool Available() override;
    std::optional<std::string> Read(const std::string& entry) override;
    bool Write(const std::string& entry, const std::string& secret) override;
    void Remove(const std::string& entry) override;

  private:
    std::string service_;
    std::optional<std::string> checkedAddress_;
    bool available_ = false;
};

}  // namespace orv::cli
