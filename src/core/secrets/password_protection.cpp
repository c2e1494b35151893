#include "core/secrets/password_protection.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/atomic_file.h"
#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "core/secrets/secret_box.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "core/text_codec.h"

namespace orv {

namespace {

// The key string under which the old cipher kept the start-up password.
const std::string kLegacyPasswordKey = "OrvanMail";
// The copy of the hash that lives with the mail, so that a settings file that cannot be read,
// or settings looked for in another folder, do not open the mail without the question.
const std::string kPasswordFileName = "startup-password.hash";
// Stands for a password file that exists but cannot be read: it protects, and matches nothing.
const std::string kUnreadablePassword = "$unreadable$";

std::string PasswordFilePath() {
    return DataPath(kPasswordFileName);
}

std::string FolderPasswordValue() {
    std::error_code error;
    if (!std::filesystem::exists(PasswordFilePath(), error) && !error) return "";
    std::string bytes;
    if (!ReadWholeFile(PasswordFilePath(), bytes)) return kUnreadablePassword;
    return Trim(bytes);
}

// The stored value that decides: the one kept with the mail when there is one, else the
// settings' value (an installation from before the copy existed, or another data folder).
struct StoredPassword {
    std::string folder;
    std::string settings;
    const std::string& deciding() const { return folder.empty() ? settings : folder; }
};

StoredPassword ReadStoredPassword() {
    return {FolderPasswordValue(), ReadSetting(setting::kPassword)};
}

bool StoredValueProtects(const std::string& stored) {
    return stored == kUnreadablePassword || IsPasswordHash(stored) ||
           !DeCrypt(stored, kLegacyPasswordKey).empty();
}

bool AsciiOnly(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The password as the Windows-1252 bytes that versions from before UTF-8 text hashed and
// enciphered; nothing when it is plain ASCII or holds a character that charset lacks.
std::optional<std::string> Windows1252Form(const std::string& entered) {
    if (AsciiOnly(entered)) return std::nullopt;
    std::string bytes = Utf8ToCp1252(entered);
    if (Cp1252ToUtf8(bytes) != entered) return std::nullopt;
    return bytes;
}

enum class Match { None, Current, OlderForm };

// Whether the entered text is the password the stored value stands for, and whether the value
// is of an older form that is to be replaced by a fresh hash.
Match PasswordMatch(const std::string& stored, const std::string& entered) {
    const std::optional<std::string> older = Windows1252Form(entered);
    if (IsPasswordHash(stored)) {
        if (PasswordMatchesHash(stored, entered)) return Match::Current;
        return older && PasswordMatchesHash(stored, *older) ? Match::OlderForm : Match::None;
    }
    if (stored == kUnreadablePassword) return Match::None;
    if (DeCrypt(stored, kLegacyPasswordKey) == entered) return Match::OlderForm;
    // The old cipher worked on Windows-1252 bytes, which the settings now hold as UTF-8. It
    // cannot give back every letter above code 126, so the enciphered forms are compared.
    if (older && Crypt(*older, kLegacyPasswordKey) == Utf8ToCp1252(stored)) return Match::OlderForm;
    return Match::None;
}

void StorePassword(const std::string& password) {
    if (password.empty()) {
        WriteSetting(setting::kPassword, "");
        std::error_code ignored;
        std::filesystem::remove(PasswordFilePath(), ignored);
        return;
    }
    const std::string hash = HashPassword(password);
    WriteFileAtomically(PasswordFilePath(), hash, 0600);
    WriteSetting(setting::kPassword, hash);
}

// After the right password: a value of an older form, or one missing from either place, gives
// way to a fresh hash kept in both.
bool NeedsStoringAgain(const StoredPassword& stored, Match match) {
    return match == Match::OlderForm || stored.folder != stored.settings;
}

// Asks for the new password twice and stores it when both entries agree.
void ChangePassword(Procedure& proc) {
    const std::string first = OrvMsgBox("Please enter your new password:", "OK;Cancel",
                                        "Enter new password", ExtraControl::PasswordLine);
    if (AnswerButton(first) == 2) return;
    const std::string second = OrvMsgBox("Please confirm your new password:", "OK;Cancel",
                                         "Confirm password", ExtraControl::PasswordLine);
    if (AnswerButton(second) == 2) return;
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
    static ViewSlot<CommandBox> slot;
    return slot;
}

bool PasswordProtectionOn() {
    const StoredPassword stored = ReadStoredPassword();
    return StoredValueProtects(stored.folder) || StoredValueProtects(stored.settings);
}

bool CheckStartupPassword() {
    Procedure proc;
    bool goOn = true;
    proc.run([&] {
        const StoredPassword stored = ReadStoredPassword();
        if (!StoredValueProtects(stored.deciding())) return;
        ProgSound(sound::kPasswordPrompt);
        const std::string answer =
            OrvMsgBox("Please enter your password to get access to the mail system.", "OK;Exit",
                      "Enter password", ExtraControl::PasswordLine);
        goOn = false;
        if (AnswerButton(answer) == 2) return;
        const std::string entered = AnswerValue(answer);
        const Match match = PasswordMatch(stored.deciding(), entered);
        if (match == Match::None) {
            ProgSound(sound::kPasswordWrong);
            OrvMsgBox("You entered the wrong password. ORVAN Mail will not be started.", "OK",
                      "Wrong password");
            return;
        }
        goOn = true;
        ProgSound(sound::kPasswordAccepted, true);
        if (NeedsStoringAgain(stored, match)) proc.step([&] { StorePassword(entered); });
    });
    return goOn;
}

void SetPasswordProtection() {
    Procedure proc;
    proc.run([&] {
        const StoredPassword stored = ReadStoredPassword();
        int choice = 1;
        if (StoredValueProtects(stored.deciding())) {
            ProgSound(sound::kPasswordPrompt);
            const std::string answer = OrvMsgBox(
                "Please enter your current password and specify if you want to "
                "deactivate password protection or if you want to change the password.",
                "Change;Deactvt;Cancel", "Enter password", ExtraControl::PasswordLine);
            if (AnswerButton(answer) == 3) return;
            if (PasswordMatch(stored.deciding(), AnswerValue(answer)) == Match::None) {
                ProgSound(sound::kPasswordWrong);
                OrvMsgBox("You entered the wrong password. ORVAN Mail will be closed.", "OK",
                          "Wrong password");
                MainCommandBox().notify([](CommandBox& box) { box.SendCommand(kExitCommand); });
                return;
            }
            choice = AnswerButton(answer);
        }
        if (choice == 2) {
            proc.step([&] { StorePassword(""); });
        } else if (choice == 1) {
            ChangePassword(proc);
        }
    });
}

}  // namespace orv
