// The account window (frmServerSettings): every value of one account, the security of each
// server with its port following the choice, an extra trusted CA file, and "Test", which
// tries the entered values against the servers. A new account starts with STARTTLS; choosing
// "Plain" warns that the password then travels readable. "Find settings" beside the address
// looks the servers up from the address and fills them in once the user agrees.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "core/accounts/accounts.h"
#include "transport/oauth2/browser_sign_in.h"
#include "ui/theme/themed_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace orv::discovery {
struct FoundSettings;
}

namespace orv::ui {

class BarButton;

class AccountWindow : public ThemedDialog {
    Q_OBJECT

  public:
    static constexpr char kRequiredColor[] = "#CF6760";
    static constexpr char kOptionalColor[] = "#9F98FF";

    explicit AccountWindow(QWidget* parent = nullptr);

    // Fills the window for a new account (secure connections preselected) or from the stored
    // account with its window defaults.
    void loadNew(const std::string& key);
    void loadAccount(const std::string& key);

    // The account as the fields hold it now.
    Account enteredAccount() const;

    // OK: the checks, then the writes; false when a check refused.
    bool okClick();
    void cancelClick();
    // Test: connects with the entered values and shows what worked; the report is kept.
    void testClick();
    const std::string& lastTestReport() const { return testReport_; }
    void browseCaFileClick();
    // Sign in: the browser sign-in at the provider of the entered address.
    void signInClick();
    // Find settings: looks the servers up from the address (only secured ones unless POP3
    // security is "Plain"), shows each step and what was found, and fills the fields in when
    // the user agrees.
    void findSettingsClick();

    // Controls by their names, for tests.
    QLineEdit* field(const QString& name) const;
    QCheckBox* check(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    BarButton* button(const QString& name) const;

  private:
    void buildControls();
    void connectControls();
    void fill(const Account& account);
    void securityChosen(QComboBox* security, QLineEdit* port, bool smtp, int previous);
    void smtpAuthClick();
    void showSignInMethod();
    void applyFound(const discovery::FoundSettings& found);
    // The warning inside a text box: red, the hint typed in and flashed, then the colour back.
    void warnOnBox(QLineEdit* box, const QString& hint, const char* color);

    std::string key_;
    std::string testReport_;
    int pop3Security_ = 0;
    int smtpSecurity_ = 0;
    // A browser sign-in made in this window, stored on OK.
    std::optional<oauth2::SignInResult> pendingSignIn_;
    std::string oauth2Provider_;
    bool signedIn_ = false;  // the account has a stored or a new sign-in

    QLineEdit* txtAccName_ = nullptr;
    QLineEdit* txtPOP3Address_ = nullptr;
    QLineEdit* txtPOP3Port_ = nullptr;
    QComboBox* cmbPOP3Security_ = nullptr;
    QLineEdit* txtPOP3User_ = nullptr;
    QLineEdit* txtPOP3Pass_ = nullptr;
    QComboBox* cmbSignIn_ = nullptr;
    BarButton* cmdSignIn_ = nullptr;
    QLineEdit* txtSMTPAddress_ = nullptr;
    QLineEdit* txtSMTPPort_ = nullptr;
    QComboBox* cmbSMTPSecurity_ = nullptr;
    QLineEdit* txtCAFile_ = nullptr;
    BarButton* cmdCAFile_ = nullptr;
    QLineEdit* txtUsername_ = nullptr;
    QLineEdit* txtOrganisation_ = nullptr;
    QLineEdit* txtMailAddress_ = nullptr;
    QLineEdit* txtReplyTo_ = nullptr;
    QCheckBox* chkIncluded_ = nullptr;
    QCheckBox* chkDeleteMail_ = nullptr;
    QCheckBox* chkSMTPafterPOP3_ = nullptr;
    QCheckBox* chkSMTPAuth_ = nullptr;
    QLineEdit* txtSMTPUser_ = nullptr;
    QLineEdit* txtSMTPPass_ = nullptr;
    QLineEdit* txtSenderAddress_ = nullptr;
    BarButton* cmdFindSettings_ = nullptr;
    BarButton* cmdTest_ = nullptr;
    BarButton* cmdOK_ = nullptr;
    BarButton* cmdCancel_ = nullptr;
    QComboBox* cmbSignature_ = nullptr;
};

// The standard port of a server for a security choice (0 plain, 1 STARTTLS, 2 TLS).
int StandardPort(bool smtp, int security);

}  // namespace orv::ui
