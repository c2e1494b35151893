/*
 * Builds a file open/save dialog with a folder line and a Folder up button across the top, five
 * shortcut buttons for standard folders on the left, and a sorted file list in the middle. File
 * name and file type fields sit at the bottom. The chosen file type entry becomes name filters on
 * the QFileSystemModel. showFolder is the only place that changes the shown folder, and it also
 * records that folder so the next dialog opens there. eventFilter catches Alt+Up, Backspace in the
 * list and Alt+1 to Alt+5 for navigation. OrvChooseFile builds the request from strings, runs each
 * stage as a Procedure step and returns the dialog's result as a path.
 */
#include "ui/dialogs/file_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTreeView>
#include <memory>

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/sound_ids.h"
#include "ui/desktop/qt_text.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

const QSize kPanelSize(720, 520);
// Request positions and sizes are divided by this, so a width of 12000 becomes 800 pixels.
constexpr int kTwipsPerPixel = 15;
constexpr int kRowHeight = 26;
constexpr int kGap = 6;
constexpr int kColumnWidth = 132;
constexpr int kCaptionWidth = 84;
constexpr int kFolderUpWidth = 100;
constexpr double kTextPoints = 15;
constexpr double kListPoints = 13;
constexpr double kButtonPoints = 14;

// The folder where the next dialog opens: the last one shown, at first the working directory.
// The folder the dialog showed last in this run.
QString& LastFolder() {
    // The static is filled from DefaultStartFolder on first use and keeps later updates for the
    // rest of the run.
    static QString folder = DefaultStartFolder();
    return folder;
}

struct SpecialFolder {
    QStandardPaths::StandardLocation location;
    const char* objectName;
};
// Home, Desktop, Documents, Downloads and Pictures, as the desktop names them.
constexpr std::array<SpecialFolder, FileDialog::kSpecialFolderCount> kSpecialFolders{{
    {QStandardPaths::HomeLocation, "lblFolder0"},
    {QStandardPaths::DesktopLocation, "lblFolder1"},
    {QStandardPaths::DocumentsLocation, "lblFolder2"},
    {QStandardPaths::DownloadLocation, "lblFolder3"},
    {QStandardPaths::PicturesLocation, "lblFolder4"},
}};

// The folder of a location; a folder the user does not have stands for the home folder.
QString SpecialFolderPath(QStandardPaths::StandardLocation location) {
    // writableLocation can return an empty string. A missing or non-directory path falls back to
    // the home folder, so every shortcut button leads to an existing folder.
    const QString path = QStandardPaths::writableLocation(location);
    if (!path.isEmpty() && QFileInfo(path).isDir()) return QDir::cleanPath(path);
    return QDir::cleanPath(QDir::homePath());
}

// The pattern of a file type entry: from the "*" after "(" up to the closing ")".
QString FilterOfEntry(const QString& entry) {
    // For "Text (*.txt;*.log)", open points at "(*" and close at ")", and mid takes "*.txt;*.log".
    // With no "(*", the result is "*", which matches every file. With no ")", the rest of the
    // entry is taken.
    const qsizetype open = entry.indexOf(QStringLiteral("(*"));
    if (open < 0) return QStringLiteral("*");
    const qsizetype close = entry.indexOf(QChar(')'), open);
    return entry.mid(open + 1, close < 0 ? -1 : close - open - 1);
}

// The list's name filters for a pattern; "*.*" means every file, dotted or not.
QStringList NameFilters(const QString& pattern) {
    // "*.txt;*.*" gives "*.txt" and "*". Empty parts between semicolons are dropped.
    QStringList filters;
    for (const QString& part : pattern.split(QChar(';'), Qt::SkipEmptyParts))
        filters << (part == QStringLiteral("*.*") ? QStringLiteral("*") : part.trimmed());
    return filters;
}

}  // namespace

// hasHints_ is set here, before the constructor body runs layoutControls, which reserves the hints
// row only when it is true.
FileDialog::FileDialog(const FileDialogRequest& request, QWidget* parent)
    : PickerDialog(QStringLiteral("frmOrvFileDialog"), QStringLiteral("Load file"), parent),
      mode_(request.loadSave),
      multiSelect_(request.multiSelect),
      hasHints_(!request.hints.isEmpty()) {
    // Order matters here. The controls and shortcut buttons must exist before placeOnScreen lays
    // them out, and the layout must come before showFolder so the folder line is elided against
    // its final width.
    buildControls();
    buildSpecialFolders();
    placeOnScreen(request);
    captionLabel()->setText(request.dialogTitle);
    setWindowTitle(request.dialogTitle);
    lblHints_->setText(request.hints);
    lblHints_->setVisible(hasHints_);
    const QString start = request.startDir;
    // A start folder that is empty or is not an existing directory falls back to the last folder
    // shown.
    showFolder(!start.isEmpty() && QFileInfo(start).isDir() ? start : LastFolder());
    // Adding items to the empty combo makes the first one current, which sets the filter through
    // currentIndexChanged. With no entries, fileTypeChosen is called directly with -1.
    fillFileTypes(request.fileTypes);
    txtFileName_->setText(request.fileName);
    if (multiSelect_) {
        lvMain_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // When several files can be selected, the name field is read-only and focus starts in the
        // list.
        txtFileName_->setReadOnly(true);
    }
    setTabOrder(lvMain_, txtFileName_);
    setTabOrder(txtFileName_, Combo1_);
    (multiSelect_ ? static_cast<QWidget*>(lvMain_) : txtFileName_)->setFocus();
    watchKeys();
    ProgSound(sound::kAppear);
    // This is cleared last so that the showFolder call during setup plays no sound, while later
    // folder changes do.
    settingUp_ = false;
}

void FileDialog::buildControls() {
    lblHints_ = MakeThemeLabel(this, palette::link, kTextPoints);
    lblHints_->setObjectName(QStringLiteral("lblHints"));
    lblFolderCaption_ =
        MakeThemeLabel(this, palette::lilac, kTextPoints, QStringLiteral("Folder:"));
    lblFolderText_ = MakeThemeLabel(this, palette::text, kTextPoints);
    lblFolderText_->setObjectName(QStringLiteral("lblFolderText"));
    model_ = new QFileSystemModel(this);
    model_->setReadOnly(true);
    model_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
    // Files that do not match the name filters are hidden instead of shown greyed out.
    model_->setNameFilterDisables(false);
    lvMain_ = new QTreeView(this);
    lvMain_->setObjectName(QStringLiteral("lvMain"));
    lvMain_->setModel(model_);
    lvMain_->setRootIsDecorated(false);
    lvMain_->setItemsExpandable(false);
    lvMain_->setSortingEnabled(true);
    lvMain_->sortByColumn(0, Qt::AscendingOrder);
    lvMain_->setFont(DisplayFont(kListPoints));
    // Column 2 is hidden. The name column stretches, and columns 1 and 3 fit their contents.
    lvMain_->setColumnHidden(2, true);
    lvMain_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvMain_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lvMain_->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    lvMain_->header()->setStretchLastSection(false);
    lvMain_->setStyleSheet(QStringLiteral(
        "QTreeView { background: black; color: white; border: 1px solid #9F98FF; }"
        "QTreeView::item:selected { background: #9F98FF; color: black; }"
        "QHeaderView::section { background: #9F98FF; color: black; border: 0; padding: 2px; }"));
    connect(lvMain_, &QTreeView::doubleClicked, this, &FileDialog::activateItem);
    // setModel replaces the view's selection model, so the connection is made only after the model
    // is set.
    connect(lvMain_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileDialog::selectionChanged);

    lblFileName_ = MakeThemeLabel(this, palette::lilac, kTextPoints, QStringLiteral("File name:"));
    txtFileName_ = new QLineEdit(this);
    txtFileName_->setObjectName(QStringLiteral("txtFileName"));
    UseFieldFonts(txtFileName_, kTextPoints);
    lblFileName_->setBuddy(txtFileName_);
    lblFileType_ = MakeThemeLabel(this, palette::lilac, kTextPoints, QStringLiteral("File type:"));
    Combo1_ = new QComboBox(this);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->setFont(DisplayFont(kTextPoints));
    lblFileType_->setBuddy(Combo1_);
    connect(Combo1_, &QComboBox::currentIndexChanged, this, &FileDialog::fileTypeChosen);

    cmdFolderUp_ = makeButton(QStringLiteral("Folder up"), QStringLiteral("cmdFolderUp"));
    cmdFolderUp_->setFillColor(palette::lilac);
    connect(cmdFolderUp_, &BarButton::clicked, this, &FileDialog::folderUpClick);
}

void FileDialog::buildSpecialFolders() {
    for (int i = 0; i < kSpecialFolderCount; ++i) {
        // Each path is resolved once when the dialog is built; clicks reuse it.
        special_[i] = SpecialFolderPath(kSpecialFolders[i].location);
        auto* button = makeButton({}, QString::fromLatin1(kSpecialFolders[i].objectName));
        button->setFillColor(palette::lilac);
        button->setEnds(BarButton::Ends::RoundLeft);
        button->setCaptionAlignment(Qt::AlignRight | Qt::AlignBottom);
        button->setCaptionPoints(kButtonPoints);
        connect(button, &BarButton::clicked, this, [this, i] { specialFolderClick(i); });
        lblFolder_[i] = button;
    }
}

void FileDialog::placeOnScreen(const FileDialogRequest& request) {
    // The request is in units of 1/15 pixel. The asked size is used only when both sides exceed
    // 720×520. For example, 12000×9000 gives 800×600 and pins the dialog at the requested
    // position. 12000×6000 gives 800×400, which falls back to 720×520, and the dialog is later
    // centred.
    const QSize asked(request.width / kTwipsPerPixel, request.height / kTwipsPerPixel);
    if (asked.width() > kPanelSize.width() && asked.height() > kPanelSize.height()) {
        layoutControls(asked);
        move(request.left / kTwipsPerPixel, request.top / kTwipsPerPixel);
        // With this set, OrvChooseFile runs exec instead of showModalCentered, which keeps the
        // requested position.
        setNotAllowedToMove(true);
    } else {
        layoutControls(kPanelSize);
    }
}

void FileDialog::layoutControls(const QSize& size) {
    const QRect room = layoutFrame(size);
    int top = room.top();
    if (hasHints_) {
        lblHints_->setGeometry(room.left(), top, room.width(), kRowHeight);
        top += kRowHeight + kGap;
    }
    lblFolderCaption_->setGeometry(room.left(), top, kCaptionWidth - kGap, kRowHeight);
    lblFolderText_->setGeometry(room.left() + kCaptionWidth, top,
                                room.width() - kCaptionWidth - kFolderUpWidth - kGap, kRowHeight);
    cmdFolderUp_->setGeometry(room.right() + 1 - kFolderUpWidth, top, kFolderUpWidth, kRowHeight);
    top += kRowHeight + kGap;

    // The name and type rows are anchored to the bottom, two rows and one gap above the room's
    // bottom edge. The list fills the space between the folder line and those rows.
    const int fieldsTop = room.bottom() + 1 - 2 * kRowHeight - kGap;
    for (int i = 0; i < kSpecialFolderCount; ++i) {
        // The shortcut buttons stack in the left column, one row plus one gap apart.
        lblFolder_[i]->setGeometry(room.left(), top + i * (kRowHeight + kGap), kColumnWidth - kGap,
                                   kRowHeight);
    }
    const int listLeft = room.left() + kColumnWidth;
    lvMain_->setGeometry(listLeft, top, room.right() + 1 - listLeft, fieldsTop - kGap - top);
    lblFileName_->setGeometry(listLeft, fieldsTop, kCaptionWidth, kRowHeight);
    txtFileName_->setGeometry(listLeft + kCaptionWidth, fieldsTop,
                              room.right() + 1 - listLeft - kCaptionWidth, kRowHeight);
    const int typeTop = fieldsTop + kRowHeight + kGap;
    lblFileType_->setGeometry(listLeft, typeTop, kCaptionWidth, kRowHeight);
    Combo1_->setGeometry(listLeft + kCaptionWidth, typeTop,
                         room.right() + 1 - listLeft - kCaptionWidth, kRowHeight);
    // Names longer than their button are shortened; the tooltip then holds the whole name.
    for (int i = 0; i < kSpecialFolderCount; ++i) {
        const QString name = QStandardPaths::displayName(kSpecialFolders[i].location);
        // The width left for the caption is 132 − 3 × 6 − 12 = 102 pixels.
        const QString shown = QFontMetrics(lblFolder_[i]->captionFont())
                                  .elidedText(name, Qt::ElideRight, kColumnWidth - 3 * kGap - 12);
        lblFolder_[i]->setCaption(shown);
        // A tooltip is set only when the name was shortened; otherwise it is cleared.
        lblFolder_[i]->setToolTip(shown == name ? QString() : name);
    }
}

void FileDialog::fillFileTypes(const QString& fileTypes) {
    // Entries are separated by NUL characters, so "Text (*.txt)\0All (*.*)\0" gives two entries,
    // and the empty trailing part is dropped.
    const QStringList entries = fileTypes.split(QChar(u'\0'), Qt::SkipEmptyParts);
    Combo1_->addItems(entries);
    if (entries.isEmpty()) fileTypeChosen(-1);
}

void FileDialog::fileTypeChosen(int index) {
    // Index -1 gives an empty entry, so FilterOfEntry returns "*" and every file is shown.
    filter_ = FilterOfEntry(index < 0 ? QString() : Combo1_->itemText(index));
    model_->setNameFilters(NameFilters(filter_));
}

bool FileDialog::showFolder(const QString& path) {
    const QFileInfo info(path);
    // A path that is not a directory is refused without changing anything.
    if (!info.isDir()) return false;
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    // The comparison comes before the assignment, so the sound marks only a real change of folder.
    const bool changed = folder != currentFolder_;
    currentFolder_ = folder;
    LastFolder() = folder;
    // The selection is cleared so no item from the previous folder stays selected.
    lvMain_->clearSelection();
    // setRootPath makes the model load this folder, and setRootIndex then limits the list to its
    // children.
    model_->setRootPath(folder);
    lvMain_->setRootIndex(model_->index(folder));
    showFolderLine();
    // At the file system root, the Folder up caption is disabled, and folderUpClick then refuses
    // with a sound.
    cmdFolderUp_->setCaptionEnabled(!QDir(folder).isRoot());
    if (changed && !settingUp_) ProgSound(sound::kWorkDone);
    return true;
}

void FileDialog::showFolderLine() {
    const QFontMetrics metrics(lblFolderText_->font());
    lblFolderText_->setText(
        metrics.elidedText(currentFolder_, Qt::ElideMiddle, lblFolderText_->width()));
    lblFolderText_->setToolTip(currentFolder_);
}

void FileDialog::folderUpClick() {
    if (!cmdFolderUp_->isCaptionEnabled()) return ProgSound(sound::kRefused);
    ProgSound(sound::kClick);
    QDir up(currentFolder_);
    // cdUp fails at the root, and then the folder stays as it is.
    if (up.cdUp()) showFolder(up.path());
}

void FileDialog::specialFolderClick(int index) {
    ProgSound(sound::kClick);
    showFolder(special_[index]);
}

bool FileDialog::handleNavigationKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers) {
    const bool alt = modifiers & Qt::AltModifier;
    // Backspace goes up a folder only while the list has focus, so in the name field it still
    // deletes text.
    if ((alt && key == Qt::Key_Up) || (watched == lvMain_ && key == Qt::Key_Backspace)) {
        folderUpClick();
        return true;
    }
    // Alt+1 to Alt+5 map to shortcuts 0 to 4. For example, Alt+3 gives key − Key_1 = 2, which is
    // Documents.
    if (alt && key >= Qt::Key_1 && key < Qt::Key_1 + kSpecialFolderCount) {
        specialFolderClick(key - Qt::Key_1);
        return true;
    }
    return false;
}

bool FileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys that are taken are consumed here; all others go on to the base dialog's filter.
        if (handleNavigationKey(watched, key->key(), key->modifiers())) return true;
    }
    return PickerDialog::eventFilter(watched, event);
}

QString DefaultStartFolder() {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Downloads is used when it exists as a folder; otherwise the home folder is used.
    return !downloads.isEmpty() && QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
}

std::string OrvChooseFile(const std::string& dialogTitle, const std::string& fileTypeString,
                          QWidget* parent, FDType loadSave, const std::string& hints,
                          const std::string& fileName, const std::string& startDir, int top,
                          int wLeft, int height, int width, bool multiSelect) {
    Procedure proc;
    std::string result;
    proc.run([&] {
        std::unique_ptr<FileDialog> dialog;
        proc.step([&] {
            FileDialogRequest request{FromUtf8(dialogTitle),
                                      FromUtf8(fileTypeString),
                                      loadSave,
                                      FromUtf8(hints),
                                      FromPath(fileName),
                                      FromPath(startDir),
                                      top,
                                      wLeft,
                                      height,
                                      width,
                                      multiSelect};
            dialog = std::make_unique<FileDialog>(request, parent);
        });
        // If the first step left no dialog, the lambda returns early and result stays empty.
        if (!dialog) return;
        proc.step([&] {
            // A dialog pinned to the requested position is run where it stands; otherwise it is
            // centred.
            if (dialog->notAllowedToMove())
                dialog->exec();
            else
                dialog->showModalCentered();
        });
        proc.step([&] { result = ToPath(dialog->result()); });
    });
    return result;
}

}  // namespace orv::ui
