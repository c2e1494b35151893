// Account passwords in a real Secret Service: a private D-Bus session bus and GNOME Keyring,
// unlocked with a known password, started by the test. Through QtKeychain the keyring keeps a
// written password, the settings hold only its reference, and moving the passwords to the key
// file and back keeps them. The command line's keyring shares the program's entries.
#include "ui/settings/qt_keyring.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <iostream>
#include <sstream>

#include "cli/cli_keyring.h"
#include "cli/cli_run.h"
#include "core/accounts/accounts.h"
#include "core/secrets/keyring_store.h"
#include "core/secrets/secret_box.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "support/dovecot_server.h"
#include "support/scoped_variable.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace {

// Every entry this test writes lives under this service name. A CliKeyring made with the same name
// sees them, and one with another name sees none.
const char* const kTestService = "ORVAN Mail test";

}  // namespace

// initTestCase starts one private D-Bus session and one keyring daemon that all slots share, and
// cleanupTestCase stops them. Each slot removes the entries it wrote.
class KeyringTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void keepsAndForgetsSecrets();
    void accountPasswordsLiveInTheKeyring();
    void cliKeyringSharesTheProgramsEntries();
    void cliKeyringAbsentWithoutSessionBus_data();
    void cliKeyringAbsentWithoutSessionBus();
    void cliFetchesWithAKeyringPassword();

  private:
    // Waits up to 5 s for the process to run. Returns false if it never started, which the
    // caller's QVERIFY turns into a failure.
    bool startProcess(QProcess& process, const QString& program, const QStringList& arguments);

    // runtime_ serves as HOME and as every XDG folder. bus_ and keyringDaemon_ run from
    // initTestCase until cleanupTestCase.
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
    // The environment is already pointed at runtime_ before this check, so even a skipped run
    // touches no real keyring.
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() ||
        QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
        QSKIP("dbus-daemon or gnome-keyring-daemon is not installed");
    // --print-address=1 writes the bus address to standard output. Its first line becomes
    // DBUS_SESSION_BUS_ADDRESS for everything started afterwards, including the keyring daemon.
    QVERIFY(startProcess(bus_, "dbus-daemon", {"--session", "--nofork", "--print-address=1"}));
    QVERIFY(bus_.waitForReadyRead(5000));
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.readLine().trimmed());
    // With --unlock the daemon reads the keyring password from its standard input. Closing the
    // write channel ends that input so the daemon can go on.
    QVERIFY(startProcess(keyringDaemon_, "gnome-keyring-daemon",
                         {"--foreground", "--unlock", "--components=secrets"}));
    keyringDaemon_.write("keyring test password");
    keyringDaemon_.closeWriteChannel();
    keyring_ = std::make_unique<orv::ui::QtKeyring>(QString::fromUtf8(kTestService));
    // Available can be false while the daemon is still registering, so it is polled for up to 10
    // s. Only then is the keyring installed for the account code.
    QTRY_VERIFY_WITH_TIMEOUT(keyring_->Available(), 10000);
    orv::InstallKeyring(keyring_.get());
}

void KeyringTest::cleanupTestCase() {
    // Uninstalled first so no account code reaches the keyring once the daemons stop. The keyring
    // daemon stops before the bus it talks through.
    orv::InstallKeyring(nullptr);
    for (QProcess* process : {&keyringDaemon_, &bus_}) {
        process->terminate();
        process->waitForFinished(5000);
    }
}

void KeyringTest::keepsAndForgetsSecrets() {
    // Round-trips non-ASCII UTF-8 bytes. After Remove, Read gives no value at all, not an empty
    // string.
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
    // WriteAccount leaves only a keyring reference in the settings, and ReadAccount resolves it
    // back to the password.
    const std::string stored = orv::AccountValue("k0000", orv::account_item::kPOP3Pass, "");
    QVERIFY(orv::IsKeyringReference(stored));
    QCOMPARE(orv::ReadAccount("k0000", orv::AccountReader::Run).pop3Pass, account.pop3Pass);
    const std::string file =
        orv::test::TempHome::ReadFile(orv::RegistryFilePath(orv::RegRoot::CurrentUser));
    QVERIFY(file.find("secret") == std::string::npos);

    // Switching the setting off and settling turns the password into a sealed value in the
    // settings and empties the keyring entry. Switching it on again moves it back with the
    // password unchanged.
    orv::WriteSetting(orv::setting::kPasswordsInKeyring.name, "0");
    QCOMPARE(orv::SettlePasswordHome(), orv::PasswordHome::KeyFile);
    QVERIFY(orv::IsSealedSecret(orv::AccountValue("k0000", orv::account_item::kPOP3Pass, "")));
    QVERIFY(!keyring_->Read(orv::KeyringEntry("k0000", orv::account_item::kPOP3Pass)));
    orv::WriteSetting(orv::setting::kPasswordsInKeyring.name, "1");
    QCOMPARE(orv::SettlePasswordHome(), orv::PasswordHome::Keyring);
    QCOMPARE(orv::ReadAccount("k0000", orv::AccountReader::Run).pop3Pass, account.pop3Pass);
    // Removes the entry so the later slots start without it.
    keyring_->Remove(orv::KeyringEntry("k0000", orv::account_item::kPOP3Pass));
}

void KeyringTest::cliKeyringSharesTheProgramsEntries() {
    orv::cli::CliKeyring cli(kTestService);
    QVERIFY(cli.Available());
    QVERIFY(keyring_->Write("shared one", "from the program \xc3\xa4"));
    QCOMPARE(cli.Read("shared one").value_or(""), std::string("from the program \xc3\xa4"));
    // Writing over the program's entry replaces it rather than adding a second one.
    QVERIFY(cli.Write("shared one", "from the command line"));
    // The Qt keyring reads the CLI's value, so the two write the same entry and not a parallel
    // one.
    QCOMPARE(keyring_->Read("shared one").value_or(""), std::string("from the command line"));
    QVERIFY(!orv::cli::CliKeyring("Another service").Read("shared one").has_value());

    QVERIFY(cli.Write("shared two", "second"));
    QCOMPARE(keyring_->Read("shared two").value_or(""), std::string("second"));
    cli.Remove("shared one");
    keyring_->Remove("shared two");
    QVERIFY(!keyring_->Read("shared one").has_value());
    QVERIFY(!cli.Read("shared two").has_value());
}

// Four cases: unset, empty, a socket path that does not exist, and a socket that accepts but never
// replies. The unset row is a null QByteArray, which ScopedVariable receives as nullptr.
void KeyringTest::cliKeyringAbsentWithoutSessionBus_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::newRow("unset") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("no such socket")
        << (runtime_.filePath("nowhere").toUtf8().prepend("unix:path="));
    QTest::newRow("a peer that never answers")
        << (runtime_.filePath("silent").toUtf8().prepend("unix:path="));
}

void KeyringTest::cliKeyringAbsentWithoutSessionBus() {
    QFETCH(QByteArray, address);
    // Accepts connections (the kernel does) but never speaks.
    QLocalServer silent;
    // The listener exists in every row, but only the "silent" row's address points at it.
    QVERIFY(silent.listen(runtime_.filePath("silent")));
    orv::test::ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS",
                                  address.isNull() ? nullptr : address.constData());
    QElapsedTimer clock;
    clock.start();
    // Each address must yield "not available" rather than an error or a hang.
    QVERIFY(!orv::cli::CliKeyring(kTestService).Available());
    // The check gives up after its own short limits (about 2 s for a silent peer); the bound
    // only has to tell those from D-Bus's default 25 s, with room for a loaded machine.
    QVERIFY2(clock.elapsed() < 15000, "the keyring check waited for D-Bus's default limit");
}

void KeyringTest::cliFetchesWithAKeyringPassword() {
    if (!orv::test::DovecotServer::Available()) QSKIP("Dovecot is not installed");
    orv::test::TempHome home;
    orv::test::DovecotOptions options;
    // Plain POP3 without TLS, so the fetch needs no certificate.
    options.tls = false;
    orv::test::DovecotServer server(options);
    server.fill("alice", {"From: a@example.org\r\nSubject: one\r\n\r\nFirst\r\n"});
    orv::cli::CliKeyring cli(kTestService);
    orv::InstallKeyring(&cli);
    std::istringstream password("secret\n");
    // cin's buffer is swapped so --password-stdin reads "secret". It is restored right after the
    // add run.
    std::streambuf* const stdinBuffer = std::cin.rdbuf(password.rdbuf());
    const orv::test::CliRun added = orv::test::Cli(
        {"accounts", "add", "--name", "Local", "--address", "alice@example.org", "--pop3",
         "127.0.0.1:" + std::to_string(server.pop3Port()), "--user", "alice", "--password-stdin"});
    std::cin.rdbuf(stdinBuffer);
    // The fetch still goes through the CLI keyring. The Qt keyring is reinstalled only after both
    // runs.
    const orv::test::CliRun fetched = orv::test::Cli({"fetch"});
    orv::InstallKeyring(keyring_.get());

    QCOMPARE(added.code, 0);
    const std::string entry = orv::KeyringEntry("k0000", orv::account_item::kPOP3Pass);
    // The settings hold "$keyring$" followed by the entry name, and the Qt keyring reads the
    // password the command line wrote.
    QCOMPARE(orv::AccountValue("k0000", orv::account_item::kPOP3Pass, ""), "$keyring$" + entry);
    QCOMPARE(keyring_->Read(entry).value_or(""), std::string("secret"));
    QVERIFY2(fetched.code == 0, (fetched.out + fetched.err).c_str());
    QCOMPARE(fetched.out, std::string("k0000 \"Local\": Receiving new mail from Local finished "
                                      "(1 new).\n"));
    keyring_->Remove(entry);
}

QTEST_MAIN(KeyringTest)
#include "qt_keyring_test.moc"
