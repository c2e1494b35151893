#include "transport/smtp/smtp_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/program_error.h"
#include "message/recipient_list.h"
#include "transport/smtp/outbox_queue.h"
#include "transport/smtp/smtp_commands.h"
#include "transport/smtp/smtp_replies.h"

namespace orv::smtp {

namespace {

using channel::LogAs;

constexpr std::uint16_t kPlainPort = 25;
constexpr std::uint16_t kStartTlsPort = 587;
constexpr std::uint16_t kTlsPort = 465;

// Messages from this size on show how far their text has gone.
constexpr std::int32_t kProgressFromBytes = 10001;
constexpr std::int64_t kProgressIntervalMs = 1000;
// The text goes out in writes of about this size, cut at line ends, with the progress text
// refreshed in between.
constexpr std::size_t kWriteSize = 1 << 20;
// The pause before the end line, once per message.
constexpr auto kPauseBeforeEnd = std::chrono::milliseconds(50);
// A reply longer than this is no SMTP reply (an EHLO reply has a few dozen short lines): the
// session ends instead of gathering it without end.
constexpr std::size_t kMostReplyLines = 500;
constexpr std::size_t kMostReplyBytes = 64 * 1024;
// The time a whole reply may take however steadily it trickles in (RFC 5321, 4.5.3.2): five
// minutes, ten for the reply to the end of a message text, which the server may check first.
constexpr std::int64_t kReplyTimeLimitMs = 5 * 60 * 1000;
constexpr std::int64_t kEndOfTextTimeLimitMs = 10 * 60 * 1000;

const std::string kQuote = "\"";
const std::string kCrLf = "\r\n";

std::string Quoted(const std::string& reply) {
    return kQuote + reply + kQuote;
}

// The port of an account that names none: the standard one for its kind of security.
std::uint16_t PortFor(const Account& account) {
    if (account.smtpPort != 0) return account.smtpPort;
    switch (account.smtpSecurity) {
        case Security::StartTls:
            return kStartTlsPort;
        case Security::Tls:
            return kTlsPort;
        case Security::Plain:
            break;
    }
    return kPlainPort;
}

// Lets window events run while the time passes.
void PauseCooperatively(std::chrono::milliseconds pause) {
    const auto until = std::chrono::steady_clock::now() + pause;
    while (std::chrono::steady_clock::now() < until) {
        desktop().yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The end of the last whole line within the first `size` bytes from `from` (the whole rest
// when it is shorter), so every write ends at a line end unless a line is longer than a write.
std::size_t ChunkEnd(const std::string& text, std::size_t from, std::size_t size) {
    if (text.size() - from <= size) return text.size();
    const std::size_t lineEnd = text.rfind("\r\n", from + size - 2);
    return lineEnd != std::string::npos && lineEnd >= from ? lineEnd + 2 : from + size;
}

// One send order. Each step returns false when the order ends, with the error text in error_.
class Session {
  public:
    Session(channel::LineChannel& channel, channel::CancelToken& cancel, const Account& account,
            SendHost& host)
        : channel_(channel), cancel_(cancel), account_(account), host_(host) {}

    SendOutcome run(const std::vector<int>& outboxNumbers);

  private:
    bool open();
    bool greet();
    bool startTls(const std::vector<std::string>& ehloLines);
    bool authenticate(const std::string& mechanisms);
    bool authenticateLogin(bool& accepted);
    bool authenticatePlain(bool& accepted);
    bool sendMessage(int number, int position, int total);
    bool sendEnvelope(const QueuedMessage& message, int position, bool& accepted);
    bool sendText(const std::string& wire, int position, int total, std::int32_t length);
    bool refuse(const std::string& text);
    void quit();

    std::optional<ReplyLines> command(const std::string& line, LogAs logAs = LogAs::Text,
                                      std::int64_t timeLimitMs = kReplyTimeLimitMs);
    std::optional<ReplyLines> readReply(std::int64_t timeLimitMs = kReplyTimeLimitMs);
    std::optional<ReplyLines> gatherReply();
    bool fail(const std::string& text);
    std::string endedText() const;
    std::string refusedText(const std::string& what, const std::string& reply) const;

    channel::LineChannel& channel_;
    channel::CancelToken& cancel_;
    const Account& account_;
    SendHost& host_;
    const std::string& server_ = account_.smtpServer;
    std::string error_;
    int sent_ = 0;
    int refused_ = 0;
};

SendOutcome Session::run(const std::vector<int>& outboxNumbers) {
    bool going = open() && greet();
    const int total = static_cast<int>(outboxNumbers.size());
    for (int i = 0; going && i < total; ++i) going = sendMessage(outboxNumbers[i], i + 1, total);
    if (!going) {
        channel_.close();
        return {false, error_, sent_, refused_};
    }
    quit();
    return {true, "Sending mail from " + account_.name + " finished.", sent_, refused_};
}

bool Session::open() {
    host_.ShowStatus("Establishing connection to " + server_ + "... ");
    const Security security =
        account_.smtpSecurity == Security::Tls ? Security::Tls : Security::Plain;
    channel_.setExtraTrustedCertificates(account_.caFile);
    const std::string failure = channel_.connect(server_, PortFor(account_), security);
    if (!failure.empty()) return fail(failure);
    host_.ShowStatus("Connection established.");
    const std::optional<ReplyLines> greeting = readReply();
    if (!greeting) return false;
    if (!IsPositive(greeting->text())) return fail(refusedText("connection", greeting->text()));
    return true;
}

// EHLO (again after STARTTLS, whose list alone counts), or HELO when the server does not
// know EHLO; then the authentication the account asks for.
bool Session::greet() {
    const std::string localName = channel_.localHostName();
    std::optional<ReplyLines> reply = command(EhloCommand(localName));
    if (!reply) return false;
    const bool ehlo = IsPositive(reply->text());
    if (account_.smtpSecurity == Security::StartTls) {
        if (!ehlo) return fail("Server " + server_ + " does not offer STARTTLS");
        if (!startTls(reply->lines())) return false;
        reply = command(EhloCommand(localName));
        if (!reply) return false;
    }
    if (IsPositive(reply->text())) {
        return !account_.smtpAuth || authenticate(AuthMechanisms(reply->lines()));
    }
    reply = command(HeloCommand(localName));
    if (!reply) return false;
    if (!IsPositive(reply->text())) return fail(refusedText("connection", reply->text()));
    return true;
}

// RFC 3207: a refusal or a failed handshake ends the order; the connection is never used in
// the clear instead.
bool Session::startTls(const std::vector<std::string>& ehloLines) {
    if (!OffersStartTls(ehloLines)) return fail("Server " + server_ + " does not offer STARTTLS");
    const std::optional<ReplyLines> reply = command(kStartTlsCommand);
    if (!reply) return false;
    if (!IsPositive(reply->text())) return fail(refusedText("STARTTLS", reply->text()));
    const std::string failure = channel_.startTls();
    return failure.empty() || fail(failure);
}

// A failed authentication is reported and sending goes on: the server may accept the mail
// anyway. Only a cancelled or broken wait ends the order.
bool Session::authenticate(const std::string& mechanisms) {
    const AuthMechanism mechanism = ChooseAuthMechanism(mechanisms);
    if (mechanism == AuthMechanism::None) return true;
    host_.ShowStatus("Authenticating (SMTP Auth)...");
    bool accepted = false;
    const bool going = mechanism == AuthMechanism::Login ? authenticateLogin(accepted)
                                                         : authenticatePlain(accepted);
    if (!going) return false;
    if (accepted) {
        host_.ShowStatus("Access granted");
    } else {
        host_.AppendError(server_ + ": Could not authenticate via SMTP Auth. " +
                          "Trying to send mail nevertheless..." + kCrLf + kCrLf);
    }
    return true;
}

bool Session::authenticateLogin(bool& accepted) {
    std::optional<ReplyLines> reply = command(kAuthLoginCommand);
    if (!reply) return false;
    if (!HasCode(reply->text(), "334")) return true;
    reply = command(AuthLoginAnswer(account_.smtpUsername), LogAs::Secret);
    if (reply && HasCode(reply->text(), "334")) {
        reply = command(AuthLoginAnswer(account_.smtpPassword), LogAs::Secret);
        if (reply && IsPositive(reply->text())) accepted = true;
    }
    if (!reply) return false;
    if (!accepted) host_.ShowStatus("Authentication failed");
    return true;
}

bool Session::authenticatePlain(bool& accepted) {
    const std::optional<ReplyLines> reply =
        command(AuthPlainCommand(account_.smtpUsername, account_.smtpPassword));
    if (!reply) return false;
    accepted = IsPositive(reply->text());
    if (!accepted) host_.ShowStatus("Authentication failed");
    return true;
}

// One queued message; false when the order ends. A message the server refuses stays queued.
bool Session::sendMessage(int number, int position, int total) {
    std::optional<QueuedMessage> message;
    try {
        message = ReadQueuedMessage(number);
    } catch (const ProgramError& e) {
        host_.ShowError("E-Mail " + std::to_string(position) + ": Outbox message " +
                        std::to_string(number) + " could not be read (" + e.description() + ")");
        return true;
    }
    // Delivered or deleted since the order was made: nothing to send.
    if (!message) return true;
    host_.ShowStatus("Sending mail " + std::to_string(position) + " of " + std::to_string(total) +
                     "...");
    bool accepted = false;
    if (!sendEnvelope(*message, position, accepted)) return false;
    if (!accepted) return true;
    const std::string cleaned = CleanHeader(message->source);
    if (!sendText(WireText(cleaned), position, total, message->record.length())) return false;
    PauseCooperatively(kPauseBeforeEnd);
    const std::optional<ReplyLines> reply = command(kEndOfText, LogAs::Text, kEndOfTextTimeLimitMs);
    if (!reply) return false;
    if (!IsPositive(reply->text())) {
        return refuse(refusedText("e-mail " + std::to_string(position), reply->text()));
    }
    ++sent_;
    const std::string failure = FileSentMessage(*message, cleaned);
    if (!failure.empty()) {
        host_.AppendError(failure + kCrLf + kCrLf);
        return true;
    }
    host_.MessageSent(number);
    return true;
}

// MAIL FROM, RCPT TO for every recipient and DATA. Every refused recipient is reported by its
// address; then the message is not sent to anyone (RSET) and stays queued, so no recipient
// gets it twice once the addresses are mended. accepted: the server waits for the text.
bool Session::sendEnvelope(const QueuedMessage& message, int position, bool& accepted) {
    const std::string sender = EnvelopeSender(account_, message.from);
    std::optional<ReplyLines> reply = command(MailFromCommand(sender));
    if (!reply) return false;
    if (!IsPositive(reply->text())) {
        return fail("Server " + server_ + " does not accept sender " + sender + " (" +
                    Quoted(reply->text()) + ")");
    }
    bool refused = false;
    for (const std::string& address : EnvelopeAddresses(message.source)) {
        reply = command(RcptToCommand(address));
        if (!reply) return false;
        if (!IsPositive(reply->text())) {
            host_.ShowError(refusedText("recipient " + address, reply->text()));
            refused = true;
        }
    }
    if (refused) return refuse("");
    reply = command(kDataCommand);
    if (!reply) return false;
    if (!HasCode(reply->text(), "354")) {
        return refuse("E-Mail " + std::to_string(position) + ": " +
                      refusedText("send request", reply->text()));
    }
    accepted = true;
    return true;
}

// The text in large writes cut at line ends; messages from 10,001 bytes on show their
// progress at most once a second.
bool Session::sendText(const std::string& wire, int position, int total, std::int32_t length) {
    std::int64_t shown = desktop().tick();
    std::size_t from = 0;
    while (from < wire.size()) {
        const std::size_t end = ChunkEnd(wire, from, kWriteSize);
        channel_.sendText(wire.substr(from, end - from),
                          "(message text, " + std::to_string(end - from) + " bytes)");
        from = end;
        if (cancel_.requested()) return fail(channel::kUserCanceled);
        if (!channel_.connected()) return fail(endedText());
        if (length >= kProgressFromBytes && desktop().tick() - shown > kProgressIntervalMs) {
            const long percent =
                std::min(100L, std::lround(static_cast<double>(from) * 100 / length));
            host_.ShowStatus("Sending mail " + std::to_string(position) + " of " +
                             std::to_string(total) + " (" + std::to_string(percent) + "%)...");
            shown = desktop().tick();
        }
    }
    return true;
}

// A refusal that skips the message: reported (unless the text is empty because it was
// already), then RSET makes the server forget it.
bool Session::refuse(const std::string& text) {
    ++refused_;
    if (!text.empty()) host_.ShowError(text);
    const std::optional<ReplyLines> reply = command(kRsetCommand);
    if (!reply) return false;
    if (!IsPositive(reply->text())) return fail(refusedText("RSET command", reply->text()));
    return true;
}

// The reply to QUIT is read but not judged: the messages are filed already.
void Session::quit() {
    channel_.sendLine(kQuitCommand);
    readReply();
    channel_.close();
}

std::optional<ReplyLines> Session::command(const std::string& line, LogAs logAs,
                                           std::int64_t timeLimitMs) {
    channel_.sendLine(line, logAs);
    return readReply(timeLimitMs);
}

// The whole reply within its time limit, however many lines and packets it takes.
std::optional<ReplyLines> Session::readReply(std::int64_t timeLimitMs) {
    channel_.setReplyDeadline(desktop().tick() + timeLimitMs);
    std::optional<ReplyLines> reply = gatherReply();
    channel_.setReplyDeadline(0);
    return reply;
}

// Nothing (error_ set) when the run was cancelled, the connection ended first, or the reply
// grew beyond the size of any real one.
std::optional<ReplyLines> Session::gatherReply() {
    ReplyLines reply;
    std::size_t lines = 0;
    std::size_t bytes = 0;
    for (;;) {
        const std::string line = channel_.optWaitLine();
        if (line == kNoLine) {
            fail(endedText());
            return std::nullopt;
        }
        bytes += line.size();
        if (++lines > kMostReplyLines || bytes > kMostReplyBytes) {
            channel_.close();
            fail("The server " + server_ + " sent a reply of more than " +
                 std::to_string(kMostReplyLines) + " lines or " +
                 std::to_string(kMostReplyBytes / 1024) + " KB; the connection was closed");
            return std::nullopt;
        }
        if (reply.add(line)) return reply;
    }
}

bool Session::fail(const std::string& text) {
    error_ = text;
    return false;
}

// Why a wait or a write ended early: the cancel, else how the connection ended.
std::string Session::endedText() const {
    if (cancel_.requested() || channel_.endText().empty()) return channel::kUserCanceled;
    return channel_.endText();
}

std::string Session::refusedText(const std::string& what, const std::string& reply) const {
    return "Server " + server_ + " refused " + what + " (" + Quoted(reply) + ")";
}

}  // namespace

SendOutcome SendMail(channel::LineChannel& channel, channel::CancelToken& cancel,
                     const Account& account, const std::vector<int>& outboxNumbers,
                     SendHost& host) {
    return Session(channel, cancel, account, host).run(outboxNumbers);
}

}  // namespace orv::smtp
