/*
 * Shows one send/receive run and acts as that run's view. The constructor builds the
 * SendReceiveRun from the options, builds and places the widgets at fixed pixel positions, marks
 * the window as blocking program exit and attaches it to the run's view; the destructor detaches
 * it. load adds the filtered orders and starts the single-shot timer tmLetsgo_, whose timeout runs
 * the whole run synchronously in makeItSo while the run reports back through the RunView methods
 * (orders, status, errors, animation, RunEnded). After the run the window either stays open with
 * its errors showing or closes; released_ and running_ decide whether closing deletes it at once
 * or only tells the run that the window is gone.
 */
#include "ui/sendreceive/send_receive_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <set>
#include <utility>

#include "core/browser_opener.h"
#include "core/date_values.h"
#include "core/desktop.h"
#include "core/sound_ids.h"
#include "transport/oauth2/account_sign_in.h"
#include "ui/desktop/exit_blockers.h"
#include "ui/desktop/logo_animation.h"
#include "ui/desktop/qt_text.h"
#include "ui/sendreceive/order_list_model.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/column_frame.h"
#include "ui/theme/frame_pieces.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {
namespace {

using sendreceive::OrderIcon;

using namespace column_frame;

// The panel's geometry in pixels. The Cancel button heads the right column, whose elbow joins
// the bottom bar.
// How long the browser sign-in waits for the provider's answer.
constexpr int kSignInWaitSeconds = 600;
constexpr int kWidth = 540;
constexpr int kHeight = 310;
constexpr int kTop = 14;
constexpr int kLogoSize = 64;
constexpr int kButtonHeight = 23;
constexpr int kMargin = 20;
constexpr int kTitleHeight = 34;
// With the values here the status line starts at 14 + 64 + 4 = 82 and the list at 82 + 30 + 6 =
// 118.
constexpr int kStatusTop = kTop + kLogoSize + 4;
constexpr int kStatusHeight = 30;
constexpr int kListTop = kStatusTop + kStatusHeight + 6;
constexpr int kCheckHeight = 20;

constexpr double kStatusPoints = 18;
constexpr double kListPoints = 12;
constexpr double kButtonPoints = 14;

const QString kCaption = QStringLiteral("Send & Receive");
// The window's title reads "Send && Receive" where an ampersand marks a mnemonic; a plain
// text label shows it with one ampersand.
const QString kTitle = QStringLiteral("Send & Receive");

// Built once on first use; it colours the order list, the error box, the list header and the check
// box.
const QString& ListStyleSheet() {
    static const QString style = QStringLiteral(
        "QTreeView, QPlainTextEdit { background: black; color: #CF6760;"
        " border: 1px solid #9F98FF; selection-background-color: #9F98FF;"
        " selection-color: black; }"
        "QHeaderView::section { background: #9F98FF; color: black; border: none;"
        " padding: 1px 6px; }"
        "QCheckBox { color: #CF6760; }");
    return style;
}

// Turns each CRLF into a single line feed, for example "a\r\nb" becomes "a\nb".
QString PlainLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

OrderFilter OnlyOrdersOf(std::initializer_list<sendreceive::OrderKind> kinds) {
    // The kinds are copied into a vector the filter captures by value, since an initializer_list's
    // storage does not outlive the call; an empty list keeps no order.
    std::vector<sendreceive::OrderKind> kept(kinds);
    return [kept](const sendreceive::Order& order) {
        return std::find(kept.begin(), kept.end(), sendreceive::KindOf(order)) != kept.end();
    };
}

SendReceiveWindow::SendReceiveWindow(sendreceive::RunOptions options, QWidget* parent)
    : ThemedDialog(parent), hidden_(options.hidden) {
    setObjectName(QStringLiteral("frmSndRcv"));
    setWindowTitle(kCaption);
    setModal(false);
    setStyleSheet(ThemeFieldStyleSheet() + ListStyleSheet());
    run_ = std::make_unique<sendreceive::SendReceiveRun>(std::move(options));
    buildFrame();
    buildContents();
    layoutParts();
    // A run in progress, shown or hidden, keeps the program from ending.
    MarkAsBlockingExit(this, true);
    // Attaching comes last, so every callback of the run finds the widgets already built.
    run_->view().attach(this);
}

SendReceiveWindow::~SendReceiveWindow() {
    // Detaching keeps the run, destroyed after this body, from calling into the window being
    // destroyed.
    run_->view().detach(this);
}

void SendReceiveWindow::buildFrame() {
    frame_ = ColumnFrame::Build(this, kTitle);
    logo_ = new LogoAnimation(this);
    logo_->setObjectName(QStringLiteral("imUFP"));
    imCancel_ = new BarButton(QStringLiteral("Cancel"), this);
    imCancel_->setObjectName(QStringLiteral("imCancel"));
    imCancel_->setFillColor(palette::peach);
    imCancel_->setCaptionPoints(kButtonPoints);
    connect(imCancel_, &BarButton::clicked, this, &SendReceiveWindow::cancelClick);
    cmdSignIn_ = new BarButton(QStringLiteral("Sign in again"), this);
    cmdSignIn_->setObjectName(QStringLiteral("cmdSignIn"));
    cmdSignIn_->setFillColor(palette::peach);
    cmdSignIn_->setCaptionPoints(kButtonPoints);
    // The button stays hidden until RunEnded finds an order that needs a new sign-in.
    cmdSignIn_->hide();
    connect(cmdSignIn_, &BarButton::clicked, this, &SendReceiveWindow::signInAgainClick);
}

void SendReceiveWindow::buildContents() {
    lblStatus_ = MakeThemeLabel(this, palette::red, kStatusPoints);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setAlignment(Qt::AlignCenter);
    addDragArea(lblStatus_);

    txtErrors_ = new QPlainTextEdit(this);
    txtErrors_->setObjectName(QStringLiteral("txtErrors"));
    txtErrors_->setReadOnly(true);
    txtErrors_->setFont(DisplayFont(kListPoints));

    orders_ = new OrderListModel(this);
    lvOrders_ = new QTreeView(this);
    lvOrders_->setObjectName(QStringLiteral("lvOrders"));
    lvOrders_->setModel(orders_);
    lvOrders_->setRootIsDecorated(false);
    lvOrders_->setItemsExpandable(false);
    // The order list is for display only: nothing can be selected and it takes no focus.
    lvOrders_->setSelectionMode(QAbstractItemView::NoSelection);
    lvOrders_->setFocusPolicy(Qt::NoFocus);
    lvOrders_->setFont(DisplayFont(kListPoints));
    lvOrders_->header()->setFont(DisplayFont(kListPoints));
    lvOrders_->header()->setStretchLastSection(true);
    lvOrders_->header()->setSectionsClickable(false);
    lvOrders_->setTextElideMode(Qt::ElideRight);

    chkHangUp_ = new QCheckBox(QStringLiteral("Hang up when done"), this);
    chkHangUp_->setObjectName(QStringLiteral("chkHangUp"));
    chkHangUp_->setFont(DisplayFont(kListPoints));
    // Without dial-up networking there is never a connection to hang up.
    chkHangUp_->hide();

    tmLetsgo_ = new QTimer(this);
    tmLetsgo_->setObjectName(QStringLiteral("tmLetsgo"));
    // Single-shot: the run starts once, from the event loop after load has returned.
    tmLetsgo_->setSingleShot(true);
    tmLetsgo_->setInterval(kLetsgoMs);
    connect(tmLetsgo_, &QTimer::timeout, this, &SendReceiveWindow::makeItSo);
}

void SendReceiveWindow::layoutParts() {
    const int columnLeft = kWidth - kColumnFromRight;
    const int contentWidth = columnLeft - 2 * kMargin;
    logo_->setGeometry(kEdge + 6, kTop, kLogoSize, kLogoSize);
    const int titleLeft = kEdge + 6 + kLogoSize + 10;
    frame_.top->setGeometry(titleLeft, kTop, columnLeft - titleLeft - 8, kTopBarHeight);
    frame_.title->setGeometry(titleLeft, kTop + kTopBarHeight + 4, columnLeft - titleLeft - 8,
                              kTitleHeight);
    imCancel_->setGeometry(columnLeft, kTop, kColumnWidth, kButtonHeight);
    lblStatus_->setGeometry(kMargin, kStatusTop, contentWidth, kStatusHeight);

    // The list ends above the check box row and a 10-pixel gap.
    const int listBottom = kHeight - kEdge - kBottomArm - kCheckHeight - 10;
    const QRect listArea(kMargin, kListTop, contentWidth, listBottom - kListTop);
    lvOrders_->setGeometry(listArea);
    // The order list and the error box share one rectangle; only the list's visibility decides
    // which shows.
    txtErrors_->setGeometry(listArea);
    chkHangUp_->setGeometry(kMargin, listBottom + 4, contentWidth, kCheckHeight);
    // The sign-in button takes the place of the hidden hang-up check box.
    cmdSignIn_->setGeometry(kMargin, listBottom + 4, kColumnWidth, kCheckHeight);
    frame_.placeBottom(QSize(kWidth, kHeight), kTop + kButtonHeight + 5);
    // The error box lies behind the order list: hiding the list uncovers the errors.
    txtErrors_->lower();
    setFixedSize(kWidth, kHeight);
}

void SendReceiveWindow::load(sendreceive::RequestMode mode, const OrderFilter& keep) {
    logo_->LoadAniUFP();
    const sendreceive::OrderList built = sendreceive::BuildOrders(mode, Now());
    for (const sendreceive::Order& order : built.orders) {
        // An empty filter keeps every order the mode builds for the current time.
        if (!keep || keep(order)) run_->AddOrder(order);
    }
    if (!built.outboxProblem.empty()) {
        // The queued mail could not be read: the window keeps the reason until Close.
        loadErrors_ = true;
        ErrorAdded(sendreceive::ErrorDisplayText(built.outboxProblem));
    }
    tmLetsgo_->start();
}

void SendReceiveWindow::makeItSo() {
    // running_ is true for the whole run, so a close during it only hides the window and tells the
    // run.
    running_ = true;
    result_ = run_->MakeItSo();
    running_ = false;
    emit runFinished(result_->newMail);
    // A window released during the run is deleted now; otherwise it closes unless keepOpen_, as
    // RunEnded set it, asks to stay.
    if (released_ || !keepOpen_) closeAndRelease();
}

void SendReceiveWindow::requestedAgain() {
    // Show does nothing for a released window; it is then only activated.
    Show();
    activateWindow();
}

void SendReceiveWindow::cancelClick() {
    // When Cancel() returns true the window closes and is released at once; otherwise the error
    // box replaces the order list and the button reads "Close", and the next click calls Cancel()
    // again.
    if (run_->Cancel()) return closeAndRelease();
    showErrorBox();
    imCancel_->setCaption(QStringLiteral("Close"));
}

void SendReceiveWindow::showErrorBox() {
    lvOrders_->hide();
    // Scrolling to the end shows the latest errors.
    txtErrors_->verticalScrollBar()->setValue(txtErrors_->verticalScrollBar()->maximum());
}

// Closing while the run still executes (the wind-down after a cancel) only hides the window:
// the run ends quietly and the window is released once it has returned.
void SendReceiveWindow::closeAndRelease() {
    // released_ is set first, so Show and closeEvent leave the window alone from here on.
    released_ = true;
    logo_->UnLoadAniUFP();
    hide();
    if (running_) {
        run_->WindowClosed();
        return;
    }
    deleteLater();
}

void SendReceiveWindow::closeEvent(QCloseEvent* event) {
    // A close by the system acts as the Cancel button, which closes once the run is over.
    event->ignore();
    if (!released_) cancelClick();
}

// RunView ---------------------------------------------------------------------------------

void SendReceiveWindow::OrderAdded(std::size_t index, const sendreceive::Order& order) {
    // A new order starts without an icon.
    orders_->setOrder(index, OrderIcon::None, FromUtf8(order.text));
}

void SendReceiveWindow::OrderChanged(std::size_t index, OrderIcon icon, const std::string& text) {
    orders_->setOrder(index, icon, FromUtf8(text));
    // Scrolling to the changed row keeps the current order in view.
    lvOrders_->scrollTo(orders_->index(static_cast<int>(index)));
}

void SendReceiveWindow::StatusChanged(const std::string& text) {
    lblStatus_->setText(FromUtf8(text));
}

void SendReceiveWindow::ErrorAdded(const std::string& text) {
    // Text is always added at the end, whatever the cursor was, and no line break is added, so
    // each error must bring its own.
    txtErrors_->moveCursor(QTextCursor::End);
    txtErrors_->insertPlainText(PlainLines(FromUtf8(text)));
    txtErrors_->moveCursor(QTextCursor::End);
}

void SendReceiveWindow::AnimationChanged(bool running) {
    if (running) {
        logo_->StartAniUFP();
    } else {
        logo_->StopAniUFP();
    }
}

bool SendReceiveWindow::Visible() const {
    return isVisible();
}

void SendReceiveWindow::Show() {
    if (released_) return;
    // The window is centred only on its first showing; later showings keep where it was moved.
    if (!placed_) {
        placed_ = true;
        CenterOnWorkArea(this);
    }
    show();
    raise();
}

void SendReceiveWindow::BringToFront() {
    // A hidden window is not raised, so a hidden run stays out of sight.
    if (!isVisible()) return;
    raise();
    activateWindow();
}

void SendReceiveWindow::MailBeep() {
    QApplication::beep();
}

void SendReceiveWindow::RunEnded(bool keepOpen) {
    imCancel_->setCaption(QStringLiteral("Close"));
    logo_->StopAniUFP();
    // Errors from loading keep the window open even when the run itself asks for no such thing.
    keepOpen_ = keepOpen || loadErrors_;
    if (!keepOpen_) return;
    showErrorBox();
    const auto& orders = run_->orders();
    // The sign-in button shows only when at least one order is flagged for a new sign-in.
    cmdSignIn_->setVisible(std::any_of(orders.begin(), orders.end(),
                                       [](const auto& order) { return order.signInAgain; }));
    // The run shows a hidden window that ends with errors; errors found while loading it are
    // the window's own.
    if (!isVisible()) Show();
}

// Signs in every account whose stored sign-in the provider refused, one after the other; the
// next run then fetches and sends their mail.
void SendReceiveWindow::signInAgainClick() {
    ProgSound(sound::kClick);
    // Several orders of one account lead to a single sign-in: keys already done are skipped.
    std::set<std::string> done;
    for (const sendreceive::OrderState& order : run_->orders()) {
        const std::string key = sendreceive::OrderAccountKey(order.order);
        if (!order.signInAgain || !done.insert(key).second) continue;
        const Account account = ReadAccount(key, AccountReader::Run);
        // The sign-in opens the provider's page in the browser and waits up to kSignInWaitSeconds
        // for the answer.
        const oauth2::SignInResult result = oauth2::SignInForAccount(
            account, [](const std::string& address) { OpenInBrowser(address); },
            {nullptr, [] { desktop().yield(); }, kSignInWaitSeconds});
        // A failed sign-in is reported and the next account is tried.
        if (!result.ok) {
            OrvMsgBox(account.name + ": " + result.error, "OK", "Sign in again");
            continue;
        }
        // Only a successful sign-in is stored under the account's key.
        oauth2::KeepSignIn(key, result);
        OrvMsgBox(account.name + ": Signed in. The next run fetches and sends its mail.", "OK",
                  "Sign in again");
    }
    // The button is hidden after every account has been tried, whatever their outcomes.
    cmdSignIn_->hide();
}

}  // namespace orv::ui
