/*
 * Carries out the attachment menu's commands: asking whether to open or save one attachment,
 * writing it into a new temporary folder for the desktop or into a chosen file, saving every
 * attachment into one directory, and writing them all out for a drag. Every dialog and the desktop
 * hand-over go through the functions held in desktop_, so a replaced AttachmentDesktop changes
 * what is asked without changing the flow. Decoding and writing run as steps of a Procedure.
 * Within one save-all or drag, the names already written are kept in a set and the next number to
 * try for each name in NameNumbers, so a repeated name gets a numbered form.
 */
#include "ui/message_view/attachment_commands.h"

#include <QDesktopServices>
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <set>

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/files/temp_files.h"
#include "core/sound_ids.h"
#include "ui/desktop/busy_pointer.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/directory_picker.h"
#include "ui/dialogs/file_dialog.h"

namespace orv::ui {
namespace {

const std::string kAttachmentTitle = "Attachment";
const std::string kSaveAllTitle = "Save all attachments";
constexpr int kOpen = 1;
constexpr int kSave = 2;

// Appends the slash only when it is missing, so "a/b" and "a/b/" both give "a/b/" and a name can
// be appended directly.
std::string WithSlash(const std::string& folder) {
    return folder.ends_with('/') ? folder : folder + "/";
}

// The next numbered form of the name that neither this run has used nor the folder holds; the
// search goes on where the last one for the name ended, so many files of one name take
// linear time.
std::string FreeNumberedName(const std::string& folder, const std::string& name,
                             const std::set<std::string>& used, NameNumbers& nextNumbers) {
    // try_emplace starts a new name at 2 and leaves a stored number alone; number is a reference
    // into the map, so each increment outlives the call. With 2 free on the first repeat of a
    // name, that number is returned and 3 is stored, so the next repeat starts at 3.
    for (int& number = nextNumbers.try_emplace(name, 2).first->second;; ++number) {
        const std::string candidate = NumberedFileName(name, number);
        if (!used.contains(candidate) && !AttachmentTargetExists(folder, candidate)) {
            // Stores the number after the one taken, so the next search for this name does not
            // test the returned candidate again.
            ++number;
            return candidate;
        }
    }
}

std::string Decoded(const std::string& tag) {
    // The busy pointer lasts only while the attachment is decoded and goes when the function
    // returns.
    const BusyPointer busy;
    return DecodeAttachment(tag);
}

// Yes 1, No 2, Cancel 3 (or a box closed without a choice, 0).
int AskToReplace(const std::string& folder, const std::string& name) {
    ProgSound(sound::kConfirmDiscard);
    return AnswerButton(OrvMsgBox(
        "The file \"" + name + "\" already exists in " + folder + ". Do you want to replace it?",
        "Yes;No;Cancel", kSaveAllTitle));
}

}  // namespace

AttachmentDesktop StandardAttachmentDesktop(QWidget* owner) {
    AttachmentDesktop desktop;
    desktop.chooseSaveFile = [owner](const std::string& proposedName) {
        return OrvChooseFile("Save attachment", "All files (*.*)", owner, fdtSaveFile, "",
                             proposedName);
    };
    desktop.browseFolder = [owner](const std::string& prompt) {
        return BrowseForFolder(prompt, owner);
    };
    desktop.openFile = [](const std::string& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(FromPath(path)));
    };
    return desktop;
}

AttachmentCommands::AttachmentCommands(QWidget* owner)
    : QObject(owner), desktop_(StandardAttachmentDesktop(owner)) {}

void AttachmentCommands::openOrSave(const std::string& tag) {
    const AttachmentInfo info = ReadAttachment(tag);
    // Only buttons 1 and 2 act; Cancel or a closed box gives another number and does nothing.
    const int button =
        AnswerButton(OrvMsgBox(OpenOrSavePrompt(info), "Open;Save;Cancel", kAttachmentTitle));
    if (button == kOpen) open(info, tag);
    if (button == kSave) save(info, tag);
}

void AttachmentCommands::open(const AttachmentInfo& info, const std::string& tag) {
    Procedure proc;
    bool neverRun = false;
    std::string path;
    proc.run([&] {
        std::string bytes;
        proc.step([&] { bytes = Decoded(tag); });
        // The check reads the decoded bytes between the two steps; returning from the run lambda
        // skips the write, so path stays empty.
        neverRun = IsNeverRun(info, bytes);
        if (neverRun) return;
        proc.step([&] {
            const std::string folder = CreateTempFolder("OV_");
            WriteAttachmentFile(folder, info.safeName, bytes, false);
            // path is set last in the step, after the write, so a non-empty path names a written
            // file.
            path = folder + info.safeName;
        });
    });
    if (neverRun) {
        if (offerSavingInstead(info)) save(info, tag);
        return;
    }
    // An empty path means nothing was written to open; a true from openFile also ends here.
    if (path.empty() || desktop_.openFile(path)) return;
    // The desktop's failure for a uuencoded file goes unreported, as it always has.
    if (info.kind == AttachmentKind::Mime) {
        ProgSound(sound::kRefused);
        OrvMsgBox("The desktop has no program to open " + info.words + ". You can save it instead.",
                  "OK", kAttachmentTitle);
    }
}

bool AttachmentCommands::offerSavingInstead(const AttachmentInfo& info) {
    ProgSound(sound::kRefused);
    const std::string answer = OrvMsgBox(
        "ORVAN Mail does not open " + info.words +
            ": it is a program, a script or a launcher that could run on your computer. Do "
            "you want to save it instead?",
        "Save;Cancel", kAttachmentTitle);
    // Only "Save", the first button, gives true; Cancel or a box closed without a choice gives
    // false.
    return AnswerButton(answer) == 1;
}

void AttachmentCommands::save(const AttachmentInfo& info, const std::string& tag) {
    const std::string chosen = desktop_.chooseSaveFile(info.safeName);
    // An empty path is the dialog's cancel, so nothing is decoded or written.
    if (chosen.empty()) return;
    const std::filesystem::path target(chosen);
    Procedure proc;
    proc.run([&] {
        std::string bytes;
        proc.step([&] { bytes = Decoded(tag); });
        // The file dialog has asked before a file of the chosen name is replaced.
        proc.step([&] {
            const BusyPointer busy;
            // Writes with replacing allowed, since the dialog has already asked about an existing
            // file.
            WriteAttachmentFile(target.parent_path().string(), target.filename().string(), bytes,
                                true);
        });
    });
}

std::optional<std::string> AttachmentCommands::askForDirectory() {
    std::string directory;
    // Browse puts the chosen folder into the input line and shows the box again, so the person can
    // still edit or confirm it; an empty result from the picker keeps what was typed. OK returns
    // the typed value even when it is empty; any answer but 1 or 2 cancels.
    for (;;) {
        const std::string answer =
            OrvMsgBox("Please enter a directory to save the attachments to:", "OK;Browse;Cancel",
                      kSaveAllTitle, ExtraControl::InputLine, directory);
        const int button = AnswerButton(answer);
        if (button == 1) return AnswerValue(answer);
        if (button != 2) return std::nullopt;
        const std::string browsed =
            desktop_.browseFolder("Please choose a directory to save the attachments to:");
        if (!browsed.empty()) directory = browsed;
    }
}

void AttachmentCommands::saveAll(const std::vector<std::string>& tags) {
    const std::optional<std::string> asked = askForDirectory();
    if (!asked) return;
    const std::string& entered = *asked;
    std::error_code ignored;
    // Creates the directory and any missing parents first, ignoring errors; the check below then
    // catches both a failed creation and an empty entry.
    std::filesystem::create_directories(entered, ignored);
    if (entered.empty() || !std::filesystem::is_directory(entered)) {
        OrvMsgBox("Cannot save the attachments to directory " + entered + ".", "OK", "Error");
        return;
    }
    const std::string folder = WithSlash(entered);
    std::set<std::string> written;
    NameNumbers nextNumbers;
    Procedure proc;
    proc.run([&] {
        for (const std::string& tag : tags) {
            const AttachmentInfo info = ReadAttachment(tag);
            std::string name = info.safeName;
            bool replace = false;
            // A name already written in this run is numbered without asking; only the first use of
            // a name that exists on disk is asked about.
            if (written.contains(name)) {
                name = FreeNumberedName(folder, name, written, nextNumbers);
            } else if (AttachmentTargetExists(folder, name)) {
                const int choice = AskToReplace(folder, name);
                // No (2) skips this attachment; Cancel or a closed box (3 or 0) returns from the
                // run, so later attachments are not written while earlier ones stay.
                if (choice == 2) continue;
                if (choice != 1) return;
                replace = true;
            }
            std::string bytes;
            proc.step([&] { bytes = Decoded(tag); });
            proc.step([&] {
                const BusyPointer busy;
                WriteAttachmentFile(folder, name, bytes, replace);
                // The name is recorded in the same step, after its write.
                written.insert(name);
            });
        }
    });
}

std::vector<std::string> WriteAttachmentFilesForDrag(const std::vector<std::string>& tags) {
    // Writes without asking and without replacing, into a fresh temporary folder; decoding runs
    // directly here, not as Procedure steps.
    const std::string folder = CreateTempFolder("OV_");
    std::set<std::string> used;
    NameNumbers nextNumbers;
    std::vector<std::string> paths;
    for (const std::string& tag : tags) {
        std::string name = ReadAttachment(tag).safeName;
        // Only names used in this call can clash in the new folder, yet FreeNumberedName still
        // checks the folder too.
        if (used.contains(name)) name = FreeNumberedName(folder, name, used, nextNumbers);
        WriteAttachmentFile(folder, name, DecodeAttachment(tag), false);
        used.insert(name);
        paths.push_back(folder + name);
    }
    return paths;
}

QMimeData* AttachmentFilesMimeData(const std::vector<std::string>& tags) {
    QList<QUrl> urls;
    for (const std::string& path : WriteAttachmentFilesForDrag(tags))
        urls.append(QUrl::fromLocalFile(FromPath(path)));
    // The caller takes the new QMimeData, which carries each written path as a local file URL.
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

}  // namespace orv::ui
