/*
 * Builds the default FileChooser, which maps each FileChoice field onto one call of the themed
 * file dialog.
 */
#include "ui/menus/file_choice.h"

#include <QPointer>

#include "ui/dialogs/file_dialog.h"

namespace orv::ui {

FileChooser ThemedFileChooser(QWidget* owner) {
    // QPointer turns null when the owner is destroyed, so the dialog then opens without an owner.
    return [owner = QPointer<QWidget>(owner)](const FileChoice& choice) {
        return OrvChooseFile(choice.title, choice.fileTypes, owner.data(),
                             choice.save ? fdtSaveFile : fdtLoadFile, choice.hints,
                             choice.fileName);
    };
}

}  // namespace orv::ui
