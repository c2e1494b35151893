// A ReceiveHost held in memory for the session tests: it records statuses, errors and the
// new-mail counter, routes messages by a rule given by the test, and keeps what it was handed
// apart from what a commit made durable; a folder holds what was committed to it.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "transport/pop3/receive_host.h"

namespace orv::test {

class MemoryReceiveHost : public pop3::ReceiveHost {
  public:
    std::vector<std::string> statuses;
    std::string errorBox;
    bool visible = true;
    int newMail = 0;
    int mailFound = 0;
    int broughtToFront = 0;

    std::vector<MailMessage> records;  // in the order delivered
    std::vector<std::string> staged;   // handed over, not yet committed
    std::vector<std::string> stored;   // committed
    std::vector<MessagePlace> places;  // where the committed ones went
    // The folder for a message (default "Inbox"); an error text per message, when set.
    std::function<std::string(const std::string& mail)> route;
    std::function<std::string(const std::string& mail)> deliveryError;
    // Answers of the coming commits, "" when the queue is empty.
    std::deque<std::string> commitFailures;
    // Called at every commit, before it is answered (e.g. to look at the lines sent so far).
    std::function<void()> onCommit;
    int commits = 0;

    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void AppendError(const std::string& text) override { errorBox += text; }
    bool WindowVisible() override { return visible; }
    void BringWindowToFront() override { ++broughtToFront; }
    void AddNewMail(int count) override { newMail += count; }
    void MailFound() override { ++mailFound; }

    pop3::Delivery Deliver(MailMessage& record, const std::string& mail) override {
        records.push_back(record);
        pop3::Delivery delivery;
        delivery.folder = route ? route(mail) : "Inbox";
        delivery.trash = delivery.folder == "Trash";
        if (deliveryError) delivery.error = deliveryError(mail);
        if (delivery.error.empty()) {
            staged.push_back(mail);
            stagedPlaces_.push_back(PlaceOf(delivery.folder, mail));
        }
        return delivery;
    }

    std::string Commit() override {
        ++commits;
        if (onCommit) onCommit();
        std::string failure;
        if (!commitFailures.empty()) {
            failure = commitFailures.front();
            commitFailures.pop_front();
        }
        if (failure.empty()) {
            stored.insert(stored.end(), staged.begin(), staged.end());
            places.insert(places.end(), stagedPlaces_.begin(), stagedPlaces_.end());
        }
        staged.clear();
        stagedPlaces_.clear();
        return failure;
    }

    bool FolderHolds(const MessagePlace& place) override {
        return std::find(places.begin(), places.end(), place) != places.end();
    }

  private:
    std::vector<MessagePlace> stagedPlaces_;
};

}  // namespace orv::test
