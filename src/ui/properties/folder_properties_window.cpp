/*
 * Fills the folder properties window from one FolderPropertiesOf snapshot of the folder named by
 * base. The window does not compress anything itself: it reports the Compress choice to its caller
 * through compressRequested. The rows come from PropertiesWindow's helpers, which stack each new
 * row under the previous one, so the order of these calls fixes the order on screen, and
 * finishLayout must follow the last row.
 */
#include "ui/properties/folder_properties_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "core/desktop.h"
#include "store/folder_props.h"
#include "store/mail_backup.h"
#include "store/maintenance_properties.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/directory_picker.h"
#include "ui/theme/bar_button.h"

namespace orv::ui {
namespace {

constexpr int kFilesHeight = 72;

}  // namespace

FolderPropertiesWindow::FolderPropertiesWindow(const std::string& base, const QIcon& icon,
                                               QWidget* parent)
    : PropertiesWindow(QStringLiteral("frmFolderProps"), icon, QStringLiteral("lblFolderName"),
                       parent),
      base_(base),
      txtFolder_(addFieldRow(QStringLiteral("Full Path:"), QStringLiteral("txtFolder"))),
      lblMessages_(addLabelRow(QString(), QStringLiteral("lblMessages"))),
      lstFiles_(new QListWidget(this)),
      lblTotalSize_(nullptr),
      lblUnusedSize_(nullptr),
      cmdCompress_(addButton(QStringLiteral("Compress"), QStringLiteral("cmdCompress"))),
      cmdBackUp_(addButton(QStringLiteral("Back up"), QStringLiteral("cmdBackUp"))) {
    lstFiles_->setObjectName(QStringLiteral("lstFiles"));
    addRow(QStringLiteral("Files used:"), lstFiles_, kFilesHeight);
    lblTotalSize_ = addLabelRow(QStringLiteral("Total size:"), QStringLiteral("lblTotalSize"));
    lblUnusedSize_ = addLabelRow(QStringLiteral("Unused size:"), QStringLiteral("lblUnusedSize"));
    finishLayout();

    // The values are UTF-8 text; they are read only here, so the window does not refresh while it
    // stays open.
    const FolderPropertiesValues values = FolderPropertiesOf(base);
    setWindowTitle(FromUtf8(values.name));
    setName(FromUtf8(values.name));
    txtFolder_->setText(FromUtf8(values.fullPath));
    lblMessages_->setText(FromUtf8(values.messages));
    for (const std::string& file : values.files) lstFiles_->addItem(FromUtf8(file));
    lblTotalSize_->setText(FromUtf8(values.totalSize));
    lblUnusedSize_->setText(FromUtf8(values.unusedSize));

    connect(cmdCompress_, &BarButton::clicked, this, &FolderPropertiesWindow::compressClick);
    connect(cmdBackUp_, &BarButton::clicked, this, &FolderPropertiesWindow::backUpClick);
}

void FolderPropertiesWindow::compressClick() {
    // Checks the live unused size through GetFolderProp rather than the value shown in the window,
    // so the folder is judged as it is at the moment of the click.
    if (GetFolderProp(base_, "Unused") == 0) {
        OrvMsgBox("There is no need to compress the folder (no unused size).", "OK",
                  "Compressing not useful");
        return;
    }
    // OK also accepts the dialog, so the caller must read this flag after the dialog returns to
    // tell a Compress request from a plain close.
    compressRequested_ = true;
    accept();
}

void FolderPropertiesWindow::backUpClick() {
    BackUpFolder(base_,
                 [this](const std::string& prompt) { return BrowseForFolder(prompt, this); });
}

}  // namespace orv::ui
