// Closing the settings window: the values that would break the program are refused first,
// then every setting of the pages is written in its order, except those that still hold what
// the window showed when it opened, so opening and closing it changes nothing. A write that
// fails asks whether to retry it or go on with the next one.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <cmath>
#include <functional>
#include <optional>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/program_error.h"
#include "core/secrets/keyring_store.h"
#include "core/settings/setting_names.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "ui/desktop/qt_text.h"
#include "ui/settings/kept_choice.h"
#include "ui/settings/settings_window.h"

namespace orv::ui {

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr double kCentimetersPerInch = 2.54;

// Runs one write; on a failure the user chooses between "Ignore" (go on) and "Retry".
void WriteStep(const std::function<void()>& write) {
    for (;;) {
        try {
            write();
            return;
        } catch (const ProgramError& e) {
            const std::string answer =
                OrvMsgBox("Error " + std::to_string(e.number()) + ": " + e.description(),
                          "Ignore;Retry", "Error");
            if (AnswerButton(answer) != 2) return;
        }
    }
}

std::string Flag(const QCheckBox* box) {
    return box->isChecked() ? "1" : "0";
}

// The number a field holds, or nothing when it holds none (an empty field, a lone point).
std::optional<double> Number(const QLineEdit* field) {
    bool ok = false;
    const double value = field->text().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The entries of a list, in order.
QStringList ListTexts(const QListWidget* entries) {
    QStringList texts;
    for (int i = 0; i < entries->count(); ++i) texts << entries->item(i)->text();
    return texts;
}

// Refuses a value with sound and message and gives its field the focus.
bool Refuse(QLineEdit* field, const std::string& message) {
    ProgSound(sound::kRefused);
    OrvMsgBox(message, "OK", "Error");
    field->setFocus();
    field->selectAll();
    return false;
}

}  // namespace

bool SettingsWindow::closeClick() {
    if (closed_) return true;
    if (!valuesAccepted()) return false;
    if (shownPage_ >= 0) slideTab(shownPage_, false);
    writeOnClose();
    closed_ = true;
    accept();
    return true;
}

bool SettingsWindow::valuesAccepted() {
    if (field("txtLinebreak")->text().toInt() < kMinLineBreak) {
        return Refuse(field("txtLinebreak"), "Line break can be after at least 50 characters");
    }
    if (check("chkNewMail")->isChecked() && field("txtNewMail")->text().toInt() < 1) {
        return Refuse(field("txtNewMail"),
                      "Please enter how many minutes lie between two checks for new mail (at "
                      "least 1).");
    }
    if (check("chkNewVersion")->isChecked() && field("txtNewVersion")->text().toInt() < 1) {
        return Refuse(field("txtNewVersion"),
                      "Please enter how many days lie between two checks for a new version (at "
                      "least 1).");
    }
    for (int i = 0; i < 4; ++i) {
        QLineEdit* margin = field(QStringLiteral("txtPrintMargin%1").arg(i));
        if (!Number(margin)) return Refuse(margin, "Please enter the page margin as a number.");
    }
    return true;
}

// What closing would write right after loading, so closing can leave those values alone.
void SettingsWindow::rememberShownValues() {
    recording_ = true;
    writeOnClose();
    recording_ = false;
}

void SettingsWindow::write(const std::string& name, const std::string& value) {
    if (recording_) {
        shownValues_[name] = value;
        return;
    }
    const auto shown = shownValues_.find(name);
    if (shown != shownValues_.end() && shown->second == value) return;
    WriteStep([&] { WriteSetting(name, value); });
}

void SettingsWindow::writeOnClose() {
    writeColorsAndFonts();
    write(setting::kNoHTML, Flag(check("chkNoHTML")));
    write(setting::kNoHTMLScripts, Flag(check("chkNoScripts")));
    write(setting::kNoHTMLScrollbar, Flag(check("chkHTMLScrollbar")));
    write(setting::kHTMLHeadersTrans, Flag(check("chkHTMLHeaderTrans")));
    write(setting::kDontShowBG, Flag(check("chkBGPicture")));
    write(setting::kOverwriteHTMLColors, Flag(check("chkHTML")));
    writeMargins();
    writeGeneralValues();
    writeLists();
    writeSendingValues();
}

void SettingsWindow::writeColorsAndFonts() {
    const char* const colors[] = {setting::kMsgColor,           setting::kMsgQuoteColor,
                                  setting::kMsgLinkColor,       setting::kMsgHeaderColor,
                                  setting::kPrintMsgQuoteColor, setting::kPrintMsgLinkColor};
    for (int i = 0; i < 6; ++i) {
        const QColor& c = sampleColors_[i];
        write(colors[i], std::to_string(c.red() | (c.green() << 8) | (c.blue() << 16)));
    }
    write(setting::kPrintMsgQuoteItalic, Flag(check("chkText0")));
    write(setting::kPrintMsgHeaderBold, Flag(check("chkText1")));
    const std::string listFont = ToUtf8(ChosenValue(combo("cmblvMsgsFont")));
    const std::string listSize = ToUtf8(ChosenValue(combo("cmblvMsgsFontSize")));
    listFontChanged_ = listFont != Setting(setting::kMsgListFont, "Trek TNG Monitors") ||
                       listSize != Setting(setting::kMsgListFontSize, "11");
    write(setting::kMsgFont, ToUtf8(ChosenValue(combo("cmbMsgFont"))));
    write(setting::kMsgFontSize, ToUtf8(ChosenValue(combo("cmbMsgFontSize"))));
    write(setting::kMsgListFont, listFont);
    write(setting::kMsgListFontSize, listSize);
    write(setting::kMsgListFontBold, Flag(check("chklvMsgsUnreadBold")));
    if (listFontChanged_ && !recording_) {
        OrvMsgBox(
            "You changed the font or font size of the message list. This setting will not "
            "take effect before the next start of ORVAN Mail",
            "OK", "Message list font changed");
    }
}

// Twips from the shown inches or centimetres.
void SettingsWindow::writeMargins() {
    const char* const margins[] = {setting::kPrintMarginTop, setting::kPrintMarginBottom,
                                   setting::kPrintMarginLeft, setting::kPrintMarginRight};
    for (int i = 0; i < 4; ++i) {
        double inches = Number(field(QStringLiteral("txtPrintMargin%1").arg(i))).value_or(0);
        if (metricMargins()) inches /= kCentimetersPerInch;
        write(margins[i], std::to_string(std::lround(inches * kTwipsPerInch)));
    }
}

void SettingsWindow::writeGeneralValues() {
    if (signatureChanged_) saveSignature();
    write(setting::kIntroReply, ReplaceChars(ToUtf8(txtIntroReply_->toPlainText()), "\n", "\r\n"));
    write(setting::kIntroFW, ToUtf8(field("txtIntroFW")->text()));
    write(setting::kMaxRec, std::to_string(field("txtMaxRec")->text().toLong()));
    write(setting::kUseDUN, Flag(check("chkUseDUN")));
    write(setting::kUsedConnection, ToUtf8(combo("lstConnections")->currentText()));
    write(setting::kCheckAtStart, Flag(check("chkAtStart")));
    write(setting::kCheckForNewMail, Flag(check("chkNewMail")));
    write(setting::kCFNMInterval, std::to_string(field("txtNewMail")->text().toLong()));
    write(setting::kCFNMOnlyIfActive, Flag(check("chkNMOnline")));
    write(setting::kCFNMHideWindow, Flag(check("chkHideSaR")));
    write(setting::kMininimizeToTray, Flag(check("chkMinimizeToTray")));
    write(setting::kCheckStandard, Flag(check("chkOrvMailStandard")));
    write(setting::kStandardHTML, Flag(check("chkStandardHTML")));
    const std::string keyring = Flag(check("chkKeyring"));
    if (!recording_ && keyring != Setting(setting::kPasswordsInKeyring, "1")) {
        write(setting::kPasswordsInKeyring, keyring);
        WriteStep([] { SettlePasswordHome(); });
    }
}

// A list as a sub-key: the number of entries as its default value, then each entry under its
// index.
void SettingsWindow::writeLists() {
    for (const auto& [name, key] : {std::pair{"lstHeaders", setting::kShownHeaders},
                                    std::pair{"lstFilters", setting::kFilterRules}}) {
        QListWidget* entries = list(name);
        const std::string listed = ToUtf8(ListTexts(entries).join(QChar(0)));
        if (recording_ || shownValues_[key] == listed) {
            shownValues_[key] = listed;
            continue;
        }
        WriteStep([&] {
            WriteINIString(key, "", std::to_string(entries->count()), kProgramSettings);
            for (int i = 0; i < entries->count(); ++i) {
                WriteINIString(key, std::to_string(i), ToUtf8(entries->item(i)->text()),
                               kProgramSettings);
            }
        });
    }
}

void SettingsWindow::writeSendingValues() {
    write(setting::kCheckForNewVersion, Flag(check("chkNewVersion")));
    write(setting::kCFNVInterval, std::to_string(field("txtNewVersion")->text().toLong()));
    write(setting::kStandardStationary, check("chkUseStationary")->isChecked()
                                            ? ToUtf8(ChosenValue(combo("cmbStationaries")))
                                            : "");
    write(setting::kCharset, std::to_string(combo("cmbCharset")->currentIndex()));
    write(setting::kLineBreak, std::to_string(field("txtLinebreak")->text().toLong()));
    write(setting::kLineBreakHard, Flag(check("chkHardLinebreak")));
}

}  // namespace orv::ui
