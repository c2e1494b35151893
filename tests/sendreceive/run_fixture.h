// What the run's tests share: a temporary home with accounts and queued mail, a scripted
// desktop, scripted server conversations handed out one per connection, and a window that
// records what the run shows it.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/accounts/accounts.h"
#include "sendreceive/run.h"
#include "support/scripted_channel.h"
#include "support/scripted_desktop.h"
#include "support/scripted_pop3.h"
#include "support/temp_home.h"

namespace orv::test {

// The progress window as the run sees it.
class RecordingView : public sendreceive::RunView {
  public:
    bool visible = false;
    int shown = 0;
    int beeps = 0;
    std::vector<std::string> statuses;
    std::vector<std::string> orderEvents;  // "index icon text"
    std::string errorBox;
    std::vector<bool> ended;  // keepOpen of every RunEnded

    void OrderAdded(std::size_t index, const sendreceive::Order& order) override;
    void OrderChanged(std::size_t index, sendreceive::OrderIcon icon,
                      const std::string& text) override;
    void StatusChanged(const std::string& text) override { statuses.push_back(text); }
    void ErrorAdded(const std::string& text) override { errorBox += text; }
    void AnimationChanged(bool) override {}
    bool Visible() const override { return visible; }
    void Show() override {
        visible = true;
        ++shown;
    }
    void BringToFront() override {}
    void MailBeep() override { ++beeps; }
    void RunEnded(bool keepOpen) override { ended.push_back(keepOpen); }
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

// One scripted connection per session, in the order the run asks for them. A script with a
// connect failure stands for a server that cannot be reached.
struct Conversation {
    std::vector<ScriptRow> rows;
    std::string connectFailure;
};

class RunTest : public ::testing::Test {
  protected:
    // An account as the account window would store it, included in a plain run.
    static Account MakeAccount(const std::string& key, const std::string& name);
    // Queues a message in the Outbox with the given XUnsent marker; returns its number.
    static int QueueMessage(const std::string& xUnsent);

    // A run over the scripted conversations; its view is attached.
    std::unique_ptr<sendreceive::SendReceiveRun> MakeRun(sendreceive::RunOptions options = {});
    // Every conversation was asked for and played to its end.
    void ExpectAllPlayed() const;

    TempHome home_;
    ScriptedDesktop desktop_;
    RecordingView view_;
    std::deque<Conversation> conversations_;
    std::vector<std::string> unplayed_;
};

// The POP3 login and logout of SMTP after POP3.
std::vector<ScriptRow> Pop3LogInAndOut();

}  // namespace orv::test
