/*
 * Keeps the send session's dealings in public members that tests preset and read directly. Queue
 * numbers messages from 2 on, and FileSent moves a message from queue to filed.
 */
#include "support/recording_send_host.h"

#include "core/helpers.h"
#include "message/mail_headers.h"

namespace orv::test {

int RecordingSendHost::Queue(const std::string& source) {
    const int number = nextNumber_++;
    queue[number] = {source, Trim(GetMailHeader(source, "From"))};
    return number;
}

void RecordingSendHost::ShowError(const std::string& text) {
    errors += "The following error occured: \r\n   " + text + ".\r\n\r\n";
}

smtp::QueuedRead RecordingSendHost::ReadQueued(int number) {
    smtp::QueuedRead read;
    // An entry in unreadable wins over a queued message; an unknown number gives the default
    // QueuedRead.
    if (const auto problem = unreadable.find(number); problem != unreadable.end()) {
        read.problem = problem->second;
    } else if (const auto queued = queue.find(number); queued != queue.end()) {
        read.message = queued->second;
    }
    return read;
}

std::string RecordingSendHost::FileSent(int number, const std::string& sentText) {
    queue.erase(number);
    // Filing the same number twice lists it twice and keeps the last text.
    filed.push_back(number);
    sentTexts[number] = sentText;
    return "";
}

}  // namespace orv::test
