// Closing the settings window: the values that would break the program are refused first,
// then every setting of the pages is written in its order. A write that fails asks whether to
// retry it or go on with the next one.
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
#include "core/keyring_store.h"
#include "core/program_error.h"
#include "core/setting_names.h"
#include "core/settings.h"
#include "core/sound_ids.h"
#include "ui/desktop/qt_text.h"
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

void Write(const char* name, const std::string& value) {
    WriteStep([&] { WriteSetting(name, value); });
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

void SettingsWindow::writeOnClose() {
    writeColorsAndFonts();
    Write(setting::kNoHTML, Flag(check("chkNoHTML")));
    Write(setting::kNoHTMLScripts, Flag(check("chkNoScripts")));
    Write(setting::kNoHTMLScrollbar, Flag(check("chkHTMLScrollbar")));
    Write(setting::kHTMLHeadersTrans, Flag(check("chkHTMLHeaderTrans")));
    Write(setting::kDontShowBG, Flag(check("chkBGPicture")));
    Write(setting::kOverwriteHTMLColors, Flag(check("chkHTML")));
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
        Write(colors[i], std::to_string(c.red() | (c.green() << 8) | (c.blue() << 16)));
    }
    Write(setting::kPrintMsgQuoteItalic, Flag(check("chkText0")));
    Write(setting::kPrintMsgHeaderBold, Flag(check("chkText1")));
    const std::string listFont = ToUtf8(combo("cmblvMsgsFont")->currentText());
    const std::string listSize = ToUtf8(combo("cmblvMsgsFontSize")->currentText());
    listFontChanged_ = listFont != Setting(setting::kMsgListFont, "Trek TNG Monitors") ||
                       listSize != Setting(setting::kMsgListFontSize, "11");
    Write(setting::kMsgFont, ToUtf8(combo("cmbMsgFont")->currentText()));
    Write(setting::kMsgFontSize, ToUtf8(combo("cmbMsgFontSize")->currentText()));
    Write(setting::kMsgListFont, listFont);
    Write(setting::kMsgListFontSize, listSize);
    Write(setting::kMsgListFontBold, Flag(check("chklvMsgsUnreadBold")));
    if (listFontChanged_) {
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
        Write(margins[i], std::to_string(std::lround(inches * kTwipsPerInch)));
    }
}

void SettingsWindow::writeGeneralValues() {
    if (signatureChanged_) saveSignature();
    Write(setting::kIntroReply, ReplaceChars(ToUtf8(txtIntroReply_->toPlainText()), "\n", "\r\n"));
    Write(setting::kIntroFW, ToUtf8(field("txtIntroFW")->text()));
    Write(setting::kMaxRec, std::to_string(field("txtMaxRec")->text().toLong()));
    Write(setting::kUseDUN, Flag(check("chkUseDUN")));
    Write(setting::kUsedConnection, ToUtf8(combo("lstConnections")->currentText()));
    Write(setting::kCheckAtStart, Flag(check("chkAtStart")));
    Write(setting::kCheckForNewMail, Flag(check("chkNewMail")));
    Write(setting::kCFNMInterval, std::to_string(field("txtNewMail")->text().toLong()));
    Write(setting::kCFNMOnlyIfActive, Flag(check("chkNMOnline")));
    Write(setting::kCFNMHideWindow, Flag(check("chkHideSaR")));
    Write(setting::kMininimizeToTray, Flag(check("chkMinimizeToTray")));
    Write(setting::kCheckStandard, Flag(check("chkOrvMailStandard")));
    Write(setting::kStandardHTML, Flag(check("chkStandardHTML")));
    const std::string keyring = Flag(check("chkKeyring"));
    if (keyring != Setting(setting::kPasswordsInKeyring, "1")) {
        Write(setting::kPasswordsInKeyring, keyring);
        WriteStep([] { SettlePasswordHome(); });
    }
}

// A list as a sub-key: the number of entries as its default value, then each entry under its
// index.
void SettingsWindow::writeLists() {
    for (const auto& [name, key] : {std::pair{"lstHeaders", setting::kShownHeaders},
                                    std::pair{"lstFilters", setting::kFilterRules}}) {
        QListWidget* entries = list(name);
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
    Write(setting::kCheckForNewVersion, Flag(check("chkNewVersion")));
    Write(setting::kCFNVInterval, std::to_string(field("txtNewVersion")->text().toLong()));
    Write(setting::kStandardStationary, check("chkUseStationary")->isChecked()
                                            ? ToUtf8(combo("cmbStationaries")->currentText())
                                            : "");
    Write(setting::kCharset, std::to_string(combo("cmbCharset")->currentIndex()));
    Write(setting::kLineBreak, std::to_string(field("txtLinebreak")->text().toLong()));
    Write(setting::kLineBreakHard, Flag(check("chkHardLinebreak")));
}

}  // namespace orv::ui
