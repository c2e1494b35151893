/*
 * Reads Outbox messages for the SMTP session and files each one the server accepted in Sent.
 * ReadQueued keeps the record it read under its number, so FileSent files that same record once
 * and then forgets it.
 */
#include "sendreceive/send_filing.h"

#include <utility>

#include "core/program_error.h"

namespace orv::sendreceive {

smtp::QueuedRead SendFiling::ReadQueued(int number) {
    smtp::QueuedRead read;
    std::optional<OutboxMessage> message;
    try {
        message = ReadOutboxMessage(number);
    } catch (const ProgramError& e) {
        read.problem = e.description();
        return read;
    }
    // No message under this number: the result holds neither a message nor a problem.
    if (!message) return read;
    read.message = smtp::QueuedMessage{message->source, message->from};
    read_[number] = std::move(*message);
    return read;
}

std::string SendFiling::FileSent(int number, const std::string& sentText) {
    const auto found = read_.find(number);
    if (found == read_.end()) return "Outbox message " + std::to_string(number) + " was not read";
    const OutboxMessage message = std::move(found->second);
    read_.erase(found);
    return FileSentMessage(message, sentText);
}

}  // namespace orv::sendreceive
