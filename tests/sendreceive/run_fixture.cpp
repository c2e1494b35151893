#include "run_fixture.h"

#include "message/mail_headers.h"
#include "store/folder_reader.h"
#include "store/message_store.h"

namespace orv::test {

namespace {

const char* IconName(sendreceive::OrderIcon icon) {
    switch (icon) {
        case sendreceive::OrderIcon::None:
            return "none";
        case sendreceive::OrderIcon::Working:
            return "working";
        case sendreceive::OrderIcon::Ok:
            return "ok";
        case sendreceive::OrderIcon::Canceled:
            return "canceled";
    }
    return "";
}

}  // namespace

void RecordingView::OrderAdded(std::size_t index, const sendreceive::Order& order) {
    orderEvents.push_back(std::to_string(index) + " added " + order.text);
}

void RecordingView::OrderChanged(std::size_t index, sendreceive::OrderIcon icon,
                                 const std::string& text) {
    orderEvents.push_back(std::to_string(index) + " " + IconName(icon) + " " + text);
}

Account RunTest::MakeAccount(const std::string& key, const std::string& name) {
    Account account;
    account.key = key;
    account.name = name;
    account.pop3Server = "pop." + name + ".test";
    account.pop3Port = 110;
    account.pop3User = "bob";
    account.pop3Pass = "pw";
    account.smtpServer = "smtp." + name + ".test";
    account.smtpPort = 25;
    account.mailAddress = "bob@" + name + ".test";
    account.included = true;
    account.standardSig = 1;
    account.deleteMail = true;
    WriteAccount(account);
    return account;
}

int RunTest::QueueMessage(const std::string& xUnsent) {
    static int sequence = 0;
    const std::string id = "<q" + std::to_string(++sequence) + "@example.org>";
    const std::string source = "From: bob@example.org\r\nTo: ann@example.org\r\nSubject: " + id +
                               "\r\nMessage-ID: " + id + "\r\n\r\nHello\r\n";
    MailMessage headers = GetMailHeaders(source);
    headers.MessageID = id;
    headers.XUnsent = xUnsent;
    EXPECT_EQ(SaveMsg(headers, source, "Outbox"), "");
    return ReadFolder("Outbox").records + 1;
}

std::unique_ptr<sendreceive::SendReceiveRun> RunTest::MakeRun(sendreceive::RunOptions options) {
    options.channels = [this](channel::CancelToken& cancel) {
        Conversation next;
        if (conversations_.empty()) {
            ADD_FAILURE() << "the run asked for more connections than scripted";
        } else {
            next = std::move(conversations_.front());
            conversations_.pop_front();
        }
        auto channel = std::make_unique<CheckedChannel>(cancel, next.rows, unplayed_);
        channel->connectFailure = next.connectFailure;
        return channel;
    };
    auto run = std::make_unique<sendreceive::SendReceiveRun>(std::move(options));
    run->view().attach(&view_);
    return run;
}

void RunTest::ExpectAllPlayed() const {
    EXPECT_TRUE(conversations_.empty()) << conversations_.size() << " connections never made";
    for (const std::string& row : unplayed_) EXPECT_EQ(row, "");
}

std::vector<ScriptRow> Pop3LogInAndOut() {
    std::vector<ScriptRow> rows = {{Turn::Server, "+OK ready"}, {Turn::Client, "USER bob"},
                                   {Turn::Server, "+OK"},       {Turn::Client, "PASS pw"},
                                   {Turn::Server, "+OK"},       {Turn::Client, "QUIT"},
                                   {Turn::Server, "+OK bye"}};
    return rows;
}

}  // namespace orv::test
