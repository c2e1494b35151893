/*
 * A dialog for editing one mail account. It builds a grid of boxes, choices and buttons, fills
 * them from a stored account record, and on OK reads them back into a record, checks them and
 * writes it. Changing a security choice moves the port to that protocol's standard port, and
 * choosing Plain warns. A browser sign-in keeps its tokens pending in the window until OK stores
 * them with the account. The window state shared by these methods is key_, the last security
 * indices, the pending sign-in and its provider, and the signed-in flag. loadNew or loadAccount
 * must run first, because fill sets the key that enteredAccount, okClick and signInClick use.
 */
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

#include "core/browser_opener.h"
#include "core/desktop.h"
#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "transport/account_test_connection.h"
#include "transport/oauth2/account_sign_in.h"
#include "transport/oauth2/provider_endpoints.h"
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

// Each choice's position is its index, so it must match kPlain, kStartTls and kTls and the numeric
// values of Security that fill and enteredAccount cast to and from the combo index.
const QStringList kSecurityChoices = {"Plain (no encryption)", "STARTTLS", "TLS"};
constexpr int kPlain = 0;
constexpr int kStartTls = 1;
constexpr int kTls = 2;
// Five digits cover the highest port, 65535. The validator still accepts up to 99999, and PortOf
// turns anything above 65535 into 0.
constexpr int kPortDigits = 5;
constexpr int kHintSpeed = 100;
// How long the browser sign-in waits for the provider's answer.
constexpr int kSignInWaitSeconds = 600;

QLabel* Caption(QWidget* parent, const QString& text) {
    return MakeThemeLabel(parent, palette::link, 11, text);
}

QLabel* Heading(QWidget* parent, const QString& text) {
    return MakeThemeLabel(parent, palette::redOrange, 14, text);
}

// Builds a line edit with the given background colour. The same colour is stored in the
// "restColor" property so the box's resting colour is recorded next to its style sheet.
QLineEdit* Box(QWidget* parent, const char* name, const char* color, bool password = false) {
    auto* box = new QLineEdit(parent);
    // Object names let field(), check(), combo() and button() find the controls by name with
    // findChild.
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
    // Allows only zero to five digits while typing, so a port box can never hold letters or a
    // sign.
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

// Returns 0 for any text that isn't a port in 1..65535. Examples: empty gives 0, "0" gives 0,
// "70000" gives 0, and "995" gives 995. Callers treat 0 as "no valid port".
std::uint16_t PortOf(const QLineEdit* box) {
    const long port = box->text().toLong();
    // toLong yields 0 when the text doesn't parse, so non-numeric text also falls into the 0
    // result.
    return port >= 1 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

}  // namespace

// Takes a security index in kSecurityChoices order. For POP3 only TLS differs: TLS gives 995, and
// both Plain and STARTTLS give 110. For SMTP, TLS gives 465, STARTTLS gives 587 and Plain gives
// 25.
int StandardPort(bool smtp, int security) {
    if (!smtp) return security == kTls ? 995 : 110;
    if (security == kTls) return 465;
    return security == kStartTls ? 587 : 25;
}

AccountWindow::AccountWindow(QWidget* parent) : ThemedDialog(parent) {
    setObjectName(QStringLiteral("frmServerSettings"));
    setWindowTitle(QStringLiteral("Account"));
    setStyleSheet(ThemeFieldStyleSheet());
    // The controls must exist before connectControls wires their signals, because connectControls
    // reads the member pointers that buildControls sets.
    buildControls();
    connectControls();
}

void AccountWindow::buildControls() {
    // A four-column grid with rows 0 to 17, top to bottom. Section headings span all four columns.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->addWidget(Heading(this, QStringLiteral("Account name:")), 0, 0);
    txtAccName_ = Box(this, "txtAccName", kRequiredColor);
    grid->addWidget(txtAccName_, 0, 1, 1, 3);

    grid->addWidget(Heading(this, QStringLiteral("Server settings")), 1, 0, 1, 4);
    grid->addWidget(Caption(this, "POP3 server:"), 2, 0);
    txtPOP3Address_ = Box(this, "txtPOP3Address", kRequiredColor);
    grid->addWidget(txtPOP3Address_, 2, 1);
    txtPOP3Port_ = PortBox(this, "txtPOP3Port");
    grid->addWidget(txtPOP3Port_, 2, 2);
    cmbPOP3Security_ = SecurityChoice(this, "cmbPOP3Security");
    grid->addWidget(cmbPOP3Security_, 2, 3);
    grid->addWidget(Caption(this, "POP3 user name:"), 3, 0);
    txtPOP3User_ = Box(this, "txtPOP3User", kOptionalColor);
    grid->addWidget(txtPOP3User_, 3, 1);
    grid->addWidget(Caption(this, "Password:"), 3, 2);
    txtPOP3Pass_ = Box(this, "txtPOP3Pass", kOptionalColor, true);
    grid->addWidget(txtPOP3Pass_, 3, 3);
    grid->addWidget(Caption(this, "Sign-in method:"), 4, 0);
    cmbSignIn_ = new QComboBox(this);
    cmbSignIn_->setObjectName(QStringLiteral("cmbSignIn"));
    cmbSignIn_->addItems({QStringLiteral("Password"), QStringLiteral("Browser sign-in (OAuth2)")});
    grid->addWidget(cmbSignIn_, 4, 1);
    cmdSignIn_ = Button(this, "cmdSignIn", QStringLiteral("Sign in"));
    grid->addWidget(cmdSignIn_, 4, 3);
    grid->addWidget(Caption(this, "SMTP server:"), 5, 0);
    txtSMTPAddress_ = Box(this, "txtSMTPAddress", kRequiredColor);
    grid->addWidget(txtSMTPAddress_, 5, 1);
    txtSMTPPort_ = PortBox(this, "txtSMTPPort");
    grid->addWidget(txtSMTPPort_, 5, 2);
    cmbSMTPSecurity_ = SecurityChoice(this, "cmbSMTPSecurity");
    grid->addWidget(cmbSMTPSecurity_, 5, 3);
    grid->addWidget(Caption(this, "Trusted CA file (for own certificates):"), 6, 0);
    txtCAFile_ = Box(this, "txtCAFile", kOptionalColor);
    grid->addWidget(txtCAFile_, 6, 1, 1, 2);
    cmdCAFile_ = Button(this, "cmdCAFile", QStringLiteral("Browse..."));
    grid->addWidget(cmdCAFile_, 6, 3);

    grid->addWidget(Heading(this, QStringLiteral("User information")), 7, 0, 1, 4);
    grid->addWidget(Caption(this, "Name:"), 8, 0);
    txtUsername_ = Box(this, "txtUsername", kOptionalColor);
    grid->addWidget(txtUsername_, 8, 1);
    grid->addWidget(Caption(this, "Organisation:"), 8, 2);
    txtOrganisation_ = Box(this, "txtOrganisation", kOptionalColor);
    grid->addWidget(txtOrganisation_, 8, 3);
    grid->addWidget(Caption(this, "E-mail address:"), 9, 0);
    txtMailAddress_ = Box(this, "txtMailAddress", kOptionalColor);
    cmdFindSettings_ = Button(this, "cmdFindSettings", QStringLiteral("Find settings"));
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(txtMailAddress_, 1);
    addressRow->addWidget(cmdFindSettings_);
    grid->addLayout(addressRow, 9, 1);
    grid->addWidget(Caption(this, "Reply address:"), 9, 2);
    txtReplyTo_ = Box(this, "txtReplyTo", kOptionalColor);
    grid->addWidget(txtReplyTo_, 9, 3);

    grid->addWidget(Heading(this, QStringLiteral("Extended Server settings")), 10, 0, 1, 4);
    chkIncluded_ = Check(this, "chkIncluded", "Include this account when checking for new mail");
    grid->addWidget(chkIncluded_, 11, 0, 1, 2);
    chkDeleteMail_ = Check(this, "chkDeleteMail", "Delete messages from server after receiving");
    grid->addWidget(chkDeleteMail_, 11, 2, 1, 2);
    chkSMTPafterPOP3_ =
        Check(this, "chkSMTPafterPOP3", "\"SMTP after POP3\" / \"POP Authentication\"");
    grid->addWidget(chkSMTPafterPOP3_, 12, 0, 1, 2);
    chkSMTPAuth_ = Check(this, "chkSMTPAuth", "SMTP Auth");
    grid->addWidget(chkSMTPAuth_, 12, 2);
    grid->addWidget(Caption(this, "SMTP user name:"), 13, 0);
    txtSMTPUser_ = Box(this, "txtSMTPUser", kOptionalColor);
    grid->addWidget(txtSMTPUser_, 13, 1);
    grid->addWidget(Caption(this, "SMTP password:"), 13, 2);
    txtSMTPPass_ = Box(this, "txtSMTPPass", kOptionalColor, true);
    grid->addWidget(txtSMTPPass_, 13, 3);
    grid->addWidget(Caption(this, "Envelope-From address (if other than From):"), 14, 0, 1, 2);
    txtSenderAddress_ = Box(this, "txtSenderAddress", kOptionalColor);
    grid->addWidget(txtSenderAddress_, 14, 2, 1, 2);

    grid->addWidget(Heading(this, QStringLiteral("Misc Options")), 15, 0, 1, 4);
    grid->addWidget(Caption(this, "Standard signature:"), 16, 0);
    cmbSignature_ = new QComboBox(this);
    cmbSignature_->setObjectName(QStringLiteral("cmbSignature"));
    // Index 0 means no signature. Signature i is at combo index i + 1, which is the value
    // enteredAccount stores as standardSig.
    cmbSignature_->addItem(QStringLiteral("No signature"));
    for (int i = 0; i < setting::kSignatureCount; ++i)
        cmbSignature_->addItem(FromUtf8("Sig '" + ReadSetting(setting::kSignatureName, i) + "'"));
    grid->addWidget(cmbSignature_, 16, 1);

    auto* buttons = new QHBoxLayout;
    cmdTest_ = Button(this, "cmdTest", QStringLiteral("Test"));
    buttons->addWidget(cmdTest_);
    buttons->addStretch(1);
    cmdOK_ = Button(this, "cmdOK", QStringLiteral("OK"));
    buttons->addWidget(cmdOK_);
    cmdCancel_ = Button(this, "cmdCancel", QStringLiteral("Cancel"));
    buttons->addWidget(cmdCancel_);
    grid->addLayout(buttons, 17, 0, 1, 4);
}

void AccountWindow::connectControls() {
    // okClick returns a bool, so a lambda drops the result to fit the clicked signal.
    connect(cmdOK_, &BarButton::clicked, this, [this] { okClick(); });
    connect(cmdCancel_, &BarButton::clicked, this, &AccountWindow::cancelClick);
    connect(cmdTest_, &BarButton::clicked, this, &AccountWindow::testClick);
    connect(cmdFindSettings_, &BarButton::clicked, this, &AccountWindow::findSettingsClick);
    connect(cmdCAFile_, &BarButton::clicked, this, &AccountWindow::browseCaFileClick);
    connect(chkSMTPAuth_, &QCheckBox::clicked, this, &AccountWindow::smtpAuthClick);
    connect(cmdSignIn_, &BarButton::clicked, this, &AccountWindow::signInClick);
    // currentIndexChanged also fires when fill sets the index in code, so the password boxes
    // follow both user and loaded changes.
    connect(cmbSignIn_, &QComboBox::currentIndexChanged, this, [this](int) { showSignInMethod(); });
    connect(cmbPOP3Security_, &QComboBox::activated, this, [this](int) {
        // activated fires only on a user choice, so fill's setCurrentIndex never moves a port. The
        // stored index is passed as "previous" before it is updated, so securityChosen can tell
        // whether the port still matched the old choice.
        securityChosen(cmbPOP3Security_, txtPOP3Port_, false, pop3Security_);
        pop3Security_ = cmbPOP3Security_->currentIndex();
    });
    connect(cmbSMTPSecurity_, &QComboBox::activated, this, [this](int) {
        securityChosen(cmbSMTPSecurity_, txtSMTPPort_, true, smtpSecurity_);
        smtpSecurity_ = cmbSMTPSecurity_->currentIndex();
    });
}

QLineEdit* AccountWindow::field(const QString& name) const {
    // findChild returns null when no child of that type has the name.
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
    // Starts from whatever ReadAccount gives for the key, then overrides the security and port
    // fields so a new account begins on STARTTLS.
    Account account = ReadAccount(key, AccountReader::Window);
    // Index 1 is the first named signature, because index 0 is "No signature".
    account.standardSig = 1;
    account.pop3Security = Security::StartTls;
    account.smtpSecurity = Security::StartTls;
    // STARTTLS gives 110 for POP3 and 587 for SMTP.
    account.pop3Port = static_cast<std::uint16_t>(StandardPort(false, kStartTls));
    account.smtpPort = static_cast<std::uint16_t>(StandardPort(true, kStartTls));
    fill(account);
    // The name box is emptied after fill, so okClick requires the user to type a name.
    txtAccName_->clear();
}

void AccountWindow::loadAccount(const std::string& key) {
    fill(BeginEditAccount(key));
}

void AccountWindow::fill(const Account& account) {
    // Must be set here, because enteredAccount and okClick re-read and sign in under this key.
    key_ = account.key;
    const auto port = [](std::uint16_t value) {
        // A stored port of 0 shows as an empty box, which okClick then refuses until a port is
        // entered.
        return value == 0 ? QString() : QString::number(value);
    };
    const std::pair<QLineEdit*, const std::string*> texts[] = {
        {txtAccName_, &account.name},
        {txtPOP3Address_, &account.pop3Server},
        {txtPOP3User_, &account.pop3User},
        {txtPOP3Pass_, &account.pop3Pass},
        {txtSMTPAddress_, &account.smtpServer},
        {txtCAFile_, &account.caFile},
        {txtUsername_, &account.userFullName},
        {txtOrganisation_, &account.userOrganisation},
        {txtMailAddress_, &account.mailAddress},
        {txtReplyTo_, &account.replyTo},
        {txtSMTPUser_, &account.smtpUsername},
        {txtSMTPPass_, &account.smtpPassword},
        {txtSenderAddress_, &account.senderAddress}};
    for (const auto& [box, text] : texts) box->setText(FromUtf8(*text));
    txtPOP3Port_->setText(port(account.pop3Port));
    txtSMTPPort_->setText(port(account.smtpPort));
    // These remember the loaded choice as the "previous" index for the first securityChosen call.
    pop3Security_ = static_cast<int>(account.pop3Security);
    smtpSecurity_ = static_cast<int>(account.smtpSecurity);
    cmbPOP3Security_->setCurrentIndex(pop3Security_);
    cmbSMTPSecurity_->setCurrentIndex(smtpSecurity_);
    chkIncluded_->setChecked(account.included);
    chkDeleteMail_->setChecked(account.deleteMail);
    chkSMTPafterPOP3_->setChecked(account.smtpAfterPop3);
    chkSMTPAuth_->setChecked(account.smtpAuth);
    // The index is clamped to 0..4, so an out-of-range stored value still selects an existing
    // entry among the first five.
    cmbSignature_->setCurrentIndex(std::clamp(account.standardSig, 0, 4));
    cmbSignIn_->setCurrentIndex(static_cast<int>(account.signIn));
    // A stored refresh token counts as signed in, so okClick doesn't demand a new browser sign-in
    // for an account that already has one.
    signedIn_ = !account.oauth2RefreshToken.empty();
    // Called directly because setCurrentIndex emits nothing when the index is unchanged, which
    // would leave the enabled states stale.
    showSignInMethod();
}

// With the browser sign-in the passwords are not used: their boxes are closed.
void AccountWindow::showSignInMethod() {
    // Compares the combo index with the enum value, so the combo items must stay in AccountSignIn
    // order.
    const bool browser = cmbSignIn_->currentIndex() == static_cast<int>(AccountSignIn::OAuth2);
    txtPOP3Pass_->setEnabled(!browser);
    txtSMTPPass_->setEnabled(!browser);
    cmdSignIn_->setEnabled(browser);
}

// The browser sign-in at the provider the table names for the entered address; the tokens are
// stored with the account on OK.
void AccountWindow::signInClick() {
    ProgSound(sound::kClick);
    // The provider is chosen from the e-mail address box as it stands now, not from the stored
    // account.
    const oauth2::ProviderEndpoints provider =
        oauth2::EndpointsForAddress(ToUtf8(txtMailAddress_->text()));
    if (!provider.endpoints) {
        ProgSound(sound::kRefused);
        OrvMsgBox(provider.problem, "OK", "Browser sign-in");
        return;
    }
    // The sign-in uses the values currently entered, including unsaved edits.
    Account account = enteredAccount();
    account.oauth2Provider = provider.providerId;
    const oauth2::SignInResult result = oauth2::SignInForAccount(
        account, [](const std::string& address) { OpenInBrowser(address); },
        {nullptr, [] { desktop().yield(); }, kSignInWaitSeconds});
    if (!result.ok) {
        ProgSound(sound::kRefused);
        OrvMsgBox(result.error, "OK", "Browser sign-in");
        return;
    }
    // Nothing is written here. The result stays pending until okClick writes the account and keeps
    // the sign-in, and Cancel discards it.
    pendingSignIn_ = result;
    oauth2Provider_ = provider.providerId;
    signedIn_ = true;
    ProgSound(sound::kWorkDone);
    OrvMsgBox("Signed in. OK stores the sign-in with the account.", "OK", "Browser sign-in");
}

Account AccountWindow::enteredAccount() const {
    // Starting from the stored record keeps every field the window doesn't show. Only the shown
    // controls overwrite it.
    Account account = ReadAccount(key_, AccountReader::Window);
    const auto text = [](const QLineEdit* box) { return ToUtf8(box->text()); };
    account.name = text(txtAccName_);
    // Server names are trimmed, while names, passwords and addresses are taken exactly as typed.
    account.pop3Server = Trim(text(txtPOP3Address_));
    // An empty or out-of-range port becomes 0 here.
    account.pop3Port = PortOf(txtPOP3Port_);
    account.pop3User = text(txtPOP3User_);
    account.pop3Pass = text(txtPOP3Pass_);
    account.pop3Security = static_cast<Security>(cmbPOP3Security_->currentIndex());
    account.smtpServer = Trim(text(txtSMTPAddress_));
    account.smtpPort = PortOf(txtSMTPPort_);
    account.smtpSecurity = static_cast<Security>(cmbSMTPSecurity_->currentIndex());
    account.smtpAuth = chkSMTPAuth_->isChecked();
    account.smtpUsername = text(txtSMTPUser_);
    account.smtpPassword = text(txtSMTPPass_);
    account.smtpAfterPop3 = chkSMTPafterPOP3_->isChecked();
    account.mailAddress = text(txtMailAddress_);
    account.senderAddress = text(txtSenderAddress_);
    account.replyTo = text(txtReplyTo_);
    account.userFullName = text(txtUsername_);
    account.userOrganisation = text(txtOrganisation_);
    account.included = chkIncluded_->isChecked();
    account.standardSig = cmbSignature_->currentIndex();
    account.deleteMail = chkDeleteMail_->isChecked();
    account.caFile = text(txtCAFile_);
    account.signIn = static_cast<AccountSignIn>(cmbSignIn_->currentIndex());
    // The provider and refresh token are replaced only after a successful sign-in in this window.
    // Otherwise the stored ones are kept.
    if (!oauth2Provider_.empty()) account.oauth2Provider = oauth2Provider_;
    if (pendingSignIn_) account.oauth2RefreshToken = pendingSignIn_->refreshToken;
    return account;
}

// The port follows the choice unless the user typed one of his own; "Plain" warns.
void AccountWindow::securityChosen(QComboBox* security, QLineEdit* port, bool smtp, int previous) {
    const int chosen = security->currentIndex();
    // The port moves only if it is empty or still equals the old choice's standard port. Example:
    // POP3 at 110 switching from Plain to TLS becomes 995, because 110 is Plain's standard. A
    // typed 1110 stays.
    if (port->text().isEmpty() || PortOf(port) == StandardPort(smtp, previous))
        port->setText(QString::number(StandardPort(smtp, chosen)));
    // The warning appears only when switching into Plain from another choice, so choosing Plain
    // again doesn't repeat it.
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
    const bool on = chkSMTPAuth_->isChecked();
    const char* color = on ? kRequiredColor : kOptionalColor;
    // With SMTP Auth on, both SMTP credential boxes get the required colour, and with it off the
    // optional one. The style sheet and the restColor property are set together.
    for (QLineEdit* box : {txtSMTPUser_, txtSMTPPass_}) {
        box->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(color));
        box->setProperty("restColor", QString::fromLatin1(color));
    }
    // POP3 credentials are copied only when both SMTP boxes are empty, so credentials the user
    // typed are never overwritten.
    if (on && txtSMTPUser_->text().isEmpty() && txtSMTPPass_->text().isEmpty()) {
        txtSMTPUser_->setText(txtPOP3User_->text());
        txtSMTPPass_->setText(txtPOP3Pass_->text());
    }
}

// This blocks the dialog for several seconds while still processing events. It types the hint in
// red, blinks it three times (300 ms empty, then 500 ms shown), waits one second, then clears the
// box, focuses it and repaints it in the colour the caller passes.
void AccountWindow::warnOnBox(QLineEdit* box, const QString& hint, const char* color) {
    ProgSound(sound::kRefused);
    const auto paint = [box](const QString& background) {
        box->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(background));
    };
    paint(QStringLiteral("#FF0000"));
    EnterText(box, hint, kHintSpeed);
    for (int i = 0; i < 3; ++i) {
        box->clear();
        // repaint() forces the change on screen immediately, so each blink shows even though the
        // loop runs inside one call.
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
        QLineEdit* box;
        const char* hint;
        const char* color;
    } required[] = {{txtAccName_, "Please enter an account name", kRequiredColor},
                    {txtPOP3Address_, "Please enter the server address", kOptionalColor},
                    {txtSMTPAddress_, "Please enter the server address", kOptionalColor}};
    // Checks run in order and stop at the first empty box, so only one warning plays per click.
    for (const auto& entry : required) {
        if (!entry.box->text().isEmpty()) continue;
        warnOnBox(entry.box, QString::fromLatin1(entry.hint), entry.color);
        return false;
    }
    for (const auto& [box, title] :
         {std::pair{txtPOP3Port_, "POP3 Port"}, std::pair{txtSMTPPort_, "SMTP Port"}}) {
        // PortOf returns 0 for an empty, zero or over-65535 port, so all three cases are refused
        // here.
        if (PortOf(box) != 0) continue;
        ProgSound(sound::kRefused);
        OrvMsgBox("Please enter the port number", "OK", title);
        box->setFocus();
        return false;
    }
    if (txtUsername_->text().isEmpty()) {
        warnOnBox(txtUsername_, QStringLiteral("Please enter your name"), kOptionalColor);
        return false;
    }
    const std::string address = ToUtf8(txtMailAddress_->text());
    if (address.empty()) {
        warnOnBox(txtMailAddress_, QStringLiteral("Please enter your e-mail address"),
                  kOptionalColor);
        return false;
    }
    const std::size_t at = address.find('@');
    if (at == std::string::npos || address.find('.', at) == std::string::npos) {
        const std::string question =
            "\"" + address +
            "\" does not seem to be a valid e-mail address. Do you want to use it nevertheless?";
        // Any answer other than button 1 keeps the dialog open without saving.
        if (AnswerButton(OrvMsgBox(question, "Yes;No", "Invalid address?")) != 1) return false;
    }
    // Browser sign-in needs a token, either one already stored (set in fill) or one from
    // signInClick in this window.
    if (cmbSignIn_->currentIndex() == static_cast<int>(AccountSignIn::OAuth2) && !signedIn_) {
        ProgSound(sound::kRefused);
        OrvMsgBox("Please sign in through the browser first.", "OK", "Browser sign-in");
        return false;
    }
    ProgSound(sound::kClick);
    WriteAccount(enteredAccount());
    // The pending sign-in is kept after the account is written, under the same key_.
    if (pendingSignIn_) oauth2::KeepSignIn(key_, *pendingSignIn_);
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
    // The test uses the entered values, not the stored account, so unsaved edits are tested.
    Account account = enteredAccount();
    if (account.signIn == AccountSignIn::OAuth2) {
        // A token from this window's sign-in is used first. Otherwise an access token is requested
        // for the entered account.
        account.oauth2AccessToken = pendingSignIn_
                                        ? pendingSignIn_->accessToken
                                        : oauth2::AccountAccessToken(account, cancel).token;
    }
    // This call runs synchronously, so the dialog waits under a busy cursor until both connections
    // are tried.
    const transport::AccountTest test = transport::TestAccountConnection(account, cancel);
    unsetCursor();
    desktop().StatusNotice("");
    testReport_ = test.Report();
    // The test counts as passed only when both POP3 and SMTP report ok.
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
    // An empty path means nothing was chosen, and the box keeps its text.
    if (!path.empty()) txtCAFile_->setText(FromPath(path));
}

}  // namespace orv::ui
