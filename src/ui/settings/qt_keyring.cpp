/*
 * Implements the Keyring calls with QtKeychain jobs run to completion one at a time. Each call
 * builds a job under the service name with the entry as its key, and RunJob starts it and runs a
 * local event loop until the job finishes. Read returns nothing on any job error, Write reports
 * success, and Remove ignores failure. Available asks the session D-Bus whether the Secret Service
 * is registered or can be activated.
 */
#include "ui/settings/qt_keyring.h"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>

#include "ui/desktop/qt_text.h"

namespace orv::ui {

namespace {

const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

// Runs the job to its end; true when it finished without error.
bool RunJob(QKeychain::Job& job) {
    // Auto-delete is off because the job lives on the caller's stack and its error is read after
    // it finishes. With the insecure fallback off, a secret is never stored outside the keyring.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

}  // namespace

QtKeyring::QtKeyring(QString service) : service_(std::move(service)) {}

bool QtKeyring::Available() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    if (bus.interface()->isServiceRegistered(kSecretService)) return true;
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kSecretService);
}

std::optional<std::string> QtKeyring::Read(const std::string& entry) {
    QKeychain::ReadPasswordJob job(service_);
    job.setKey(FromUtf8(entry));
    if (!RunJob(job)) return std::nullopt;
    return ToUtf8(job.textData());
}

bool QtKeyring::Write(const std::string& entry, const std::string& secret) {
    QKeychain::WritePasswordJob job(service_);
    job.setKey(FromUtf8(entry));
    job.setTextData(FromUtf8(secret));
    return RunJob(job);
}

void QtKeyring::Remove(const std::string& entry) {
    QKeychain::DeletePasswordJob job(service_);
    job.setKey(FromUtf8(entry));
    RunJob(job);
}

}  // namespace orv::ui
