// The four pages of the settings window: their controls and the values they start with.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/secrets/keyring_store.h"
#include "core/settings/setting_catalogue.h"
#include "core/startup.h"
#include "ui/desktop/help_page.h"
#include "ui/desktop/qt_text.h"
#include "ui/desktop/stationery_folder.h"
#include "ui/settings/kept_choice.h"
#include "ui/settings/settings_window.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {

namespace {

// These are the offered sizes. A stored size missing from this list is still kept by
// SelectKeeping.
const QStringList kFontSizes = {"8", "9", "10", "11", "12", "14", "16", "18", "20"};
// The stored kCharset number is the index into this list. loadSending clamps it to 0..6.
const QStringList kCharsets = {"ISO-8859-1 (Western Europe, English)",
                               "ISO-8859-2 (Eastern Europe)",
                               "ISO-8859-5 (Cyrillic)",
                               "ISO-8859-7 (Greek)",
                               "ISO-8859-8 (Hebrew)",
                               "ISO-8859-9 (Turkish)",
                               "UTF-8"};
// There is one caption for each entry of SampleColorSettings, in the same order. The last two sit
// beside the print quotation and print link colours.
const char* const kSampleCaptions[] = {"Message sample", "Quotation sample", "Link sample",
                                       "Header sample",  "Quotation sample", "Link sample"};
// The order matches MarginSettings: top, bottom, left, right.
const char* const kMarginCaptions[] = {"Top:", "Bottom:", "Left:", "Right:"};

QLabel* Caption(QWidget* parent, const QString& text) {
    return MakeThemeLabel(parent, palette::link, 11, text);
}

QLabel* Heading(QWidget* parent, const QString& text) {
    return MakeThemeLabel(parent, palette::redOrange, 14, text);
}

// The parent is the connection's context, so clicks stop reaching onClick once the parent is gone.
// The width is at least 110 pixels, or the caption's width plus 30: a caption 140 pixels wide
// gives 170.
BarButton* Button(QWidget* parent, const QString& name, const QString& caption,
                  const std::function<void()>& onClick) {
    auto* button = new BarButton(caption, parent);
    QObject::connect(button, &BarButton::clicked, parent, onClick);
    button->setObjectName(name);
    button->setFillColor(palette::peach);
    button->setEnds(BarButton::Ends::RoundBoth);
    button->setCaptionAlignment(Qt::AlignCenter);
    button->setCaptionPoints(11);
    button->setFixedHeight(24);
    button->setMinimumWidth(
        std::max(110, QFontMetrics(button->captionFont()).horizontalAdvance(caption) + 30));
    return button;
}

QCheckBox* Check(QWidget* parent, const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QLineEdit* Field(QWidget* parent, const QString& name, int maxLength, int width) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    field->setFixedWidth(width);
    return field;
}

// The width grows 14 pixels per allowed digit plus 16, so five digits give 86. The validator
// accepts only up to maxLength digits, with no sign, and an empty field passes.
QLineEdit* DigitsField(QWidget* parent, const QString& name, int maxLength) {
    QLineEdit* field = Field(parent, name, maxLength, 14 * maxLength + 16);
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxLength)), field));
    return field;
}

QComboBox* Combo(QWidget* parent, const QString& name, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

QListWidget* List(QWidget* parent, const QString& name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    return list;
}

// A row of widgets, left-aligned.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets) row->addWidget(widget);
    row->addStretch(1);
    return row;
}

QVBoxLayout* ButtonColumn(std::initializer_list<QWidget*> buttons) {
    auto* column = new QVBoxLayout;
    for (QWidget* button : buttons) column->addWidget(button);
    column->addStretch(1);
    return column;
}

// Each \r\n in the stored text becomes \n before the text edit shows it.
QString MultiLine(const std::string& stored) {
    return FromUtf8(ReplaceChars(stored, "\r\n", "\n"));
}

QListWidget* FilledList(QWidget* parent, const QString& name,
                        const std::vector<std::string>& entries) {
    QListWidget* list = List(parent, name);
    for (const std::string& entry : entries) list->addItem(FromUtf8(entry));
    return list;
}

// A number as a person writes it: at most two decimals, no trailing zeros (2.12, 1.5, 2).
QString TwoDecimals(double value) {
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

}  // namespace

// The array is built once. Index i belongs to margins_[i], shownMargins_[i] and
// kMarginCaptions[i].
const std::array<const setting::NumberSetting*, 4>& MarginSettings() {
    static const std::array<const setting::NumberSetting*, 4> margins = {
        &setting::kPrintMarginTop, &setting::kPrintMarginBottom, &setting::kPrintMarginLeft,
        &setting::kPrintMarginRight};
    return margins;
}

// Index i belongs to samples_[i] and kSampleCaptions[i]. colorClick(i) and setSampleColor(i) use
// the same numbering.
const std::array<const setting::ColourSetting*, 6>& SampleColorSettings() {
    static const std::array<const setting::ColourSetting*, 6> colours = {
        &setting::kMsgColor,       &setting::kMsgQuoteColor,      &setting::kMsgLinkColor,
        &setting::kMsgHeaderColor, &setting::kPrintMsgQuoteColor, &setting::kPrintMsgLinkColor};
    return colours;
}

// The binding stores the setting's address, so loadValues can fill the box and flag() can find it
// again. Settings are matched by identity, not by name.
QCheckBox* SettingsWindow::boundCheck(QWidget* page, const char* name,
                                      const setting::FlagSetting& entry, const char* caption) {
    QCheckBox* box = Check(page, name, caption);
    flags_.push_back({box, &entry});
    return box;
}

// The same as boundCheck, for a digits field bound to a number setting.
QLineEdit* SettingsWindow::boundDigits(QWidget* page, const char* name,
                                       const setting::NumberSetting& entry, int maxLength) {
    QLineEdit* field = DigitsField(page, name, maxLength);
    numbers_.push_back({field, &entry});
    return field;
}

// A linear search over the bindings. Returns nullptr when no box was bound to that setting.
QCheckBox* SettingsWindow::flag(const setting::FlagSetting& entry) const {
    for (const FlagBinding& binding : flags_)
        if (binding.entry == &entry) return binding.box;
    return nullptr;
}

QLineEdit* SettingsWindow::numberField(const setting::NumberSetting& entry) const {
    for (const NumberBinding& binding : numbers_)
        if (binding.entry == &entry) return binding.field;
    return nullptr;
}

// Every boundCheck and boundDigits here adds to flags_ or numbers_, and loadValues only walks
// those lists. The pages must therefore be built before loadValues runs.
void SettingsWindow::buildGeneralPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    lvPOP3_ = new QTreeWidget(page);
    lvPOP3_->setObjectName(QStringLiteral("lvPOP3"));
    lvPOP3_->setHeaderHidden(true);
    lvPOP3_->setRootIsDecorated(false);
    lvPOP3_->setStyleSheet(QStringLiteral(
        "QTreeWidget { background: black; color: white; border: 1px solid #9F98FF; }"));
    grid->addWidget(Heading(page, QStringLiteral("Mail accounts")), 0, 0);
    grid->addWidget(lvPOP3_, 1, 0);
    grid->addLayout(
        ButtonColumn(
            {Button(page, "cmdAddAccount", "Add...", [this] { addAccountClick(); }),
             Button(page, "cmdEditAccount", "Edit...", [this] { editAccountClick(); }),
             Button(page, "cmdDeleteAccount", "Delete", [this] { deleteAccountClick(); }),
             Button(page, "cmdStandardAccount", "standard", [this] { standardAccountClick(); })}),
        1, 1);
    auto* options = new QVBoxLayout;
    options->addWidget(boundCheck(page, "chkAtStart", setting::kCheckAtStart,
                                  "Send && Receive at every start up"));
    options->addLayout(Row(
        {boundCheck(page, "chkNewMail", setting::kCheckForNewMail, "Send && Receive every"),
         boundDigits(page, "txtNewMail", setting::kCFNMInterval, 5), Caption(page, "minutes")}));
    // No dial-up networking here: its controls stay hidden and their settings unchanged.
    QCheckBox* onlyOnline = boundCheck(page, "chkNMOnline", setting::kCFNMOnlyIfActive,
                                       "Only if Dial Up Connection is open");
    options->addWidget(onlyOnline);
    options->addWidget(
        boundCheck(page, "chkHideSaR", setting::kCFNMHideWindow, "Hide Send&&Receive window"));
    QCheckBox* useDialUp =
        boundCheck(page, "chkUseDUN", setting::kUseDUN,
                   "If no Dial up connection is open, ORVAN Mail uses the following connection:");
    options->addWidget(useDialUp);
    lstConnections_ = Combo(page, "lstConnections", {});
    options->addWidget(lstConnections_);
    options->addLayout(Row({boundCheck(page, "chkNewVersion", setting::kCheckForNewVersion,
                                       "Check for new version every"),
                            boundDigits(page, "txtNewVersion", setting::kCFNVInterval, 3),
                            Caption(page, "days")}));
    options->addLayout(updateAddressRow(page));
    // The proxy box is not bound to a setting, so loadValues sets it by hand from kUseProxyServer.
    chkUseHTTPProxy_ = Check(page, "chkUseHTTPProxy", "Use HTTP Proxy");
    cmdSetProxy_ = Button(page, "cmdSetProxy", "Set...", [this] { setProxyClick(); });
    options->addLayout(Row({chkUseHTTPProxy_, cmdSetProxy_}));
    options->addWidget(boundCheck(page, "chkMinimizeToTray", setting::kMininimizeToTray,
                                  "Minimize ORVAN Mail to Tray Area"));
    options->addWidget(boundCheck(page, "chkKeyring", setting::kPasswordsInKeyring,
                                  "Keep account passwords in the desktop's keyring"));
    options->addWidget(
        boundCheck(page, "chkSendAtOnce", setting::kSendAtOnce, "Send at once when I press Send"));
    options->addLayout(Row(
        {Button(page, "cmdExportSettings", "Export settings...", [this] { exportSettingsClick(); }),
         Button(page, "cmdImportSettings", "Import settings...",
                [this] { importSettingsClick(); })}));
    options->addStretch(1);
    grid->addLayout(options, 0, 2, 3, 1);
    // These three stay bound, and lstConnections_ still receives the stored connection name in
    // loadValues; only their display is hidden.
    for (QWidget* dialUp : std::initializer_list<QWidget*>{onlyOnline, useDialUp, lstConnections_})
        dialUp->hide();
}

// The https address of the versions file the version check reads; empty, nothing is checked.
QHBoxLayout* SettingsWindow::updateAddressRow(QWidget* page) {
    // The field takes up to 500 characters and is 260 pixels wide. It is filled here at build
    // time, not in loadValues, and the placeholder shows only while it is empty.
    txtUpdateURL_ = Field(page, "txtUpdateURL", 500, 260);
    txtUpdateURL_->setPlaceholderText(QStringLiteral("https://"));
    txtUpdateURL_->setText(FromUtf8(ReadSetting(setting::kUpdateURL)));
    return Row({Caption(page, "from"), txtUpdateURL_});
}

void SettingsWindow::buildAppearancePage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    // The installed font families are read once and fill both font choices.
    const QStringList families = QFontDatabase::families();
    grid->addWidget(Heading(page, QStringLiteral("Messages")), 0, 0);
    cmbMsgFont_ = Combo(page, "cmbMsgFont", families);
    cmbMsgFontSize_ = Combo(page, "cmbMsgFontSize", kFontSizes);
    grid->addLayout(Row({cmbMsgFont_, cmbMsgFontSize_}), 1, 0);
    auto* colors = new QGridLayout;
    // Samples 0 to 3 take rows 0 to 3 in columns 0 and 1. Samples 4 and 5 take rows 0 and 1 in
    // columns 3 and 4: i = 5 lands in row 1, column 3.
    for (int i = 0; i < 6; ++i) {
        samples_[i] = Caption(page, kSampleCaptions[i]);
        samples_[i]->setObjectName(QStringLiteral("lblSample%1").arg(i));
        // i is captured by value, so each button opens the colour of its own sample.
        BarButton* select = Button(page, QStringLiteral("cmdColor%1").arg(i), "Select color...",
                                   [this, i] { colorClick(i); });
        const int row = i < 4 ? i : i - 4;
        const int column = i < 4 ? 0 : 3;
        colors->addWidget(samples_[i], row, column);
        colors->addWidget(select, row, column + 1);
    }
    grid->addLayout(colors, 2, 0);
    BarButton* faster = Button(page, "imAniFaster", "<<", [this] { aniSpeedClick(true); });
    BarButton* slower = Button(page, "imAniSlower", ">>", [this] { aniSpeedClick(false); });
    lblAniSpeed_ = Caption(page, {});
    lblAniSpeed_->setObjectName(QStringLiteral("lblAniSpeed"));
    grid->addLayout(Row({Caption(page, "Animation Speed:"), faster, lblAniSpeed_, slower}), 3, 0);
    auto* html = new QVBoxLayout;
    html->addWidget(Heading(page, QStringLiteral("HTML")));
    html->addWidget(boundCheck(page, "chkNoHTML", setting::kNoHTML,
                               "Do not display HTML, display plain text instead"));
    html->addWidget(boundCheck(page, "chkNoScripts", setting::kNoHTMLScripts,
                               "Deactivate scripts (strongly recommended)"));
    html->addWidget(boundCheck(page, "chkHTMLScrollbar", setting::kNoHTMLScrollbar,
                               "Do not display scrollbar in ORVAN colors"));
    html->addWidget(boundCheck(page, "chkHTMLHeaderTrans", setting::kHTMLHeadersTrans,
                               "transparent background of Headers table"));
    html->addWidget(
        boundCheck(page, "chkBGPicture", setting::kDontShowBG, "Do not show background pictures"));
    html->addWidget(boundCheck(page, "chkHTML", setting::kOverwriteHTMLColors,
                               "Use default colors even if other colors are set"));
    html->addWidget(Heading(page, QStringLiteral("Message list")));
    cmbListFont_ = Combo(page, "cmblvMsgsFont", families);
    cmbListFontSize_ = Combo(page, "cmblvMsgsFontSize", kFontSizes);
    html->addLayout(Row({cmbListFont_, cmbListFontSize_}));
    html->addWidget(boundCheck(page, "chklvMsgsUnreadBold", setting::kMsgListFontBold,
                               "Display unread messages bold"));
    html->addStretch(1);
    grid->addLayout(html, 0, 1, 5, 1);
    auto* print = new QGridLayout;
    print->addWidget(Heading(page, QStringLiteral("Printing")), 0, 0, 1, 4);
    print->addWidget(boundCheck(page, "chkText0", setting::kPrintMsgQuoteItalic, "Italic"), 1, 0);
    print->addWidget(boundCheck(page, "chkText1", setting::kPrintMsgHeaderBold, "Bold"), 1, 1);
    lblMargins_ = Caption(page, {});
    lblMargins_->setObjectName(QStringLiteral("lblMargins"));
    print->addWidget(lblMargins_, 2, 0, 1, 4);
    // Accepts up to four digits, then optionally a point and up to six decimals. "12.5" passes and
    // "12345" does not. One validator, owned by the page, serves all four fields.
    auto* decimal = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,4}(\\.[0-9]{0,6})?")), page);
    for (int i = 0; i < 4; ++i) {
        margins_[i] = Field(page, QStringLiteral("txtPrintMargin%1").arg(i), 10, 90);
        margins_[i]->setValidator(decimal);
        // i / 2 picks row 3 or 4, and (i % 2) * 2 picks column 0 or 2. Top lands in row 3, column
        // 0, bottom in row 3, column 2, left in row 4, column 0, and right in row 4, column 2.
        print->addWidget(Caption(page, kMarginCaptions[i]), 3 + i / 2, (i % 2) * 2);
        print->addWidget(margins_[i], 3 + i / 2, (i % 2) * 2 + 1);
    }
    grid->addLayout(print, 4, 0);
    // A change of message font or size sets the family and point size of every sample label. It is
    // skipped while loading_ is set, so the selections made by loadAppearance do not trigger it.
    // ChosenValue gives the bare name for a kept entry that shows a note.
    for (QComboBox* fontChoice : {cmbMsgFont_, cmbMsgFontSize_}) {
        connect(fontChoice, &QComboBox::currentTextChanged, this, [this] {
            if (loading_) return;
            for (QLabel* label : samples_) {
                QFont font = label->font();
                font.setFamily(ChosenValue(cmbMsgFont_));
                font.setPointSize(ChosenValue(cmbMsgFontSize_).toInt());
                label->setFont(font);
            }
        });
    }
}

void SettingsWindow::buildReceivingPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->addWidget(Heading(page, QStringLiteral("Filter rules")), 0, 0);
    // The filter and header lists are filled from their settings at build time, not in loadValues.
    lstFilters_ = FilledList(page, "lstFilters", ReadSetting(setting::kFilterRules));
    grid->addWidget(lstFilters_, 1, 0);
    grid->addLayout(
        ButtonColumn(
            {Button(page, "cmdAddFilter", "Add...",
                    [this] { AddRuleClick(lstFilters_, this, runRuleWindow); }),
             Button(page, "cmdEditFilter", "Edit",
                    [this] { EditRuleClick(lstFilters_, this, runRuleWindow); }),
             Button(page, "cmdDeleteFilter", "Delete", [this] { DeleteRuleClick(lstFilters_); }),
             Button(page, "cmdFilterUp", "Up", [this] { moveFilterClick(-1); }),
             Button(page, "cmdFilterDown", "Down", [this] { moveFilterClick(1); })}),
        1, 1);
    // This box is unbound. loadValues ticks it when kMaxRec is not zero, while txtMaxRec shows the
    // number itself.
    chkMaxRec_ =
        Check(page, "chkMaxRec", "Ask before downloading if an incoming message is bigger than");
    grid->addLayout(Row({chkMaxRec_, boundDigits(page, "txtMaxRec", setting::kMaxRec, 7),
                         Caption(page, "KB.")}),
                    2, 0, 1, 2);
    grid->addWidget(Heading(page, QStringLiteral("Shown Headers")), 3, 0);
    lstHeaders_ = FilledList(page, "lstHeaders", ReadSetting(setting::kShownHeaders));
    grid->addWidget(lstHeaders_, 4, 0);
    grid->addLayout(
        ButtonColumn({Button(page, "cmdAddHeader", "Add...", [this] { addHeaderClick(); }),
                      Button(page, "cmdDeleteHeader", "Delete", [this] { deleteHeaderClick(); }),
                      Button(page, "cmdHeaderUp", "Up", [this] { moveHeaderClick(-1); }),
                      Button(page, "cmdHeaderDown", "Down", [this] { moveHeaderClick(1); })}),
        4, 1);
}

void SettingsWindow::buildSendingPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    cmbCharset_ = Combo(page, "cmbCharset", kCharsets);
    grid->addLayout(Row({Caption(page, "Used charset:"), cmbCharset_}), 0, 0);
    grid->addLayout(Row({Caption(page, "Line break after"),
                         boundDigits(page, "txtLinebreak", setting::kLineBreak, 3),
                         Caption(page, "CHARACTERs")}),
                    1, 0);
    grid->addWidget(
        boundCheck(page, "chkHardLinebreak", setting::kLineBreakHard, "Hard line break"), 2, 0);
    grid->addWidget(boundCheck(page, "chkOrvMailStandard", setting::kCheckStandard,
                               "Check if ORVAN Mail is standard mail client"),
                    3, 0);
    grid->addWidget(boundCheck(page, "chkStandardHTML", setting::kStandardHTML,
                               "Standard Format for outgoing mails is HTML"),
                    4, 0);
    // The stationery box is unbound. loadSending ticks it when a standard stationery name is
    // stored.
    chkUseStationary_ = Check(page, "chkUseStationary", "Standard stationary is");
    cmbStationaries_ = Combo(page, "cmbStationaries", {});
    grid->addLayout(Row({chkUseStationary_, cmbStationaries_}), 5, 0);
    grid->addWidget(Heading(page, QStringLiteral("Introductory Lines")), 6, 0);
    grid->addWidget(Caption(page, "For replies:"), 7, 0);
    txtIntroReply_ = new QPlainTextEdit(page);
    txtIntroReply_->setObjectName(QStringLiteral("txtIntroReply"));
    grid->addWidget(txtIntroReply_, 8, 0);
    grid->addWidget(Caption(page, "For forwarded messages:"), 9, 0);
    txtIntroFW_ = Field(page, "txtIntroFW", 200, 300);
    grid->addLayout(Row({txtIntroFW_, Button(page, "cmdIntroHelp", "Get help",
                                             [] { OpenHelpPage("III-send", "IntroLines"); })}),
                    10, 0);
    auto* signatures = new QVBoxLayout;
    signatures->addWidget(Heading(page, QStringLiteral("Signatures")));
    lstSigs_ = List(page, "lstSigs");
    signatures->addWidget(lstSigs_);
    signatures->addWidget(Caption(page, "Signature's Name:"));
    txtSigName_ = Field(page, "txtSigName", 60, 300);
    signatures->addWidget(txtSigName_);
    signatures->addWidget(Caption(page, "Content:"));
    txtSig_ = new QPlainTextEdit(page);
    txtSig_->setObjectName(QStringLiteral("txtSig"));
    signatures->addWidget(txtSig_);
    signatures->addWidget(
        Button(page, "cmdBrowseSig", "Browse...", [this] { browseSignatureClick(); }));
    grid->addLayout(signatures, 0, 1, 11, 1);
}

void SettingsWindow::loadValues() {
    // loading_ stays set through every fill below, including applyEnablingRules, so change
    // handlers such as the font sample update do nothing meanwhile. rememberShownValues runs only
    // after loading_ is cleared, on the values as loaded.
    loading_ = true;
    for (const FlagBinding& binding : flags_) binding.box->setChecked(ReadSetting(*binding.entry));
    for (const NumberBinding& binding : numbers_)
        binding.field->setText(QString::number(ReadSetting(*binding.entry)));
    const QString used = FromUtf8(ReadSetting(setting::kUsedConnection));
    // The connection combo holds only the stored connection name, and only when one is stored.
    if (!used.isEmpty()) lstConnections_->addItem(used);
    chkUseHTTPProxy_->setChecked(ReadSetting(setting::kUseProxyServer));
    chkMaxRec_->setChecked(ReadSetting(setting::kMaxRec) != 0);
    // The first filter rule is selected when there is any.
    if (lstFilters_->count() > 0) lstFilters_->setCurrentRow(0);
    loadAppearance();
    loadSending();
    applyEnablingRules();
    loading_ = false;
    rememberShownValues();
}

void SettingsWindow::loadAppearance() {
    // Fonts not on this machine are kept with this note. Sizes are kept without one.
    const QString notInstalled = QStringLiteral("(not installed)");
    SelectKeeping(cmbMsgFont_, FromUtf8(ReadSetting(setting::kMsgFont)), notInstalled);
    SelectKeeping(cmbMsgFontSize_,
                  FromUtf8(StoredText(setting::kMsgFontSize, ReadSetting(setting::kMsgFontSize))));
    SelectKeeping(cmbListFont_, FromUtf8(ReadSetting(setting::kMsgListFont)), notInstalled);
    SelectKeeping(cmbListFontSize_, FromUtf8(StoredText(setting::kMsgListFontSize,
                                                        ReadSetting(setting::kMsgListFontSize))));
    for (int i = 0; i < 6; ++i) {
        const std::uint32_t value = ReadSetting(*SampleColorSettings()[i]);
        // The stored number holds red in its lowest byte, green in the next and blue in the third:
        // 0x0000FF gives pure red and 0xFF0000 pure blue.
        setSampleColor(i, QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF));
    }
    aniSpeed_ = AniSpeedSetting();
    lblAniSpeed_->setText(AniSpeedCaption(aniSpeed_));
    const bool metric = metricMargins();
    lblMargins_->setText(metric ? QStringLiteral("Page Margins (centimeters):")
                                : QStringLiteral("Page Margins (inches):"));
    for (int i = 0; i < 4; ++i) {
        // The stored value divided by 1440 is shown as inches, and times 2.54 as centimetres. 1440
        // shows "1" or "2.54"; 720 shows "0.5" or "1.27". shownMargins_ keeps the exact text put
        // in each field.
        double value = static_cast<double>(ReadSetting(*MarginSettings()[i])) / 1440;
        if (metric) value *= 2.54;
        shownMargins_[i] = TwoDecimals(value);
        margins_[i]->setText(shownMargins_[i]);
    }
}

void SettingsWindow::loadSending() {
    // A stored index outside the list is clamped to its ends: -1 selects entry 0 and 9 selects
    // entry 6.
    cmbCharset_->setCurrentIndex(static_cast<int>(
        std::clamp(ReadSetting(setting::kCharset), 0L, long{kCharsets.size() - 1})));
    txtIntroFW_->setText(FromUtf8(ReadSetting(setting::kIntroFW)));
    // The stationery files on disk are listed first, so a saved name found among them is selected.
    // A missing one is inserted at the top with "(not found)".
    for (const StationeryFile& page : StationeryFiles(StationeryFolder()))
        cmbStationaries_->addItem(FromUtf8(page.name));
    const QString stationery = FromUtf8(ReadSetting(setting::kStandardStationary));
    SelectKeeping(cmbStationaries_, stationery, QStringLiteral("(not found)"));
    // The box is ticked whenever a name is stored, even one that was not found.
    chkUseStationary_->setChecked(!stationery.isEmpty());
    txtIntroReply_->setPlainText(MultiLine(ReadSetting(setting::kIntroReply)));
    // Exactly kSignatureCount names are listed, one per stored index, and the first is then
    // chosen.
    for (int i = 0; i < setting::kSignatureCount; ++i)
        lstSigs_->addItem(FromUtf8(ReadSetting(setting::kSignatureName, i)));
    chooseSignature(0);
}

// The default locale's measurement system decides both the margin label and the conversion factor
// used in loadAppearance.
bool SettingsWindow::metricMargins() const {
    return QLocale().measurementSystem() == QLocale::MetricSystem;
}

}  // namespace orv::ui
