// Account passwords in a real Secret Service: a private D-Bus session bus and GNOME Keyring,
// unlocked with a known password, started by the test. Through QtKeychain the keyring keeps a
// written password, the settings hold only its reference, and moving the passwords to the key
// file and back keeps them.
#include "ui/settings/qt_keyring.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "core/accounts.h"
#include "core/keyring_store.h"
#include "core/registry.h"
#include "core/secret_box.h"
#include "core/setting_names.h"
#include "core/settings.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

class KeyringTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void keepsAndForgetsSecrets();
    void accountPasswordsLiveInTheKeyring();

  private:
    bool startProcess(QProcess& process, const QString& program, const QStringList& arguments);

    QTemporaryDir runtime_;
    QProcess bus_;
    QProcess keyringDaemon_;
    std::unique_ptr<orv::ui::QtKeyring> keyring_;
};

bool KeyringTest::startProcess(QProcess& process, const QString& program,
                               const QStringList& arguments) {
    process.start(program, arguments);
    return process.waitForStarted(5000);
}

void KeyringTest::initTestCase() {
    // Everything the keyring writes stays in the test's folder.
    for (const char* variable : {"HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        qputenv(variable, runtime_.path().toLocal8Bit());
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() ||
        QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
        QSKIP("dbus-daemon or gnome-keyring-daemon is not installed");
    QVERIFY(startProcess(bus_, "dbus-daemon", {"--session", "--nofork", "--print-address=1"}));
    QVERIFY(bus_.waitForReadyRead(5000));
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.readLine().trimmed());
    QVERIFY(startProcess(keyringDaemon_, "gnome-keyring-daemon",
                         {"--foreground", "--unlock", "--components=secrets"}));
    keyringDaemon_.write("keyring test password");
    keyringDaemon_.closeWriteChannel();
    keyring_ = std::make_unique<orv::ui::QtKeyring>(QStringLiteral("ORVAN Mail test"));
    QTRY_VERIFY_WITH_TIMEOUT(keyring_->Available(), 10000);
    orv::InstallKeyring(keyring_.get());
}

void KeyringTest::cleanupTestCase() {
    orv::InstallKeyring(nullptr);
    for (QProcess* process : {&keyringDaemon_, &bus_}) {
        process->terminate();
        process->waitForFinished(5000);
    }
}

void KeyringTest::keepsAndForgetsSecrets() {
    QVERIFY2(keyring_->Write("entry one", "geheim \xc3\xa4"),
             "the Secret Service refused to store a secret");
    QCOMPARE(keyring_->Read("entry one").value_or(""), std::string("geheim \xc3\xa4"));
    keyring_->Remove("entry one");
    QVERIFY(!keyring_->Read("entry one").has_value());
}

void KeyringTest::accountPasswordsLiveInTheKeyring() {
    orv::test::TempHome home;
    orv::test::ScriptedDesktop desk;
    orv::Account account;
    account.key = "k0000";
    account.name = "Home";
    account.pop3Pass = "pop keyring secret";
    orv::WriteAccount(account);
    const std::string stored = orv::AccountValue("k0000", orv::account_item::kPOP3Pass, "");
    QVERIFY(orv::IsKeyringReference(stored));
    QCOMPARE(orv::ReadAccount("k0000", orv::AccountReader::Run).pop3Pass, account.pop3Pass);
    const std::string file =
        orv::test::TempHome::ReadFile(orv::RegistryFilePath(orv::RegRoot::CurrentUser));
    QVERIFY(file.find("secret") == std::string::npos);

    orv::WriteSetting(orv::setting::kPasswordsInKeyring, "0");
    QCOMPARE(orv::SettlePasswordHome(), orv::PasswordHome::KeyFile);
    QVERIFY(orv::IsSealedSecret(orv::AccountValue("k0000", orv::account_item::kPOP3Pass, "")));
    QVERIFY(!keyring_->Read(orv::KeyringEntry("k0000", orv::account_item::kPOP3Pass)));
    orv::WriteSetting(orv::setting::kPasswordsInKeyring, "1");
    QCOMPARE(orv::SettlePasswordHome(), orv::PasswordHome::Keyring);
    QCOMPARE(orv::ReadAccount("k0000", orv::AccountReader::Run).pop3Pass, account.pop3Pass);
    keyring_->Remove(orv::KeyringEntry("k0000", orv::account_item::kPOP3Pass));
}

QTEST_MAIN(KeyringTest)
#include "qt_keyring_test.moc"
