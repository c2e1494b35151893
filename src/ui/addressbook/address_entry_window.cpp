/*
 * Builds the contact dialog as pairs of caption label and input box laid out in rows, and converts
 * between those boxes and an ABEntry. The constructor appends each label and its box to rows_ in
 * screen order, so layoutBoxes can walk the list two items at a time. Edits to the name box drive
 * updateCaption. setEntry fills the boxes and entry() reads them back, with the multi-line boxes
 * converting line ends between "\n" and CR LF. okClick checks the name and address before
 * accepting, and Enter in a line box goes through the same checks.
 */
#include "ui/addressbook/address_entry_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "ui/desktop/qt_text.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 430;
constexpr int kLabelWidth = 130;
constexpr int kLineHeight = 26;
constexpr int kAddressHeight = 64;
constexpr int kCommentsHeight = 48;
constexpr int kRowGap = 6;
constexpr double kLabelPoints = 15;
constexpr double kFieldPoints = 11;

const QString kCaptionPrefix = QStringLiteral("Contact: ");
const QString kNewContact = QStringLiteral("[New contact]");

// The multi-line boxes in the look of the line boxes.
const QString kTextBoxStyle = QStringLiteral(
    "QPlainTextEdit { background: black; color: #F6D876; border: 1px solid #9F98FF;"
    " selection-background-color: #9F98FF; selection-color: black; }");

// Multi-line boxes show "\n"; entries keep CR LF.
QString BoxText(const std::string& stored) {
    // For example, "12 Road\r\nTown" is shown as "12 Road\nTown". StoredText below does the
    // reverse, so a round trip through setEntry and entry() keeps the CR LF.
    return FromUtf8(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string StoredText(const QPlainTextEdit* box) {
    return ToUtf8(box->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

// Keeps a multi-line box at most maxLength characters long, as the line boxes are.
void LimitLength(QPlainTextEdit* box, int maxLength) {
    // QPlainTextEdit has no maximum length of its own, so the text is cut after each change:
    // pasting 250 characters into a box limited to 200 keeps the first 200. setPlainText fires
    // textChanged again, but the shortened text passes the size check, so the handler stops there.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength) return;
        box->setPlainText(text.left(maxLength));
        // Without this the cursor would not stand after the kept text, and further typing would
        // not continue at the end.
        box->moveCursor(QTextCursor::End);
    });
}

}  // namespace

bool LooksLikeMailAddress(const QString& address) {
    const qsizetype at = address.indexOf(u'@');
    return at >= 0 && address.indexOf(u'.', at + 1) > at;
}

AddressEntryWindow::AddressEntryWindow(QWidget* parent)
    : PickerDialog(QStringLiteral("frmABEntry"), kCaptionPrefix + kNewContact, parent) {
    using namespace addressbook::record;
    // Each addLine or addText call appends a label and then its box to rows_. The order of these
    // calls is the order of the rows on screen, and layoutBoxes relies on that label and box
    // pairing.
    txtCName_ = addLine(QStringLiteral("Name: "), QStringLiteral("txtCName"), kNameWidth);
    txtMailAdd_ =
        addLine(QStringLiteral("E-Mail Address:"), QStringLiteral("txtMailAdd"), kMailWidth);
    txtAddress_ = addText(QStringLiteral("Address:"), QStringLiteral("txtAddress"), kAddressWidth);
    txtPhone_ = addLine(QStringLiteral("Phone:"), QStringLiteral("txtPhone"), kPhoneWidth);
    txtMobile_ =
        addLine(QStringLiteral("Mobile phone:"), QStringLiteral("txtMobile"), kMobileWidth);
    txtComments_ =
        addText(QStringLiteral("Comments:"), QStringLiteral("txtComments"), kCommentsTyped);
    // The style is appended to the existing sheet, so the dialog's own styles stay in force.
    setStyleSheet(styleSheet() + kTextBoxStyle);
    // The caption follows the name as it is typed.
    connect(txtCName_, &QLineEdit::textChanged, this, &AddressEntryWindow::updateCaption);
    layoutBoxes();
    watchKeys();
}

QLineEdit* AddressEntryWindow::addLine(const QString& caption, const QString& objectName,
                                       int maxLength) {
    rows_.append(MakeThemeLabel(this, palette::lightOrange, kLabelPoints, caption));
    auto* box = new QLineEdit(this);
    box->setObjectName(objectName);
    // QLineEdit enforces this limit itself; the multi-line boxes get the same limit from
    // LimitLength.
    box->setMaxLength(maxLength);
    QFont font = FontWithFallbacks(QStringLiteral("Sans Serif"));
    font.setPointSizeF(kFieldPoints);
    box->setFont(font);
    rows_.append(box);
    return box;
}

QPlainTextEdit* AddressEntryWindow::addText(const QString& caption, const QString& objectName,
                                            int maxLength) {
    rows_.append(MakeThemeLabel(this, palette::lightOrange, kLabelPoints, caption));
    auto* box = new QPlainTextEdit(this);
    box->setObjectName(objectName);
    // With this, Tab moves to the next field instead of inserting a tab character.
    box->setTabChangesFocus(true);
    QFont font = FontWithFallbacks(QStringLiteral("Sans Serif"));
    font.setPointSizeF(kFieldPoints);
    box->setFont(font);
    LimitLength(box, maxLength);
    rows_.append(box);
    return box;
}

void AddressEntryWindow::layoutBoxes() {
    const QRect area = layoutFrame(QSize(kWidth, kHeight));
    int top = area.top();
    // rows_[i] is a label and rows_[i + 1] is its box. The i + 1 < size test keeps a trailing
    // unpaired widget out of the loop.
    for (qsizetype i = 0; i + 1 < rows_.size(); i += 2) {
        QWidget* box = rows_[i + 1];
        const bool tall = qobject_cast<QPlainTextEdit*>(box) != nullptr;
        // The address box is 64 px tall, the other multi-line box (comments) 48 and line boxes 26.
        // Labels are always 26 px tall at the top of their row. Each row moves top down by its
        // height plus 6, so a line row starting at area.top() puts the next row at area.top() +
        // 32.
        const int height =
            box == txtAddress_ ? kAddressHeight : (tall ? kCommentsHeight : kLineHeight);
        rows_[i]->setGeometry(area.left(), top, kLabelWidth, kLineHeight);
        box->setGeometry(area.left() + kLabelWidth, top, area.width() - kLabelWidth, height);
        top += height + kRowGap;
    }
}

void AddressEntryWindow::updateCaption() {
    const QString name = txtCName_->text();
    // An empty name gives "Contact: [New contact]".
    const QString caption = kCaptionPrefix + (name.isEmpty() ? kNewContact : name);
    captionLabel()->setText(caption);
    setWindowTitle(caption);
}

void AddressEntryWindow::setEntry(const addressbook::ABEntry& entry) {
    txtCName_->setText(FromUtf8(entry.name));
    txtMailAdd_->setText(FromUtf8(entry.mail));
    txtAddress_->setPlainText(BoxText(entry.address));
    txtPhone_->setText(FromUtf8(entry.phone));
    txtMobile_->setText(FromUtf8(entry.mobile));
    txtComments_->setPlainText(BoxText(entry.comments));
    updateCaption();
}

addressbook::ABEntry AddressEntryWindow::entry() const {
    addressbook::ABEntry entry;
    entry.name = ToUtf8(txtCName_->text());
    entry.mail = ToUtf8(txtMailAdd_->text());
    entry.address = StoredText(txtAddress_);
    entry.phone = ToUtf8(txtPhone_->text());
    entry.mobile = ToUtf8(txtMobile_->text());
    entry.comments = StoredText(txtComments_);
    return entry;
}

void AddressEntryWindow::okClick() {
    const QString address = txtMailAdd_->text();
    // A missing name or address is refused with a sound, and the window stays open.
    if (txtCName_->text().isEmpty() || address.isEmpty()) {
        ProgSound(sound::kRefused);
        return;
    }
    if (!LooksLikeMailAddress(address)) {
        const std::string answer =
            OrvMsgBox("\"" + ToUtf8(address) +
                          "\" does not seem to be a valid e-mail address. Do you want to use it "
                          "nevertheless?",
                      "Yes;No", "Invalid address", ExtraControl::None, "");
        // Any answer other than button 1 returns here and leaves the window open for correction.
        if (AnswerButton(answer) != 1) return;
    }
    ProgSound(sound::kClick);
    setTag(QString());
    accept();
}

void AddressEntryWindow::cancelClick() {
    ProgSound(sound::kClick);
    PickerDialog::cancelClick();
}

void AddressEntryWindow::enterPressed(QObject* watched) {
    // Enter starts a new line in the multi-line boxes.
    if (qobject_cast<QPlainTextEdit*>(watched)) {
        // The check above guarantees that watched is a QPlainTextEdit.
        static_cast<QPlainTextEdit*>(watched)->insertPlainText(QStringLiteral("\n"));
        return;
    }
    // Enter in any other watched widget acts as OK, including its checks.
    okClick();
}

}  // namespace orv::ui
