// The file dialog's choices: what a selection shows, what Enter and a double click do, the
// rules of "OK" in both modes, and the result.
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTreeView>

#include "core/desktop.h"
#include "core/files/shell_link.h"
#include "core/sound_ids.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"

namespace orv::ui {
namespace {

// The caption colour of "OK" while a folder is part of a multiple selection; selectionChanged
// switches back to palette::caption as soon as that is no longer so.
const QColor kOkGrey(0x80, 0x80, 0x80);

bool IsLink(const QString& path) {
    return IsShellLink(ToPath(path));
}

// A shortcut's existing target, else the path itself.
QString Followed(const QString& path) {
    // A path that is no shell link comes back unchanged. For a link the converted target is
    // returned, and callers treat an empty result as no usable target.
    if (!IsLink(path)) return path;
    return FromPath(GetLinkTarget(ToPath(path)));
}

}  // namespace

// selectedRows(0) gives one index per selected row, so each chosen item adds its full path once.
QStringList FileDialog::selectedPaths() const {
    QStringList paths;
    for (const QModelIndex& index : lvMain_->selectionModel()->selectedRows(0))
        paths << model_->filePath(index);
    return paths;
}

void FileDialog::selectNames(const QStringList& names) {
    // Clearing first makes the call replace the selection rather than add to it. Names the model
    // does not know are skipped, so an empty or unknown list leaves nothing selected.
    lvMain_->clearSelection();
    for (const QString& name : names) {
        const QModelIndex index = model_->index(QDir(currentFolder_).filePath(name));
        if (!index.isValid()) continue;
        lvMain_->selectionModel()->select(index,
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current item without changing the selection, so the last name found
        // ends up current.
        lvMain_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

void FileDialog::selectionChanged() {
    const QStringList selected = selectedPaths();
    // An empty selection changes nothing: the grey state and the typed name stay as they were.
    if (selected.isEmpty()) return;
    bool folderAmongMany = false;
    // Only selections of two or more rows can grey "OK". One folder alone keeps it active, because
    // okClick then opens that folder; a file plus a folder greys it.
    for (const QString& path : selected)
        folderAmongMany = folderAmongMany || (selected.size() > 1 && QFileInfo(path).isDir());
    okGrey_ = folderAmongMany;
    okButton()->setCaptionColor(okGrey_ ? kOkGrey : palette::caption);
    // A single selected folder leaves the name box alone, so a typed name survives browsing.
    if (selected.size() > 1) {
        txtFileName_->setText(QStringLiteral("(%1 items selected)").arg(selected.size()));
    } else if (!QFileInfo(selected.first()).isDir()) {
        txtFileName_->setText(QFileInfo(selected.first()).fileName());
    }
}

void FileDialog::activateItem(const QModelIndex& index) {
    if (!index.isValid()) return;
    // Shortcuts are resolved first, so a link to a folder opens the folder it points to.
    const QString path = Followed(model_->filePath(index));
    if (path.isEmpty()) return ProgSound(sound::kRefused);
    if (QFileInfo(path).isDir()) {
        showFolder(path);
        return;
    }
    // In multiple selection the name box keeps its "(n items selected)" text, and result() reads
    // the selection instead.
    if (!multiSelect_) txtFileName_->setText(path);
    okClick();
}

void FileDialog::enterPressed(QObject* watched) {
    const QModelIndex current = lvMain_->currentIndex();
    // Enter in the list acts on the current item only while at most one row is selected. With
    // several rows, or from any other control, it acts as "OK".
    const bool onOneItem = current.isValid() && selectedPaths().size() <= 1;
    if (watched == lvMain_ && onOneItem) {
        activateItem(current);
    } else {
        okClick();
    }
}

QString FileDialog::fullName(const QString& name) const {
    // A name starting with "/" is taken as it is; anything else, such as "sub/a.eml", is joined to
    // the shown folder.
    if (name.startsWith(QChar('/'))) return name;
    return QDir(currentFolder_).filePath(name);
}

void FileDialog::okClick() {
    const QStringList selected = selectedPaths();
    QString name = txtFileName_->text();
    if (okGrey_ || (name.isEmpty() && selected.isEmpty())) return ProgSound(sound::kRefused);
    // One selected folder is opened even when a name is typed.
    if (selected.size() == 1 && QFileInfo(selected.first()).isDir()) {
        showFolder(selected.first());
        return;
    }
    if (name.isEmpty()) name = selected.first();
    name = fullName(name);
    // A typed folder name opens that folder and empties the box. With several rows selected this
    // step is skipped.
    if (QFileInfo(name).isDir() && selected.size() <= 1) {
        showFolder(name);
        txtFileName_->clear();
        return;
    }
    if (mode_ == fdtLoadFile)
        okInLoadMode(name, static_cast<int>(selected.size()));
    else
        okInSaveMode(name);
}

void FileDialog::okInLoadMode(const QString& name, int selectedCount) {
    // With several rows the name is not checked. result() later keeps only those selected paths
    // that exist.
    if (selectedCount > 1 || QFileInfo(name).isFile()) return acceptName(name);
    ProgSound(sound::kRefused);
    OrvMsgBox(ToUtf8(QStringLiteral("File ") + name + QStringLiteral(" not found")), "OK", "Error");
}

void FileDialog::okInSaveMode(QString name) {
    // filter_ "*.eml" minus its first character gives ".eml". Patterns such as "*.*" or
    // "*.eml;*.txt" contain "*" or ";" and add nothing. So "report" with "*.EML" becomes
    // "report.eml" when no file "report" exists.
    const QString extension = filter_.mid(1);
    // Any dot in the file name, as in "a.b", counts as an extension already.
    const bool plainName = !QFileInfo(name).fileName().contains(QChar('.'));
    if (plainName && !QFileInfo::exists(name) && !extension.contains(QChar('*')) &&
        !extension.contains(QChar(';')))
        name += extension.toLower();
    if (QFileInfo::exists(name)) {
        ProgSound(sound::kConfirmDiscard);
        const std::string answer =
            OrvMsgBox("File already exists.\r\nOverwrite?", "Yes;No", "Overwrite?");
        // Only button 1 overwrites. Any other answer empties the box and leaves the dialog open.
        if (AnswerButton(answer) != 1) {
            txtFileName_->clear();
            return;
        }
    }
    acceptName(name);
}

void FileDialog::acceptName(const QString& name) {
    // In single mode the full name is stored in the box, and result() reads it back from there.
    if (!multiSelect_) txtFileName_->setText(name);
    ProgSound(sound::kFileDialog);
    accept();
}

void FileDialog::cancelClick() {
    ProgSound(sound::kFileDialog);
    PickerDialog::cancelClick();
}

QString FileDialog::result() const {
    if (cancelled()) return {};
    if (!multiSelect_) return fullName(txtFileName_->text());
    QStringList paths;
    for (const QString& path : selectedPaths()) {
        // Shortcuts among the chosen items are resolved, and targets that are empty or missing are
        // dropped. If none remain, the joined result is "".
        const QString chosen = Followed(path);
        if (!chosen.isEmpty() && QFileInfo::exists(chosen)) paths << chosen;
    }
    return paths.join(QChar(u'\0'));
}

}  // namespace orv::ui
