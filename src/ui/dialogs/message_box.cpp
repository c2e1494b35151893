/*
 * Builds the themed message box from a prompt, ";"-separated button captions, a title and at most
 * one extra control, and reports which button ended it. The constructor keeps a fixed order. First
 * come the frame and every candidate control, then the title fit, the buttons and their access
 * keys, and the chosen extra control. layoutPanel follows, since it needs the title widening and
 * the button list, and focus is set last. Keys reach handleKey from the panel and, through
 * eventFilter, from the extra controls, so Enter, Escape, the arrows and access letters act alike
 * wherever the focus is. ShowOrvMsgBox runs construction, the modal show and reading the answer as
 * steps of a Procedure.
 */
#include "ui/dialogs/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "core/error_convention.h"
#include "core/sound_ids.h"
#include "ui/desktop/qt_text.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/column_frame.h"
#include "ui/theme/frame_pieces.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

using namespace column_frame;

// The panel's geometry in pixels. The button column and the logo are placed from the right
// edge so they follow a widened panel.
constexpr int kBaseWidth = 400;
// How much wider than its base width the panel grows to show a long title whole.
constexpr int kMaxTitleWidening = 300;
// The logo's left edge is width_ minus this value; the title's room is also measured from it.
constexpr int kLogoFromRight = 111;
constexpr int kLogoTop = 10;
constexpr int kLogoHeight = 48;
constexpr int kButtonHeight = 26;
constexpr int kButtonShapeHeight = 23;
constexpr int kMargin = 20;
constexpr int kTitleTop = 20;
constexpr int kTitleHeight = 34;
constexpr int kPromptTop = 62;
constexpr int kRightBarGap = 5;
// Height rules: at least 40 below the last button, and at least 45 below the prompt. With an extra
// control that becomes 68 plus the control's height. The larger value wins.
constexpr int kMinBelowButtons = 40;
constexpr int kBelowPrompt = 45;
constexpr int kBelowPromptWithExtra = 68;
constexpr int kExtraAboveBottom = 55;

constexpr double kPromptPoints = 16;
constexpr double kButtonPoints = 14;
constexpr double kExtraPoints = 14;

// "\r\n" is replaced first; replacing lone "\r" first would turn each "\r\n" into two line breaks.
QString PlainLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

// A word-wrapped prompt can be no narrower than its widest word.
int WidestWord(const QFontMetrics& metrics, const QString& text) {
    // The text is split on runs of whitespace; empty text gives 0.
    int widest = 0;
    const QStringList words =
        text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& word : words) widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// The items of a list kind; an empty text has none, as an empty split has no parts.
QStringList ListItems(const QString& extraText, bool sorted) {
    if (extraText.isEmpty()) return {};
    QStringList items = extraText.split(QChar(';'));
    // Only the two sorted kinds sort, case-insensitively; DropDown keeps the caller's order.
    if (sorted) items.sort(Qt::CaseInsensitive);
    return items;
}

}  // namespace

MessageBox::MessageBox(const QString& prompt, const QString& buttons, const QString& title,
                       ExtraControl extra, const QString& extraText, QWidget* parent)
    : ThemedDialog(parent), extra_(extra), width_(kBaseWidth) {
    setObjectName(QStringLiteral("frmOrvMsgBox"));
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(ThemeFieldStyleSheet());
    buildFrame();
    fitTitle(title);
    lblPrompt_->setText(PlainLines(prompt));
    buildButtons(buttons);
    buildExtraControl(extraText);
    layoutPanel();
    setFirstFocus();
}

void MessageBox::buildFrame() {
    frame_ = ColumnFrame::Build(this);
    logo_ = new ProgramLogo(this);
    lblPrompt_ = MakeThemeLabel(this, palette::link, kPromptPoints);
    lblPrompt_->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt_->setWordWrap(true);
    lblPrompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    txtText_ = new QLineEdit(this);
    txtText_->setObjectName(QStringLiteral("txtText"));
    chkCheckbox_ = new QCheckBox(this);
    chkCheckbox_->setObjectName(QStringLiteral("chkCheckbox"));
    chkCheckbox_->setFont(DisplayFont(kExtraPoints));
    // All three combo boxes exist, and comboBox() picks one by kind. Only the third is editable.
    for (int i = 0; i < 3; ++i) {
        cmbCombo_[i] = new QComboBox(this);
        cmbCombo_[i]->setObjectName(QStringLiteral("cmbCombo%1").arg(i));
        cmbCombo_[i]->setFont(DisplayFont(kExtraPoints));
        cmbCombo_[i]->hide();
    }
    cmbCombo_[2]->setEditable(true);
    // With NoInsert, typed text is not added to the list, yet extraValue still returns it through
    // currentText().
    cmbCombo_[2]->setInsertPolicy(QComboBox::NoInsert);
    UseFieldFonts(txtText_, kExtraPoints);
    UseFieldFonts(cmbCombo_[2], kExtraPoints);
    txtText_->hide();
    chkCheckbox_->hide();

    // The editable combo's own line edit is watched too, because it receives the keys rather than
    // the combo. Keys typed in any extra control therefore pass through handleKey.
    for (QWidget* field :
         {static_cast<QWidget*>(txtText_), static_cast<QWidget*>(chkCheckbox_),
          static_cast<QWidget*>(cmbCombo_[0]), static_cast<QWidget*>(cmbCombo_[1]),
          static_cast<QWidget*>(cmbCombo_[2]), static_cast<QWidget*>(cmbCombo_[2]->lineEdit())}) {
        field->installEventFilter(this);
    }
}

void MessageBox::fitTitle(const QString& title) {
    // The panel widens for a long title, up to a limit; beyond that the title is shortened
    // the way the box always did: drop four characters, add "...", until it fits.
    const int baseRoom = kBaseWidth - kLogoFromRight - kMargin - 4;
    QFontMetrics metrics(frame_.title->font());
    // Example: a title 400 pixels wide gives a widening of 135 and a room of 400. At 700 pixels
    // the widening stops at 300, the room is 565, and shortening begins.
    titleWidening_ = std::clamp(metrics.horizontalAdvance(title) - baseRoom, 0, kMaxTitleWidening);
    const int room = baseRoom + titleWidening_;
    QString shown = title;
    // Each pass drops four characters, including the previous "...", and adds "...". The first
    // pass shortens by one character net, as does every later pass: "abcdefgh" becomes "abcd...",
    // then "abc...". At worst only "..." remains.
    while (metrics.horizontalAdvance(shown) > room && shown.size() > 3) {
        shown = shown.left(std::max<qsizetype>(0, shown.size() - 4)) + QStringLiteral("...");
    }
    frame_.title->setText(shown);
}

void MessageBox::buildButtons(const QString& captions) {
    // A box without buttons could never be closed; it gets the usual "OK".
    const QStringList list =
        captions.isEmpty() ? QStringList{QStringLiteral("OK")} : captions.split(QChar(';'));
    // Buttons are numbered from 1. The captured k is the number pressButton stores and answer()
    // reports.
    for (int k = 1; k <= list.size(); ++k) {
        auto* button = new BarButton(list[k - 1], this);
        button->setObjectName(QStringLiteral("shButton%1").arg(k));
        button->setCaptionPoints(kButtonPoints);
        button->setFillColor(palette::peach);
        connect(button, &BarButton::clicked, this, [this, k] { pressButton(k); });
        buttons_.append(button);
    }
    assignAccessKeys();
}

// Each button underlines the first letter or digit of its caption that no earlier button uses.
void MessageBox::assignAccessKeys() {
    QString taken;
    for (BarButton* button : buttons_) {
        const QString caption = button->caption();
        for (int i = 0; i < caption.size(); ++i) {
            // Letters and digits compare case-insensitively; spaces and punctuation are passed
            // over. For "Yes;No;Not now" the keys are y, n and the "o" of "Not". A caption with no
            // free character gets no access key.
            const QChar key = caption[i].toLower();
            if (!key.isLetterOrNumber() || taken.contains(key)) continue;
            taken += key;
            button->setAccessKeyIndex(i);
            break;
        }
    }
}

// The extra control takes the first keys when there is one, else button 1; Tab then runs
// through the buttons in their order.
void MessageBox::setFirstFocus() {
    // The tab chain starts at the extra control when there is one and runs on through the buttons.
    QWidget* previous = extraWidget();
    for (BarButton* button : buttons_) {
        if (previous) setTabOrder(previous, button);
        previous = button;
    }
    // buttons_ is never empty, because buildButtons substitutes "OK" for an empty caption list.
    QWidget* first = extraWidget() ? extraWidget() : buttons_.first();
    first->setFocus(Qt::OtherFocusReason);
}

void MessageBox::buildExtraControl(const QString& extraText) {
    switch (extra_) {
        case ExtraControl::None:
            return;
        case ExtraControl::InputLine:
        case ExtraControl::PasswordLine:
            txtText_->setText(extraText);
            if (extra_ == ExtraControl::PasswordLine) {
                txtText_->setEchoMode(QLineEdit::Password);
            }
            txtText_->show();
            return;
        case ExtraControl::CheckBox:
            chkCheckbox_->setText(extraText);
            chkCheckbox_->show();
            return;
        case ExtraControl::DropDown:
        case ExtraControl::SortedDropDown:
        case ExtraControl::SortedCombo: {
            QComboBox* combo = comboBox();
            combo->addItems(ListItems(extraText, extra_ != ExtraControl::DropDown));
            // The first item is preselected; an empty list stays without a current item.
            if (combo->count() > 0) combo->setCurrentIndex(0);
            combo->show();
            return;
        }
    }
}

void MessageBox::layoutPanel() {
    // The prompt widens the panel when it needs more than the room left of the buttons.
    const int room = kBaseWidth - kColumnFromRight - 2 * kMargin;
    QFontMetrics promptMetrics(lblPrompt_->font());
    // The panel grows by the larger of the widest word's overflow and the title widening, so it is
    // never narrower than kBaseWidth.
    width_ = kBaseWidth +
             std::max({0, WidestWord(promptMetrics, lblPrompt_->text()) - room, titleWidening_});
    const int promptWidth = width_ - kColumnFromRight - 2 * kMargin;
    // The huge height lets boundingRect measure the whole wrapped prompt, and the label gets
    // exactly that height.
    QRect needed = promptMetrics.boundingRect(QRect(0, 0, promptWidth, 100000), Qt::TextWordWrap,
                                              lblPrompt_->text());
    lblPrompt_->setGeometry(kMargin, kPromptTop, promptWidth, needed.height());
    const int promptBottom = kPromptTop + needed.height();

    const int columnLeft = width_ - kColumnFromRight;
    const int logoLeft = width_ - kLogoFromRight;
    logo_->setGeometry(logoLeft, kLogoTop, kLogoFromRight - kEdge, kLogoHeight);
    // Buttons start 60 pixels down. Each is 23 pixels tall, stacked every 26, with 3-pixel gaps.
    int buttonTop = kLogoTop + kLogoHeight + 2;
    for (BarButton* button : buttons_) {
        button->setGeometry(columnLeft, buttonTop, kColumnWidth, kButtonShapeHeight);
        buttonTop += kButtonHeight;
    }
    // After the loop buttonTop lies one step past the last button's top, so this bottom includes
    // the last gap. Three buttons give 60 + 78 = 138.
    const int lastButtonBottom = buttonTop;

    QWidget* extra = extraWidget();
    const int extraHeight = extra ? extra->sizeHint().height() : 0;
    const int byPrompt =
        extra ? promptBottom + kBelowPromptWithExtra + extraHeight : promptBottom + kBelowPrompt;
    // Example: three buttons need 138 + 40 = 178. A prompt ending at 102 with no extra control
    // needs 147, so the height is 178.
    const int height = std::max(lastButtonBottom + kMinBelowButtons, byPrompt);
    if (extra) {
        // The extra control sits 55 pixels above the bottom, as wide as the prompt.
        extra->setGeometry(kMargin, height - kExtraAboveBottom - extraHeight, promptWidth,
                           extraHeight);
    }

    frame_.title->setGeometry(kMargin, kTitleTop, logoLeft - kMargin - 4, kTitleHeight);
    frame_.top->setGeometry(kEdge, kLogoTop, logoLeft - kEdge - 8, kTopBarHeight);
    frame_.placeBottom(QSize(width_, height), lastButtonBottom + kRightBarGap);
    setFixedSize(width_, height);
}

QWidget* MessageBox::extraWidget() const {
    switch (extra_) {
        case ExtraControl::InputLine:
        case ExtraControl::PasswordLine:
            return txtText_;
        case ExtraControl::CheckBox:
            return chkCheckbox_;
        case ExtraControl::DropDown:
        case ExtraControl::SortedDropDown:
        case ExtraControl::SortedCombo:
            return comboBox();
        case ExtraControl::None:
            break;
    }
    return nullptr;
}

QString MessageBox::shownTitle() const {
    return frame_.title->text();
}

QString MessageBox::shownPrompt() const {
    return lblPrompt_->text();
}

QLineEdit* MessageBox::inputLine() const {
    bool line = extra_ == ExtraControl::InputLine || extra_ == ExtraControl::PasswordLine;
    return line ? txtText_ : nullptr;
}

QCheckBox* MessageBox::checkBox() const {
    return extra_ == ExtraControl::CheckBox ? chkCheckbox_ : nullptr;
}

QComboBox* MessageBox::comboBox() const {
    switch (extra_) {
        case ExtraControl::DropDown:
            return cmbCombo_[0];
        case ExtraControl::SortedDropDown:
            return cmbCombo_[1];
        case ExtraControl::SortedCombo:
            return cmbCombo_[2];
        default:
            return nullptr;
    }
}

QString MessageBox::extraValue() const {
    switch (extra_) {
        case ExtraControl::None:
            return {};
        case ExtraControl::InputLine:
        case ExtraControl::PasswordLine:
            return txtText_->text();
        case ExtraControl::CheckBox:
            // A check box answers "1" or "0".
            return chkCheckbox_->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        case ExtraControl::DropDown:
        case ExtraControl::SortedDropDown:
        case ExtraControl::SortedCombo:
            return comboBox()->currentText();
    }
    return {};
}

QString MessageBox::answer() const {
    // The answer is the button number, ";", then the extra value, e.g. "2;text" or "1;" without an
    // extra control.
    return QString::number(pressed_) + QChar(';') + extraValue();
}

void MessageBox::pressButton(int number) {
    // Numbers outside the buttons are ignored, with no sound and no closing.
    if (number < 1 || number > buttons_.size()) return;
    ProgSound(sound::kClick);
    pressed_ = number;
    accept();
}

int MessageBox::focusedButton() const {
    for (int k = 1; k <= buttons_.size(); ++k) {
        if (buttons_[k - 1]->hasFocus()) return k;
    }
    return 0;
}

// Escape answers as the last button captioned "Cancel" (pressing each of them in turn ends
// with that one); without one, as the first button that declines, else as the last button.
int MessageBox::escapeButton() const {
    static const QStringList declining{QStringLiteral("no"), QStringLiteral("dismiss"),
                                       QStringLiteral("exit")};
    int decline = 0;
    // The loop runs from the last button to the first. The first "cancel" met is the last one and
    // returns at once, while decline is overwritten until it holds the first declining caption.
    // Examples: "Yes;No;Cancel" gives 3, "Yes;No;Exit" gives 2, "Yes;Maybe" gives 2.
    for (int k = buttons_.size(); k >= 1; --k) {
        const QString caption = buttons_[k - 1]->caption().toLower();
        if (caption == QStringLiteral("cancel")) return k;
        if (declining.contains(caption)) decline = k;
    }
    return decline > 0 ? decline : int(buttons_.size());
}

// A letter alone answers while a button or the panel has the focus; with Alt it answers
// everywhere, so typing in the input line stays typing.
int MessageBox::accessKeyButton(const QKeyEvent* event) const {
    // The keypad flag is dropped so keypad digits count as unmodified keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The check box is included because letters type nothing into it.
    const bool plainAllowed = focusedButton() > 0 || focusWidget() == nullptr ||
                              focusWidget() == this || focusWidget() == chkCheckbox_;
    const bool withAlt = modifiers == Qt::AltModifier;
    if (event->text().isEmpty() || !(withAlt || (plainAllowed && modifiers == Qt::NoModifier))) {
        return 0;
    }
    // Only the first character of the typed text is compared. When several buttons' underlined
    // characters match it, the lowest-numbered button wins.
    const QChar typed = event->text().front().toLower();
    for (int k = 1; k <= buttons_.size(); ++k) {
        const BarButton* button = buttons_[k - 1];
        const int index = button->accessKeyIndex();
        if (index >= 0 && button->caption()[index].toLower() == typed) return k;
    }
    return 0;
}

void MessageBox::moveButtonFocus(int step) {
    const int count = int(buttons_.size());
    // Wraps around: with three buttons and button 1 focused, step -1 gives (0 - 1 + 3) % 3 = 2,
    // which is button 3.
    const int next = (focusedButton() - 1 + step + count) % count;
    buttons_[next]->setFocus(Qt::TabFocusReason);
}

bool MessageBox::handleKey(const QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // With no button focused, for instance from the input line, Enter presses button 1.
        pressButton(std::max(1, focusedButton()));
        return true;
    }
    if (key == Qt::Key_Escape) {
        pressButton(escapeButton());
        return true;
    }
    if (focusedButton() > 0 && (key == Qt::Key_Up || key == Qt::Key_Left)) {
        moveButtonFocus(-1);
        return true;
    }
    if (focusedButton() > 0 && (key == Qt::Key_Down || key == Qt::Key_Right)) {
        moveButtonFocus(1);
        return true;
    }
    if (const int button = accessKeyButton(event)) {
        pressButton(button);
        return true;
    }
    return false;
}

bool MessageBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Every key press in a watched control is decided here. Keys handleKey does not take
        // return false, so the control still gets them.
        return handleKey(static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::FocusIn && watched == txtText_) {
        // After the line edit's own focus handling, which may place the cursor.
        QTimer::singleShot(0, txtText_, &QLineEdit::selectAll);
    }
    return ThemedDialog::eventFilter(watched, event);
}

void MessageBox::keyPressEvent(QKeyEvent* event) {
    // Keys handleKey does not take go on to the dialog's default handling.
    if (!handleKey(event)) ThemedDialog::keyPressEvent(event);
}

std::string ShowOrvMsgBox(const std::string& prompt, const std::string& buttons,
                          const std::string& title, ExtraControl extra,
                          const std::string& extraText) {
    Procedure proc;
    std::string result;
    // If the first step leaves no box, the show and answer steps are skipped and "" is returned.
    proc.run([&] {
        std::unique_ptr<MessageBox> box;
        proc.step([&] {
            box = std::make_unique<MessageBox>(FromUtf8(prompt), FromUtf8(buttons), FromUtf8(title),
                                               extra, FromUtf8(extraText),
                                               QApplication::activeWindow());
        });
        if (!box) return;
        proc.step([&] { box->showModalCentered(); });
        proc.step([&] { result = ToUtf8(box->answer()); });
    });
    return result;
}

}  // namespace orv::ui
