/*
 * Guards start-up with a password and provides the dialogue that sets, changes or removes it. The
 * "Password" setting holds either a hash recognised by IsPasswordHash or a value in the older
 * cipher, decrypted with a fixed key. PasswordMatches checks either kind, and StoredValueProtects
 * decides whether protection is on. Each dialogue runs inside a Procedure's run, and setting
 * writes go through its step. AnswerButton and AnswerValue split a message box answer into the
 * pressed button and the typed text.
 */
#include "core/password_protection.h"

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/secret_box.h"
#include "core/settings.h"
#include "core/sound_ids.h"

namespace orv {

namespace {

// The key string under which the old cipher kept the start-up password.
const std::string kLegacyPasswordKey = "OrvanMail";
const std::string kPasswordSetting = "Password";

// True when the entered text is the password the stored value stands for.
bool PasswordMatches(const std::string& stored, const std::string& entered) {
    if (IsPasswordHash(stored)) return PasswordMatchesHash(stored, entered);
    // A legacy value matches when it decrypts to exactly the entered text.
    return DeCrypt(stored, kLegacyPasswordKey) == entered;
}

bool StoredValueProtects(const std::string& stored) {
    // A legacy value counts as protection only when it decrypts to a non-empty text, so an empty
    // setting means no password.
    return IsPasswordHash(stored) || !DeCrypt(stored, kLegacyPasswordKey).empty();
}

void StorePassword(const std::string& password) {
    // An empty password is stored as an empty value, which StoredValueProtects reads as no
    // protection.
    WriteSetting(kPasswordSetting, password.empty() ? std::string() : HashPassword(password));
}

// Asks for the new password twice and stores it when both entries agree.
void ChangePassword(Procedure& proc) {
    const std::string first = OrvMsgBox("Please enter your new password:", "OK;Cancel",
                                        "Enter new password", ExtraControl::PasswordLine);
    // Buttons are numbered from 1 in the order of the list, so 2 is Cancel here.
    if (AnswerButton(first) == 2) return;
    const std::string second = OrvMsgBox("Please confirm your new password:", "OK;Cancel",
                                         "Confirm password", ExtraControl::PasswordLine);
    if (AnswerButton(second) == 2) return;
    // Two empty entries agree, so an empty password is stored, and that turns protection off.
    if (AnswerValue(first) != AnswerValue(second)) {
        OrvMsgBox("You did enter two different passwords. Operation canceled", "OK",
                  "Wrong confirmation");
        return;
    }
    proc.step([&] { StorePassword(AnswerValue(first)); });
    OrvMsgBox("Your new password has been saved.", "OK", "Password saved");
}

}  // namespace

ViewSlot<CommandBox>& MainCommandBox() {
    // The function-local static is created on the first call and then lives for the rest of the
    // run.
    static ViewSlot<CommandBox> slot;
    return slot;
}

bool PasswordProtectionOn() {
    return StoredValueProtects(Setting(kPasswordSetting));
}

bool CheckStartupPassword() {
    Procedure proc;
    // goOn stays true when no password is set, because the early return below leaves it untouched.
    bool goOn = true;
    proc.run([&] {
        const std::string stored = Setting(kPasswordSetting);
        if (!StoredValueProtects(stored)) return;
        ProgSound(sound::kPasswordPrompt);
        const std::string answer =
            OrvMsgBox("Please enter your password to get access to the mail system.", "OK;Exit",
                      "Enter password", ExtraControl::PasswordLine);
        // goOn is cleared before the answer is checked, so every return from here on (Exit or a
        // wrong password) ends the program; only a match sets it back to true.
        goOn = false;
        if (AnswerButton(answer) == 2) return;
        const std::string entered = AnswerValue(answer);
        if (!PasswordMatches(stored, entered)) {
            ProgSound(sound::kPasswordWrong);
            OrvMsgBox("You entered the wrong password. ORVAN Mail will not be started.", "OK",
                      "Wrong password");
            return;
        }
        goOn = true;
        ProgSound(sound::kPasswordAccepted, true);
        // A value of the old cipher can be read back by anyone; it gives way to the hash.
        if (!IsPasswordHash(stored)) proc.step([&] { StorePassword(entered); });
    });
    return goOn;
}

void SetPasswordProtection() {
    Procedure proc;
    proc.run([&] {
        const std::string stored = Setting(kPasswordSetting);
        // choice starts at 1, so with no password set the dialogue goes straight to
        // ChangePassword.
        int choice = 1;
        if (StoredValueProtects(stored)) {
            ProgSound(sound::kPasswordPrompt);
            const std::string answer = OrvMsgBox(
                "Please enter your current password and specify if you want to "
                "deactivate password protection or if you want to change the password.",
                "Change;Deactvt;Cancel", "Enter password", ExtraControl::PasswordLine);
            // Cancel is button 3 in "Change;Deactvt;Cancel".
            if (AnswerButton(answer) == 3) return;
            if (!PasswordMatches(stored, AnswerValue(answer))) {
                ProgSound(sound::kPasswordWrong);
                OrvMsgBox("You entered the wrong password. ORVAN Mail will be closed.", "OK",
                          "Wrong password");
                // The program is closed by sending the exit command word to the main window's
                // command box held in MainCommandBox.
                MainCommandBox().notify([](CommandBox& box) { box.SendCommand(kExitCommand); });
                return;
            }
            // Here choice is the pressed button: 1 for Change, 2 for Deactvt.
            choice = AnswerButton(answer);
        }
        if (choice == 2) {
            // Writing an empty value removes protection.
            proc.step([&] { WriteSetting(kPasswordSetting, ""); });
        } else if (choice == 1) {
            ChangePassword(proc);
        }
    });
}

}  // namespace orv
