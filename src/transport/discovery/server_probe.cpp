/*
 * Each probe opens a SocketChannel to the candidate and speaks the protocol just far enough: the
 * greeting, the upgrade for STARTTLS, then QUIT and a close. TLS candidates are dialled with TLS
 * and all others plainly, with STARTTLS upgrading during the exchange. Every awaited line has its
 * own 15-second deadline. A missing or wrong reply ends the probe with a short reason.
 */
#include "transport/discovery/server_probe.h"

#include "core/desktop.h"
#include "core/helpers.h"
#include "transport/channel/socket_channel.h"
#include "transport/pop3/pop3_commands.h"
#include "transport/smtp/smtp_commands.h"
#include "transport/smtp/smtp_replies.h"

namespace orv::discovery {

namespace {

// A server that answers at all answers a greeting or a command within seconds.
constexpr std::int64_t kProbeReplyMs = 15000;

constexpr std::uint16_t kPop3Port = 110;
constexpr std::uint16_t kPop3sPort = 995;
constexpr std::uint16_t kSubmissionPort = 587;
constexpr std::uint16_t kSubmissionsPort = 465;

std::string AwaitLine(channel::LineChannel& channel) {
    // The deadline counts from now for each line, so every line of a multi-line reply gets its
    // full 15 seconds.
    channel.setReplyDeadline(desktop().tick() + kProbeReplyMs);
    const std::string line = channel.waitLine();
    // No line before the deadline becomes "", which none of the checks below accepts.
    return line == kNoLine ? std::string() : line;
}

std::string AwaitSmtpReply(channel::LineChannel& channel, std::vector<std::string>* lines) {
    smtp::ReplyLines reply;
    while (true) {
        const std::string line = AwaitLine(channel);
        // An empty line counts as no answer, so the whole reply is given up.
        if (line.empty()) return {};
        // Lines are gathered until ReplyLines::add reports the reply complete.
        if (reply.add(line)) break;
    }
    if (lines != nullptr) *lines = reply.lines();
    return reply.text();
}

ProbeOutcome Failed(const std::string& text) {
    return {false, text};
}

ProbeOutcome ProbePop3(channel::LineChannel& channel, Security security) {
    if (!AwaitLine(channel).starts_with("+OK")) return Failed("no POP3 greeting");
    if (security == Security::StartTls) {
        channel.sendLine(pop3::kStls);
        if (!AwaitLine(channel).starts_with("+OK")) return Failed("STLS refused");
        // The upgrade's failure text, such as a refused certificate, becomes the probe's reason.
        if (const std::string failed = channel.startTls(); !failed.empty()) return Failed(failed);
    }
    // QUIT is sent, over TLS after an upgrade, but its reply is not awaited; the channel is closed
    // right after.
    channel.sendLine(pop3::kQuit);
    return {true, ""};
}

bool OffersStartTls(const std::vector<std::string>& ehloLines) {
    for (const std::string& line : ehloLines)
        if (line.size() >= 12 && EqualsNoCase(Trim(line.substr(4)), "STARTTLS")) return true;
    return false;
}

ProbeOutcome ProbeSmtp(channel::LineChannel& channel, Security security) {
    if (!smtp::HasCode(AwaitSmtpReply(channel, nullptr), "220")) return Failed("no SMTP greeting");
    channel.sendLine(smtp::EhloCommand(channel.localHostName()));
    std::vector<std::string> ehlo;
    if (!smtp::IsPositive(AwaitSmtpReply(channel, &ehlo))) return Failed("EHLO refused");
    if (security == Security::StartTls) {
        if (!OffersStartTls(ehlo)) return Failed("no STARTTLS offered");
        channel.sendLine(smtp::kStartTlsCommand);
        if (!smtp::HasCode(AwaitSmtpReply(channel, nullptr), "220"))
            return Failed("STARTTLS refused");
        if (const std::string failed = channel.startTls(); !failed.empty()) return Failed(failed);
    }
    channel.sendLine(smtp::kQuitCommand);
    return {true, ""};
}

}  // namespace

ProbeOutcome ProbeServer(MailProtocol protocol, const ServerEntry& server,
                         const std::string& extraTrustFile, channel::CancelToken& cancel) {
    channel::SocketChannel channel(cancel);
    channel.setExtraTrustedCertificates(extraTrustFile);
    // STARTTLS servers are reached plainly and upgraded in the probe; only TLS candidates start
    // with TLS.
    const Security dialled = server.security == Security::Tls ? Security::Tls : Security::Plain;
    if (const std::string failed = channel.connect(server.host, server.port, dialled);
        !failed.empty())
        return Failed(failed);
    ProbeOutcome outcome = protocol == MailProtocol::Pop3 ? ProbePop3(channel, server.security)
                                                          : ProbeSmtp(channel, server.security);
    channel.close();
    return outcome;
}

std::vector<ServerEntry> ProbeCandidates(MailProtocol protocol, const std::string& domain,
                                         bool allowPlain) {
    const bool pop3 = protocol == MailProtocol::Pop3;
    // For example, POP3 for "example.org" with allowPlain false gives pop.example.org and
    // mail.example.org on 995 with TLS, then both on 110 with STARTTLS.
    const std::string hosts[] = {(pop3 ? "pop." : "smtp.") + domain, "mail." + domain};
    const std::pair<std::uint16_t, Security> ways[] = {
        {pop3 ? kPop3sPort : kSubmissionsPort, Security::Tls},
        {pop3 ? kPop3Port : kSubmissionPort, Security::StartTls},
        {pop3 ? kPop3Port : kSubmissionPort, Security::Plain}};
    std::vector<ServerEntry> candidates;
    // Security is the outer loop, so both host names are tried with TLS before either is tried
    // with STARTTLS.
    for (const auto& [port, security] : ways) {
        if (security == Security::Plain && !allowPlain) continue;
        for (const std::string& host : hosts) candidates.push_back({host, port, security});
    }
    return candidates;
}

}  // namespace orv::discovery
