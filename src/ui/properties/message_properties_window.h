// The message properties window (frmMsgProps): subject, sender, message id, folder, size,
// attachments, the times of sending and receiving and the time in between, and the buttons
// "Show source" and "OK".
#pragma once

#include "store/maintenance_properties.h"
#include "ui/properties/properties_window.h"

namespace orv::ui {

class MessagePropertiesWindow : public PropertiesWindow {
    Q_OBJECT

  public:
    MessagePropertiesWindow(const MessagePropertiesValues& values, const QIcon& icon,
                            QWidget* parent = nullptr);

    QLineEdit* fromField() const { return txtFrom_; }
    QLineEdit* messageIdField() const { return txtMsgID_; }
    QLabel* folderLabel() const { return lblFolder_; }
    QLabel* sizeLabel() const { return lblSize_; }
    QLabel* attachmentsLabel() const { return lblNoAttachments_; }
    QLineEdit* timeSentField() const { return txtTimeSent_; }
    QLabel* timeReceivedLabel() const { return lblTimeReceived_; }
    QLabel* transmissionLabel() const { return lblTimeTrans_; }
    BarButton* showSourceButton() const { return cmdShowSource_; }

    // Closes the window and asks its caller to show the message's source.
    void showSourceClick();
    bool showSourceRequested() const { return showSourceRequested_; }

  private:
    QLineEdit* txtFrom_;
    QLineEdit* txtMsgID_;
    QLabel* lblFolder_;
    QLabel* lblSize_;
    QLabel* lblNoAttachments_;
    QLineEdit* txtTimeSent_;
    QLabel* lblTimeReceived_;
    QLabel* lblTimeTrans_;
    BarButton* cmdShowSource_;
    bool showSourceRequested_ = false;
};

}  // namespace orv::ui
