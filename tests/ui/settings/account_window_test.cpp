// The account window: a new account starts with STARTTLS on both servers, the ports follow
// the security choice, "Plain" warns, OK checks and writes every value, the CA file comes
// from the themed file dialog, and "Test" reports in words against real servers on 127.0.0.1.
#include "ui/settings/account_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "core/accounts/accounts.h"
#include "core/accounts/provider_table.h"
#include "core/browser_opener.h"
#include "core/paths.h"
#include "core/settings/registry.h"
#include "support/dovecot_server.h"
#include "support/oauth2_server.h"
#include "support/scripted_desktop.h"
#include "support/smtp_server.h"
#include "support/temp_home.h"
#include "transport/channel/tls_client.h"
#include "transport/test_certificates.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/theme/bar_button.h"

using orv::ui::AccountWindow;

// Each slot gets a fresh temporary home and scripted desktop from init, and cleanup drops them, so
// account values, settings and recorded message boxes never carry from one test into the next.
class AccountWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void newAccountPreselectsStartTls();
    void portsFollowTheSecurityChoice();
    void okWritesEveryValue();
    void okRefusesMissingPortsAndAsksAboutOddAddresses();
    void caFileComesFromTheFileDialog();
    void testReportsWhatWorkedAndWhatFailed();
    void browserSignInIsStoredOnOk();
    void findSettingsFillsTheServersOnceAgreed();
    void findSettingsSaysWhenNothingFits();

  private:
    void fillRequired(AccountWindow& window);

    std::unique_ptr<orv::test::TempHome> home_;
    std::unique_ptr<orv::test::ScriptedDesktop> desk_;
};

// The temporary home is made before the scripted desktop. Every test reads desk_->boxes or sets
// desk_->boxAnswers, so both must exist before any window is built.
void AccountWindowTest::init() {
    home_ = std::make_unique<orv::test::TempHome>();
    desk_ = std::make_unique<orv::test::ScriptedDesktop>();
}

// Releases in the reverse of init's order: the desktop goes first, then the home whose files it
// may still refer to.
void AccountWindowTest::cleanup() {
    desk_.reset();
    home_.reset();
}

// Types the seven values a new account needs for OK to get past its required-field checks. The
// POP3 user and password typed here are what the SMTP fields take over when SMTP authentication is
// ticked.
void AccountWindowTest::fillRequired(AccountWindow& window) {
    const std::pair<const char*, const char*> values[] = {{"txtAccName", "Home"},
                                                          {"txtPOP3Address", "pop.home.test"},
                                                          {"txtSMTPAddress", "smtp.home.test"},
                                                          {"txtUsername", "Ann Example"},
                                                          {"txtMailAddress", "ann@home.test"},
                                                          {"txtPOP3User", "ann"},
                                                          {"txtPOP3Pass", "pop secret"}};
    for (const auto& [name, value] : values) window.field(name)->setText(value);
}

// A fresh account under key "k0000" starts with STARTTLS on both servers and the matching ports
// 110 and 587. It also has an empty name, "included" and "delete mail" ticked, and signature index
// 1 chosen.
void AccountWindowTest::newAccountPreselectsStartTls() {
    AccountWindow window;
    window.loadNew("k0000");
    QCOMPARE(window.combo("cmbPOP3Security")->currentText(), QStringLiteral("STARTTLS"));
    QCOMPARE(window.combo("cmbSMTPSecurity")->currentText(), QStringLiteral("STARTTLS"));
    QCOMPARE(window.field("txtPOP3Port")->text(), QStringLiteral("110"));
    QCOMPARE(window.field("txtSMTPPort")->text(), QStringLiteral("587"));
    QCOMPARE(window.field("txtAccName")->text(), QString());
    QVERIFY(window.check("chkIncluded")->isChecked());
    QVERIFY(window.check("chkDeleteMail")->isChecked());
    QCOMPARE(window.combo("cmbSignature")->currentIndex(), 1);
}

void AccountWindowTest::portsFollowTheSecurityChoice() {
    AccountWindow window;
    window.loadNew("k0000");
    // Setting the index alone does not run the window's handler. Emitting activated, as a user's
    // pick would, is what makes the port follow.
    const auto choose = [&](const char* combo, int index) {
        window.combo(combo)->setCurrentIndex(index);
        emit window.combo(combo)->activated(index);
    };
    // Index 2 on both combos moves the still-standard ports to 995 and 465, and raises no message
    // box.
    choose("cmbPOP3Security", 2);
    choose("cmbSMTPSecurity", 2);
    QCOMPARE(window.field("txtPOP3Port")->text(), QStringLiteral("995"));
    QCOMPARE(window.field("txtSMTPPort")->text(), QStringLiteral("465"));
    QVERIFY(desk_->boxes.empty());
    // 2525 is not a standard port, so picking index 0 leaves it as typed. Index 0 on SMTP is the
    // one choice that adds a box here: the single "Unsecured connection" warning.
    window.field("txtSMTPPort")->setText("2525");
    choose("cmbSMTPSecurity", 0);
    QCOMPARE(window.field("txtSMTPPort")->text(), QStringLiteral("2525"));
    QCOMPARE(desk_->boxes.size(), std::size_t{1});
    QCOMPARE(desk_->boxes[0].title, std::string("Unsecured connection"));
    QVERIFY(desk_->boxes[0].prompt.find("travel readable") != std::string::npos);
    // The POP3 port still held the standard 995, so index 0 moves it back to 110.
    choose("cmbPOP3Security", 0);
    QCOMPARE(window.field("txtPOP3Port")->text(), QStringLiteral("110"));
}

void AccountWindowTest::okWritesEveryValue() {
    AccountWindow window;
    window.loadNew("k0003");
    fillRequired(window);
    // Ticking SMTP authentication fills the SMTP user from the POP3 user. The saved record below
    // shows the POP3 password was taken over as the SMTP password too.
    window.check("chkSMTPAuth")->click();
    QCOMPARE(window.field("txtSMTPUser")->text(), QStringLiteral("ann"));
    window.field("txtCAFile")->setText("/etc/home-ca.pem");
    window.combo("cmbSignature")->setCurrentIndex(3);
    // okClick is true only when every check passed and the values were written. ReadAccount with
    // the Window reader returns what was stored under "k0003".
    QVERIFY(window.okClick());
    const orv::Account saved = orv::ReadAccount("k0003", orv::AccountReader::Window);
    QCOMPARE(saved.name, std::string("Home"));
    QCOMPARE(saved.pop3Security, orv::Security::StartTls);
    QCOMPARE(saved.smtpPort, std::uint16_t{587});
    QCOMPARE(saved.pop3Pass, std::string("pop secret"));
    QCOMPARE(saved.smtpPassword, std::string("pop secret"));
    QVERIFY(saved.smtpAuth);
    QCOMPARE(saved.caFile, std::string("/etc/home-ca.pem"));
    QCOMPARE(saved.standardSig, 3);
    QCOMPARE(saved.mailAddress, std::string("ann@home.test"));
    // The password is saved in the account yet absent from the plain registry file, so it is not
    // kept there as readable text.
    const std::string file =
        orv::test::TempHome::ReadFile(orv::RegistryFilePath(orv::RegRoot::CurrentUser));
    QVERIFY(file.find("pop secret") == std::string::npos);

    // A second window loaded from the same key must give an Account equal to the saved one.
    // Loading and saving therefore round-trip every field that operator== compares.
    AccountWindow again;
    again.loadAccount("k0003");
    QCOMPARE(again.enteredAccount(), saved);
}

void AccountWindowTest::okRefusesMissingPortsAndAsksAboutOddAddresses() {
    AccountWindow window;
    window.loadNew("k0000");
    fillRequired(window);
    // Port "0" counts as no port. OK refuses, and the box's title names which port is missing.
    window.field("txtSMTPPort")->setText("0");
    QVERIFY(!window.okClick());
    QCOMPARE(desk_->boxes.back().prompt, std::string("Please enter the port number"));
    QCOMPARE(desk_->boxes.back().title, std::string("SMTP Port"));
    window.field("txtSMTPPort")->setText("587");
    window.field("txtMailAddress")->setText("ann@localhost");
    // boxAnswers scripts the next box's reply as "button;text". Button 2 declines the "Invalid
    // address?" question, so OK fails and not even the account name is written.
    desk_->boxAnswers = {"2;"};
    QVERIFY(!window.okClick());
    QCOMPARE(desk_->boxes.back().title, std::string("Invalid address?"));
    QVERIFY(orv::AccountValue("k0000", orv::account_item::kName, "").empty());
    // Button 1 accepts the unusual address, and OK writes it exactly as typed.
    desk_->boxAnswers = {"1;"};
    QVERIFY(window.okClick());
    QCOMPARE(orv::AccountValue("k0000", orv::account_item::kMailAddress, ""),
             std::string("ann@localhost"));
}

void AccountWindowTest::caFileComesFromTheFileDialog() {
    const QString caFile = QString::fromStdString(home_->file("home-ca.pem"));
    orv::test::TempHome::WriteFile(caFile.toStdString(), "-----BEGIN CERTIFICATE-----\n");
    AccountWindow window;
    window.loadNew("k0000");
    // browseCaFileClick runs the file dialog modally and blocks. This zero-delay timer fires
    // inside that dialog's event loop, waits until the modal widget exists, types the path and
    // presses OK.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        auto* dialog = qobject_cast<orv::ui::FileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        dialog->fileNameBox()->setText(caFile);
        dialog->okClick();
    });
    // Returns only once the dialog has closed, so the field can be compared straight after.
    window.browseCaFileClick();
    QCOMPARE(window.field("txtCAFile")->text(), caFile);
}

// Needs a local Dovecot and an aiosmtpd server. Without either the test is skipped rather than
// failed.
void AccountWindowTest::testReportsWhatWorkedAndWhatFailed() {
    if (!orv::test::DovecotServer::Available() || !orv::test::SmtpServer::Available())
        QSKIP("Dovecot or python3-aiosmtpd is not installed");
    const orv::test::TestCertificates made =
        orv::test::MakeTestCertificates(home_->path(), "IP:127.0.0.1");
    orv::test::WriteServerFiles(made, home_->file("server.pem"), home_->file("server.key"));
    orv::test::DovecotOptions pop3;
    pop3.certificateFile = home_->file("server.pem");
    pop3.keyFile = home_->file("server.key");
    orv::test::DovecotServer dovecot(pop3);
    orv::test::SmtpServerOptions smtp;
    smtp.security = orv::test::SmtpServerOptions::Security::StartTls;
    smtp.certificateFile = pop3.certificateFile;
    smtp.keyFile = pop3.keyFile;
    // SMTP demands login as alice/secret after STARTTLS. Only the POP3 user and password are
    // typed, so SMTP succeeds through the values the window copies when chkSMTPAuth is ticked.
    smtp.users = {{"alice", "secret"}};
    smtp.authRequired = true;
    orv::test::SmtpServer smtpServer(home_->file("smtpd"), smtp);

    AccountWindow window;
    window.loadNew("k0000");
    const std::pair<const char*, QString> values[] = {
        {"txtPOP3Address", "127.0.0.1"},
        {"txtPOP3Port", QString::number(dovecot.pop3Port())},
        {"txtPOP3User", "alice"},
        {"txtPOP3Pass", "secret"},
        {"txtSMTPAddress", "127.0.0.1"},
        {"txtSMTPPort", QString::number(smtpServer.port())},
        {"txtCAFile", QString::fromStdString(made.authorityFile)}};
    for (const auto& [name, value] : values) window.field(name)->setText(value);
    window.check("chkSMTPAuth")->click();
    // testClick connects to both servers with the entered values and shows the outcome in a box.
    // lastTestReport keeps the text, and its first line is the POP3 one.
    window.testClick();
    QCOMPARE(desk_->boxes.back().title, std::string("Connection test passed"));
    QVERIFY(window.lastTestReport().find("POP3: connected to 127.0.0.1") == 0);
    QVERIFY(window.lastTestReport().find("logged in as \"alice\".") != std::string::npos);

    // Second run with a wrong SMTP password and no CA file. The test server's certificate then
    // cannot be verified, and both report lines name the certificate rather than the login.
    window.field("txtSMTPPass")->setText("guess");
    window.field("txtCAFile")->clear();
    window.testClick();
    QCOMPARE(desk_->boxes.back().title, std::string("Connection test failed"));
    const std::string report = window.lastTestReport();
    QVERIFY2(report.find("POP3: the certificate of 127.0.0.1") == 0, report.c_str());
    QVERIFY2(report.find("SMTP: the certificate") != std::string::npos, report.c_str());
}

// "Browser sign-in (OAuth2)" closes the password boxes; OK refuses until the user signed in;
// Sign in opens the provider's page for the entered address and OK stores the sign-in.
void AccountWindowTest::browserSignInIsStoredOnOk() {
    // The local OAuth2 server's authorize and token addresses are spliced into a provider entry
    // for home.test. That entry is written as the config folder's mail-providers.json.
    orv::test::OAuth2Server auth(home_->file("oauth2"));
    orv::test::TempHome::WriteFile(
        orv::ConfigFolder() + "/mail-providers.json",
        R"({"format": 1, "providers": [{"id": "local", "name": "Local Mail",
            "domains": ["home.test"], "pop3": null,
            "smtp": {"host": "smtp.home.test", "port": 587, "security": "starttls"},
            "signIn": ["oauth2"], "oauth2": {"authorizationEndpoint": ")" +
            auth.url("/authorize") + R"(", "tokenEndpoint": ")" + auth.url("/token") +
            R"(", "scopes": ["pop"], "clientId": "orvan-test-client"}}]})");
    // The recording browser takes the place of the real opener, so Sign in's page is captured
    // instead of launched. The opener is reset to empty afterwards so nothing later calls into
    // this local object.
    orv::test::RecordingBrowser browser;
    orv::InstallBrowserOpener([&browser](const std::string& address) { browser.open(address); });
    AccountWindow window;
    window.loadNew("k0000");
    fillRequired(window);
    // Index 1 of cmbSignIn is browser sign-in. It greys the POP3 password, and OK refuses with a
    // prompt until a sign-in has happened.
    window.combo("cmbSignIn")->setCurrentIndex(1);
    QVERIFY(!window.field("txtPOP3Pass")->isEnabled());
    QVERIFY(!window.okClick());
    QCOMPARE(desk_->boxes.back().prompt, std::string("Please sign in through the browser first."));

    // finish lets the recorded page complete against the local server. Exactly one page was
    // opened, and its login_hint carries the entered mail address.
    window.signInClick();
    browser.finish();
    orv::InstallBrowserOpener({});
    QCOMPARE(browser.opened().size(), std::size_t{1});
    QCOMPARE(orv::test::QueryValueOf(browser.opened()[0], "login_hint"),
             std::string("ann@home.test"));
    // After the sign-in, OK stores the OAuth2 choice, the provider id "local" and a non-empty
    // refresh token.
    QVERIFY(window.okClick());
    const orv::Account saved = orv::ReadAccount("k0000", orv::AccountReader::Run);
    QCOMPARE(saved.signIn, orv::AccountSignIn::OAuth2);
    QCOMPARE(saved.oauth2Provider, std::string("local"));
    QVERIFY(!saved.oauth2RefreshToken.empty());

    // Reloading and pressing OK again, with no new sign-in, keeps the same refresh token instead
    // of dropping or replacing it.
    AccountWindow again;
    again.loadAccount("k0000");
    QCOMPARE(again.combo("cmbSignIn")->currentIndex(), 1);
    QVERIFY(again.okClick());
    QCOMPARE(orv::ReadAccount("k0000", orv::AccountReader::Run).oauth2RefreshToken,
             saved.oauth2RefreshToken);
}

// Only the provider table in the config folder answers here: no lookup leaves the test.
void WriteProviderTable(const orv::test::TempHome& home) {
    // Writes two entries: "find" has both servers and a "local-part" login, while "nopop" has a
    // null pop3 entry and so offers nothing for a POP3 account.
    orv::test::TempHome::WriteFile(home.file(orv::kUserProviderTableFile), R"({"format": 1,
      "providers": [
      {"id": "find", "name": "Find Mail", "domains": ["find.example"],
       "pop3": {"host": "pop.find.example", "port": 995, "security": "tls"},
       "smtp": {"host": "smtp.find.example", "port": 587, "security": "starttls"},
       "login": "local-part", "signIn": ["password"], "note": "Find Mail is for tests."},
      {"id": "nopop", "name": "No Pop", "domains": ["nopop.example"], "pop3": null,
       "smtp": {"host": "smtp.nopop.example", "port": 465, "security": "tls"},
       "signIn": ["password"], "note": "No Pop offers no POP3."}]})");
}

void AccountWindowTest::findSettingsFillsTheServersOnceAgreed() {
    WriteProviderTable(*home_);
    AccountWindow window;
    window.loadNew("k0000");
    window.field("txtMailAddress")->setText("ann@find.example");
    window.field("txtPOP3Pass")->setText("pw");
    // The first click's box is answered with Cancel. The box appears, but every server field stays
    // empty.
    desk_->boxAnswers = {"2;"};  // Cancel: nothing changes
    QTest::mouseClick(window.button("cmdFindSettings"), Qt::LeftButton);
    QCOMPARE(desk_->boxes.size(), std::size_t{1});
    QCOMPARE(desk_->boxes[0].title, std::string("Settings found"));
    QCOMPARE(desk_->boxes[0].buttons, std::string("Use these settings;Cancel"));
    // The lines before the table's step say that the test has no shipped table beside it.
    const std::string expected =
        "Provider table: Find Mail.\n\nFound through the provider table:\n"
        "POP3 server: pop.find.example, port 995, TLS\n"
        "SMTP server: smtp.find.example, port 587, STARTTLS\n"
        "User name: ann\n\nFind Mail is for tests.\n\nUse these settings?";
    // ends_with lets the lines before the table's step vary without breaking the check.
    QVERIFY2(desk_->boxes[0].prompt.ends_with(expected), desk_->boxes[0].prompt.c_str());
    QCOMPARE(window.field("txtPOP3Address")->text(), QString());

    // The second click fills the fields. The name is the provider's. The user "ann" is the
    // address's local part, as the "local-part" login asks. SMTP authentication is ticked, with
    // the POP3 user and password "pw" taken over.
    QTest::mouseClick(window.button("cmdFindSettings"), Qt::LeftButton);
    QCOMPARE(window.field("txtAccName")->text(), QStringLiteral("Find Mail"));
    QCOMPARE(window.field("txtPOP3Address")->text(), QStringLiteral("pop.find.example"));
    QCOMPARE(window.field("txtPOP3Port")->text(), QStringLiteral("995"));
    QCOMPARE(window.combo("cmbPOP3Security")->currentText(), QStringLiteral("TLS"));
    QCOMPARE(window.field("txtPOP3User")->text(), QStringLiteral("ann"));
    QCOMPARE(window.field("txtSMTPAddress")->text(), QStringLiteral("smtp.find.example"));
    QCOMPARE(window.combo("cmbSMTPSecurity")->currentText(), QStringLiteral("STARTTLS"));
    QVERIFY(window.check("chkSMTPAuth")->isChecked());
    QCOMPARE(window.field("txtSMTPUser")->text(), QStringLiteral("ann"));
    QCOMPARE(window.field("txtSMTPPass")->text(), QStringLiteral("pw"));
    // A security chosen afterwards moves the found port along as from a standard one.
    window.combo("cmbPOP3Security")->setCurrentIndex(1);
    // Index 1 is STARTTLS, the new-account default. The found 995 is the standard TLS port, so it
    // moves to 110.
    emit window.combo("cmbPOP3Security")->activated(1);
    QCOMPARE(window.field("txtPOP3Port")->text(), QStringLiteral("110"));
}

void AccountWindowTest::findSettingsSaysWhenNothingFits() {
    WriteProviderTable(*home_);
    AccountWindow window;
    window.loadNew("k0000");
    window.field("txtMailAddress")->setText("bob@nopop.example");
    // "nopop" matches the domain but has no POP3 server, so the box says nothing was found, quotes
    // the entry's note and fills nothing.
    QTest::mouseClick(window.button("cmdFindSettings"), Qt::LeftButton);
    QCOMPARE(desk_->boxes.size(), std::size_t{1});
    QCOMPARE(desk_->boxes[0].title, std::string("No settings found"));
    QVERIFY(desk_->boxes[0].prompt.find("No Pop offers no POP3.") != std::string::npos);
    QCOMPARE(window.field("txtPOP3Address")->text(), QString());
}

// QTEST_MAIN builds the application object and runs every private slot. The moc include supplies
// the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(AccountWindowTest)
#include "account_window_test.moc"
