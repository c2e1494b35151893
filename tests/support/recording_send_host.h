// A SendHost held in memory for the send session's tests: a queue of messages by number, the
// statuses and errors the session reports (refusals framed as the run's error display frames
// them), and the text of every message it filed as sent. A filed message leaves the queue, so
// a later order finds nothing to send, as with the Outbox.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "transport/smtp/send_host.h"

namespace orv::test {

class RecordingSendHost : public smtp::SendHost {
  public:
    std::vector<std::string> statuses;
    std::string errors;
    std::map<int, smtp::QueuedMessage> queue;
    std::map<int, std::string> unreadable;  // numbers whose reading fails, with the problem
    std::vector<int> filed;                 // in the order filed
    std::map<int, std::string> sentTexts;   // the text filed, by number

    // Queues the source under the next free number (from 2 on, as the Outbox numbers its
    // messages); its number.
    int Queue(const std::string& source);
    bool StillQueued(int number) const { return queue.contains(number); }

    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void AppendError(const std::string& text) override { errors += text; }
    void ShowError(const std::string& text) override;
    smtp::QueuedRead ReadQueued(int number) override;
    std::string FileSent(int number, const std::string& sentText) override;

  private:
    int nextNumber_ = 2;
};

}  // namespace orv::test
