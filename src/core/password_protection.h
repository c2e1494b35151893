// The start-up password: asked for before the main window opens, set, changed or removed
// through the program menu. The "Password" setting holds a salted hash of it (an older
// installation's value in the old cipher is still accepted and is replaced by the hash once
// the right password was entered); an empty value means no protection.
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
