/*
 * Adapts a run to the POP3 session's host interface. Feedback calls pass on to the run's
 * RunFeedback, and each fetched message is filed through the filter rules into one MessageBatch.
 */
#include "sendreceive/receive_delivery.h"

#include <utility>

#include "core/program_error.h"
#include "store/folder_holds.h"
#include "store/standard_folders.h"

namespace orv::sendreceive {

ReceiveDelivery::ReceiveDelivery(RunFeedback& feedback, const rules::RuleSet& rules,
                                 rules::OutgoingRuleActions& outgoing, std::string accountKey)
    : feedback_(feedback), rules_(rules), outgoing_(outgoing), accountKey_(std::move(accountKey)) {}

pop3::Delivery ReceiveDelivery::Deliver(MailMessage& record, const std::string& mail) {
    pop3::Delivery delivery;
    delivery.folder =
        rules::UseRules(rules_, record, mail, accountKey_, rules::kDefaultRulePath, &outgoing_);
    delivery.trash = StandardFolderOf(delivery.folder) == StandardFolder::Trash;
    // Whatever text the batch's add returns becomes the delivery's error.
    delivery.error = batch_.add(record, mail, delivery.folder);
    return delivery;
}

bool ReceiveDelivery::FolderHolds(const MessagePlace& place) {
    try {
        return orv::FolderHolds(place);
    } catch (const ProgramError&) {
        return false;
    }
}

}  // namespace orv::sendreceive
