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
#include "core/settings/setting_catalogue.h"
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
    QLineEdit* lineBreak = numberField(setting::kLineBreak);
    if (lineBreak->text().toInt() < kMinLineBreak)
        return Refuse(lineBreak, "Line break can be after at least 50 characters");
    QLineEdit* minutes = numberField(setting::kCFNMInterval);
    if (flag(setting::kCheckForNewMail)->isChecked() && minutes->text().toInt() < 1) {
        return Refuse(minutes,
                      "Please enter how many minutes lie between two checks for new mail (at "
                      "least 1).");
    }
    QLineEdit* days = numberField(setting::kCFNVInterval);
    if (flag(setting::kCheckForNewVersion)->isChecked() && days->text().toInt() < 1) {
        return Refuse(days,
                      "Please enter how many days lie between two checks for a new version (at "
                      "least 1).");
    }
    for (QLineEdit* margin : margins_)
        if (!Number(margin)) return Refuse(margin, "Please enter the page margin as a number.");
    return updateAddressAccepted();
}

// The version check reads only over verified TLS: an address must be https or empty.
bool SettingsWindow::updateAddressAccepted() {
    const QString address = txtUpdateURL_->text().trimmed();
    if (address.isEmpty() || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return true;
    return Refuse(txtUpdateURL_, "The update address must begin with https://");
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

void SettingsWindow::writeFlag(const setting::FlagSetting& entry) {
    write(entry.name, StoredText(entry, flag(entry)->isChecked()));
}

void SettingsWindow::writeNumber(const setting::NumberSetting& entry) {
    write(entry.name, StoredText(entry, numberField(entry)->text().toLong()));
}

void SettingsWindow::writeOnClose() {
    writeColorsAndFonts();
    for (const setting::FlagSetting* entry :
         {&setting::kNoHTML, &setting::kNoHTMLScripts, &setting::kNoHTMLScrollbar,
          &setting::kHTMLHeadersTrans, &setting::kDontShowBG, &setting::kOverwriteHTMLColors})
        writeFlag(*entry);
    writeMargins();
    writeGeneralValues();
    writeLists();
    writeSendingValues();
}

void SettingsWindow::writeColorsAndFonts() {
    for (int i = 0; i < 6; ++i) {
        const QColor& c = sampleColors_[i];
        const setting::ColourSetting& entry = *SampleColorSettings()[i];
        write(entry.name, StoredText(entry, static_cast<std::uint32_t>(c.red() | (c.green() << 8) |
                                                                       (c.blue() << 16))));
    }
    writeFlag(setting::kPrintMsgQuoteItalic);
    writeFlag(setting::kPrintMsgHeaderBold);
    const std::string listFont = ToUtf8(ChosenValue(cmbListFont_));
    const double listSize = ChosenValue(cmbListFontSize_).toDouble();
    listFontChanged_ = listFont != ReadSetting(setting::kMsgListFont) ||
                       listSize != ReadSetting(setting::kMsgListFontSize);
    write(setting::kMsgFont.name, ToUtf8(ChosenValue(cmbMsgFont_)));
    write(setting::kMsgFontSize.name,
          StoredText(setting::kMsgFontSize, ChosenValue(cmbMsgFontSize_).toDouble()));
    write(setting::kMsgListFont.name, listFont);
    write(setting::kMsgListFontSize.name, StoredText(setting::kMsgListFontSize, listSize));
    writeFlag(setting::kMsgListFontBold);
    if (listFontChanged_ && !recording_) {
        OrvMsgBox(
            "You changed the font or font size of the message list. This setting will not "
            "take effect before the next start of ORVAN Mail",
            "OK", "Message list font changed");
    }
}

// Twips from the shown inches or centimetres.
void SettingsWindow::writeMargins() {
    for (int i = 0; i < 4; ++i) {
        if (margins_[i]->text() == shownMargins_[i]) continue;
        double inches = Number(margins_[i]).value_or(0);
        if (metricMargins()) inches /= kCentimetersPerInch;
        const setting::NumberSetting& entry = *MarginSettings()[i];
        write(entry.name, StoredText(entry, std::lround(inches * kTwipsPerInch)));
    }
}

void SettingsWindow::writeGeneralValues() {
    if (signatureChanged_) saveSignature();
    write(setting::kIntroReply.name,
          ReplaceChars(ToUtf8(txtIntroReply_->toPlainText()), "\n", "\r\n"));
    write(setting::kIntroFW.name, ToUtf8(txtIntroFW_->text()));
    writeNumber(setting::kMaxRec);
    writeFlag(setting::kUseDUN);
    write(setting::kUsedConnection.name, ToUtf8(lstConnections_->currentText()));
    writeFlag(setting::kCheckAtStart);
    writeFlag(setting::kCheckForNewMail);
    writeNumber(setting::kCFNMInterval);
    writeFlag(setting::kCFNMOnlyIfActive);
    writeFlag(setting::kCFNMHideWindow);
    writeFlag(setting::kMininimizeToTray);
    writeFlag(setting::kSendAtOnce);
    writeFlag(setting::kCheckStandard);
    writeFlag(setting::kStandardHTML);
    const bool keyring = flag(setting::kPasswordsInKeyring)->isChecked();
    if (!recording_ && keyring != ReadSetting(setting::kPasswordsInKeyring)) {
        writeFlag(setting::kPasswordsInKeyring);
        WriteStep([] { SettlePasswordHome(); });
    }
}

// A list as a sub-key: the number of entries as its default value, then each entry under its
// index.
void SettingsWindow::writeLists() {
    for (const auto& [entries, entry] : {std::pair{lstHeaders_, &setting::kShownHeaders},
                                         std::pair{lstFilters_, &setting::kFilterRules}}) {
        const QStringList texts = ListTexts(entries);
        const std::string listed = ToUtf8(texts.join(QChar(0)));
        if (recording_ || shownValues_[entry->name] == listed) {
            shownValues_[entry->name] = listed;
            continue;
        }
        std::vector<std::string> stored;
        for (const QString& text : texts) stored.push_back(ToUtf8(text));
        WriteStep([&] { WriteSetting(*entry, stored); });
    }
}

void SettingsWindow::writeSendingValues() {
    writeFlag(setting::kCheckForNewVersion);
    writeNumber(setting::kCFNVInterval);
    write(setting::kUpdateURL.name, ToUtf8(txtUpdateURL_->text().trimmed()));
    write(setting::kStandardStationary.name,
          chkUseStationary_->isChecked() ? ToUtf8(ChosenValue(cmbStationaries_)) : "");
    write(setting::kCharset.name, StoredText(setting::kCharset, cmbCharset_->currentIndex()));
    writeNumber(setting::kLineBreak);
    writeFlag(setting::kLineBreakHard);
}

}  // namespace orv::ui
