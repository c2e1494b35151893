// The three kinds of order of a run: the version check, receiving and sending.
#include "core/accounts/sign_in_failure.h"
#include "core/desktop.h"
#include "core/system_info.h"
#include "display/html_to_text.h"
#include "rules/outbox_rule_actions.h"
#include "sendreceive/receive_delivery.h"
#include "sendreceive/run.h"
#include "sendreceive/send_filing.h"
#include "transport/oauth2/account_sign_in.h"
#include "transport/pop3/pop3_session.h"
#include "transport/smtp/smtp_session.h"

namespace orv::sendreceive {

namespace {

// The address of the standard account, else of the last account.
std::string StandardAddress() {
    std::string address;
    for (const std::string& key : AccountKeys()) {
        const Account account = ReadAccount(key, AccountReader::Run);
        address = account.mailAddress;
        if (account.standard) break;
    }
    return address;
}

std::string VersionCheckAddInfo() {
    return "Linux " + ReadSystemInfo().version + "; " + " (" + StandardAddress() + ")";
}

}  // namespace

SendReceiveRun::Step SendReceiveRun::RunVersionCheck(std::size_t index) {
    feedback_.ShowStatus("Checking for new ORVAN Mail version...");
    desktop().yield();
    const VersionCheckResult check = options_.versionCheck
                                         ? options_.versionCheck(VersionCheckAddInfo(), cancel_)
                                         : VersionCheckResult{-1, kVersionCheckUnavailable};
    // Failed or not, the next check is due after the interval, not at the next run.
    StoreVersionCheckDate(Now());
    if (check.result < 0) {
        if (windowClosed_) return Step::EndRun;
        feedback_.ShowStatus("An error occured.");
        feedback_.AppendError(kVersionCheckFailed + " " + check.failure + "\r\n");
        orders_[index].failure = check.failure;
        SetOrder(index, OrderIcon::Canceled, kVersionCheckFailed);
        return Step::Next;
    }
    if (check.result == 0) {
        feedback_.ShowStatus("No new ORVAN Mail version available.");
        SetOrder(index, OrderIcon::Ok,
                 "Checking for new OrvMail version complete (no new version available).");
    } else {
        feedback_.ShowStatus("New ORVAN Mail version available.");
        SetOrder(index, OrderIcon::Ok,
                 "Checking for new OrvMail version complete (new version available).");
    }
    return Step::Next;
}

// An account that signs in through the browser gets its access token before any connection
// is made; when none can be had the order ends before anything was fetched or sent. "" or
// the error text.
std::string SendReceiveRun::FetchAccessToken(Account& account, std::size_t index) {
    if (account.signIn != AccountSignIn::OAuth2) return "";
    feedback_.ShowStatus("Renewing the browser sign-in...");
    const oauth2::TokenFetch fetch = oauth2::AccountAccessToken(account, cancel_);
    orders_[index].signInAgain = fetch.signInAgain;
    account.oauth2AccessToken = fetch.token;
    return fetch.failure;
}

// A session that failed may have been refused its token (the provider can revoke an access
// token before it expires): the next run asks for a fresh one.
void SendReceiveRun::ForgetAccessToken(const Account& account) {
    if (account.signIn == AccountSignIn::OAuth2) oauth2::AccessTokens().forget(account.key);
}

SendReceiveRun::Step SendReceiveRun::RunReceive(std::size_t index) {
    Account account = ReadAccount(OrderAccountKey(orders_[index].order), AccountReader::Run);
    if (const std::string error = FetchAccessToken(account, index); !error.empty())
        return FailOrder(index, error);
    // The rules are read once per run, by its first receive order.
    if (!rules_) {
        rules_ = rules::RuleSet::Load();
        for (const std::string& problem : rules_->problems()) feedback_.ShowError(problem);
    }
    rules::OutboxRuleActions outgoing([](const std::string& html, const std::string& imgText) {
        return HTML2Text(html, imgText);
    });
    ReceiveDelivery host(feedback_, *rules_, outgoing, account.key);
    pop3::ReceiveOptions receiveOptions;
    receiveOptions.askThreshold = askThreshold_;
    receiveOptions.maxMailSize = pop3::MaxMailSizeSetting();

    feedback_.SetAnimation(true);
    const auto channel = options_.channels(cancel_);
    const pop3::ReceiveOutcome outcome =
        pop3::ReceiveMail(*channel, cancel_, account, receiveOptions, host);
    if (outcome.end == transport::SessionEnd::Failed) ForgetAccessToken(account);
    switch (outcome.end) {
        case transport::SessionEnd::Finished:
            feedback_.SetAnimation(false);
            SetOrder(index, OrderIcon::Ok, outcome.text);
            return Step::Next;
        case transport::SessionEnd::Failed:
            return FailOrder(index, WithSignInAdvice(outcome.text, account.mailAddress));
        case transport::SessionEnd::Canceled:
            break;
    }
    CancelRun(index);
    return Step::Canceled;
}

// SMTP after POP3: a POP3 login first, unless the run receives for the account anyway. "" or
// the error text.
std::string SendReceiveRun::SmtpAfterPop3(const Account& account) {
    if (!account.smtpAfterPop3 || HasReceiveOrder(account.key)) return "";
    const auto channel = options_.channels(cancel_);
    return pop3::LogInAndOut(*channel, cancel_, account,
                             [this](const std::string& text) { feedback_.ShowStatus(text); });
}

SendReceiveRun::Step SendReceiveRun::RunSend(std::size_t index) {
    const Order& order = orders_[index].order;
    Account account = ReadAccount(OrderAccountKey(order), AccountReader::Run);
    feedback_.SetAnimation(true);
    if (const std::string error = FetchAccessToken(account, index); !error.empty())
        return FailOrder(index, error);
    if (const std::string error = SmtpAfterPop3(account); !error.empty())
        return FailOrder(index, WithSignInAdvice(error, account.mailAddress));

    SendFiling host(feedback_);
    const auto channel = options_.channels(cancel_);
    const smtp::SendOutcome outcome =
        smtp::SendMail(*channel, cancel_, account, OrderOutboxNumbers(order), host);
    orders_[index].refused = outcome.refused;
    if (outcome.end != transport::SessionEnd::Finished || outcome.refused > 0)
        ForgetAccessToken(account);
    if (outcome.end != transport::SessionEnd::Finished)
        return FailOrder(index, WithSignInAdvice(outcome.text, account.mailAddress));
    feedback_.SetAnimation(false);
    SetOrder(index, OrderIcon::Ok, outcome.text);
    return Step::Next;
}

}  // namespace orv::sendreceive
