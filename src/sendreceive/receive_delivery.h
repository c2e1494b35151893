// The run's side of a receive order: status texts and questions go to the run's window,
// fetched messages go through the filter rules into a batch of the store that the session
// commits in groups, and the session's question whether a folder holds a message it fetched
// before goes to the store.
#pragma once

#include <string>

#include "rules/rule_engine.h"
#include "sendreceive/run_feedback.h"
#include "store/message_batch.h"
#include "transport/pop3/receive_host.h"

namespace orv::sendreceive {

class ReceiveDelivery final : public pop3::ReceiveHost {
  public:
    ReceiveDelivery(RunFeedback& feedback, const rules::RuleSet& rules,
                    rules::OutgoingRuleActions& outgoing, std::string accountKey);

    void ShowStatus(const std::string& text) override { feedback_.ShowStatus(text); }
    void AppendError(const std::string& text) override { feedback_.AppendError(text); }
    bool WindowVisible() override { return feedback_.WindowVisible(); }
    void BringWindowToFront() override { feedback_.BringWindowToFront(); }
    void AddNewMail(int count) override { feedback_.AddNewMail(count); }
    void MailFound() override { feedback_.MailFound(); }

    // The rules choose the folder (the session counts a message for the Trash as no new mail).
    pop3::Delivery Deliver(MailMessage& record, const std::string& mail) override;
    std::string Commit() override { return batch_.commit(); }
    bool FolderHolds(const MessagePlace& place) override;

  private:
    RunFeedback& feedback_;
    const rules::RuleSet& rules_;
    rules::OutgoingRuleActions& outgoing_;
    std::string accountKey_;
    MessageBatch batch_;
};

}  // namespace orv::sendreceive
