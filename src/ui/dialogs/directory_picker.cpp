/*
 * Builds a folder chooser with a wrapped prompt above a tree backed by QFileSystemModel. The model
 * lists only folders and drives, starting from the file system root. The tree opens with the home
 * folder selected. OK is refused with a sound while nothing is selected. BrowseForFolder turns the
 * selection into a path string, or returns an empty one on cancel.
 */
#include "ui/dialogs/directory_picker.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QTreeView>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "ui/desktop/qt_text.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

constexpr double kPromptPoints = 16;
constexpr double kTreePoints = 14;

}  // namespace

DirectoryPicker::DirectoryPicker(const QString& prompt, QWidget* parent)
    : PickerDialog(QStringLiteral("frmBrowseFolder"), QStringLiteral("Choose folder"), parent) {
    const QRect room = layoutFrame(QSize(460, 500));
    lblPrompt_ = MakeThemeLabel(this, palette::link, kPromptPoints, prompt);
    lblPrompt_->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt_->setWordWrap(true);
    lblPrompt_->setGeometry(room.left(), room.top(), room.width(), 44);
    model_ = new QFileSystemModel(this);
    model_->setReadOnly(true);
    // Only directories and drives are listed; NoDotAndDotDot keeps the "." and ".." entries out of
    // every folder.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    tvFolders_ = new QTreeView(this);
    tvFolders_->setObjectName(QStringLiteral("tvFolders"));
    tvFolders_->setModel(model_);
    tvFolders_->setHeaderHidden(true);
    // Every column after the first is hidden, so only the folder names show.
    for (int column = 1; column < model_->columnCount(); ++column)
        tvFolders_->setColumnHidden(column, true);
    tvFolders_->setFont(DisplayFont(kTreePoints));
    tvFolders_->setStyleSheet(
        QStringLiteral("QTreeView { background: black; color: white; border: 1px solid #9F98FF; }"
                       "QTreeView::item:selected { background: #9F98FF; color: black; }"));
    tvFolders_->setGeometry(room.left(), room.top() + 50, room.width(), room.height() - 50);
    // If the home path has no valid index, selectFolder does nothing and the tree starts with no
    // selection.
    selectFolder(QDir::homePath());
    tvFolders_->setFocus();
    watchKeys();
}

QString DirectoryPicker::chosenFolder() const {
    const QModelIndex index = tvFolders_->currentIndex();
    // An invalid current index means nothing is selected, which gives the empty string that
    // okClick refuses.
    return index.isValid() ? model_->filePath(index) : QString();
}

void DirectoryPicker::selectFolder(const QString& path) {
    const QModelIndex index = model_->index(path);
    if (!index.isValid()) return;
    tvFolders_->setCurrentIndex(index);
    tvFolders_->scrollTo(index);
}

void DirectoryPicker::okClick() {
    if (chosenFolder().isEmpty()) return ProgSound(sound::kRefused);
    ProgSound(sound::kClick);
    accept();
}

std::string BrowseForFolder(const std::string& title, QWidget* owner) {
    DirectoryPicker picker(FromUtf8(title), owner);
    picker.showModalCentered();
    // A cancelled dialog gives an empty string, just as an empty path would.
    return picker.cancelled() ? std::string() : ToPath(picker.chosenFolder());
}

}  // namespace orv::ui
