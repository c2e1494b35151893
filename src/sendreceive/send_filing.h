// The run's side of a send order: status texts and errors go to the run's window; the queued
// messages are read from the Outbox, and those the server accepted are filed in Sent.
#pragma once

#include <map>
#include <string>

#include "sendreceive/outbox_queue.h"
#include "sendreceive/run_feedback.h"
#include "transport/smtp/send_host.h"

namespace orv::sendreceive {

class SendFiling final : public smtp::SendHost {
  public:
    explicit SendFiling(RunFeedback& feedback) : feedback_(feedback) {}

    void ShowStatus(const std::string& text) override { feedback_.ShowStatus(text); }
    void AppendError(const std::string& text) override { feedback_.AppendError(text); }
    void ShowError(const std::string& text) override { feedback_.ShowError(text); }

    smtp::QueuedRead ReadQueued(int number) override;
    // The Sent copy takes its record from the Outbox record as it was read for sending.
    std::string FileSent(int number, const std::string& sentText) override;

  private:
    RunFeedback& feedback_;
    std::map<int, OutboxMessage> read_;  // read for sending, not filed yet
};

}  // namespace orv::sendreceive
