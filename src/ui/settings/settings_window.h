// The settings window (frmOptions): four pages chosen by tab buttons that slide into the
// page title's place, and "Close". Most settings are written when the window closes, the
// animation speed and the HTTP proxy at once, the signatures as they are edited; the accounts
// through their buttons (the account window). The dial-up controls stay hidden: this platform
// has no dial-up networking.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/settings/setting_catalogue.h"
#include "ui/rules/rule_list_commands.h"
#include "ui/theme/themed_window.h"

class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;

namespace orv::ui {

class BarButton;

// The settings of the four message colour samples and the two print samples, and of the
// four page margins (top, bottom, left, right, in twips).
const std::array<const setting::ColourSetting*, 6>& SampleColorSettings();
const std::array<const setting::NumberSetting*, 4>& MarginSettings();

// The animation speed levels, slowest first, and the caption of a factor.
const std::array<double, 6>& AniSpeedLevels();
QString AniSpeedCaption(double factor);

class SettingsWindow : public ThemedDialog {
    Q_OBJECT

  public:
    enum Page { General = 0, Appearance, Receiving, Sending, PageCount };
    static constexpr int kMinLineBreak = 50;

    explicit SettingsWindow(QWidget* parent = nullptr);

    // Covers the rectangle (the main window's) and runs modally until the window closes.
    void showOver(const QRect& area);

    // A click on a tab button: slides it down and shows its page.
    void tabClick(int page);
    // "Close" and every other way out; false (the window stays) when a value is refused.
    bool closeClick();
    int shownPage() const { return shownPage_; }
    bool closed() const { return closed_; }
    // Whether the message list's font or size changed (the list takes it at the next start).
    bool listFontChanged() const { return listFontChanged_; }

    // Controls by their names, for tests.
    QWidget* page(int index) const { return pages_[index]; }
    BarButton* tabButton(int index) const { return tabs_[index]; }
    BarButton* closeButton() const { return cmdClose_; }
    QCheckBox* check(const QString& name) const;
    QLineEdit* field(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    BarButton* button(const QString& name) const;
    QListWidget* list(const QString& name) const;
    QTreeWidget* accountList() const { return lvPOP3_; }
    QLabel* sample(int index) const { return samples_[index]; }
    QColor sampleColor(int index) const { return sampleColors_[index]; }
    void setSampleColor(int index, const QColor& color);

    // Page actions.
    void aniSpeedClick(bool faster);
    void proxyCheckClick();
    void setProxyClick();
    void addHeaderClick();
    void deleteHeaderClick();
    void moveHeaderClick(int step);
    void moveFilterClick(int step);
    // Shows the rule window of "Add..." and "Edit"; tests replace it.
    RuleWindowRun runRuleWindow = RunRuleWindowModally;
    void chooseSignature(int index);
    void saveSignature();
    void browseSignatureClick();
    void colorClick(int sampleIndex);
    void addAccountClick();
    void editAccountClick();
    void deleteAccountClick();
    void standardAccountClick();
    void exportSettingsClick();
    void importSettingsClick();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Building and loading, one page each.
    void buildTabs();
    void buildGeneralPage(QWidget* page);
    void buildAppearancePage(QWidget* page);
    void buildReceivingPage(QWidget* page);
    void buildSendingPage(QWidget* page);
    QHBoxLayout* updateAddressRow(QWidget* page);
    void loadValues();
    void loadAppearance();
    void loadSending();
    void connectEnablingRules();
    void applyEnablingRules();

    // The tab slide; sound 28 loops while it moves, 29 ends it.
    void slideTab(int index, bool down);
    QPoint restPosition(int index) const;
    bool fillAccountList();
    void selectAccount(int row);
    std::vector<std::string> listedAccountKeys() const;
    void openAccountWindow(const std::string& key, bool isNew);

    // Closing: the checks, then the writes in their order.
    bool valuesAccepted();
    bool updateAddressAccepted();
    void rememberShownValues();
    void writeOnClose();
    void write(const std::string& name, const std::string& value);
    void writeFlag(const setting::FlagSetting& entry);
    void writeNumber(const setting::NumberSetting& entry);
    void writeColorsAndFonts();
    void writeMargins();
    void writeGeneralValues();
    void writeLists();
    void writeSendingValues();
    bool metricMargins() const;

    // The controls bound to settings: made with their entry, loaded when the window opens,
    // written on Close.
    QCheckBox* boundCheck(QWidget* page, const char* name, const setting::FlagSetting& entry,
                          const char* caption);
    QLineEdit* boundDigits(QWidget* page, const char* name, const setting::NumberSetting& entry,
                           int maxLength);
    QCheckBox* flag(const setting::FlagSetting& entry) const;
    QLineEdit* numberField(const setting::NumberSetting& entry) const;
    struct FlagBinding {
        QCheckBox* box;
        const setting::FlagSetting* entry;
    };
    struct NumberBinding {
        QLineEdit* field;
        const setting::NumberSetting* entry;
    };
    std::vector<FlagBinding> flags_;
    std::vector<NumberBinding> numbers_;

    QWidget* panel_;
    std::array<QWidget*, PageCount> pages_{};
    std::array<BarButton*, PageCount> tabs_{};
    BarButton* cmdClose_;
    QTreeWidget* lvPOP3_ = nullptr;
    std::array<QLabel*, 6> samples_{};  // four message samples, then the two print samples
    std::array<QColor, 6> sampleColors_{};
    QLabel* lblAniSpeed_ = nullptr;
    QLabel* lblMargins_ = nullptr;
    QPlainTextEdit* txtSig_ = nullptr;
    QPlainTextEdit* txtIntroReply_ = nullptr;
    QLineEdit* txtIntroFW_ = nullptr;
    QLineEdit* txtSigName_ = nullptr;
    QLineEdit* txtUpdateURL_ = nullptr;
    std::array<QLineEdit*, 4> margins_{};  // top, bottom, left, right
    // The margins as shown, rounded: a margin left as shown keeps its stored twips.
    std::array<QString, 4> shownMargins_{};
    QCheckBox* chkUseHTTPProxy_ = nullptr;
    QCheckBox* chkMaxRec_ = nullptr;
    QCheckBox* chkUseStationary_ = nullptr;
    QComboBox* lstConnections_ = nullptr;
    QComboBox* cmbMsgFont_ = nullptr;
    QComboBox* cmbMsgFontSize_ = nullptr;
    QComboBox* cmbListFont_ = nullptr;
    QComboBox* cmbListFontSize_ = nullptr;
    QComboBox* cmbCharset_ = nullptr;
    QComboBox* cmbStationaries_ = nullptr;
    QListWidget* lstHeaders_ = nullptr;
    QListWidget* lstFilters_ = nullptr;
    QListWidget* lstSigs_ = nullptr;
    BarButton* cmdSetProxy_ = nullptr;

    int shownPage_ = -1;
    bool animating_ = false;
    bool closed_ = false;
    bool listFontChanged_ = false;
    double aniSpeed_ = 1;
    int signature_ = -1;
    bool signatureChanged_ = false;
    bool loading_ = true;
    // What closing would have written when the window opened; only other values are written.
    std::map<std::string, std::string> shownValues_;
    bool recording_ = false;
};

}  // namespace orv::ui
