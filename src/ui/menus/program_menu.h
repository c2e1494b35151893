// The program menu (mnuOrvMail), shown by a right click on the root of the folder tree:
// opening a message file, the program's sounds, password protection, the version check and
// the full backup. The main window gives the commands their targets.
#pragma once

#include <functional>
#include <string>

#include "ui/menus/file_choice.h"
#include "ui/menus/themed_menu.h"

namespace orv::ui {

struct ProgramMenuCommands {
    // A command word for the main window's command box ("oPEN:" + a message file's path).
    std::function<void(const std::string& word)> sendCommand;
    std::function<void()> toggleSound;
    std::function<void()> passwordProtection;
    std::function<void()> checkForNewVersion;
    std::function<void()> backUp;
};

class ProgramMenu : public ThemedMenu {
    Q_OBJECT

  public:
    ProgramMenu(ProgramMenuCommands commands, QWidget* parent);

    // The check mark of "&Sounds" follows the program's sound state.
    void prepare(bool soundOn);

    // The file dialog of "&Open e-mail from file...".
    FileChooser chooseFile;

  private:
    void openMailFileClick();

    ProgramMenuCommands commands_;
};

}  // namespace orv::ui
