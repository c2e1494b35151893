/*
 * Collects a run's error text and passes status, errors and animation on to whatever view is
 * attached. Sounds play only while that view is visible, so a hidden run stays silent.
 */
#include "sendreceive/run_feedback.h"

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "core/startup.h"

namespace orv::sendreceive {

std::string ErrorDisplayText(const std::string& text) {
    return "The following error occured: \r\n   " + text + ".\r\n\r\n";
}

bool RunFeedback::WindowVisible() const {
    return view_ && view_.get()->Visible();
}

void RunFeedback::BringWindowToFront() {
    view_.notify([](RunView& v) { v.BringToFront(); });
}

void RunFeedback::RunSound(const std::string& id) {
    if (WindowVisible()) ProgSound(id);
}

void RunFeedback::ShowStatus(const std::string& text) {
    view_.notify([&](RunView& v) { v.StatusChanged(text); });
    RunSound(sound::NoInterrupt(sound::kClick));
}

void RunFeedback::AppendError(const std::string& text) {
    // errors_ keeps every text in order; the run cuts each order's share out of it by length.
    errors_ += text;
    view_.notify([&](RunView& v) { v.ErrorAdded(text); });
}

void RunFeedback::ShowError(const std::string& text) {
    AppendError(ErrorDisplayText(text));
}

void RunFeedback::SetAnimation(bool running) {
    view_.notify([&](RunView& v) { v.AnimationChanged(running); });
}

void RunFeedback::MailFound() {
    // Only the first call acts, and the flag is set even while the window is hidden, so later
    // calls stay silent.
    if (mailFound_) return;
    mailFound_ = true;
    if (!WindowVisible()) return;
    // With program sounds off, the view's MailBeep plays instead.
    if (Program().soundOff)
        view_.get()->MailBeep();
    else
        ProgSound(sound::kFirstNewMail);
}

}  // namespace orv::sendreceive
