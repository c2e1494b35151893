#include "ui/settings/account_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/settings/setting_names.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "transport/account_test_connection.h"
#include "ui/desktop/pause_with_events.h"
#include "ui/desktop/qt_text.h"
#include "ui/desktop/typing_effect.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {

using namespace std::string_literals;

namespace {

const QStringList kSecurityChoices = {"Plain (no encryption)", "STARTTLS", "TLS"};
constexpr int kPlain = 0;
constexpr int kStartTls = 1;
constexpr int kTls = 2;
constexpr int kPortDigits = 5;
constexpr int kHintSpeed = 100;

QLabel* Caption(QWidget* parent, const QString& text) {
    return MakeThemeLabel(parent, palette::link, 11, text);
}

QLabel* Heading(QWidget* parent, const QString& text) {
    return MakeThemeLabel(parent, palette::redOrange, 14, text);
}

QLineEdit* Box(QWidget* parent, const char* name, const char* color, bool password = false) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(color));
    box->setProperty("restColor", QString::fromLatin1(color));
    if (password) box->setEchoMode(QLineEdit::Password);
    return box;
}

QLineEdit* PortBox(QWidget* parent, const char* name) {
    QLineEdit* box = Box(parent, name, AccountWindow::kRequiredColor);
    box->setMaxLength(kPortDigits);
    box->setFixedWidth(80);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), box));
    return box;
}

QComboBox* SecurityChoice(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(kSecurityChoices);
    return combo;
}

BarButton* Button(QWidget* parent, const char* name, const QString& caption) {
    BarButton* button = MakeDialogButton(parent, caption);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

std::uint16_t PortOf(const QLineEdit* box) {
    const long port = box->text().toLong();
    return port >= 1 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

}  // namespace

int StandardPort(bool smtp, int security) {
    if (!smtp) return security == kTls ? 995 : 110;
    if (security == kTls) return 465;
    return security == kStartTls ? 587 : 25;
}

AccountWindow::AccountWindow(QWidget* parent) : ThemedDialog(parent) {
    setObjectName(QStringLiteral("frmServerSettings"));
    setWindowTitle(QStringLiteral("Account"));
    setStyleSheet(ThemeFieldStyleSheet());
    buildControls();
    connectControls();
}

void AccountWindow::buildControls() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->addWidget(Heading(this, QStringLiteral("Account name:")), 0, 0);
    grid->addWidget(Box(this, "txtAccName", kRequiredColor), 0, 1, 1, 3);

    grid->addWidget(Heading(this, QStringLiteral("Server settings")), 1, 0, 1, 4);
    grid->addWidget(Caption(this, "POP3 server:"), 2, 0);
    grid->addWidget(Box(this, "txtPOP3Address", kRequiredColor), 2, 1);
    grid->addWidget(PortBox(this, "txtPOP3Port"), 2, 2);
    grid->addWidget(SecurityChoice(this, "cmbPOP3Security"), 2, 3);
    grid->addWidget(Caption(this, "POP3 user name:"), 3, 0);
    grid->addWidget(Box(this, "txtPOP3User", kOptionalColor), 3, 1);
    grid->addWidget(Caption(this, "Password:"), 3, 2);
    grid->addWidget(Box(this, "txtPOP3Pass", kOptionalColor, true), 3, 3);
    grid->addWidget(Caption(this, "SMTP server:"), 4, 0);
    grid->addWidget(Box(this, "txtSMTPAddress", kRequiredColor), 4, 1);
    grid->addWidget(PortBox(this, "txtSMTPPort"), 4, 2);
    grid->addWidget(SecurityChoice(this, "cmbSMTPSecurity"), 4, 3);
    grid->addWidget(Caption(this, "Trusted CA file (for own certificates):"), 5, 0);
    grid->addWidget(Box(this, "txtCAFile", kOptionalColor), 5, 1, 1, 2);
    grid->addWidget(Button(this, "cmdCAFile", QStringLiteral("Browse...")), 5, 3);

    grid->addWidget(Heading(this, QStringLiteral("User information")), 6, 0, 1, 4);
    grid->addWidget(Caption(this, "Name:"), 7, 0);
    grid->addWidget(Box(this, "txtUsername", kOptionalColor), 7, 1);
    grid->addWidget(Caption(this, "Organisation:"), 7, 2);
    grid->addWidget(Box(this, "txtOrganisation", kOptionalColor), 7, 3);
    grid->addWidget(Caption(this, "E-mail address:"), 8, 0);
    grid->addWidget(Box(this, "txtMailAddress", kOptionalColor), 8, 1);
    grid->addWidget(Caption(this, "Reply address:"), 8, 2);
    grid->addWidget(Box(this, "txtReplyTo", kOptionalColor), 8, 3);

    grid->addWidget(Heading(this, QStringLiteral("Extended Server settings")), 9, 0, 1, 4);
    grid->addWidget(Check(this, "chkIncluded", "Include this account when checking for new mail"),
                    10, 0, 1, 2);
    grid->addWidget(Check(this, "chkDeleteMail", "Delete messages from server after receiving"), 10,
                    2, 1, 2);
    grid->addWidget(Check(this, "chkSMTPafterPOP3", "\"SMTP after POP3\" / \"POP Authentication\""),
                    11, 0, 1, 2);
    grid->addWidget(Check(this, "chkSMTPAuth", "SMTP Auth"), 11, 2);
    grid->addWidget(Caption(this, "SMTP user name:"), 12, 0);
    grid->addWidget(Box(this, "txtSMTPUser", kOptionalColor), 12, 1);
    grid->addWidget(Caption(this, "SMTP password:"), 12, 2);
    grid->addWidget(Box(this, "txtSMTPPass", kOptionalColor, true), 12, 3);
    grid->addWidget(Caption(this, "Envelope-From address (if other than From):"), 13, 0, 1, 2);
    grid->addWidget(Box(this, "txtSenderAddress", kOptionalColor), 13, 2, 1, 2);

    grid->addWidget(Heading(this, QStringLiteral("Misc Options")), 14, 0, 1, 4);
    grid->addWidget(Caption(this, "Standard signature:"), 15, 0);
    auto* signature = new QComboBox(this);
    signature->setObjectName(QStringLiteral("cmbSignature"));
    signature->addItem(QStringLiteral("No signature"));
    for (int i = 0; i < 4; ++i) {
        signature->addItem(FromUtf8("Sig '" +
                                    Setting(setting::kSignatureName + std::to_string(i),
                                            "Signature #" + std::to_string(i + 1)) +
                                    "'"));
    }
    grid->addWidget(signature, 15, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button(this, "cmdTest", QStringLiteral("Test")));
    buttons->addStretch(1);
    buttons->addWidget(Button(this, "cmdOK", QStringLiteral("OK")));
    buttons->addWidget(Button(this, "cmdCancel", QStringLiteral("Cancel")));
    grid->addLayout(buttons, 16, 0, 1, 4);
}

void AccountWindow::connectControls() {
    connect(button("cmdOK"), &BarButton::clicked, this, [this] { okClick(); });
    connect(button("cmdCancel"), &BarButton::clicked, this, &AccountWindow::cancelClick);
    connect(button("cmdTest"), &BarButton::clicked, this, &AccountWindow::testClick);
    connect(button("cmdCAFile"), &BarButton::clicked, this, &AccountWindow::browseCaFileClick);
    connect(check("chkSMTPAuth"), &QCheckBox::clicked, this, &AccountWindow::smtpAuthClick);
    connect(combo("cmbPOP3Security"), &QComboBox::activated, this, [this](int) {
        securityChosen(combo("cmbPOP3Security"), field("txtPOP3Port"), false, pop3Security_);
        pop3Security_ = combo("cmbPOP3Security")->currentIndex();
    });
    connect(combo("cmbSMTPSecurity"), &QComboBox::activated, this, [this](int) {
        securityChosen(combo("cmbSMTPSecurity"), field("txtSMTPPort"), true, smtpSecurity_);
        smtpSecurity_ = combo("cmbSMTPSecurity")->currentIndex();
    });
}

QLineEdit* AccountWindow::field(const QString& name) const {
    return findChild<QLineEdit*>(name);
}
QCheckBox* AccountWindow::check(const QString& name) const {
    return findChild<QCheckBox*>(name);
}
QComboBox* AccountWindow::combo(const QString& name) const {
    return findChild<QComboBox*>(name);
}
BarButton* AccountWindow::button(const QString& name) const {
    return findChild<BarButton*>(name);
}

void AccountWindow::loadNew(const std::string& key) {
    Account account = ReadAccount(key, AccountReader::Window);
    account.standardSig = 1;
    account.pop3Security = Security::StartTls;
    account.smtpSecurity = Security::StartTls;
    account.pop3Port = static_cast<std::uint16_t>(StandardPort(false, kStartTls));
    account.smtpPort = static_cast<std::uint16_t>(StandardPort(true, kStartTls));
    fill(account);
    field("txtAccName")->clear();
}

void AccountWindow::loadAccount(const std::string& key) {
    fill(BeginEditAccount(key));
}

void AccountWindow::fill(const Account& account) {
    key_ = account.key;
    const auto port = [](std::uint16_t value) {
        return value == 0 ? QString() : QString::number(value);
    };
    const std::pair<const char*, const std::string*> texts[] = {
        {"txtAccName", &account.name},
        {"txtPOP3Address", &account.pop3Server},
        {"txtPOP3User", &account.pop3User},
        {"txtPOP3Pass", &account.pop3Pass},
        {"txtSMTPAddress", &account.smtpServer},
        {"txtCAFile", &account.caFile},
        {"txtUsername", &account.userFullName},
        {"txtOrganisation", &account.userOrganisation},
        {"txtMailAddress", &account.mailAddress},
        {"txtReplyTo", &account.replyTo},
        {"txtSMTPUser", &account.smtpUsername},
        {"txtSMTPPass", &account.smtpPassword},
        {"txtSenderAddress", &account.senderAddress}};
    for (const auto& [name, text] : texts) field(name)->setText(FromUtf8(*text));
    field("txtPOP3Port")->setText(port(account.pop3Port));
    field("txtSMTPPort")->setText(port(account.smtpPort));
    pop3Security_ = static_cast<int>(account.pop3Security);
    smtpSecurity_ = static_cast<int>(account.smtpSecurity);
    combo("cmbPOP3Security")->setCurrentIndex(pop3Security_);
    combo("cmbSMTPSecurity")->setCurrentIndex(smtpSecurity_);
    check("chkIncluded")->setChecked(account.included);
    check("chkDeleteMail")->setChecked(account.deleteMail);
    check("chkSMTPafterPOP3")->setChecked(account.smtpAfterPop3);
    check("chkSMTPAuth")->setChecked(account.smtpAuth);
    combo("cmbSignature")->setCurrentIndex(std::clamp(account.standardSig, 0, 4));
}

Account AccountWindow::enteredAccount() const {
    Account account = ReadAccount(key_, AccountReader::Window);
    const auto text = [this](const char* name) { return ToUtf8(field(name)->text()); };
    account.name = text("txtAccName");
    account.pop3Server = Trim(text("txtPOP3Address"));
    account.pop3Port = PortOf(field("txtPOP3Port"));
    account.pop3User = text("txtPOP3User");
    account.pop3Pass = text("txtPOP3Pass");
    account.pop3Security = static_cast<Security>(combo("cmbPOP3Security")->currentIndex());
    account.smtpServer = Trim(text("txtSMTPAddress"));
    account.smtpPort = PortOf(field("txtSMTPPort"));
    account.smtpSecurity = static_cast<Security>(combo("cmbSMTPSecurity")->currentIndex());
    account.smtpAuth = check("chkSMTPAuth")->isChecked();
    account.smtpUsername = text("txtSMTPUser");
    account.smtpPassword = text("txtSMTPPass");
    account.smtpAfterPop3 = check("chkSMTPafterPOP3")->isChecked();
    account.mailAddress = text("txtMailAddress");
    account.senderAddress = text("txtSenderAddress");
    account.replyTo = text("txtReplyTo");
    account.userFullName = text("txtUsername");
    account.userOrganisation = text("txtOrganisation");
    account.included = check("chkIncluded")->isChecked();
    account.standardSig = combo("cmbSignature")->currentIndex();
    account.deleteMail = check("chkDeleteMail")->isChecked();
    account.caFile = text("txtCAFile");
    return account;
}

// The port follows the choice unless the user typed one of his own; "Plain" warns.
void AccountWindow::securityChosen(QComboBox* security, QLineEdit* port, bool smtp, int previous) {
    const int chosen = security->currentIndex();
    if (port->text().isEmpty() || PortOf(port) == StandardPort(smtp, previous))
        port->setText(QString::number(StandardPort(smtp, chosen)));
    if (chosen == kPlain && previous != kPlain) {
        ProgSound(sound::kRefused);
        OrvMsgBox(
            "Without STARTTLS or TLS your password and your mail travel readable over the "
            "network. Choose \"Plain\" only for a server on this computer or one that "
            "offers nothing else.",
            "OK", "Unsecured connection");
    }
}

void AccountWindow::smtpAuthClick() {
    const bool on = check("chkSMTPAuth")->isChecked();
    const char* color = on ? kRequiredColor : kOptionalColor;
    for (const char* name : {"txtSMTPUser", "txtSMTPPass"}) {
        field(name)->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(color));
        field(name)->setProperty("restColor", QString::fromLatin1(color));
    }
    if (on && field("txtSMTPUser")->text().isEmpty() && field("txtSMTPPass")->text().isEmpty()) {
        field("txtSMTPUser")->setText(field("txtPOP3User")->text());
        field("txtSMTPPass")->setText(field("txtPOP3Pass")->text());
    }
}

void AccountWindow::warnOnBox(QLineEdit* box, const QString& hint, const char* color) {
    ProgSound(sound::kRefused);
    const auto paint = [box](const QString& background) {
        box->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(background));
    };
    paint(QStringLiteral("#FF0000"));
    EnterText(box, hint, kHintSpeed);
    for (int i = 0; i < 3; ++i) {
        box->clear();
        box->repaint();
        PauseWithEvents(300);
        ProgSound(sound::kClick);
        box->setText(hint);
        box->repaint();
        PauseWithEvents(500);
    }
    PauseWithEvents(1000);
    box->clear();
    box->setFocus();
    paint(QString::fromLatin1(color));
}

bool AccountWindow::okClick() {
    const struct {
        const char* box;
        const char* hint;
        const char* color;
    } required[] = {{"txtAccName", "Please enter an account name", kRequiredColor},
                    {"txtPOP3Address", "Please enter the server address", kOptionalColor},
                    {"txtSMTPAddress", "Please enter the server address", kOptionalColor}};
    for (const auto& entry : required) {
        if (!field(entry.box)->text().isEmpty()) continue;
        warnOnBox(field(entry.box), QString::fromLatin1(entry.hint), entry.color);
        return false;
    }
    for (const auto& [box, title] :
         {std::pair{"txtPOP3Port", "POP3 Port"}, std::pair{"txtSMTPPort", "SMTP Port"}}) {
        if (PortOf(field(box)) != 0) continue;
        ProgSound(sound::kRefused);
        OrvMsgBox("Please enter the port number", "OK", title);
        field(box)->setFocus();
        return false;
    }
    if (field("txtUsername")->text().isEmpty()) {
        warnOnBox(field("txtUsername"), QStringLiteral("Please enter your name"), kOptionalColor);
        return false;
    }
    const std::string address = ToUtf8(field("txtMailAddress")->text());
    if (address.empty()) {
        warnOnBox(field("txtMailAddress"), QStringLiteral("Please enter your e-mail address"),
                  kOptionalColor);
        return false;
    }
    const std::size_t at = address.find('@');
    if (at == std::string::npos || address.find('.', at) == std::string::npos) {
        const std::string question =
            "\"" + address +
            "\" does not seem to be a valid e-mail address. Do you want to use it nevertheless?";
        if (AnswerButton(OrvMsgBox(question, "Yes;No", "Invalid address?")) != 1) return false;
    }
    ProgSound(sound::kClick);
    WriteAccount(enteredAccount());
    ProgSound(sound::kClick);
    accept();
    return true;
}

void AccountWindow::cancelClick() {
    ProgSound(sound::kClick);
    reject();
}

void AccountWindow::testClick() {
    ProgSound(sound::kClick);
    desktop().StatusNotice("Testing the connections of the account...");
    setCursor(Qt::BusyCursor);
    channel::CancelToken cancel;
    const transport::AccountTest test = transport::TestAccountConnection(enteredAccount(), cancel);
    unsetCursor();
    desktop().StatusNotice("");
    testReport_ = test.Report();
    const bool allWell = test.pop3.ok() && test.smtp.ok();
    ProgSound(allWell ? sound::kWorkDone : sound::kRefused);
    OrvMsgBox(testReport_, "OK", allWell ? "Connection test passed" : "Connection test failed");
}

void AccountWindow::browseCaFileClick() {
    ProgSound(sound::kClick);
    const std::string types =
        "Certificate files (*.pem)\0Certificate files (*.crt)\0All files (*.*)"s;
    const std::string path = OrvChooseFile("Choose CA file", types, this, fdtLoadFile,
                                           "Please choose the certificate (PEM) of the authority "
                                           "that signed your server's certificate.");
    if (!path.empty()) field("txtCAFile")->setText(FromPath(path));
}

}  // namespace orv::ui
