/*
 * Collects the four search criteria, shows the folder to be searched and offers "All folders". The
 * constructor places five caption-and-box rows through addRow at a fixed spacing, then narrows the
 * folder row's box to fit the check box beside it. The criteria are read back from the boxes as
 * UTF-8; okClick refuses to accept while every criterion is empty, otherwise it clears the tag and
 * accepts, after which the caller reads criteria() and allFolders().
 */
#include "ui/search/search_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "ui/desktop/qt_text.h"
#include "ui/search/search_results_model.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

// Caption column and check box widths, row height and gap, and the point sizes of captions and
// fields.
constexpr int kCaptionWidth = 110;
constexpr int kRowHeight = 24;
constexpr int kRowGap = 8;
constexpr int kCheckWidth = 110;
constexpr double kCaptionPoints = 15;
constexpr double kFieldPoints = 11;

std::string Typed(const QLineEdit* box) {
    return ToUtf8(box->text());
}

}  // namespace

SearchWindow::SearchWindow(QWidget* parent)
    : PickerDialog(QStringLiteral("frmSearch"), QStringLiteral("Search messages"), parent) {
    const QRect room = layoutFrame(QSize(480, 300));
    okButton()->setCaption(QStringLiteral("Search"));
    okButton()->setObjectName(QStringLiteral("cmdSearch"));
    // Rows 0 to 4 from the top of the room.
    txtFrom_ = addRow(QStringLiteral("From:"), QStringLiteral("txtFrom"), 0, room);
    txtRcpt_ = addRow(QStringLiteral("To:"), QStringLiteral("txtRcpt"), 1, room);
    txtSubject_ = addRow(QStringLiteral("Subject:"), QStringLiteral("txtSubject"), 2, room);
    txtMessage_ = addRow(QStringLiteral("Message:"), QStringLiteral("txtMessage"), 3, room);
    txtFolder_ = addRow(QStringLiteral("in Folder:"), QStringLiteral("txtFolder"), 4, room);
    // The folder box is for display only: read-only and without focus, so Tab skips it and only
    // setFolder fills it.
    txtFolder_->setReadOnly(true);
    txtFolder_->setFocusPolicy(Qt::NoFocus);
    // The box loses the check box's width plus a gap, and the check box takes that freed space at
    // the row's right end.
    txtFolder_->resize(txtFolder_->width() - kCheckWidth - kRowGap, txtFolder_->height());
    chkAllFolders_ = new QCheckBox(QStringLiteral("All folders"), this);
    chkAllFolders_->setObjectName(QStringLiteral("chkAllFolders"));
    chkAllFolders_->setFont(DisplayFont(kFieldPoints + 2));
    chkAllFolders_->setGeometry(txtFolder_->geometry().right() + kRowGap, txtFolder_->y(),
                                kCheckWidth, kRowHeight);
    watchKeys();
}

QLineEdit* SearchWindow::addRow(const QString& caption, const QString& objectName, int row,
                                const QRect& room) {
    // Each row sits one row height plus gap below the last; for example row 2 starts 2 × (24 + 8)
    // = 64 pixels below the room's top.
    const int top = room.top() + row * (kRowHeight + kRowGap);
    QLabel* label = MakeThemeLabel(this, palette::link, kCaptionPoints, caption);
    label->setGeometry(room.left(), top, kCaptionWidth, kRowHeight);
    auto* box = new QLineEdit(this);
    box->setObjectName(objectName);
    box->setFont(DisplayFont(kFieldPoints));
    // The box starts after the caption column and fills the rest of the row.
    box->setGeometry(room.left() + kCaptionWidth, top, room.width() - kCaptionWidth, kRowHeight);
    return box;
}

void SearchWindow::setFolder(const std::string& base) {
    txtFolder_->setText(FolderPathText(base));
}

std::string SearchWindow::from() const {
    return Typed(txtFrom_);
}

std::string SearchWindow::recipient() const {
    return Typed(txtRcpt_);
}

std::string SearchWindow::subject() const {
    return Typed(txtSubject_);
}

std::string SearchWindow::message() const {
    return Typed(txtMessage_);
}

search::Criteria SearchWindow::criteria() const {
    // The criteria are built in the order from, recipient, subject, message.
    return {from(), recipient(), subject(), message()};
}

bool SearchWindow::criteriaEmpty() const {
    return criteria().empty();
}

bool SearchWindow::allFolders() const {
    return chkAllFolders_->isChecked();
}

// Focus goes to "From:" on every showing of the reused window.
void SearchWindow::showEvent(QShowEvent* event) {
    PickerDialog::showEvent(event);
    txtFrom_->setFocus();
}

void SearchWindow::okClick() {
    // With every criterion empty the window shows a message and stays open; nothing is accepted.
    if (criteriaEmpty()) {
        OrvMsgBox("Please give at least one search criteria.", "OK", "Cannot search");
        return;
    }
    ProgSound(sound::kClick);
    // The tag is cleared before accepting, so an accepted search carries an empty tag.
    setTag(QString());
    accept();
}

void SearchWindow::cancelClick() {
    ProgSound(sound::kClick);
    PickerDialog::cancelClick();
}

}  // namespace orv::ui
