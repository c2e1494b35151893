// What an SMTP send session needs from the send/receive run around it: where its status
// texts and errors go, and the queue it sends from: reading a queued message, and filing one
// the server accepted. The run implements it over its window (or none, for the command line)
// and the Outbox and Sent folders; tests implement it in memory.
#pragma once

#include <optional>
#include <string>

namespace orv::smtp {

// A message waiting to be sent, as the session sends it.
struct QueuedMessage {
    std::string source;  // as queued: the queue mark and the blind copies still in its header
    std::string from;    // the sender of the queue's list: the envelope sender when the
                         // account names none
};

// What reading a queued message found.
struct QueuedRead {
    // Nothing when the message was delivered or deleted since the order was made, or when it
    // could not be read.
    std::optional<QueuedMessage> message;
    std::string problem;  // why it could not be read; "" when it could
};

class SendHost {
  public:
    virtual ~SendHost() = default;

    // A new status text for the run's window (the run plays its status sound with it).
    virtual void ShowStatus(const std::string& text) = 0;
    // Appends the text to the run's error box exactly as given (line ends included).
    virtual void AppendError(const std::string& text) = 0;
    // Hands a refusal that does not end the order to the run's error display, which frames
    // it as it frames the errors of orders.
    virtual void ShowError(const std::string& text) = 0;

    // Queued message `number` (an Outbox message number) while it waits to be sent.
    virtual QueuedRead ReadQueued(int number) = 0;
    // Files a message the server accepted, read before with ReadQueued: sentText (the text as
    // sent, without the transparency dots) is kept as sent and the message leaves the queue.
    // "" on success, else the error text; the message then stays queued, marked delivered, so
    // it is never sent twice.
    virtual std::string FileSent(int number, const std::string& sentText) = 0;
};

}  // namespace orv::smtp
