// What the run's tests share: a temporary home, a scripted desktop, scripted server
// conversations handed out one per connection, and a window that records what the run shows
// it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sendreceive/run.h"
#include "support/scripted_desktop.h"
#include "support/scripted_pop3.h"
#include "support/scripted_servers.h"
#include "support/temp_home.h"
#include "support/test_accounts.h"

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

class RunTest : public ::testing::Test {
  protected:
    // A run over the scripted conversations; its view is attached.
    std::unique_ptr<sendreceive::SendReceiveRun> MakeRun(sendreceive::RunOptions options = {});
    // Every conversation was asked for and played to its end.
    void ExpectAllPlayed() const { EXPECT_EQ(servers_.faults(), ""); }

    TempHome home_;
    ScriptedDesktop desktop_;
    RecordingView view_;
    ScriptedServers servers_;
};

}  // namespace orv::test
