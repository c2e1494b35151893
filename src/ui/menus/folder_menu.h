// The folder menu (mnuFolder), shown by a right click on a folder node other than the root.
// The main window prepares it for the kind of folder under the pointer and carries out the
// chosen command on the selected folder.
#pragma once

#include <string>

#include "ui/menus/themed_menu.h"

namespace orv::ui {

// What a folder allows: the Outbox and the Drafts hold only mail waiting to be sent, the Trash
// can be emptied, the Inbox and the Sent can take sub-folders but not go, every other
// folder is a sub-folder that can do everything.
enum class FolderKind { Unsent, Trash, Standard, SubFolder };

FolderKind FolderKindOf(const std::string& key);

class FolderMenu : public ThemedMenu {
    Q_OBJECT

  public:
    explicit FolderMenu(QWidget* parent = nullptr);

    // Sets every item's state for a folder of that kind.
    void prepare(FolderKind kind);
};

}  // namespace orv::ui
