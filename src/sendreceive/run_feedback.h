// What the orders of one run report while they work: status texts, the error box, the new-mail
// counter and the first-mail sound, forwarded to the progress window when one is attached.
// Every sound of a run is heard only while its window is visible.
#pragma once

#include <string>

#include "core/view_slot.h"
#include "sendreceive/run_view.h"

namespace orv::sendreceive {

// The error display's wrapping of an order's error text.
std::string ErrorDisplayText(const std::string& text);

class RunFeedback {
  public:
    ViewSlot<RunView>& view() { return view_; }

    bool WindowVisible() const;
    void BringWindowToFront();
    // Plays a sound of the run, only while the window is visible.
    void RunSound(const std::string& id);

    // A new status text, with the status sound.
    void ShowStatus(const std::string& text);
    // Appends to the error box as given.
    void AppendError(const std::string& text);
    // The error display: the text wrapped as "The following error occured: ...".
    void ShowError(const std::string& text);
    const std::string& errors() const { return errors_; }

    void SetAnimation(bool running);

    // The new-mail counter of the run.
    void AddNewMail(int count) { newMail_ += count; }
    int newMail() const { return newMail_; }
    // The first mailbox with mail in this run plays the new-mail sound (the bell when the
    // program's sounds are off).
    void MailFound();

  private:
    ViewSlot<RunView> view_;
    std::string errors_;
    int newMail_ = 0;
    bool mailFound_ = false;
};

}  // namespace orv::sendreceive
