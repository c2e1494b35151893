/*
 * Builds the compose window's widgets, lays them out and routes its input; the other commands
 * declared for the window work on these fields. The constructor creates a header panel (account,
 * recipient rows, subject, signature, attachments, command buttons) and a message panel (text box,
 * title, character counter, Minimize). It then names and styles them, wires them to their
 * handlers, and starts the automatic draft copy last, once every control exists. layoutWindow
 * places everything from fixed constants and runs on every resize and whenever the CC and BCC rows
 * are shown or hidden. One event filter serves the text box, the recipient rows, the attachment
 * list and the Attach button, handling their keys and file drops.
 */
#include "ui/compose/compose_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QShortcut>
#include <QSyntaxHighlighter>
#include <QTextEdit>

#include "core/desktop.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "message/stardate.h"
#include "ui/addressbook/address_autocomplete.h"
#include "ui/compose/compose_autosave.h"
#include "ui/compose/html_edit_control.h"
#include "ui/compose/html_editor.h"
#include "ui/desktop/exit_blockers.h"
#include "ui/desktop/qt_text.h"
#include "ui/menus/command_keys.h"
#include "ui/menus/text_menu.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"
#include "ui/theme/right_click.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"
#include "ui/theme/themed_window.h"

namespace orv::ui {

namespace {

constexpr int kMargin = 10;
constexpr int kRowHeight = 26;
constexpr int kLabelWidth = 80;
constexpr int kButtonWidth = 110;
constexpr int kTitleLength = 40;
constexpr double kLabelPoints = 14;

// The setting keeps red in the lowest byte, green in the next and blue in the third; for example
// 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
QColor ColorOfSetting(const setting::ColourSetting& entry) {
    const std::uint32_t value = ReadSetting(entry);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                  static_cast<int>(value >> 16 & 0xFF));
}

// Lines that begin with ">" or "|" are quotes and drawn in the quote colour.
class QuoteColors : public QSyntaxHighlighter {
  public:
    // Both colours are read once, when the highlighter is made, so a later change to the settings
    // does not reach a window that is already open.
    explicit QuoteColors(QTextDocument* document)
        : QSyntaxHighlighter(document),
          text_(ColorOfSetting(setting::kMsgColor)),
          quote_(ColorOfSetting(setting::kMsgQuoteColor)) {}

  protected:
    // Only the first character is checked, so " >" with a leading space is not a quote. The whole
    // line takes a single colour.
    void highlightBlock(const QString& line) override {
        const bool quoted = line.startsWith('>') || line.startsWith('|');
        setFormat(0, static_cast<int>(line.size()), quoted ? quote_ : text_);
    }

  private:
    QColor text_;
    QColor quote_;
};

// Every command button starts peach with both ends rounded; buildButtons and buildMessageArea
// recolour some of them afterwards.
BarButton* CommandButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new BarButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFillColor(palette::peach);
    button->setEnds(BarButton::Ends::RoundBoth);
    return button;
}

QLineEdit* InputField(const char* name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setStyleSheet(ThemeFieldStyleSheet());
    return field;
}

}  // namespace

// A function-local static, so one set of hooks is shared by every compose window and is created on
// first use. A hook that is not set stays an empty std::function, which callers test before
// calling.
ComposeHooks& ComposeWindowHooks() {
    static ComposeHooks hooks;
    return hooks;
}

// Members are initialised in the order the header declares them. Each parent panel comes before
// its children, and txtMsg_ comes before textEdit_, which is looked up inside it. Reordering the
// header would hand the children null parents.
ComposeWindow::ComposeWindow(QWidget* parent)
    : QWidget(parent),
      ptHeaders_(new QWidget(this)),
      cmbFrom_(new QComboBox(ptHeaders_)),
      txtRecipient_(InputField("txtRecipient", ptHeaders_)),
      txtCC_(InputField("txtCC", ptHeaders_)),
      txtBCC_(InputField("txtBCC", ptHeaders_)),
      txtSubject_(InputField("txtSubject", ptHeaders_)),
      cmbSignature_(new QComboBox(ptHeaders_)),
      lvAttachments_(new QListWidget(ptHeaders_)),
      lblAttachments_(MakeThemeLabel(ptHeaders_, palette::redOrange, kLabelPoints)),
      imHTML_(CommandButton(QStringLiteral("Plain Text"), "imHTML", ptHeaders_)),
      imCCBCC_(CommandButton(QStringLiteral("CC&BCC"), "imCCBCC", ptHeaders_)),
      imAttach_(CommandButton(QStringLiteral("Attach..."), "imAttach", ptHeaders_)),
      imAB_(CommandButton(QStringLiteral("Addresses"), "imAB", ptHeaders_)),
      ptSend_(CommandButton(QStringLiteral("Send"), "ptSend", ptHeaders_)),
      ptCancel_(CommandButton(QStringLiteral("Cancel"), "ptCancel", ptHeaders_)),
      ptMessage_(new QWidget(this)),
      txtMsg_(new RichTextBox(ptMessage_)),
      textEdit_(txtMsg_->findChild<QTextEdit*>()),
      lblNoChars_(MakeThemeLabel(ptMessage_, palette::lilac, kLabelPoints, QStringLiteral("000"))),
      lblTitle_(MakeThemeLabel(ptMessage_, palette::redOrange, 20, QStringLiteral("New Message"))),
      imMinimize_(CommandButton(QStringLiteral("Minimize"), "imMinimize", ptMessage_)) {
    setObjectName(QStringLiteral("frmNewMessage"));
    setWindowTitle(QStringLiteral("New message"));
    setAttribute(Qt::WA_DeleteOnClose);
    MakeFrameless(this);
    // While this window is open, the program does not end.
    MarkAsBlockingExit(this, true);
    ptHeaders_->setObjectName(QStringLiteral("ptHeaders"));
    ptMessage_->setObjectName(QStringLiteral("ptMessage"));
    // buildHeaders ends by laying out the window, so its row labels must exist before that first
    // layout; htmlEditor_ is still null at that point.
    buildHeaders();
    buildMessageArea();
    buildButtons();
    connectControls();
    // Created after connectControls, so its timer starts only once the edits that set modified_
    // are wired.
    autosave_ = new ComposeAutosave(this);
    resize(900, 680);
}

ComposeWindow::~ComposeWindow() = default;

void ComposeWindow::buildHeaders() {
    cmbFrom_->setObjectName(QStringLiteral("cmbFrom"));
    cmbSignature_->setObjectName(QStringLiteral("cmbSignature"));
    lvAttachments_->setObjectName(QStringLiteral("lvAttachments"));
    lblAttachments_->setObjectName(QStringLiteral("lblAttachments"));
    for (QWidget* field : {static_cast<QWidget*>(cmbFrom_), static_cast<QWidget*>(cmbSignature_),
                           static_cast<QWidget*>(lvAttachments_)})
        field->setStyleSheet(ThemeFieldStyleSheet());
    // Replaces the style the loop above gave the list, adding a black background and lilac text.
    lvAttachments_->setStyleSheet(
        ThemeFieldStyleSheet() +
        QStringLiteral("QListWidget { background: black; color: #9F98FF; }"));
    // The captions follow the order of the rows in layoutWindow, where indexes 2 and 3 are the CC
    // and BCC rows that can be hidden.
    for (const char* caption : {"From:", "To:", "CC:", "BCC:", "Subject:"})
        rowLabels_.push_back(MakeThemeLabel(ptHeaders_, palette::redOrange, kLabelPoints,
                                            QString::fromLatin1(caption)));
    // The filter gives drops on the list and on Attach to handleDrop; it also gives the Delete key
    // on the list to removeSelectedAttachment.
    lvAttachments_->setAcceptDrops(true);
    lvAttachments_->installEventFilter(this);
    imAttach_->setAcceptDrops(true);
    imAttach_->installEventFilter(this);
    ptSend_->setToolTip(
        QStringLiteral("Click left to place in Outbox, right to place in Drafts folder"));
    showCcBcc(false);
}

void ComposeWindow::buildMessageArea() {
    txtMsg_->setObjectName(QStringLiteral("txtMsg"));
    lblNoChars_->setObjectName(QStringLiteral("lblNoChars"));
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    imMinimize_->setFillColor(palette::lilac);
    imMinimize_->setToolTip(QStringLiteral("Click to minimize"));
    // The highlighter is a child of the document, so it is deleted along with it.
    new QuoteColors(textEdit_->document());
    textEdit_->installEventFilter(this);
    // A right click emits customContextMenuRequested, which opens the shared text menu through
    // showTextMenu.
    textEdit_->setContextMenuPolicy(Qt::CustomContextMenu);
}

void ComposeWindow::buildButtons() {
    for (BarButton* button : {imHTML_, imCCBCC_, imAttach_, imAB_})
        button->setFillColor(palette::lilac);
    ptCancel_->setFillColor(palette::redOrange);
}

void ComposeWindow::connectControls() {
    // A left click stores the message in the Outbox and a right click stores it in Drafts, as the
    // tooltip tells the user.
    connect(ptSend_, &BarButton::clicked, this, [this] { sendClick(false); });
    OnRightClick(ptSend_, [this] { sendClick(true); });
    // Ctrl+Enter sends from any field, the keypad's Enter too.
    for (const QKeySequence& keys : {command_keys::kSend, QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* send = new QShortcut(keys, this);
        // A WindowShortcut fires from any field of this window, but not from other windows.
        send->setContext(Qt::WindowShortcut);
        connect(send, &QShortcut::activated, this, [this] { sendClick(false); });
    }
    connect(ptCancel_, &BarButton::clicked, this, &ComposeWindow::cancelClick);
    connect(imAttach_, &BarButton::clicked, this, &ComposeWindow::attachClick);
    connect(imCCBCC_, &BarButton::clicked, this, &ComposeWindow::ccBccClick);
    connect(imAB_, &BarButton::clicked, this, &ComposeWindow::addressesClick);
    connect(imHTML_, &BarButton::clicked, this, &ComposeWindow::htmlClick);
    connect(imMinimize_, &BarButton::clicked, this, &ComposeWindow::minimizeClick);
    connect(txtMsg_, &RichTextBox::textChanged, this, &ComposeWindow::textChanged);
    connect(txtSubject_, &QLineEdit::textChanged, this, &ComposeWindow::subjectChanged);
    connect(cmbFrom_, &QComboBox::currentIndexChanged, this, &ComposeWindow::accountChosen);
    connect(textEdit_, &QWidget::customContextMenuRequested, this, &ComposeWindow::showTextMenu);
    for (QLineEdit* field : {txtRecipient_, txtCC_, txtBCC_}) {
        // textEdited fires only for the user's typing, not for setText. AddRecipients therefore
        // sets modified_ itself.
        connect(field, &QLineEdit::textEdited, this, [this] { modified_ = true; });
        field->installEventFilter(this);
    }
}

void ComposeWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutWindow();
}

// Worked example at a width of 900: fieldX is 90 and fieldWidth is 900-90-110-30 = 670. With CC
// and BCC hidden, the three rows end at y 100. The signature box (325 wide) and the attachment
// label sit at y 100, the list at y 130, and y becomes 192. The six buttons end at 190, so the
// header panel is 192 high. With CC and BCC shown, it is 252 high.
void ComposeWindow::layoutWindow() {
    const int fieldX = kMargin + kLabelWidth;
    const int fieldWidth = width() - fieldX - kButtonWidth - 3 * kMargin;
    std::vector<QWidget*> rows{cmbFrom_, txtRecipient_, txtCC_, txtBCC_, txtSubject_};
    int y = kMargin;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Rows 2 and 3 (CC and BCC) are shown only while ccBccShown_ is set; hidden rows take no
        // vertical space.
        const bool shown = (row != 2 && row != 3) || ccBccShown_;
        rows[row]->setVisible(shown);
        rowLabels_[row]->setVisible(shown);
        if (!shown) continue;
        rowLabels_[row]->setGeometry(kMargin, y, kLabelWidth, kRowHeight);
        rows[row]->setGeometry(fieldX, y, fieldWidth, kRowHeight);
        y += kRowHeight + 4;
    }
    cmbSignature_->setGeometry(fieldX, y, fieldWidth / 2 - kMargin, kRowHeight);
    lblAttachments_->setGeometry(fieldX + fieldWidth / 2, y, fieldWidth / 2, kRowHeight);
    y += kRowHeight + 4;
    lvAttachments_->setGeometry(fieldX, y, fieldWidth, 2 * kRowHeight);
    y += 2 * kRowHeight + kMargin;
    const int buttonX = width() - kButtonWidth - kMargin;
    int buttonY = kMargin;
    for (BarButton* button : {imHTML_, imCCBCC_, imAttach_, imAB_, ptSend_, ptCancel_}) {
        button->setGeometry(buttonX, buttonY, kButtonWidth, kRowHeight);
        buttonY += kRowHeight + 4;
    }
    // The header panel is as tall as the taller of its two columns: the fields or the buttons.
    y = std::max(y, buttonY);
    ptHeaders_->setGeometry(0, 0, width(), y);
    ptMessage_->setGeometry(0, y, width(), height() - y);
    const int areaWidth = ptMessage_->width();
    // The top line of the message panel holds, from left to right, the title, the character
    // counter and Minimize, each one button-width wide.
    lblTitle_->setGeometry(kMargin, 0, areaWidth - 3 * kMargin - 2 * kButtonWidth, kRowHeight);
    lblNoChars_->setGeometry(areaWidth - 2 * kButtonWidth - kMargin, 0, kButtonWidth, kRowHeight);
    imMinimize_->setGeometry(areaWidth - kButtonWidth - kMargin, 0, kButtonWidth, kRowHeight);
    const QRect text(kMargin, kRowHeight + 4, areaWidth - 2 * kMargin,
                     ptMessage_->height() - kRowHeight - 4 - kMargin);
    txtMsg_->setGeometry(text);
    // The HTML editor, when there is one, takes exactly the text box's rectangle.
    if (htmlEditor_) htmlEditor_->setGeometry(text);
}

void ComposeWindow::showCcBcc(bool shown) {
    ccBccShown_ = shown;
    layoutWindow();
}

void ComposeWindow::ccBccClick() {
    ProgSound(sound::kClick);
    showCcBcc(!ccBccShown_);
}

void ComposeWindow::addressesClick() {
    ProgSound(sound::kClick);
    if (ComposeWindowHooks().openAddressBook) ComposeWindowHooks().openAddressBook(this);
}

void ComposeWindow::minimizeClick() {
    ProgSound(sound::kClick);
    showMinimized();
}

// Entries are joined with "; ", and a separator comes first only if the row already holds
// non-blank text. For example, an empty row given "a" and "b" becomes "a; b". A CC or BCC entry
// first makes those rows visible.
void ComposeWindow::AddRecipients(Field field, const std::vector<std::string>& entries) {
    QLineEdit* box = field == Field::To ? txtRecipient_ : field == Field::CC ? txtCC_ : txtBCC_;
    if (field != Field::To && !ccBccShown_) showCcBcc(true);
    QString text = box->text();
    for (const std::string& entry : entries) {
        if (!text.trimmed().isEmpty()) text += QStringLiteral("; ");
        text += FromUtf8(entry);
    }
    box->setText(text);
    modified_ = true;
}

void ComposeWindow::textChanged() {
    // The plain text length, zero-padded to three digits: 7 shows "007", and 1234 shows all four
    // digits.
    lblNoChars_->setText(
        QStringLiteral("%1").arg(textEdit_->toPlainText().size(), 3, 10, QLatin1Char('0')));
    // While loading_ is set, text put in by the program does not count as a change.
    if (!loading_) modified_ = true;
}

void ComposeWindow::subjectChanged(const QString& subject) {
    QString title = subject.isEmpty() ? QStringLiteral("New message") : subject;
    // Titles longer than 40 characters keep their first 37 and end in "...", so a 45-character
    // subject shows as exactly 40 characters.
    if (title.size() > kTitleLength) title = title.left(kTitleLength - 3) + QStringLiteral("...");
    setWindowTitle(title);
    lblTitle_->setText(title);
    if (!loading_) modified_ = true;
}

void ComposeWindow::insertStardate() {
    // In HTML mode, the stardate is typed into the HTML editor instead of the hidden text box.
    if (htmlEditor_) return htmlEditor_->control()->typeText(CurrentStardate());
    txtMsg_->insertAtCaret(CurrentStardate());
}

// F6 types the stardate; Ctrl+N, Ctrl+V and Shift+Insert never reach the box. A paste is
// taken as plain text, so the message keeps one font and the quote colours.
bool ComposeWindow::handleTextKey(QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (key->key() == Qt::Key_F6) {
        insertStardate();
        return true;
    }
    // The edit click sounds for every key that gets this far, including ones passed on to the box.
    if (ReadSetting(setting::kEditsound)) ProgSound(sound::kClick);
    if (mods == Qt::ControlModifier && key->key() == Qt::Key_N) return true;
    const bool paste = (mods == Qt::ControlModifier && key->key() == Qt::Key_V) ||
                       (mods == Qt::ShiftModifier && key->key() == Qt::Key_Insert);
    // Any other key returns false and reaches the text box as usual.
    if (!paste) return false;
    pasteClipboard();
    return true;
}

void ComposeWindow::pasteClipboard() {
    // In HTML mode, the paste is left to the editing page's own Paste action.
    if (htmlEditor_) return htmlEditor_->control()->triggerPageAction(QWebEnginePage::Paste);
    txtMsg_->insertAtCaret(ToUtf8(QApplication::clipboard()->text()));
}

void ComposeWindow::showTextMenu(const QPoint& at) {
    TextMenu& menu = SharedTextMenu();
    menu.prepareForComposeText(this, txtMsg_);
    menu.popupAt(textEdit_->mapToGlobal(at));
}

// A drag is accepted only when it carries URLs. On a drop, each local file is attached in turn,
// other URLs are skipped, and the drop is accepted either way.
bool ComposeWindow::handleDrop(QObject*, QEvent* event) {
    if (event->type() == QEvent::DragEnter) {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (!enter->mimeData()->hasUrls()) return false;
        enter->acceptProposedAction();
        return true;
    }
    if (event->type() != QEvent::Drop) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    for (const QUrl& url : drop->mimeData()->urls())
        if (url.isLocalFile()) attachFile(ToPath(url.toLocalFile()));
    drop->acceptProposedAction();
    return true;
}

// The text box's keys are checked first, then the recipient rows (handled by address completion),
// then Delete in the attachment list.
bool ComposeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textEdit_ && event->type() == QEvent::KeyPress)
        return handleTextKey(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyPress &&
        (watched == txtRecipient_ || watched == txtCC_ || watched == txtBCC_))
        return AutoCompleteKey(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event));
    if (watched == lvAttachments_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelectedAttachment();
        return true;
    }
    // Every other event on these two widgets also passes through handleDrop, which returns false
    // for anything that is not a drag-enter or a drop.
    if (watched == lvAttachments_ || watched == imAttach_) return handleDrop(watched, event);
    return QWidget::eventFilter(watched, event);
}

void ComposeWindow::closeWindow() {
    // The HTML editor is hidden first. close() then deletes the window, because WA_DeleteOnClose
    // is set.
    if (htmlEditor_) htmlEditor_->hide();
    close();
}

}  // namespace orv::ui
