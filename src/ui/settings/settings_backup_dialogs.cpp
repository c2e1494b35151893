// Export and import of all settings from the settings window, through the themed file
// dialog. Passwords go into a backup only when the user asks for them and chooses a pass
// phrase.
#include <optional>
#include <string>

#include "core/desktop.h"
#include "core/program_error.h"
#include "core/settings/settings_backup.h"
#include "core/sound_ids.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/settings/settings_window.h"

namespace orv::ui {

using namespace std::string_literals;

namespace {

// The std::string literal keeps the embedded \0 that separates the two filter entries. A plain C
// string would end there.
const std::string kBackupTypes = "Settings backup (*.reg)\0All files (*.*)"s;

// The pass phrase entered twice; nothing when cancelled, empty or not confirmed.
std::optional<std::string> NewPassPhrase() {
    const std::string first = OrvMsgBox(
        "Please enter the pass phrase that protects the passwords in the backup:", "OK;Cancel",
        "Pass phrase", ExtraControl::PasswordLine);
    if (AnswerButton(first) != 1) return std::nullopt;
    if (AnswerValue(first).empty()) {
        ProgSound(sound::kRefused);
        OrvMsgBox("An empty pass phrase protects nothing. Operation canceled", "OK", "Pass phrase");
        return std::nullopt;
    }
    const std::string second = OrvMsgBox("Please confirm the pass phrase:", "OK;Cancel",
                                         "Confirm pass phrase", ExtraControl::PasswordLine);
    if (AnswerButton(second) != 1) return std::nullopt;
    // The two entries are compared exactly, with no trimming.
    if (AnswerValue(first) != AnswerValue(second)) {
        ProgSound(sound::kRefused);
        OrvMsgBox("You did enter two different pass phrases. Operation canceled", "OK",
                  "Wrong confirmation");
        return std::nullopt;
    }
    return AnswerValue(first);
}

// Shows the error's number and description under the given title.
void ShowFailure(const ProgramError& e, const std::string& title) {
    ProgSound(sound::kRefused);
    OrvMsgBox("Error " + std::to_string(e.number()) + ": " + e.description(), "OK", title);
}

}  // namespace

void SettingsWindow::exportSettingsClick() {
    ProgSound(sound::kClick);
    const int choice = AnswerButton(
        OrvMsgBox("Do you want to include the passwords of your accounts in the backup? They are "
                  "then encrypted with a pass phrase that you choose now.",
                  "Yes;No;Cancel", "Export settings"));
    // 0 means the box was closed without a button. No (2) goes on with an empty pass phrase, and
    // Yes (1) asks for one first.
    if (choice == 3 || choice == 0) return;
    std::string passPhrase;
    if (choice == 1) {
        const std::optional<std::string> chosen = NewPassPhrase();
        if (!chosen) return;
        passPhrase = *chosen;
    }
    const std::string path = OrvChooseFile("Export settings", kBackupTypes, this, fdtSaveFile,
                                           "Please choose where to save the settings backup.",
                                           "ORVAN Mail settings.reg");
    // An empty path means the file dialog was cancelled. Nothing is written.
    if (path.empty()) return;
    // Only ProgramError is caught here. Any other exception leaves the method.
    try {
        ExportSettingsToFile(path, passPhrase);
    } catch (const ProgramError& e) {
        ShowFailure(e, "Export settings");
        return;
    }
    OrvMsgBox("Your settings have been saved to " + path + ".", "OK", "Settings exported");
}

// A successful import closes the window without writing its controls over the imported
// values.
void SettingsWindow::importSettingsClick() {
    // The first attempt uses an empty pass phrase. WrongPassPhrase then means the backup holds
    // passwords, so the user is asked once and the import is tried a second time.
    ProgSound(sound::kClick);
    const std::string path = OrvChooseFile("Import settings", kBackupTypes, this, fdtLoadFile,
                                           "Please choose the settings backup to import.");
    if (path.empty()) return;
    try {
        ImportResult result = ImportSettingsFromFile(path, "");
        if (result == ImportResult::WrongPassPhrase) {
            const std::string answer =
                OrvMsgBox("This backup holds passwords. Please enter its pass phrase:", "OK;Cancel",
                          "Pass phrase", ExtraControl::PasswordLine);
            if (AnswerButton(answer) != 1) return;
            result = ImportSettingsFromFile(path, AnswerValue(answer));
        }
        if (result != ImportResult::Done) {
            ProgSound(sound::kRefused);
            // NotABackup gets its own message. Any other result that is not Done, such as a pass
            // phrase that still fails, reports that the pass phrase does not open the backup.
            OrvMsgBox(result == ImportResult::NotABackup
                          ? "This file is no settings backup of ORVAN Mail. Nothing was imported."
                          : "The pass phrase does not open the passwords of this backup. Nothing "
                            "was imported.",
                      "OK", "Import settings");
            return;
        }
    } catch (const ProgramError& e) {
        ShowFailure(e, "Import settings");
        return;
    }
    OrvMsgBox("Your settings have been imported.", "OK", "Settings imported");
    closed_ = true;
    accept();
}

}  // namespace orv::ui
