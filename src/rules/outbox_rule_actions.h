// The forward and reply actions of the filter rules: each composes a new message and queues
// it in the Outbox for the account the fetched message was sent to.
#pragma once

#include <string>
#include <utility>

#include "message/message_composer.h"
#include "rules/rule_engine.h"

namespace orv::rules {

// "Fw: " + subject, unless the subject already starts with "FW: " in any case.
std::string ForwardSubject(const std::string& subject);
// "Re: " + subject, unless the subject already starts with "RE: " in any case.
std::string ReplySubject(const std::string& subject);
// The name of the attached original: the subject with the characters that file names cannot
// hold (and ".") replaced by "_", plus ".eml".
std::string ForwardFileName(const std::string& subject);
// Reply-To, else From; a bare "addr (Name)" becomes "<addr>".
std::string ReplyRecipient(const MailMessage& headers);

class OutboxRuleActions : public OutgoingRuleActions {
  public:
    // htmlToText makes the plain alternative of a reply written from an HTML file; the display
    // code has it, and this library does not build on that code.
    explicit OutboxRuleActions(HtmlToTextFunction htmlToText = {})
        : htmlToText_(std::move(htmlToText)) {}

    void ForwardMail(const RuleMessage& message, const std::string& address) override;
    void ReplyWithFile(const RuleMessage& message, const std::string& filePath) override;

  private:
    HtmlToTextFunction htmlToText_;
};

}  // namespace orv::rules
