// The servers of a test of the send/receive run or its window: one scripted conversation per
// connection, handed out in the order the run's sessions ask for them. Each connection reports,
// once its session is done with it, the first row of its script that was not played, so a test
// can check that every conversation was asked for and played to its end.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/scripted_channel.h"

namespace orv::test {

// One connection's conversation. A connect failure stands for a server that cannot be reached.
struct Conversation {
    std::vector<ScriptRow> rows;
    std::string connectFailure;
};

// A scripted connection that reports, when the session is done with it, which row of its
// script was not played ("" when all were).
class CheckedChannel : public ScriptedChannel {
  public:
    CheckedChannel(channel::CancelToken& cancel, std::vector<ScriptRow> rows,
                   std::vector<std::string>& unplayed)
        : ScriptedChannel(cancel, std::move(rows)), unplayed_(unplayed) {}
    ~CheckedChannel() override { unplayed_.push_back(unplayed()); }

  private:
    std::vector<std::string>& unplayed_;
};

class ScriptedServers {
  public:
    using ChannelFactory =
        std::function<std::unique_ptr<channel::LineChannel>(channel::CancelToken& cancel)>;

    std::deque<Conversation> conversations;  // not yet asked for
    int connections = 0;                     // asked for so far

    // The run's maker of connections; a connection beyond the scripted ones gets an empty
    // script (and counts as a fault).
    ChannelFactory factory();

    // "" when every conversation was asked for and played to its end and no connection was
    // asked for beyond them; else what went wrong.
    std::string faults() const;
    bool allPlayed() const { return faults().empty(); }

  private:
    std::vector<std::string> unplayed_;
    int unscripted_ = 0;
};

}  // namespace orv::test
