// What a POP3 receive session needs from the send/receive run around it: where its status
// texts, errors and questions go, who files the messages it fetches, and whether a folder
// holds a message it fetched before. The run implements it over its window (or none, for the
// command line) and the store; tests implement it in memory.
#pragma once

#include <cstdint>
#include <string>

#include "message/mail_message.h"
#include "message/message_place.h"

namespace orv::pop3 {

// Where a fetched message went, or why it could not be filed.
struct Delivery {
    std::string folder;  // the destination the rules chose
    bool trash = false;  // the rules sent it to the Trash: it is not new mail
    std::string error;   // "" when the message is staged for the next commit
};

class ReceiveHost {
  public:
    virtual ~ReceiveHost() = default;

    // A new status text for the run's window (the run plays its status sound with it).
    virtual void ShowStatus(const std::string& text) = 0;
    // Appends the text to the run's error box exactly as given (line ends included).
    virtual void AppendError(const std::string& text) = 0;
    // Whether the run's window is visible: a hidden run asks no questions.
    virtual bool WindowVisible() = 0;
    virtual void BringWindowToFront() = 0;

    // The run's new-mail counter, raised by the count of a mailbox and lowered for every
    // message that is not fetched or goes to the Trash.
    virtual void AddNewMail(int count) = 0;
    // The mailbox holds mail: the run plays its new-mail sound once per run.
    virtual void MailFound() = 0;

    // Runs the rules on a fetched message and stages it for its folder. Nothing staged is
    // durable before Commit() returns "".
    virtual Delivery Deliver(MailMessage& record, const std::string& mail) = 0;
    // Makes every staged message durable: "" on success, else the error text (then none of
    // the messages staged since the last commit counts as stored).
    virtual std::string Commit() = 0;

    // Whether a record of the place's folder (deleted or not) holds exactly that source; a
    // folder that cannot be read counts as not holding it (the message is then fetched again:
    // at most a copy too many, never one missing).
    virtual bool FolderHolds(const MessagePlace& place) = 0;
};

}  // namespace orv::pop3
