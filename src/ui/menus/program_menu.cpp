/*
 * Builds the program menu and hands each click to the matching function in ProgramMenuCommands.
 * The open item first asks chooseFile for a path, then sends the main window an "oPEN:" command
 * word. The sounds item starts checked, and prepare resets its mark before each show.
 */
#include "ui/menus/program_menu.h"

#include <utility>

namespace orv::ui {

namespace {

const FileChoice kOpenMailFile{"Open E-Mail", kEmailFileTypes,
                               "Please choose a message file you want to open"};
const std::string kOpenCommand = "oPEN:";

}  // namespace

ProgramMenu::ProgramMenu(ProgramMenuCommands commands, QWidget* parent)
    : ThemedMenu(QStringLiteral("mnuOrvMail"), QStringLiteral("ORVAN Mail"), parent),
      chooseFile(ThemedFileChooser(parent)),
      commands_(std::move(commands)) {
    connect(addItem(QStringLiteral("mnuOpenMailFile"), QStringLiteral("&Open e-mail from file...")),
            &QAction::triggered, this, &ProgramMenu::openMailFileClick);
    addNamedSeparator(QStringLiteral("mnuOrvMailTrenn1"));
    // Qt flips the check mark itself when a checkable item is clicked, and toggleSound then
    // changes the stored state; prepare overwrites the mark from that state on the next show.
    QAction* sound = addItem(QStringLiteral("mnuOrvMailSound"), QStringLiteral("&Sounds"));
    sound->setCheckable(true);
    sound->setChecked(true);
    // The main window keeps the sound state; the check mark is set from it before each show.
    connect(sound, &QAction::triggered, this, [this] { commands_.toggleSound(); });
    connect(
        addItem(QStringLiteral("mnuOrvMailPassword"), QStringLiteral("&Password protection...")),
        &QAction::triggered, this, [this] { commands_.passwordProtection(); });
    connect(
        addItem(QStringLiteral("mnuOrvMailNewVersion"), QStringLiteral("&Check for new version")),
        &QAction::triggered, this, [this] { commands_.checkForNewVersion(); });
    addNamedSeparator(QStringLiteral("mnuOrvMailTrenn2"));
    connect(addItem(QStringLiteral("mnuOrvMailBackup"), QStringLiteral("&Back up...")),
            &QAction::triggered, this, [this] { commands_.backUp(); });
}

void ProgramMenu::prepare(bool soundOn) {
    item(QStringLiteral("mnuOrvMailSound"))->setChecked(soundOn);
}

void ProgramMenu::openMailFileClick() {
    const std::string path = chooseFile(kOpenMailFile);
    // An empty path from chooseFile sends nothing; otherwise the word is the prefix followed
    // directly by the path, with no separator between them.
    if (!path.empty()) commands_.sendCommand(kOpenCommand + path);
}

}  // namespace orv::ui
