// The account window's "Find settings": the servers looked up from the address, each step
// shown while it runs, and the fields filled in only when the user agrees.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "core/accounts/provider_table.h"
#include "core/desktop.h"
#include "core/helpers.h"
#include "core/sound_ids.h"
#include "transport/discovery/settings_finder.h"
#include "ui/desktop/qt_text.h"
#include "ui/settings/account_window.h"

namespace orv::ui {

namespace {

// The Plain case breaks out of the switch to share the last return, so any Security value not
// named in the switch also reads as "Plain (no encryption)".
std::string SecurityWords(Security security) {
    switch (security) {
        case Security::Tls:
            return "TLS";
        case Security::StartTls:
            return "STARTTLS";
        case Security::Plain:
            break;
    }
    return "Plain (no encryption)";
}

// Example: label "POP3 server:", host "mail.host", port 995 and Tls give "POP3 server: mail.host,
// port 995, TLS". An empty optional gives "POP3 server: none found".
std::string ServerLine(const char* label, const std::optional<ServerEntry>& server) {
    if (!server) return std::string(label) + " none found";
    return std::string(label) + " " + server->host + ", port " + std::to_string(server->port) +
           ", " + SecurityWords(server->security);
}

// Every line gets its own newline, the last one included; an empty vector gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The message reads in this order: the steps, a blank line, the step that found the settings, the
// two server lines and the login name, then any notes after a blank line, and last the question
// that the two answer buttons reply to.
std::string FoundText(const std::vector<std::string>& steps,
                      const discovery::FoundSettings& found) {
    std::string text = Lines(steps) + "\nFound through " + discovery::StepName(found.step) + ":\n" +
                       ServerLine("POP3 server:", found.pop3) + "\n" +
                       ServerLine("SMTP server:", found.smtp) + "\nUser name: " + found.loginName +
                       "\n";
    if (!found.notes.empty()) text += "\n" + Lines(found.notes);
    return text + "\nUse these settings?";
}

// The Security value is used directly as the combo index, so the security combo's entries must
// stay in the enum's order.
void SetServer(const ServerEntry& server, QLineEdit* host, QLineEdit* port, QComboBox* security) {
    host->setText(FromUtf8(server.host));
    port->setText(QString::number(server.port));
    security->setCurrentIndex(static_cast<int>(server.security));
}

}  // namespace

// Nothing is looked up unless the domain part of the trimmed address is a host name. Problems met
// while loading the provider table open the step list, so they appear in both the failure message
// and the found message.
void AccountWindow::findSettingsClick() {
    ProgSound(sound::kClick);
    const std::string address = Trim(ToUtf8(txtMailAddress_->text()));
    if (!IsHostName(AddressDomain(address))) {
        warnOnBox(txtMailAddress_, QStringLiteral("Please enter your e-mail address"),
                  kOptionalColor);
        return;
    }
    const LoadedProviderTable providers = LoadProviderTable();
    std::vector<std::string> steps = providers.problems;
    channel::CancelToken cancel;
    discovery::SystemSrvResolver resolver;
    discovery::FinderServices services =
        discovery::SystemFinderServices(providers.table, resolver, cancel);
    services.extraTrustFile = ToUtf8(txtCAFile_->text());
    // Plain servers are only allowed when the POP3 security choice is already "Plain".
    const bool allowPlain = cmbPOP3Security_->currentIndex() == static_cast<int>(Security::Plain);
    setCursor(Qt::BusyCursor);
    // FindSettings blocks while it runs. The callback appends each step to the list for the final
    // message and shows it in the status line. The status line is cleared afterwards.
    const discovery::FindResult result = discovery::FindSettings(
        address, allowPlain, services, cancel, [&](const std::string& line) {
            steps.push_back(line);
            desktop().StatusNotice(line);
        });
    unsetCursor();
    desktop().StatusNotice("");
    if (!result.found) {
        ProgSound(sound::kRefused);
        OrvMsgBox(Lines(steps) + "\n" + result.text, "OK", "No settings found");
        return;
    }
    ProgSound(sound::kWorkDone);
    // Answer 1 is "Use these settings". Cancel, or closing the box, leaves every field as it was.
    if (AnswerButton(OrvMsgBox(FoundText(steps, result.settings), "Use these settings;Cancel",
                               "Settings found")) == 1)
        applyFound(result.settings);
}

// found.pop3 is read without a check, so the settings passed in must hold a POP3 server. SMTP is
// optional.
void AccountWindow::applyFound(const discovery::FoundSettings& found) {
    SetServer(*found.pop3, txtPOP3Address_, txtPOP3Port_, cmbPOP3Security_);
    // The remembered choice is set to the combo's new index.
    pop3Security_ = cmbPOP3Security_->currentIndex();
    txtPOP3User_->setText(FromUtf8(found.loginName));
    if (found.smtp) {
        SetServer(*found.smtp, txtSMTPAddress_, txtSMTPPort_, cmbSMTPSecurity_);
        smtpSecurity_ = cmbSMTPSecurity_->currentIndex();
        // Submission servers take mail only after a login, with the same name and password.
        chkSMTPAuth_->setChecked(true);
        txtSMTPUser_->setText(FromUtf8(found.loginName));
        // An SMTP password the user already typed is kept. Only an empty one takes the POP3
        // password.
        if (txtSMTPPass_->text().isEmpty()) txtSMTPPass_->setText(txtPOP3Pass_->text());
        smtpAuthClick();
    }
    // A provider that takes no password signs in only through the browser.
    if (found.provider && found.provider->Offers(SignInMethod::OAuth2) &&
        !found.provider->Offers(SignInMethod::Password) &&
        !found.provider->Offers(SignInMethod::AppPassword))
        cmbSignIn_->setCurrentIndex(static_cast<int>(AccountSignIn::OAuth2));
    // The account name is filled only when it is empty: the provider's name, or else the domain of
    // the typed address.
    if (txtAccName_->text().isEmpty())
        txtAccName_->setText(FromUtf8(found.provider
                                          ? found.provider->name
                                          : AddressDomain(ToUtf8(txtMailAddress_->text()))));
}

}  // namespace orv::ui
