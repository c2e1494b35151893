// The start-up password: asked for before the main window opens, set, changed or removed
// through the program menu. It is a gate against casual use of the program, not encryption:
// the mail files themselves stay readable. The "Password" setting holds a salted hash of it,
// and so does a file in the data folder, so that the mail stays behind the question when the
// settings cannot be read or are looked for elsewhere; the data folder's copy decides when
// both exist. Values of older versions (the old cipher, or a hash of the Windows-1252 form of
// a password with national letters) are still accepted and are replaced by a fresh hash once
// the right password was entered. No value in either place means no protection.
#pragma once

#include <string>

#include "core/view_slot.h"

namespace orv {

// The main window's command box, which acts on command words such as "ExitOrvMail".
class CommandBox {
  public:
    virtual ~CommandBox() = default;
    virtual void SendCommand(const std::string& word) = 0;
};
ViewSlot<CommandBox>& MainCommandBox();

inline const std::string kExitCommand = "ExitOrvMail";

// True while a start-up password is set.
bool PasswordProtectionOn();

// Asks for the password at start-up when one is set. False when the program must end (the
// user chose "Exit" or entered a wrong password).
bool CheckStartupPassword();

// The dialogue that sets, changes or removes the password. A wrong current password closes
// the program through the main window's command box.
void SetPasswordProtection();

}  // namespace orv
