/*
 * Hands out the scripted conversations in deque order through a factory lambda and counts each
 * connection. Each CheckedChannel writes its first unplayed row into unplayed_ when destroyed.
 * faults() then combines those rows with leftover conversations and connections beyond the script.
 */
#include "support/scripted_servers.h"

namespace orv::test {

ScriptedServers::ChannelFactory ScriptedServers::factory() {
    // The lambda captures this, so the ScriptedServers must outlive the factory and every channel
    // it made.
    return [this](channel::CancelToken& cancel) {
        ++connections;
        Conversation next;
        if (conversations.empty()) {
            // An extra connection gets an empty script, and its server closes as soon as the
            // client connects.
            ++unscripted_;
        } else {
            next = std::move(conversations.front());
            conversations.pop_front();
        }
        auto channel = std::make_unique<CheckedChannel>(cancel, next.rows, unplayed_);
        channel->connectFailure = next.connectFailure;
        return channel;
    };
}

std::string ScriptedServers::faults() const {
    std::string faults;
    if (!conversations.empty())
        faults += std::to_string(conversations.size()) + " connections never made\n";
    if (unscripted_ > 0)
        faults += std::to_string(unscripted_) + " connections more than scripted\n";
    for (const std::string& row : unplayed_) {
        // Channels that played every row report "", which is skipped here.
        if (!row.empty()) faults += "unplayed: " + row + "\n";
    }
    return faults;
}

}  // namespace orv::test
