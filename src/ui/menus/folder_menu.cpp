/*
 * Classifies folders by their standard-folder role and builds the folder context menu. The
 * constructor adds every item once, with Empty trash hidden. prepare then enables, disables or
 * shows items for the folder's kind, and it must be called before each showing.
 */
#include "ui/menus/folder_menu.h"

#include "store/standard_folders.h"

namespace orv::ui {

// A key that is not a standard folder is a sub-folder. The unsent test comes before the Trash
// test, and every other standard folder is Standard.
FolderKind FolderKindOf(const std::string& key) {
    const std::optional<StandardFolder> standard = StandardFolderOf(key);
    if (!standard) return FolderKind::SubFolder;
    if (IsUnsent(*standard)) return FolderKind::Unsent;
    if (*standard == StandardFolder::Trash) return FolderKind::Trash;
    return FolderKind::Standard;
}

FolderMenu::FolderMenu(QWidget* parent)
    : ThemedMenu(QStringLiteral("mnuFolder"), QStringLiteral("Folder"), parent) {
    addItem(QStringLiteral("mnuFolderNew"), QStringLiteral("&New"),
            QKeySequence(Qt::CTRL | Qt::Key_N));
    addItem(QStringLiteral("mnuFolderRename"), QStringLiteral("&Rename"), QKeySequence(Qt::Key_F2));
    addItem(QStringLiteral("mnuFolderMoveTo"), QStringLiteral("&Move to..."));
    addItem(QStringLiteral("mnuFolderDelete"), QStringLiteral("&Delete"),
            QKeySequence(Qt::Key_Delete));
    addNamedSeparator(QStringLiteral("mnuTrenn6"));
    addItem(QStringLiteral("mnuFolderCompress"), QStringLiteral("&Compress"));
    addItem(QStringLiteral("mnuFolderBackup"), QStringLiteral("&Back up..."));
    // Hidden from the start; prepare shows it only for the Trash.
    addItem(QStringLiteral("mnuEmptyTrash"), QStringLiteral("&Empty trash"))->setVisible(false);
    addNamedSeparator(QStringLiteral("mnuTrenn13"));
    addItem(QStringLiteral("mnuFolderImportMsg"), QStringLiteral("&Import message..."));
    addItem(QStringLiteral("mnuFolderImportFolder"), QStringLiteral("Import &folder..."));
    addNamedSeparator(QStringLiteral("mnuTrenn7"));
    addItem(QStringLiteral("mnuFolderProps"), QStringLiteral("&Properties"));
}

void FolderMenu::prepare(FolderKind kind) {
    const bool subFolder = kind == FolderKind::SubFolder;
    // New and the imports make something inside the folder; Rename, Move and Delete act
    // on the folder itself, which only a sub-folder allows.
    const bool takesContent = subFolder || kind == FolderKind::Standard;
    // Unsent folders and the Trash take no new content, so New and both imports are disabled
    // there.
    for (const char* name : {"mnuFolderNew", "mnuFolderImportMsg", "mnuFolderImportFolder"})
        item(QLatin1String(name))->setEnabled(takesContent);
    // Only a sub-folder can be renamed, moved or deleted.
    for (const char* name : {"mnuFolderRename", "mnuFolderMoveTo", "mnuFolderDelete"})
        item(QLatin1String(name))->setEnabled(subFolder);
    item(QStringLiteral("mnuEmptyTrash"))->setVisible(kind == FolderKind::Trash);
    // These three are enabled for every kind. Because prepare sets every item, the previous
    // folder's state never carries over: the Trash disables New and Rename and shows Empty trash,
    // while the Inbox enables New and keeps Rename disabled.
    for (const char* name : {"mnuFolderCompress", "mnuFolderBackup", "mnuFolderProps"})
        item(QLatin1String(name))->setEnabled(true);
}

}  // namespace orv::ui
