// The modal windows that the commands of the folder and message menus show: the file dialog,
// the mail folder picker and the header line editor. The main window holds one of each that
// shows the real window; a test puts in its own, which answers without a modal loop.
#pragma once

#include <functional>

#include "ui/menus/file_choice.h"

namespace orv::ui {

class HeaderLinesEditor;
class MailFolderPicker;

struct ContextMenuDialogs {
    FileChooser chooseFile;
    // Shows the prepared picker; the caller reads cancelled() and selectedKey() afterwards.
    std::function<void(MailFolderPicker&)> runFolderPicker;
    // Shows the filled editor; the caller reads tag() and lines() afterwards.
    std::function<void(HeaderLinesEditor&)> runHeaderEditor;
};

}  // namespace orv::ui
