// The main window's HTML messages: the prepared page shown in the message frame's web view.
#include <utility>

#include "display/display_settings.h"
#include "display/html_page.h"
#include "message/mail_addresses.h"
#include "ui/main_window/main_window.h"
#include "ui/message_view/html_message_view.h"
#include "ui/message_view/message_frame.h"

namespace orv::ui {

void MainWindow::showHtmlPage(const std::string& path, bool scripts) {
    const std::vector<std::string> senders = GetMailAdresses(display_.currMail.From, true);
    htmlLoading_ = true;
    const std::string text = HTMLPageText(
        display_.currHTML, ShownHeaderValues(ReadShownHeaders(), display_.headerBlock));
    messageFrame_->showHtmlPage(
        {path, senders.empty() ? std::string() : senders.front(), scripts, text});
    connect(messageFrame_->htmlView(), &HtmlMessageView::pageLoaded, this,
            &MainWindow::htmlPageLoaded, Qt::UniqueConnection);
}

// A print asked for while the page loaded runs now.
void MainWindow::htmlPageLoaded() {
    htmlLoading_ = false;
    if (std::exchange(printWaiting_, false) && display_.htmlShown) printHtmlMessage();
}

}  // namespace orv::ui
