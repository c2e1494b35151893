// The settings window: each page's values are written at their moment (on close, or at once
// for the animation speed and the proxy), values that would break the program are refused
// with a message, and the rules between controls hold.
#include "ui/settings/settings_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>

#include "core/accounts/accounts.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/settings/settings_backup.h"
#include "core/startup.h"
#include "core/version.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/sendreceive/send_receive_launcher.h"
#include "ui/settings/header_lines_editor.h"
#include "ui/settings/kept_choice.h"
#include "ui/theme/bar_button.h"

using orv::Setting;
using orv::ui::SettingsWindow;
namespace setting = orv::setting;

// Each slot gets a fresh temporary home and scripted desktop, so stored settings and recorded
// boxes and sounds start empty.
class SettingsWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void checkBoxesAreWrittenOnClose();
    void otherControlsShowTheStoredDefaults();
    void fieldsListsAndColorsAreWrittenOnClose();
    void closingWithoutAChangeLeavesTheSettingsFile();
    void stationeryListOffersThePages();
    void speedAndProxyAreWrittenAtOnce();
    void wrongNumbersKeepTheWindowOpen_data();
    void wrongNumbersKeepTheWindowOpen();
    void sizeLimitFollowsItsCheckBox();
    void metricMarginsComeBackAsTheSameTwips();
    void signaturesAreSavedWhenAnotherIsChosen();
    void generalPageListsTheAccounts();
    void headerEditorKeepsTheSender();
    void settingsButtonRearmsThePeriodicTimer();

  private:
    std::unique_ptr<orv::test::TempHome> home_;
    std::unique_ptr<orv::test::ScriptedDesktop> desk_;
};

void SettingsWindowTest::init() {
    home_ = std::make_unique<orv::test::TempHome>();
    desk_ = std::make_unique<orv::test::ScriptedDesktop>();
    // US English is reset for every slot, so margins appear in inches. The metric test switches
    // the locale for itself.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void SettingsWindowTest::cleanup() {
    desk_.reset();
    home_.reset();
}

namespace {

// The check boxes that show a "0"/"1" setting, with the values stored settings have always
// started from.
const struct {
    // Per entry: the check box's object name, its caption ("&&" shows as a literal & in Qt text),
    // the setting it stores, and its state when nothing is stored.
    const char* control;
    const char* caption;
    const char* stored;
    bool def;
} kCheckBoxes[] = {
    {"chkAtStart", "Send && Receive at every start up", "CheckAtStart", false},
    {"chkNewMail", "Send && Receive every", "CheckForNewMail", false},
    {"chkNMOnline", "Only if Dial Up Connection is open", "CFNMOnlyIfActive", false},
    {"chkHideSaR", "Hide Send&&Receive window", "CFNMHideWindow", false},
    {"chkUseDUN", "If no Dial up connection is open, ORVAN Mail uses the following connection:",
     "UseDUN", false},
    {"chkNewVersion", "Check for new version every", "CheckForNewVersion", true},
    {"chkMinimizeToTray", "Minimize ORVAN Mail to Tray Area", "MininimizeToTray", true},
    {"chkKeyring", "Keep account passwords in the desktop's keyring", "PasswordsInKeyring", true},
    {"chkNoHTML", "Do not display HTML, display plain text instead", "NoHTML", false},
    {"chkNoScripts", "Deactivate scripts (strongly recommended)", "NoHTMLScripts", true},
    {"chkHTMLScrollbar", "Do not display scrollbar in ORVAN colors", "NoHTMLScrollbar", false},
    {"chkHTMLHeaderTrans", "transparent background of Headers table", "HTMLHeadersTrans", false},
    {"chkBGPicture", "Do not show background pictures", "DontShowBG", false},
    {"chkHTML", "Use default colors even if other colors are set", "OverwriteHTMLColors", false},
    {"chklvMsgsUnreadBold", "Display unread messages bold", "MsgListFontBold", false},
    {"chkText0", "Italic", "PrintMsgQuoteItalic", true},
    {"chkText1", "Bold", "PrintMsgHeaderBold", true},
    {"chkHardLinebreak", "Hard line break", "LineBreakHard", false},
    {"chkOrvMailStandard", "Check if ORVAN Mail is standard mail client", "CheckStandard", true},
    {"chkStandardHTML", "Standard Format for outgoing mails is HTML", "StandardHTML", false},
};

}  // namespace

// Every box is flipped, yet nothing is written until closeClick. Afterwards each setting holds the
// opposite of its default as "0" or "1".
void SettingsWindowTest::checkBoxesAreWrittenOnClose() {
    SettingsWindow window;
    for (const auto& entry : kCheckBoxes) {
        QCheckBox* box = window.check(entry.control);
        QVERIFY2(box != nullptr, entry.control);
        QCOMPARE(box->text(), QString::fromLatin1(entry.caption));
        QVERIFY2(box->isChecked() == entry.def, entry.control);
        box->setChecked(!box->isChecked());
    }
    // Setting returns an empty string for a value never written, so empty here proves the flips
    // were not saved early.
    for (const auto& entry : kCheckBoxes) QVERIFY2(Setting(entry.stored).empty(), entry.stored);
    QVERIFY(window.closeClick());
    for (const auto& entry : kCheckBoxes)
        QVERIFY2(Setting(entry.stored) == (entry.def ? "0" : "1"), entry.stored);
    QVERIFY(window.closed());
}

// Without stored settings every other control shows the value the program has always
// started from.
void SettingsWindowTest::otherControlsShowTheStoredDefaults() {
    SettingsWindow window;
    const struct {
        const char* field;
        const char* shown;
    } fields[] = {
        {"txtNewMail", "10"},
        {"txtNewVersion", "2"},
        {"txtMaxRec", "0"},
        {"txtLinebreak", "70"},
        {"txtIntroFW", "On %DA, %EN <%MA> wrote:"},
        {"txtPrintMargin0", "0.63"},
        {"txtPrintMargin1", "0.83"},
        {"txtPrintMargin2", "0.63"},
        {"txtPrintMargin3", "0.63"},
    };
    // Each field shows its default text while nothing is stored.
    for (const auto& f : fields)
        QCOMPARE(window.field(f.field)->text(), QString::fromUtf8(f.shown));
    QCOMPARE(window.findChild<QPlainTextEdit*>("txtIntroReply")->toPlainText(),
             QStringLiteral("Hi %GN,\non %DA you wrote:"));
    QCOMPARE(window.combo("cmbCharset")->currentIndex(), 6);
    QCOMPARE(orv::ui::ChosenValue(window.combo("cmbMsgFont")), QStringLiteral("Liberation Mono"));
    QCOMPARE(window.combo("cmbMsgFontSize")->currentText(), QStringLiteral("11"));
    QCOMPARE(orv::ui::ChosenValue(window.combo("cmblvMsgsFont")),
             QStringLiteral("Trek TNG Monitors"));
    QCOMPARE(window.combo("cmblvMsgsFontSize")->currentText(), QStringLiteral("11"));
    QVERIFY(!window.check("chkMaxRec")->isChecked());
    QVERIFY(!window.check("chkUseStationary")->isChecked());
    QVERIFY(!window.check("chkUseHTTPProxy")->isChecked());
    // Colours are stored as integers with red in the low byte, green next and blue above. The loop
    // takes them apart the same way.
    const long colours[] = {16750751, 6318031, 7788790, 255, 4210752, 12582912};
    for (int i = 0; i < 6; ++i) {
        const QColor expected(colours[i] & 0xFF, colours[i] >> 8 & 0xFF, colours[i] >> 16 & 0xFF);
        QCOMPARE(window.sampleColor(i), expected);
    }
    QStringList headers;
    // Reads the header list's rows in order to compare with the default order.
    for (int i = 0; i < window.list("lstHeaders")->count(); ++i)
        headers << window.list("lstHeaders")->item(i)->text();
    QCOMPARE(headers, QStringList({"Subject", "Date", "Resent-Date", "From", "Resent-From", "To",
                                   "Resent-to", "CC"}));
    QCOMPARE(window.list("lstFilters")->count(), 0);
    QCOMPARE(window.list("lstSigs")->item(0)->text(), QStringLiteral("Signature #1"));
    QCOMPARE(window.findChild<QLabel*>("lblAniSpeed")->text(), QStringLiteral("normal - 3"));
}

void SettingsWindowTest::fieldsListsAndColorsAreWrittenOnClose() {
    SettingsWindow window;
    // Margins typed in inches are written in twips, 1440 per inch: "1" gives 1440 and "0.5" gives
    // 720. The update address is written without its surrounding spaces.
    const struct {
        const char* field;
        const char* typed;
        const char* setting;
        const char* written;
    } fields[] = {
        {"txtNewMail", "15", setting::kCFNMInterval.name, "15"},
        {"txtNewVersion", "7", setting::kCFNVInterval.name, "7"},
        {"txtUpdateURL", " https://updates.example/orvmail/versions.txt ", setting::kUpdateURL.name,
         "https://updates.example/orvmail/versions.txt"},
        {"txtMaxRec", "250", setting::kMaxRec.name, "250"},
        {"txtLinebreak", "72", setting::kLineBreak.name, "72"},
        {"txtIntroFW", "Forwarded from %EN:", setting::kIntroFW.name, "Forwarded from %EN:"},
        {"txtPrintMargin0", "1", setting::kPrintMarginTop.name, "1440"},
        {"txtPrintMargin3", "0.5", setting::kPrintMarginRight.name, "720"},
    };
    for (const auto& f : fields) window.field(f.field)->setText(QString::fromUtf8(f.typed));
    // Line breaks in the reply intro are written as CRLF, as the check below shows.
    window.findChild<QPlainTextEdit*>("txtIntroReply")->setPlainText("Hello,\nyou wrote:");
    QCOMPARE(window.combo("cmbCharset")->currentText(), QStringLiteral("UTF-8"));
    // The charset is written as its index, "2", not as the text shown.
    window.combo("cmbCharset")->setCurrentIndex(2);
    window.combo("cmbMsgFontSize")->setCurrentText("14");
    // Stored red-low: the colour 0x11,0x22,0x33 is written as 0x332211.
    window.setSampleColor(0, QColor(0x11, 0x22, 0x33));
    QListWidget* headers = window.list("lstHeaders");
    QCOMPARE(headers->count(), 8);
    headers->setCurrentRow(0);
    // Moves row 0 down by one, so Date and Subject trade places. The shown headers are stored with
    // their count under the empty key and each name under "0", "1" and so on.
    window.moveHeaderClick(1);
    // Still nothing written before Close.
    QVERIFY(Setting(setting::kMaxRec.name).empty());
    QVERIFY(window.closeClick());
    for (const auto& f : fields) QVERIFY2(Setting(f.setting) == f.written, f.setting);
    QCOMPARE(Setting(setting::kIntroReply.name), std::string("Hello,\r\nyou wrote:"));
    QCOMPARE(Setting(setting::kCharset.name), std::string("2"));
    QCOMPARE(Setting(setting::kMsgFontSize.name), std::string("14"));
    QCOMPARE(Setting(setting::kMsgColor.name), std::to_string(0x332211));
    QCOMPARE(orv::GetINIString(setting::kShownHeaders.name, "", "", orv::kProgramSettings),
             std::string("8"));
    QCOMPARE(orv::GetINIString(setting::kShownHeaders.name, "0", "", orv::kProgramSettings),
             std::string("Date"));
    QCOMPARE(orv::GetINIString(setting::kShownHeaders.name, "1", "", orv::kProgramSettings),
             std::string("Subject"));
}

// A saved font that this machine lacks, and a size of the user's own, are kept and shown as
// such; with nothing changed, Close leaves the settings file as it was, byte for byte, with
// and without saved values.
void SettingsWindowTest::closingWithoutAChangeLeavesTheSettingsFile() {
    // Path of the settings file whose bytes are compared before and after Close.
    const std::string file = home_->file("user.reg");
    {
        SettingsWindow window;
        QCOMPARE(orv::ui::ChosenValue(window.combo("cmbMsgFont")),
                 QString::fromLatin1(setting::kMsgFont.def));
        QVERIFY(!window.combo("cmbMsgFont")->currentText().contains("not installed"));
        QVERIFY(window.closeClick());
        QVERIFY(Setting(setting::kMsgFont.name).empty());
    }
    // A font this machine lacks, a size that is not one of the defaults and a margin of 1000
    // twips. Each must survive an unchanged Close exactly as stored.
    orv::WriteSetting(setting::kMsgFont.name, "Courier Nonesuch");
    orv::WriteSetting(setting::kMsgFontSize.name, "13");
    orv::WriteSetting(setting::kPrintMarginTop.name, "1000");
    const std::string before = orv::test::TempHome::ReadFile(file);
    SettingsWindow window;
    QCOMPARE(window.combo("cmbMsgFont")->currentText(),
             QStringLiteral("Courier Nonesuch (not installed)"));
    QCOMPARE(window.combo("cmbMsgFontSize")->currentText(), QStringLiteral("13"));
    QVERIFY(window.closeClick());
    QCOMPARE(orv::test::TempHome::ReadFile(file), before);
    // With nothing changed, Close raises no notice about the message list font.
    for (const auto& box : desk_->boxes) QVERIFY(box.title != "Message list font changed");
}

// The list names the stationery folder's pages; the saved one is chosen and written back.
void SettingsWindowTest::stationeryListOffersThePages() {
    // Two .htm pages and one .txt file. Only the pages are listed, without their extension, and
    // Autumn comes first though it was written second.
    const std::string folder = home_->file("stationery/");
    std::filesystem::create_directories(folder);
    for (const char* page : {"Sunset.htm", "Autumn.htm", "notes.txt"})
        orv::test::TempHome::WriteFile(folder + page, "<html></html>");
    orv::WriteSetting(setting::kStandardHTML.name, "1");
    orv::WriteSetting(setting::kStandardStationary.name, "Sunset");
    SettingsWindow window;
    QComboBox* stationeries = window.combo("cmbStationaries");
    QCOMPARE(stationeries->count(), 2);
    QCOMPARE(stationeries->itemText(0), QStringLiteral("Autumn"));
    QCOMPARE(stationeries->currentText(), QStringLiteral("Sunset"));
    // With a saved stationery and HTML as the standard format, the box shows ticked.
    QVERIFY(window.check("chkUseStationary")->isChecked());
    stationeries->setCurrentIndex(0);
    QVERIFY(window.closeClick());
    QCOMPARE(Setting(setting::kStandardStationary.name), std::string("Autumn"));
}

// Each faster click writes at once: 1.5, then 2, then "0", which reads as animations off. A
// further faster click only plays sound "05". From off, five slower steps end at 0.5.
void SettingsWindowTest::speedAndProxyAreWrittenAtOnce() {
    SettingsWindow window;
    QLabel* speed = window.findChild<QLabel*>("lblAniSpeed");
    QCOMPARE(speed->text(), QStringLiteral("normal - 3"));
    window.aniSpeedClick(true);
    QCOMPARE(Setting(setting::kAniSpeed.name), std::string("1.5"));
    window.aniSpeedClick(true);
    QCOMPARE(speed->text(), QStringLiteral("very fast - 5"));
    QCOMPARE(Setting(setting::kAniSpeed.name), std::string("2"));
    // Beyond the fastest speed the animations are off; nothing lies beyond that.
    window.aniSpeedClick(true);
    QCOMPARE(speed->text(), QStringLiteral("off"));
    QCOMPARE(Setting(setting::kAniSpeed.name), std::string("0"));
    QCOMPARE(orv::AniSpeedSetting(), orv::kAnimationsOff);
    desk_->sounds.clear();
    window.aniSpeedClick(true);
    QCOMPARE(desk_->sounds, std::vector<std::string>{"05"});
    QCOMPARE(speed->text(), QStringLiteral("off"));
    for (int i = 0; i < 5; ++i) window.aniSpeedClick(false);
    QCOMPARE(Setting(setting::kAniSpeed.name), std::string("0.5"));

    // While the proxy box is unticked the button does nothing and no box appears.
    window.setProxyClick();  // greyed while unticked
    QVERIFY(desk_->boxes.empty());
    // Ticking the box writes under the settings backup key at once, without waiting for Close.
    window.check("chkUseHTTPProxy")->click();
    QCOMPARE(orv::QueryValue(orv::SettingsBackupKey(), setting::kUseProxyServer.name),
             std::string("1"));
    // The input box is answered with button 1 and that address, which is written at once.
    desk_->boxAnswers = {"1;proxy.local:1026"};
    window.setProxyClick();
    QCOMPARE(desk_->boxes.back().title, std::string("Proxy server"));
    QCOMPARE(orv::QueryValue(orv::SettingsBackupKey(), setting::kProxyServer.name),
             std::string("proxy.local:1026"));
}

// Each row gives a field, the text typed into it and the start of the error expected on Close.
void SettingsWindowTest::wrongNumbersKeepTheWindowOpen_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("line break 49") << "txtLinebreak"
                                   << "49"
                                   << "Line break can be after at least 50 characters";
    QTest::newRow("no minutes") << "txtNewMail"
                                << "0"
                                << "Please enter how many minutes";
    QTest::newRow("no days") << "txtNewVersion"
                             << ""
                             << "Please enter how many days";
    QTest::newRow("update address without TLS") << "txtUpdateURL"
                                                << "http://updates.example/versions.txt"
                                                << "The update address must begin with https://";
    QTest::newRow("margin without number") << "txtPrintMargin2"
                                           << "."
                                           << "Please enter the page margin as a number.";
}

void SettingsWindowTest::wrongNumbersKeepTheWindowOpen() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    SettingsWindow window;
    // Ticked so the minutes field is checked; the "no minutes" row depends on it.
    window.check("chkNewMail")->setChecked(true);
    window.field(field)->setText(typed);
    QVERIFY(!window.closeClick());
    QVERIFY(!window.closed());
    QCOMPARE(desk_->boxes.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(desk_->boxes[0].prompt).startsWith(message));
    QCOMPARE(desk_->boxes[0].title, std::string("Error"));
    // A refused Close writes nothing, not even the ticked check box.
    QVERIFY(Setting(setting::kCheckForNewMail.name).empty());
    const bool address = field == "txtUpdateURL";
    // Repairs with the nearest accepted value: 50 for the line break, an empty update address, "1"
    // elsewhere. The second Close must then pass.
    window.field(field)->setText(field == "txtLinebreak" ? "50" : address ? "" : "1");
    QVERIFY(window.closeClick());
}

// A number above 0 ticks the box, and 0 unticks it. Unticking the box by hand sets the number back
// to 0.
void SettingsWindowTest::sizeLimitFollowsItsCheckBox() {
    SettingsWindow window;
    QCheckBox* ask = window.check("chkMaxRec");
    QLineEdit* size = window.field("txtMaxRec");
    size->setText("250");
    QVERIFY(ask->isChecked());
    size->setText("0");
    QVERIFY(!ask->isChecked());
    size->setText("300");
    ask->setChecked(false);
    QCOMPARE(size->text(), QStringLiteral("0"));
}

// The German locale shows centimetres. With 1440 twips and 2.54 cm to the inch, 900 twips are
// 1.5875 cm, shown as "1.59". Typing "2.54" gives back 1440 twips.
void SettingsWindowTest::metricMarginsComeBackAsTheSameTwips() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SettingsWindow window;
    QCOMPARE(window.findChild<QLabel*>("lblMargins")->text(),
             QStringLiteral("Page Margins (centimeters):"));
    // Shown as a person writes them: 900 twips are 1.5875 cm, 1200 twips 2.1166... cm.
    QCOMPARE(window.field("txtPrintMargin0")->text(), QStringLiteral("1.59"));
    // 1200 twips are 2.1166 cm, rounded to two places.
    QCOMPARE(window.field("txtPrintMargin1")->text(), QStringLiteral("2.12"));
    window.field("txtPrintMargin2")->setText(QStringLiteral("2.54"));
    QVERIFY(window.closeClick());
    // A margin left as shown keeps its twips, though the rounded text is not exactly them;
    // a typed value is written.
    QCOMPARE(Setting(setting::kPrintMarginTop.name), std::string());
    QCOMPARE(Setting(setting::kPrintMarginBottom.name), std::string());
    QCOMPARE(Setting(setting::kPrintMarginLeft.name), std::string("1440"));
}

// Switching rows saves the edited signature under index 0: its name, its text with CRLF breaks and
// the list item's caption. Row 1 is then loaded into the fields.
void SettingsWindowTest::signaturesAreSavedWhenAnotherIsChosen() {
    SettingsWindow window;
    QListWidget* sigs = window.list("lstSigs");
    QCOMPARE(sigs->item(3)->text(), QStringLiteral("Signature #4"));
    window.field("txtSigName")->setText("Work");
    // setText does not emit textEdited, so it is emitted as a typed edit would.
    emit window.field("txtSigName")->textEdited("Work");
    window.findChild<QPlainTextEdit*>("txtSig")->setPlainText("Ann\n-- Office");
    sigs->setCurrentRow(1);
    QCOMPARE(Setting("SignatureName0"), std::string("Work"));
    QCOMPARE(Setting("Signature0"), std::string("Ann\r\n-- Office"));
    QCOMPARE(sigs->item(0)->text(), QStringLiteral("Work"));
    QCOMPARE(window.field("txtSigName")->text(), QStringLiteral("Signature #2"));
}

// k0001 is standard, so its entry carries the "(Standard)" suffix.
void SettingsWindowTest::generalPageListsTheAccounts() {
    for (const auto& [key, name] : {std::pair{"k0000", "Home"}, std::pair{"k0001", "Work"}})
        orv::WriteAccountValue(key, orv::account_item::kName, name);
    orv::WriteAccountValue("k0001", orv::account_item::kStandard, "1");
    SettingsWindow window;
    window.tabClick(SettingsWindow::General);
    QCOMPARE(window.shownPage(), int(SettingsWindow::General));
    QTreeWidget* accounts = window.accountList();
    QCOMPARE(accounts->topLevelItemCount(), 2);
    QCOMPARE(accounts->topLevelItem(1)->text(0), QStringLiteral("Work (Standard)"));
    // While General is shown its tab button sits at 5,50. After Sending is chosen it is at 133,1.
    QCOMPARE(window.tabButton(SettingsWindow::General)->pos(), QPoint(5, 50));
    for (const char* hidden : {"chkNMOnline", "chkUseDUN", "lstConnections"})
        QVERIFY(window.findChild<QWidget*>(hidden)->isHidden());
    desk_->sounds.clear();
    // Clicking the tab already shown plays sound "05".
    window.tabClick(SettingsWindow::General);
    QCOMPARE(desk_->sounds, std::vector<std::string>{"05"});
    accounts->setCurrentItem(accounts->topLevelItem(0));
    window.standardAccountClick();
    QCOMPARE(accounts->topLevelItem(0)->text(0), QStringLiteral("Home (Standard)"));
    // "Edit..." clicks once before the account window opens (closed here without a sound).
    desk_->sounds.clear();
    // editAccountClick opens the account window modally. This timer runs inside that loop and
    // rejects it, which makes the click return.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    window.editAccountClick();
    QCOMPARE(desk_->sounds, std::vector<std::string>{"10"});
    window.tabClick(SettingsWindow::Sending);
    QCOMPARE(window.tabButton(SettingsWindow::General)->pos(), QPoint(133, 1));
    QVERIFY(window.page(SettingsWindow::Sending)->isVisibleTo(&window));
}

void SettingsWindowTest::headerEditorKeepsTheSender() {
    // Changing "from" the first time keeps the old value as a Sender line right after it. The
    // second change replaces only the From value, so Sender keeps Ann. The name is kept as typed,
    // in lower case.
    orv::ui::HeaderLinesEditor editor({"From: Ann <ann@x.test>", "Subject: Hi", "X-Note: a"});
    editor.nameField()->setText("from");
    editor.valueField()->setText("Bob <bob@x.test>");
    editor.addChangeClick();
    editor.valueField()->setText("Carl <carl@x.test>");
    editor.addChangeClick();
    QCOMPARE(editor.lines(), QStringList({"from: Carl <carl@x.test>", "Sender: Ann <ann@x.test>",
                                          "Subject: Hi", "X-Note: a"}));
    // Row 1 is the Sender line, which is refused. Row 3, X-Note, is deleted.
    editor.list()->setCurrentRow(1);
    editor.deleteClick();
    QCOMPARE(desk_->boxes.back().prompt, std::string("You cannot delete this item."));
    editor.list()->setCurrentRow(3);
    editor.deleteClick();
    QCOMPARE(editor.lines().size(), 3);
    // After Cancel the tag is "0".
    editor.cancelClick();
    QCOMPARE(editor.tag(), QStringLiteral("0"));
}

void SettingsWindowTest::settingsButtonRearmsThePeriodicTimer() {
    orv::ui::MainWindowAnimations::setInstant(true);
    // Builds the setting name from the running version, with the minor number padded to two
    // digits: major 2, minor 5 gives "Introduced2.05".
    char introduced[32];
    std::snprintf(introduced, sizeof introduced, "Introduced%d.%02d", orv::kVersionMajor,
                  orv::kVersionMinor);
    orv::WriteSetting(introduced, "1");
    orv::ui::MainWindow main;
    main.load({});
    // With checking for new mail off by default, the periodic timer starts inactive.
    QTimer* timer = main.sendReceive()->periodicTimer();
    QVERIFY(!timer->isActive());
    bool timerRested = false;
    // Runs inside the settings window's modal loop. The window covers the main window, and the
    // timer is stopped while it is open. It then ticks new mail every 3 minutes and clicks Close.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<SettingsWindow*>(QApplication::activeModalWidget());
        QVERIFY(window != nullptr);
        QCOMPARE(window->geometry(), main.geometry());
        timerRested = !timer->isActive();
        window->check("chkNewMail")->setChecked(true);
        window->field("txtNewMail")->setText("3");
        window->closeButton()->clicked();
    });
    // Emitting clicked opens the settings window modally and returns after it closes. The interval
    // is written by then, and the timer is running again.
    main.topBar()->button(orv::ui::MainWindowTopBar::Settings)->clicked();
    QVERIFY(timerRested);
    QCOMPARE(Setting(setting::kCFNMInterval.name), std::string("3"));
    QVERIFY(timer->isActive());
}

QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
