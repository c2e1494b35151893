#include "transport/smtp/smtp_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/desktop.h"
#include "core/helpers.h"
#include "message/recipient_list.h"
#include "transport/sasl/bearer_sasl.h"
#include "transport/smtp/smtp_commands.h"
#include "transport/smtp/smtp_replies.h"

namespace orv::smtp {

namespace {

using channel::LogAs;
using transport::SessionEnd;
using transport::SessionStop;

constexpr std::uint16_t kPlainPort = 25;
constexpr std::uint16_t kStartTlsPort = 587;
constexpr std::uint16_t kTlsPort = 465;

// Messages from this size on show how far their text has gone.
constexpr std::size_t kProgressFromBytes = 10001;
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

// The time limit of one reply, lifted however the wait ends.
class ReplyDeadline {
  public:
    ReplyDeadline(channel::LineChannel& channel, std::int64_t at) : channel_(channel) {
        channel_.setReplyDeadline(at);
    }
    ~ReplyDeadline() { channel_.setReplyDeadline(0); }
    ReplyDeadline(const ReplyDeadline&) = delete;
    ReplyDeadline& operator=(const ReplyDeadline&) = delete;

  private:
    channel::LineChannel& channel_;
};

// One send order. A step that ends the order throws SessionStop; a send order ends only as
// finished or failed: a cancel is one of its errors ("User canceled operation"), and the
// later orders of the run see the cancel too.
class Session {
  public:
    Session(channel::LineChannel& channel, channel::CancelToken& cancel, const Account& account,
            SendHost& host)
        : channel_(channel), cancel_(cancel), account_(account), host_(host) {}

    SendOutcome run(const std::vector<int>& outboxNumbers);

  private:
    void open();
    void greet();
    void startTls(const std::vector<std::string>& ehloLines);
    void authenticate(const std::string& mechanisms);
    bool authenticateLogin();
    bool authenticatePlain();
    void authenticateWithToken(const std::string& mechanisms);
    bool tokenAccepted(sasl::BearerMechanism mechanism);
    void sendMessage(int number, int position, int total);
    bool sendEnvelope(const QueuedMessage& message, int position);
    void sendText(const std::string& wire, int position, int total, std::size_t length);
    void refuse(const std::string& text);
    void quit();

    ReplyLines command(const std::string& line, LogAs logAs = LogAs::Text,
                       std::int64_t timeLimitMs = kReplyTimeLimitMs);
    ReplyLines readReply(std::int64_t timeLimitMs = kReplyTimeLimitMs);
    ReplyLines gatherReply();
    [[noreturn]] static void Fail(const std::string& text);
    std::string endedText() const;
    std::string refusedText(const std::string& what, const std::string& reply) const;

    channel::LineChannel& channel_;
    channel::CancelToken& cancel_;
    const Account& account_;
    SendHost& host_;
    const std::string& server_ = account_.smtpServer;
    int sent_ = 0;
    int refused_ = 0;
};

SendOutcome Session::run(const std::vector<int>& outboxNumbers) {
    try {
        open();
        greet();
        const int total = static_cast<int>(outboxNumbers.size());
        for (int i = 0; i < total; ++i) sendMessage(outboxNumbers[i], i + 1, total);
    } catch (const SessionStop& stop) {
        channel_.close();
        return {stop.end, stop.text, sent_, refused_};
    }
    quit();
    return {SessionEnd::Finished, "Sending mail from " + account_.name + " finished.", sent_,
            refused_};
}

void Session::open() {
    host_.ShowStatus("Establishing connection to " + server_ + "... ");
    const Security security =
        account_.smtpSecurity == Security::Tls ? Security::Tls : Security::Plain;
    channel_.setExtraTrustedCertificates(account_.caFile);
    const std::string failure = channel_.connect(server_, PortFor(account_), security);
    if (!failure.empty()) Fail(failure);
    host_.ShowStatus("Connection established.");
    const ReplyLines greeting = readReply();
    if (!IsPositive(greeting.text())) Fail(refusedText("connection", greeting.text()));
}

// EHLO (again after STARTTLS, whose list alone counts), or HELO when the server does not
// know EHLO; then the authentication the account asks for.
void Session::greet() {
    const std::string localName = channel_.localHostName();
    ReplyLines reply = command(EhloCommand(localName));
    const bool ehlo = IsPositive(reply.text());
    if (account_.smtpSecurity == Security::StartTls) {
        if (!ehlo) Fail("Server " + server_ + " does not offer STARTTLS");
        startTls(reply.lines());
        reply = command(EhloCommand(localName));
    }
    if (IsPositive(reply.text())) {
        if (account_.signIn == AccountSignIn::OAuth2) {
            authenticateWithToken(AuthMechanisms(reply.lines()));
        } else if (account_.smtpAuth) {
            authenticate(AuthMechanisms(reply.lines()));
        }
        return;
    }
    reply = command(HeloCommand(localName));
    if (!IsPositive(reply.text())) Fail(refusedText("connection", reply.text()));
}

// RFC 3207: a refusal or a failed handshake ends the order; the connection is never used in
// the clear instead.
void Session::startTls(const std::vector<std::string>& ehloLines) {
    if (!OffersStartTls(ehloLines)) Fail("Server " + server_ + " does not offer STARTTLS");
    const ReplyLines reply = command(kStartTlsCommand);
    if (!IsPositive(reply.text())) Fail(refusedText("STARTTLS", reply.text()));
    const std::string failure = channel_.startTls();
    if (!failure.empty()) Fail(failure);
}

// A failed authentication is reported and sending goes on: the server may accept the mail
// anyway. Only a cancelled or broken wait ends the order.
void Session::authenticate(const std::string& mechanisms) {
    const AuthMechanism mechanism = ChooseAuthMechanism(mechanisms);
    if (mechanism == AuthMechanism::None) return;
    host_.ShowStatus("Authenticating (SMTP Auth)...");
    const bool accepted =
        mechanism == AuthMechanism::Login ? authenticateLogin() : authenticatePlain();
    if (accepted) {
        host_.ShowStatus("Access granted");
    } else {
        host_.AppendError(server_ + ": Could not authenticate via SMTP Auth. " +
                          "Trying to send mail nevertheless..." + kCrLf + kCrLf);
    }
}

// Whether the server accepted the login.
bool Session::authenticateLogin() {
    ReplyLines reply = command(kAuthLoginCommand);
    if (!HasCode(reply.text(), "334")) return false;
    reply = command(AuthLoginAnswer(account_.smtpUsername), LogAs::Secret);
    if (HasCode(reply.text(), "334")) {
        reply = command(AuthLoginAnswer(account_.smtpPassword), LogAs::Secret);
        if (IsPositive(reply.text())) return true;
    }
    host_.ShowStatus("Authentication failed");
    return false;
}

bool Session::authenticatePlain() {
    const ReplyLines reply =
        command(AuthPlainCommand(account_.smtpUsername, account_.smtpPassword));
    const bool accepted = IsPositive(reply.text());
    if (!accepted) host_.ShowStatus("Authentication failed");
    return accepted;
}

// The access token of a browser sign-in, through OAUTHBEARER or else XOAUTH2. Like a failed
// password login, a refused token is reported and sending goes on.
void Session::authenticateWithToken(const std::string& mechanisms) {
    const sasl::BearerMechanism mechanism = sasl::ChooseBearerMechanism(mechanisms);
    if (mechanism == sasl::BearerMechanism::None) {
        host_.AppendError("Server " + server_ +
                          " does not offer the browser sign-in (OAUTHBEARER or XOAUTH2). " +
                          "Trying to send mail nevertheless..." + kCrLf + kCrLf);
        return;
    }
    host_.ShowStatus("Authenticating (SMTP Auth)...");
    if (tokenAccepted(mechanism)) {
        host_.ShowStatus("Access granted");
    } else {
        host_.AppendError(server_ + ": Could not authenticate via SMTP Auth. " +
                          "Trying to send mail nevertheless..." + kCrLf + kCrLf);
    }
}

// The token names the account's one sign-in identity, its POP3 user name. The response
// follows the 334 continuation (RFC 4954), as a token would make the AUTH line
// longer than servers accept. A refused token comes back as a challenge, which is answered so
// the server ends the exchange with its reply code.
bool Session::tokenAccepted(sasl::BearerMechanism mechanism) {
    ReplyLines reply = command(AuthCommand(sasl::MechanismName(mechanism)));
    if (!HasCode(reply.text(), "334")) return false;
    const std::string response = sasl::BearerResponse(
        mechanism, account_.pop3User, server_, PortFor(account_), account_.oauth2AccessToken);
    reply = command(sasl::EncodedResponse(response), LogAs::Secret);
    if (HasCode(reply.text(), "334")) {
        reply = command(sasl::EncodedResponse(sasl::ErrorChallengeAnswer(mechanism)));
    }
    const bool accepted = IsPositive(reply.text());
    if (!accepted) host_.ShowStatus("Authentication failed");
    return accepted;
}

// One queued message. A message the server refuses stays queued.
void Session::sendMessage(int number, int position, int total) {
    const QueuedRead read = host_.ReadQueued(number);
    if (!read.problem.empty()) {
        host_.ShowError("E-Mail " + std::to_string(position) + ": Outbox message " +
                        std::to_string(number) + " could not be read (" + read.problem + ")");
        return;
    }
    // Delivered or deleted since the order was made: nothing to send.
    if (!read.message) return;
    const QueuedMessage& message = *read.message;
    host_.ShowStatus("Sending mail " + std::to_string(position) + " of " + std::to_string(total) +
                     "...");
    if (!sendEnvelope(message, position)) return;
    const std::string cleaned = CleanHeader(message.source);
    sendText(WireText(cleaned), position, total, message.source.size());
    PauseCooperatively(kPauseBeforeEnd);
    const ReplyLines reply = command(kEndOfText, LogAs::Text, kEndOfTextTimeLimitMs);
    if (!IsPositive(reply.text())) {
        refuse(refusedText("e-mail " + std::to_string(position), reply.text()));
        return;
    }
    ++sent_;
    const std::string failure = host_.FileSent(number, cleaned);
    if (!failure.empty()) host_.AppendError(failure + kCrLf + kCrLf);
}

// MAIL FROM, RCPT TO for every recipient and DATA. Every refused recipient is reported by its
// address; then the message is not sent to anyone (RSET) and stays queued, so no recipient
// gets it twice once the addresses are mended. True when the server waits for the text.
bool Session::sendEnvelope(const QueuedMessage& message, int position) {
    const std::string sender = EnvelopeSender(account_, message.from);
    ReplyLines reply = command(MailFromCommand(sender));
    if (!IsPositive(reply.text())) {
        Fail("Server " + server_ + " does not accept sender " + sender + " (" +
             Quoted(reply.text()) + ")");
    }
    bool refused = false;
    for (const std::string& address : EnvelopeAddresses(message.source)) {
        reply = command(RcptToCommand(address));
        if (!IsPositive(reply.text())) {
            host_.ShowError(refusedText("recipient " + address, reply.text()));
            refused = true;
        }
    }
    if (refused) {
        refuse("");
        return false;
    }
    reply = command(kDataCommand);
    if (!HasCode(reply.text(), "354")) {
        refuse("E-Mail " + std::to_string(position) + ": " +
               refusedText("send request", reply.text()));
        return false;
    }
    return true;
}

// The text in large writes cut at line ends; messages from 10,001 bytes on show their
// progress at most once a second.
void Session::sendText(const std::string& wire, int position, int total, std::size_t length) {
    std::int64_t shown = desktop().tick();
    std::size_t from = 0;
    while (from < wire.size()) {
        const std::size_t end = ChunkEnd(wire, from, kWriteSize);
        channel_.sendText(wire.substr(from, end - from),
                          "(message text, " + std::to_string(end - from) + " bytes)");
        from = end;
        if (cancel_.requested()) Fail(channel::kUserCanceled);
        if (!channel_.connected()) Fail(endedText());
        if (length >= kProgressFromBytes && desktop().tick() - shown > kProgressIntervalMs) {
            const long percent =
                std::min(100L, std::lround(static_cast<double>(from) * 100 / length));
            host_.ShowStatus("Sending mail " + std::to_string(position) + " of " +
                             std::to_string(total) + " (" + std::to_string(percent) + "%)...");
            shown = desktop().tick();
        }
    }
}

// A refusal that skips the message: reported (unless the text is empty because it was
// already), then RSET makes the server forget it.
void Session::refuse(const std::string& text) {
    ++refused_;
    if (!text.empty()) host_.ShowError(text);
    const ReplyLines reply = command(kRsetCommand);
    if (!IsPositive(reply.text())) Fail(refusedText("RSET command", reply.text()));
}

// The reply to QUIT is read but not judged: the messages are filed already.
void Session::quit() {
    channel_.sendLine(kQuitCommand);
    try {
        readReply();
    } catch (const SessionStop&) {
        // No reply, or one too long: the order has done its work all the same.
    }
    channel_.close();
}

ReplyLines Session::command(const std::string& line, LogAs logAs, std::int64_t timeLimitMs) {
    channel_.sendLine(line, logAs);
    return readReply(timeLimitMs);
}

// The whole reply within its time limit, however many lines and packets it takes.
ReplyLines Session::readReply(std::int64_t timeLimitMs) {
    const ReplyDeadline deadline(channel_, desktop().tick() + timeLimitMs);
    return gatherReply();
}

// The order ends when the run was cancelled, the connection ended first, or the reply grew
// beyond the size of any real one.
ReplyLines Session::gatherReply() {
    ReplyLines reply;
    std::size_t lines = 0;
    std::size_t bytes = 0;
    for (;;) {
        const std::string line = channel_.optWaitLine();
        if (line == kNoLine) Fail(endedText());
        bytes += line.size();
        if (++lines > kMostReplyLines || bytes > kMostReplyBytes) {
            channel_.close();
            Fail("The server " + server_ + " sent a reply of more than " +
                 std::to_string(kMostReplyLines) + " lines or " +
                 std::to_string(kMostReplyBytes / 1024) + " KB; the connection was closed");
        }
        if (reply.add(line)) return reply;
    }
}

void Session::Fail(const std::string& text) {
    throw SessionStop{SessionEnd::Failed, text};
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
