// The desktop's keyring for the libraries' Keyring interface: the freedesktop Secret Service
// (GNOME Keyring, KWallet) reached through QtKeychain. Each call waits for its job while window
// events run.
#pragma once

#include <QString>

#include "core/secrets/keyring_store.h"

namespace orv::ui {

class QtKeyring : public Keyring {
  public:
    // Entries are filed under the service name.
    explicit QtKeyring(QString service = QStringLiteral("ORVAN Mail"));

    // True when a Secret Service runs on the session bus or can be started there.
    bool Available() override;
    std::optional<std::string> Read(const std::string& entry) override;
    bool Write(const std::string& entry, const std::string& secret) override;
    void Remove(const std::string& entry) override;

  private:
    QString service_;
};

}  // namespace orv::ui
