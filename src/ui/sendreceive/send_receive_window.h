// The send/receive window `frmSndRcv`: the progress of one run. Loading it builds the orders
// of the request; 200 ms later (`tmLetsgo`) the run executes them while the window shows the
// status, the order list with each order's state and, behind the list, the error box. The
// Cancel button stops the run and then becomes Close. A run without errors closes its window
// at the end; one with errors keeps it until Close. A hidden run shows its window only when
// errors were collected.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "sendreceive/run.h"
#include "ui/theme/column_frame.h"
#include "ui/theme/themed_window.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QTreeView;

namespace orv::ui {

class BarButton;
class LogoAnimation;
class OrderListModel;

// Which of the built orders a request keeps (the menu commands that want only some of them);
// an empty filter keeps all.
using OrderFilter = std::function<bool(const sendreceive::Order&)>;
// Keeps the orders of the given kinds.
OrderFilter OnlyOrdersOf(std::initializer_list<sendreceive::OrderKind> kinds);

class SendReceiveWindow : public ThemedDialog, public sendreceive::RunView {
    Q_OBJECT

  public:
    static constexpr int kLetsgoMs = 200;

    explicit SendReceiveWindow(sendreceive::RunOptions options, QWidget* parent = nullptr);
    ~SendReceiveWindow() override;

    // Loading the window: the logo animation, the orders of the request that the filter
    // keeps, and the start of `tmLetsgo`.
    void load(sendreceive::RequestMode mode, const OrderFilter& keep = {});
    // Another request while this window exists: it is shown and brought to the front.
    void requestedAgain();
    // The Cancel button: during the run it cancels, afterwards it closes the window.
    void cancelClick();

    bool hidden() const { return hidden_; }
    bool running() const { return running_; }
    // Closed and released: the window goes away once its run has returned.
    bool released() const { return released_; }
    // The outcome once the run has ended.
    const std::optional<sendreceive::RunResult>& result() const { return result_; }

    // The window's parts.
    QLabel* statusLabel() const { return lblStatus_; }
    QLabel* titleLabel() const { return frame_.title; }
    QTreeView* orderList() const { return lvOrders_; }
    OrderListModel* orderModel() const { return orders_; }
    QPlainTextEdit* errorBox() const { return txtErrors_; }
    BarButton* cancelButton() const { return imCancel_; }
    // "Sign in again": shown with the error box when the provider refused an account's stored
    // browser sign-in; it starts the sign-in of those accounts.
    BarButton* signInButton() const { return cmdSignIn_; }
    void signInAgainClick();
    QCheckBox* hangUpBox() const { return chkHangUp_; }
    LogoAnimation* logo() const { return logo_; }
    QTimer* letsgoTimer() const { return tmLetsgo_; }

    // RunView
    void OrderAdded(std::size_t index, const sendreceive::Order& order) override;
    void OrderChanged(std::size_t index, sendreceive::OrderIcon icon,
                      const std::string& text) override;
    void StatusChanged(const std::string& text) override;
    void ErrorAdded(const std::string& text) override;
    void AnimationChanged(bool running) override;
    bool Visible() const override;
    void Show() override;
    void BringToFront() override;
    void MailBeep() override;
    void RunEnded(bool keepOpen) override;

  signals:
    // The run is over, with the number of new messages it stored; the window closes itself
    // afterwards unless it keeps its errors.
    void runFinished(int newMail);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildFrame();
    void buildContents();
    void layoutParts();
    void makeItSo();
    void showErrorBox();
    void closeAndRelease();

    std::unique_ptr<sendreceive::SendReceiveRun> run_;
    std::optional<sendreceive::RunResult> result_;
    bool hidden_;
    bool running_ = false;
    bool keepOpen_ = false;
    bool loadErrors_ = false;
    bool placed_ = false;
    bool released_ = false;

    ColumnFrame frame_;
    LogoAnimation* logo_;
    QLabel* lblStatus_;
    QTreeView* lvOrders_;
    OrderListModel* orders_;
    QPlainTextEdit* txtErrors_;
    QCheckBox* chkHangUp_;
    BarButton* imCancel_;
    BarButton* cmdSignIn_;
    QTimer* tmLetsgo_;
};

}  // namespace orv::ui
