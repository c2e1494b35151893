// The main window's answers to the shown message: reply (left button to the sender, right
// button to all) and forward (left or middle button quoted, right button unquoted), each in
// a new compose window between the window's exit and entry animations.
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>

#include "core/desktop.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "core/startup.h"
#include "display/display_settings.h"
#include "display/html_to_text.h"
#include "message/forward_rules.h"
#include "message/mail_headers.h"
#include "message/reply_rules.h"
#include "message/stardate.h"
#include "ui/compose/compose_window.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"

namespace orv::ui {
namespace {

// Speeds handed to the animations' GoOut before a compose window opens and to ComeIn after it;
// kSettleMs is the pause given to MainWindowAnimations::settle in comeBackAfterCompose.
constexpr double kExitSpeed = 12;
constexpr double kEntrySpeed = 20;
constexpr int kSettleMs = 1000;

// Reports the mouse button that went down on a watched button.
class PressWatcher : public QObject {
  public:
    // The main window is the Qt parent, so it owns each watcher; the callback receives the pressed
    // mouse button.
    PressWatcher(QObject* parent, std::function<void(Qt::MouseButton)> pressed)
        : QObject(parent), pressed_(std::move(pressed)) {}

  protected:
    // Every mouse press on the watched button is consumed by returning true, so the button's own
    // press handling never sees it; all other events pass through untouched.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        pressed_(static_cast<QMouseEvent*>(event)->button());
        return true;
    }

  private:
    std::function<void(Qt::MouseButton)> pressed_;
};

}  // namespace

// Reply: right button replies to all, any other button (left or middle) to the sender. Forward:
// any button but the right one forwards quoted. Print alone uses the ordinary clicked signal.
void MainWindow::connectReplyButtons() {
    messageFrame_->replyButton()->installEventFilter(new PressWatcher(
        this, [this](Qt::MouseButton button) { replyToMessage(button == Qt::RightButton); }));
    messageFrame_->forwardButton()->installEventFilter(new PressWatcher(
        this, [this](Qt::MouseButton button) { forwardMessage(button != Qt::RightButton); }));
    connect(messageFrame_->printButton(), &BarButton::clicked, this, &MainWindow::printClick);
}

// Answering needs an open frame showing a message with source, no busy hold and no running
// animation; otherwise both reply and forward only play the refusal sound.
bool MainWindow::canAnswer() const {
    return msgFrameOpen_ && !display_.currSource.empty() && !busy_.busy() &&
           !animations_->animating();
}

// Maximized means taller than 60 % of the window, in integer maths: a 1000-pixel window gives
// 1000*6/10 = 600, so a 601-pixel frame counts.
bool MainWindow::frameMaximized() const {
    return messageFrame_->isVisible() && messageFrame_->height() > height() * 6 / 10;
}

// Plain text wins; only when it is empty is the HTML converted by HTML2Text, given the pattern
// "[%imgalt]".
std::string MainWindow::textToQuote() const {
    if (!display_.currPlainText.empty()) return display_.currPlainText;
    return HTML2Text(display_.currHTML, "[%imgalt]");
}

// The receipt comes from the selected list row only for a message from the list (not an opened
// file) with a row selected; otherwise an empty string is handed to ReceiptOrNow.
std::string MainWindow::introLineFor(const std::string& ir) const {
    IntroFacts facts;
    facts.from = display_.currMail.From;
    facts.messageId = display_.currMail.MessageID;
    const int row = listPanel_->currentRow();
    // The list's fourth column holds the time of receipt.
    facts.receipt =
        ReceiptOrNow(!openedFile_ && row >= 0 ? listPanel_->model()->item(row).rdate : "");
    facts.stardate = CurrentStardate();
    return IntroLine(ir, facts);
}

void MainWindow::replyToMessage(bool toAll) {
    if (!canAnswer()) return ProgSound(sound::kRefused);
    // The hold lasts until the method returns, so canAnswer refuses further answers meanwhile.
    const auto busy = busy_.hold();
    // The same flag later decides ComeIn, so exit and entry animations always pair up.
    const bool animate = !openedFile_ && !frameMaximized();
    if (animate) animations_->GoOut(kExitSpeed);
    const MailMessage& mail = display_.currMail;
    NewMessageArgs args;
    args.subject = ReplySubject(mail.Subject);
    args.recipient = toAll ? ReplyAllRecipients(mail, OwnAccountAddresses()) : ReplyRecipient(mail);
    // Body: intro line, an empty line (two CRLFs), then the quoted text.
    args.body =
        introLineFor(ReadSetting(setting::kIntroReply)) + "\r\n\r\n" + QuoteMailText(textToQuote());
    args.specialHeaders =
        ReplyHeaderLines(mail.MessageID, GetMailHeader(display_.headerBlock, "References"));
    // The reply is sent from the address the message was sent to.
    args.from = mail.To;
    comeBackAfterCompose(composeWindowFor(args), animate);
}

void MainWindow::forwardMessage(bool quoted) {
    if (!canAnswer()) return ProgSound(sound::kRefused);
    const auto busy = busy_.hold();
    // Unlike reply, forward animates whenever the message is not from an opened file, first
    // shrinking an expanded frame.
    if (!openedFile_) {
        if (messageFrame_->isExpanded()) animations_->MsgFrameMin();
        animations_->GoOut(kExitSpeed);
    }
    NewMessageArgs args;
    args.subject = ForwardSubject(display_.currMail.Subject);
    std::string lead;
    std::string text;
    if (quoted) {
        lead = introLineFor(ReadSetting(setting::kIntroFW));
        text = QuoteMailText(textToQuote());
    } else {
        lead = ForwardHeaderBlock(ReadShownHeaders(), display_.headerBlock);
        text = textToQuote();
    }
    args.body = lead + "\r\n\r\n" + text;
    args.from = display_.currMail.To;
    ComposeWindow* window = composeWindowFor(args);
    // Attachments are carried only when a compose window was created, and without sizes.
    if (window) carryAttachments(*window, false);
    comeBackAfterCompose(window, !openedFile_);
}

void MainWindow::carryAttachments(ComposeWindow& window, bool withSize) {
    // Nothing is carried when the attachment button's caption is disabled or no attachment is
    // shown.
    if (!messageFrame_->attachedButton()->isCaptionEnabled() || shownAttachments_.empty()) return;
    int number = 0;
    for (const AttachmentEntry& entry : shownAttachments_) {
        // Numbering starts at 1, so the first entry is named "Attachment1".
        ++number;
        const std::string part(entry.part.text);
        window.addCarriedAttachment("Attachment" + std::to_string(number),
                                    CarriedAttachmentName(part, number), part, withSize);
    }
    window.signatureBox()->setCurrentIndex(0);
}

// The pauses below handle events: the user may send or close the new window meanwhile, so it
// is watched rather than trusted to live.
void MainWindow::comeBackAfterCompose(ComposeWindow* composeWindow, bool animate) {
    // The QPointer turns null if the compose window is destroyed during the pauses, which the
    // check before activateWindow relies on.
    const QPointer<ComposeWindow> window(composeWindow);
    MainWindowAnimations::settle(kSettleMs);
    // Sound is muted only for ComeIn and then set back to its earlier value, not simply turned on.
    const bool soundWasOff = Program().soundOff;
    Program().soundOff = true;
    setUpdatesEnabled(false);
    if (animate) animations_->ComeIn(kEntrySpeed);
    Program().soundOff = soundWasOff;
    if (window) window->activateWindow();
    setUpdatesEnabled(true);
}

}  // namespace orv::ui
