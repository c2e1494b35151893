// The commands of the attachment menu: open or save one attachment, save all of them into a
// directory, and the files a drag of the attachments out of the program carries.
//
// Opening writes the attachment under its own safe name into a private folder of the data
// folder ("~OV_" + a unique part, removed at the program's end) and hands it to the desktop's
// default program. Programs, scripts and launchers are never handed over: they can only be
// saved, and no saved file is ever executable.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "message/attachment_file.h"

class QMimeData;
class QWidget;

namespace orv::ui {

// What the commands ask of the desktop, replaceable so that tests record it.
struct AttachmentDesktop {
    // The themed file dialog in save mode with the proposed name; the chosen path or "".
    std::function<std::string(const std::string& proposedName)> chooseSaveFile;
    // The directory picker with the prompt; the chosen folder or "".
    std::function<std::string(const std::string& prompt)> browseFolder;
    // Opens the file with the desktop's default program; false when that failed.
    std::function<bool(const std::string& path)> openFile;
};

// The themed dialogs over the owner and QDesktopServices::openUrl.
AttachmentDesktop StandardAttachmentDesktop(QWidget* owner);

class AttachmentCommands : public QObject {
    Q_OBJECT

  public:
    // Uses the standard desktop over the owner, which is also the parent.
    explicit AttachmentCommands(QWidget* owner);

    void setDesktop(AttachmentDesktop desktop) { desktop_ = std::move(desktop); }

    // An attachment item was clicked: asks whether to open or to save it, and does that.
    void openOrSave(const std::string& tag);
    // "Save &all": asks for a directory and writes every attachment into it. A file that
    // exists there is replaced only when the person says so; two attachments of the same
    // name do not write over each other: the later one gets a numbered name, "x (2).pdf".
    void saveAll(const std::vector<std::string>& tags);

  private:
    void open(const AttachmentInfo& info, const std::string& tag);
    void save(const AttachmentInfo& info, const std::string& tag);
    bool offerSavingInstead(const AttachmentInfo& info);
    // The directory entered, or nothing after "Cancel".
    std::optional<std::string> askForDirectory();

    AttachmentDesktop desktop_;
};

// Writes every attachment under its safe name (numbered when a name repeats) into a new
// private temporary folder and returns the files' paths, in order.
std::vector<std::string> WriteAttachmentFilesForDrag(const std::vector<std::string>& tags);

// The data of a drag that carries the attachments as files, so that a file manager or the
// desktop copies them where they are dropped.
QMimeData* AttachmentFilesMimeData(const std::vector<std::string>& tags);

}  // namespace orv::ui
