// What an SMTP send session needs from the send/receive run around it: where its status
// texts and errors go. The run implements it over its window (or none, for the command
// line); tests implement it in memory.
#pragma once

#include <string>

namespace orv::smtp {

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
    // A message was filed in Sent and left the Outbox.
    virtual void MessageSent(int outboxNumber) = 0;
};

}  // namespace orv::smtp
