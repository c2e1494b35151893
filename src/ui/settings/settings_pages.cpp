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

#include "core/helpers.h"
#include "core/secrets/keyring_store.h"
#include "core/settings/registry.h"
#include "core/settings/setting_names.h"
#include "core/settings/settings.h"
#include "core/settings/settings_backup.h"
#include "ui/desktop/qt_text.h"
#include "ui/desktop/stationery_folder.h"
#include "ui/settings/kept_choice.h"
#include "ui/settings/settings_window.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {

namespace {

const QStringList kFontSizes = {"8", "9", "10", "11", "12", "14", "16", "18", "20"};
const QStringList kCharsets = {"ISO-8859-1 (Western Europe, English)",
                               "ISO-8859-2 (Eastern Europe)",
                               "ISO-8859-5 (Cyrillic)",
                               "ISO-8859-7 (Greek)",
                               "ISO-8859-8 (Hebrew)",
                               "ISO-8859-9 (Turkish)",
                               "UTF-8"};
const char* const kSampleCaptions[] = {"Message sample", "Quotation sample", "Link sample",
                                       "Header sample",  "Quotation sample", "Link sample"};
const char* const kColorSettings[] = {setting::kMsgColor,           setting::kMsgQuoteColor,
                                      setting::kMsgLinkColor,       setting::kMsgHeaderColor,
                                      setting::kPrintMsgQuoteColor, setting::kPrintMsgLinkColor};
const char* const kColorDefaults[] = {"16750751", "6318031", "7788790",
                                      "255",      "4210752", "12582912"};
const char* const kMarginCaptions[] = {"Top:", "Bottom:", "Left:", "Right:"};
const char* const kMarginSettings[] = {setting::kPrintMarginTop, setting::kPrintMarginBottom,
                                       setting::kPrintMarginLeft, setting::kPrintMarginRight};
const char* const kMarginDefaults[] = {"900", "1200", "900", "900"};

QLabel* Caption(QWidget* parent, const QString& text) {
    return MakeThemeLabel(parent, palette::link, 11, text);
}

QLabel* Heading(QWidget* parent, const QString& text) {
    return MakeThemeLabel(parent, palette::redOrange, 14, text);
}

BarButton* Button(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new BarButton(caption, parent);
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

bool SettingOn(const char* name, const char* def) {
    return Val(Setting(name, def)) != 0;
}

QString MultiLine(const std::string& stored) {
    return FromUtf8(ReplaceChars(stored, "\r\n", "\n"));
}

}  // namespace

const std::vector<CheckSetting>& CheckSettings() {
    static const std::vector<CheckSetting> settings = {
        {"chkAtStart", "Send && Receive at every start up", setting::kCheckAtStart, "0"},
        {"chkNewMail", "Send && Receive every", setting::kCheckForNewMail, "0"},
        {"chkNMOnline", "Only if Dial Up Connection is open", setting::kCFNMOnlyIfActive, "0"},
        {"chkHideSaR", "Hide Send&&Receive window", setting::kCFNMHideWindow, "0"},
        {"chkUseDUN", "If no Dial up connection is open, ORVAN Mail uses the following connection:",
         setting::kUseDUN, "0"},
        {"chkNewVersion", "Check for new version every", setting::kCheckForNewVersion, "1"},
        {"chkMinimizeToTray", "Minimize ORVAN Mail to Tray Area", setting::kMininimizeToTray, "1"},
        {"chkKeyring", "Keep account passwords in the desktop's keyring",
         setting::kPasswordsInKeyring, "1"},
        {"chkNoHTML", "Do not display HTML, display plain text instead", setting::kNoHTML, "0"},
        {"chkNoScripts", "Deactivate scripts (strongly recommended)", setting::kNoHTMLScripts, "1"},
        {"chkHTMLScrollbar", "Do not display scrollbar in ORVAN colors", setting::kNoHTMLScrollbar,
         "0"},
        {"chkHTMLHeaderTrans", "transparent background of Headers table",
         setting::kHTMLHeadersTrans, "0"},
        {"chkBGPicture", "Do not show background pictures", setting::kDontShowBG, "0"},
        {"chkHTML", "Use default colors even if other colors are set",
         setting::kOverwriteHTMLColors, "0"},
        {"chklvMsgsUnreadBold", "Display unread messages bold", setting::kMsgListFontBold, "0"},
        {"chkText0", "Italic", setting::kPrintMsgQuoteItalic, "1"},
        {"chkText1", "Bold", setting::kPrintMsgHeaderBold, "1"},
        {"chkHardLinebreak", "Hard line break", setting::kLineBreakHard, "0"},
        {"chkOrvMailStandard", "Check if ORVAN Mail is standard mail client",
         setting::kCheckStandard, "1"},
        {"chkStandardHTML", "Standard Format for outgoing mails is HTML", setting::kStandardHTML,
         "0"},
    };
    return settings;
}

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
    grid->addLayout(ButtonColumn({Button(page, "cmdAddAccount", "Add..."),
                                  Button(page, "cmdEditAccount", "Edit..."),
                                  Button(page, "cmdDeleteAccount", "Delete"),
                                  Button(page, "cmdStandardAccount", "standard")}),
                    1, 1);
    auto* options = new QVBoxLayout;
    for (const char* name : {"chkAtStart"}) options->addWidget(Check(page, name, ""));
    options->addLayout(Row({Check(page, "chkNewMail", ""), DigitsField(page, "txtNewMail", 5),
                            Caption(page, "minutes")}));
    options->addWidget(Check(page, "chkNMOnline", ""));
    options->addWidget(Check(page, "chkHideSaR", ""));
    options->addWidget(Check(page, "chkUseDUN", ""));
    options->addWidget(Combo(page, "lstConnections", {}));
    options->addLayout(Row({Check(page, "chkNewVersion", ""), DigitsField(page, "txtNewVersion", 3),
                            Caption(page, "days")}));
    options->addLayout(Row(
        {Check(page, "chkUseHTTPProxy", "Use HTTP Proxy"), Button(page, "cmdSetProxy", "Set...")}));
    options->addWidget(Check(page, "chkMinimizeToTray", ""));
    options->addWidget(Check(page, "chkKeyring", ""));
    options->addLayout(Row({Button(page, "cmdExportSettings", "Export settings..."),
                            Button(page, "cmdImportSettings", "Import settings...")}));
    options->addStretch(1);
    grid->addLayout(options, 0, 2, 3, 1);
    // No dial-up networking here: its controls stay hidden and their settings unchanged.
    for (const char* name : {"chkNMOnline", "chkUseDUN", "lstConnections"})
        page->findChild<QWidget*>(name)->hide();
}

void SettingsWindow::buildAppearancePage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    const QStringList families = QFontDatabase::families();
    grid->addWidget(Heading(page, QStringLiteral("Messages")), 0, 0);
    grid->addLayout(
        Row({Combo(page, "cmbMsgFont", families), Combo(page, "cmbMsgFontSize", kFontSizes)}), 1,
        0);
    auto* colors = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        samples_[i] = Caption(page, kSampleCaptions[i]);
        samples_[i]->setObjectName(QStringLiteral("lblSample%1").arg(i));
        BarButton* select = Button(page, QStringLiteral("cmdColor%1").arg(i), "Select color...");
        connect(select, &BarButton::clicked, this, [this, i] { colorClick(i); });
        const int row = i < 4 ? i : i - 4;
        const int column = i < 4 ? 0 : 3;
        colors->addWidget(samples_[i], row, column);
        colors->addWidget(select, row, column + 1);
    }
    grid->addLayout(colors, 2, 0);
    BarButton* faster = Button(page, "imAniFaster", "<<");
    BarButton* slower = Button(page, "imAniSlower", ">>");
    lblAniSpeed_ = Caption(page, {});
    lblAniSpeed_->setObjectName(QStringLiteral("lblAniSpeed"));
    connect(faster, &BarButton::clicked, this, [this] { aniSpeedClick(true); });
    connect(slower, &BarButton::clicked, this, [this] { aniSpeedClick(false); });
    grid->addLayout(Row({Caption(page, "Animation Speed:"), faster, lblAniSpeed_, slower}), 3, 0);
    auto* html = new QVBoxLayout;
    html->addWidget(Heading(page, QStringLiteral("HTML")));
    for (const char* name : {"chkNoHTML", "chkNoScripts", "chkHTMLScrollbar", "chkHTMLHeaderTrans",
                             "chkBGPicture", "chkHTML"})
        html->addWidget(Check(page, name, ""));
    html->addWidget(Heading(page, QStringLiteral("Message list")));
    html->addLayout(Row(
        {Combo(page, "cmblvMsgsFont", families), Combo(page, "cmblvMsgsFontSize", kFontSizes)}));
    html->addWidget(Check(page, "chklvMsgsUnreadBold", ""));
    html->addStretch(1);
    grid->addLayout(html, 0, 1, 5, 1);
    auto* print = new QGridLayout;
    print->addWidget(Heading(page, QStringLiteral("Printing")), 0, 0, 1, 4);
    print->addWidget(Check(page, "chkText0", ""), 1, 0);
    print->addWidget(Check(page, "chkText1", ""), 1, 1);
    lblMargins_ = Caption(page, {});
    lblMargins_->setObjectName(QStringLiteral("lblMargins"));
    print->addWidget(lblMargins_, 2, 0, 1, 4);
    auto* decimal = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,4}(\\.[0-9]{0,6})?")), page);
    for (int i = 0; i < 4; ++i) {
        QLineEdit* margin = Field(page, QStringLiteral("txtPrintMargin%1").arg(i), 10, 90);
        margin->setValidator(decimal);
        print->addWidget(Caption(page, kMarginCaptions[i]), 3 + i / 2, (i % 2) * 2);
        print->addWidget(margin, 3 + i / 2, (i % 2) * 2 + 1);
    }
    grid->addLayout(print, 4, 0);
    for (const char* name : {"cmbMsgFont", "cmbMsgFontSize"}) {
        connect(combo(name), &QComboBox::currentTextChanged, this, [this] {
            if (loading_) return;
            for (QLabel* label : samples_) {
                QFont font = label->font();
                font.setFamily(ChosenValue(combo("cmbMsgFont")));
                font.setPointSize(ChosenValue(combo("cmbMsgFontSize")).toInt());
                label->setFont(font);
            }
        });
    }
}

void SettingsWindow::buildReceivingPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->addWidget(Heading(page, QStringLiteral("Filter rules")), 0, 0);
    grid->addWidget(List(page, "lstFilters"), 1, 0);
    grid->addLayout(
        ButtonColumn({Button(page, "cmdAddFilter", "Add..."), Button(page, "cmdEditFilter", "Edit"),
                      Button(page, "cmdDeleteFilter", "Delete"), Button(page, "cmdFilterUp", "Up"),
                      Button(page, "cmdFilterDown", "Down")}),
        1, 1);
    grid->addLayout(Row({Check(page, "chkMaxRec",
                               "Ask before downloading if an incoming message is bigger than"),
                         DigitsField(page, "txtMaxRec", 7), Caption(page, "KB.")}),
                    2, 0, 1, 2);
    grid->addWidget(Heading(page, QStringLiteral("Shown Headers")), 3, 0);
    grid->addWidget(List(page, "lstHeaders"), 4, 0);
    grid->addLayout(
        ButtonColumn({Button(page, "cmdAddHeader", "Add..."),
                      Button(page, "cmdDeleteHeader", "Delete"), Button(page, "cmdHeaderUp", "Up"),
                      Button(page, "cmdHeaderDown", "Down")}),
        4, 1);
}

void SettingsWindow::buildSendingPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->addLayout(Row({Caption(page, "Used charset:"), Combo(page, "cmbCharset", kCharsets)}), 0,
                    0);
    grid->addLayout(Row({Caption(page, "Line break after"), DigitsField(page, "txtLinebreak", 3),
                         Caption(page, "CHARACTERs")}),
                    1, 0);
    for (int row = 2;
         const char* name : {"chkHardLinebreak", "chkOrvMailStandard", "chkStandardHTML"})
        grid->addWidget(Check(page, name, ""), row++, 0);
    grid->addLayout(Row({Check(page, "chkUseStationary", "Standard stationary is"),
                         Combo(page, "cmbStationaries", {})}),
                    5, 0);
    grid->addWidget(Heading(page, QStringLiteral("Introductory Lines")), 6, 0);
    grid->addWidget(Caption(page, "For replies:"), 7, 0);
    txtIntroReply_ = new QPlainTextEdit(page);
    txtIntroReply_->setObjectName(QStringLiteral("txtIntroReply"));
    grid->addWidget(txtIntroReply_, 8, 0);
    grid->addWidget(Caption(page, "For forwarded messages:"), 9, 0);
    grid->addLayout(
        Row({Field(page, "txtIntroFW", 200, 300), Button(page, "cmdIntroHelp", "Get help")}), 10,
        0);
    auto* signatures = new QVBoxLayout;
    signatures->addWidget(Heading(page, QStringLiteral("Signatures")));
    signatures->addWidget(List(page, "lstSigs"));
    signatures->addWidget(Caption(page, "Signature's Name:"));
    signatures->addWidget(Field(page, "txtSigName", 60, 300));
    signatures->addWidget(Caption(page, "Content:"));
    txtSig_ = new QPlainTextEdit(page);
    txtSig_->setObjectName(QStringLiteral("txtSig"));
    signatures->addWidget(txtSig_);
    signatures->addWidget(Button(page, "cmdBrowseSig", "Browse..."));
    grid->addLayout(signatures, 0, 1, 11, 1);
}

void SettingsWindow::loadValues() {
    loading_ = true;
    for (const CheckSetting& entry : CheckSettings()) {
        check(entry.control)->setText(entry.caption);
        check(entry.control)->setChecked(SettingOn(entry.setting, entry.def));
    }
    field("txtNewMail")->setText(FromUtf8(Setting(setting::kCFNMInterval, "10")));
    field("txtNewVersion")->setText(FromUtf8(Setting(setting::kCFNVInterval, "2")));
    QComboBox* connections = combo("lstConnections");
    const QString used = FromUtf8(Setting(setting::kUsedConnection, ""));
    if (!used.isEmpty()) connections->addItem(used);
    check("chkUseHTTPProxy")
        ->setChecked(QueryValue(SettingsBackupKey(), setting::kUseProxyServer) == "1");
    const std::string maxRec = Setting(setting::kMaxRec, "0");
    field("txtMaxRec")->setText(FromUtf8(maxRec));
    check("chkMaxRec")->setChecked(ValLong(maxRec) != 0);
    QListWidget* headers = list("lstHeaders");
    const long shown = ValLong(GetINIString(setting::kShownHeaders, "", "8", kProgramSettings));
    const char* const defaults[] = {"Subject",     "Date", "Resent-Date", "From",
                                    "Resent-From", "To",   "Resent-to",   "CC"};
    for (long i = 0; i < shown; ++i) {
        const std::string def = i < 8 ? defaults[i] : "";
        headers->addItem(FromUtf8(
            GetINIString(setting::kShownHeaders, std::to_string(i), def, kProgramSettings)));
    }
    QListWidget* filters = list("lstFilters");
    const long rules = ValLong(GetINIString(setting::kFilterRules, "", "0", kProgramSettings));
    for (long i = 0; i < rules; ++i) {
        filters->addItem(
            FromUtf8(GetINIString(setting::kFilterRules, std::to_string(i), "", kProgramSettings)));
    }
    if (filters->count() > 0) filters->setCurrentRow(0);
    loadAppearance();
    loadSending();
    applyEnablingRules();
    loading_ = false;
    rememberShownValues();
}

void SettingsWindow::loadAppearance() {
    const QString notInstalled = QStringLiteral("(not installed)");
    SelectKeeping(combo("cmbMsgFont"),
                  FromUtf8(Setting(setting::kMsgFont, setting::kDefaultMsgFont)), notInstalled);
    SelectKeeping(combo("cmbMsgFontSize"), FromUtf8(Setting(setting::kMsgFontSize, "11")));
    SelectKeeping(combo("cmblvMsgsFont"),
                  FromUtf8(Setting(setting::kMsgListFont, "Trek TNG Monitors")), notInstalled);
    SelectKeeping(combo("cmblvMsgsFontSize"), FromUtf8(Setting(setting::kMsgListFontSize, "11")));
    for (int i = 0; i < 6; ++i) {
        const long value = ValLong(Setting(kColorSettings[i], kColorDefaults[i]));
        setSampleColor(i, QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF));
    }
    aniSpeed_ = Val(Setting(setting::kAniSpeed, "1"));
    lblAniSpeed_->setText(AniSpeedCaption(aniSpeed_));
    const bool metric = metricMargins();
    lblMargins_->setText(metric ? QStringLiteral("Page Margins (centimeters):")
                                : QStringLiteral("Page Margins (inches):"));
    for (int i = 0; i < 4; ++i) {
        double value = Val(Setting(kMarginSettings[i], kMarginDefaults[i])) / 1440;
        if (metric) value *= 2.54;
        field(QStringLiteral("txtPrintMargin%1").arg(i))->setText(QString::number(value, 'g', 10));
    }
}

void SettingsWindow::loadSending() {
    combo("cmbCharset")
        ->setCurrentIndex(
            static_cast<int>(std::clamp(ValLong(Setting(setting::kCharset, "6")), 0L, 6L)));
    field("txtLinebreak")->setText(FromUtf8(Setting(setting::kLineBreak, "70")));
    QComboBox* stationeries = combo("cmbStationaries");
    for (const StationeryFile& page : StationeryFiles(StationeryFolder()))
        stationeries->addItem(FromUtf8(page.name));
    const QString stationery = FromUtf8(Setting(setting::kStandardStationary, ""));
    SelectKeeping(stationeries, stationery, QStringLiteral("(not found)"));
    check("chkUseStationary")->setChecked(!stationery.isEmpty());
    txtIntroReply_->setPlainText(
        MultiLine(Setting(setting::kIntroReply, "Hi %GN,\r\non %DA you wrote:")));
    field("txtIntroFW")->setText(FromUtf8(Setting(setting::kIntroFW, "On %DA, %EN <%MA> wrote:")));
    QListWidget* sigs = list("lstSigs");
    for (int i = 0; i < 4; ++i) {
        sigs->addItem(FromUtf8(Setting(setting::kSignatureName + std::to_string(i),
                                       "Signature #" + std::to_string(i + 1))));
    }
    chooseSignature(0);
}

bool SettingsWindow::metricMargins() const {
    return QLocale().measurementSystem() == QLocale::MetricSystem;
}

}  // namespace orv::ui
