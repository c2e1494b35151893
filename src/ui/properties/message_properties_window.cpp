/*
 * Shows the caller's already formatted MessagePropertiesValues in eight rows under the subject. It
 * hands Show source back to the caller as a flag, since the window itself only closes. The rows
 * are added in the member initializers, which run in the members' declaration order, so that order
 * in the header decides the order of the rows.
 */
#include "ui/properties/message_properties_window.h"

#include <QLabel>
#include <QLineEdit>

#include "ui/desktop/qt_text.h"
#include "ui/theme/bar_button.h"

namespace orv::ui {

MessagePropertiesWindow::MessagePropertiesWindow(const MessagePropertiesValues& values,
                                                 const QIcon& icon, QWidget* parent)
    : PropertiesWindow(QStringLiteral("frmMsgProps"), icon, QStringLiteral("lblSubject"), parent),
      txtFrom_(addFieldRow(QStringLiteral("From:"), QStringLiteral("txtFrom"))),
      txtMsgID_(addFieldRow(QStringLiteral("MSG-ID:"), QStringLiteral("txtMsgID"))),
      lblFolder_(addLabelRow(QStringLiteral("Folder:"), QStringLiteral("lblFolder"))),
      lblSize_(addLabelRow(QStringLiteral("Size:"), QStringLiteral("lblSize"))),
      lblNoAttachments_(
          addLabelRow(QStringLiteral("Attachment(s): "), QStringLiteral("lblNoAttachments"))),
      txtTimeSent_(addFieldRow(QStringLiteral("Sent:"), QStringLiteral("txtTimeSent"))),
      lblTimeReceived_(addLabelRow(QStringLiteral("Received:"), QStringLiteral("lblTimeReceived"))),
      lblTimeTrans_(
          addLabelRow(QStringLiteral("Transmission TimE:"), QStringLiteral("lblTimeTrans"))),
      cmdShowSource_(addButton(QStringLiteral("Show source"), QStringLiteral("cmdShowSource"))) {
    // The layout depends only on the rows already added, so it can be fixed before any text is
    // set; setName then shortens the subject against the name label's font.
    finishLayout();
    setWindowTitle(FromUtf8(values.subject));
    setName(FromUtf8(values.subject));
    txtFrom_->setText(FromUtf8(values.from));
    txtMsgID_->setText(FromUtf8(values.messageId));
    lblFolder_->setText(FromUtf8(values.folder));
    lblSize_->setText(FromUtf8(values.size));
    lblNoAttachments_->setText(FromUtf8(values.attachments));
    txtTimeSent_->setText(FromUtf8(values.timeSent));
    lblTimeReceived_->setText(FromUtf8(values.timeReceived));
    lblTimeTrans_->setText(FromUtf8(values.transmissionTime));
    connect(cmdShowSource_, &BarButton::clicked, this, &MessagePropertiesWindow::showSourceClick);
}

void MessagePropertiesWindow::showSourceClick() {
    // Unlike okClick, this plays no click sound; both accept the dialog, so showSourceRequested is
    // what tells the two apart.
    showSourceRequested_ = true;
    accept();
}

}  // namespace orv::ui
