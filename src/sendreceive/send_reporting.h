// The run's side of a send order: status texts and errors go to the run's window; the
// messages that left the Outbox are counted.
#pragma once

#include <string>

#include "sendreceive/run_feedback.h"
#include "transport/smtp/send_host.h"

namespace orv::sendreceive {

class SendReporting final : public smtp::SendHost {
  public:
    explicit SendReporting(RunFeedback& feedback) : feedback_(feedback) {}

    void ShowStatus(const std::string& text) override { feedback_.ShowStatus(text); }
    void AppendError(const std::string& text) override { feedback_.AppendError(text); }
    void ShowError(const std::string& text) override { feedback_.ShowError(text); }
    void MessageSent(int /*outboxNumber*/) override { ++sent_; }

    int sent() const { return sent_; }

  private:
    RunFeedback& feedback_;
    int sent_ = 0;
};

}  // namespace orv::sendreceive
