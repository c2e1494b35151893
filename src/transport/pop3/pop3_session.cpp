#include "transport/pop3/pop3_session.h"

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/program_error.h"
#include "core/setting_names.h"
#include "core/settings.h"
#include "message/mail_headers.h"
#include "message/received_record.h"
#include "transport/pop3/pop3_commands.h"
#include "transport/pop3/pop3_replies.h"
#include "transport/pop3/uid_memory.h"

namespace orv::pop3 {

namespace {

using channel::DotBlock;

const std::string kQuote = "\"";
const std::string kCrLf = "\r\n";

// Messages are made durable in groups: one commit per this many messages or bytes.
constexpr std::size_t kCommitMessages = 32;
constexpr std::int64_t kCommitBytes = 8 * 1024 * 1024;
// Commands sent ahead of their replies when the server allows pipelining; the window is
// refilled once half of it was answered, so commands go out in few writes.
constexpr std::size_t kPipelineWindow = 64;
// A message may arrive this much larger than listed (byte-stuffing, servers that count bare
// line feeds) before the session stops reading it.
constexpr std::int64_t kSizeMarginBytes = 64 * 1024;
// The most a header preview, a listing line and the CAPA list may take.
constexpr std::size_t kHeaderLimit = 4 * 1024 * 1024;
constexpr std::size_t kListingLineLimit = 128;
constexpr std::int64_t kProgressAboveBytes = 10000;
constexpr std::int64_t kProgressEveryMs = 1000;

// How a session ends before its regular end; thrown inside this file only and turned into
// the outcome by ReceiveMail.
struct SessionStop {
    SessionEnd end;
    std::string text;
};

// A message handed to the run and awaiting the commit that makes it durable.
struct Staged {
    long number;
    std::string uid;
};

// A command sent whose reply has not been read yet.
struct Outstanding {
    long number;
    bool dele;
};

using StatusSink = std::function<void(const std::string&)>;

// What every session with the account's POP3 server does: connect, secure, log in, quit.
class Session {
  public:
    Session(channel::LineChannel& channel, channel::CancelToken& cancel, const Account& account,
            StatusSink showStatus)
        : channel_(channel),
          cancel_(cancel),
          account_(account),
          showStatus_(std::move(showStatus)) {}

    void showStatus(const std::string& text) {
        if (showStatus_) showStatus_(text);
    }

    // Connects, reads the greeting and secures the connection as the account asks.
    void open() {
        const std::string& server = account_.pop3Server;
        showStatus("Establishing connection to " + server + "... ");
        const bool tls = account_.pop3Security == Security::Tls;
        const std::uint16_t port = account_.pop3Port != 0 ? account_.pop3Port : tls ? 995 : 110;
        channel_.setExtraTrustedCertificates(account_.caFile);
        const std::string failure =
            channel_.connect(server, port, tls ? Security::Tls : Security::Plain);
        if (!failure.empty()) throw SessionStop{SessionEnd::Failed, failure};
        showStatus("Connection established.");
        const std::string greeting = channel_.optWaitLine();
        if (greeting == kNoLine && cancel_.requested()) {
            throw SessionStop{SessionEnd::Failed, channel::kUserCanceled};
        }
        if (!IsPositive(greeting)) {
            throw SessionStop{SessionEnd::Failed, "Server " + server + " refused connection (" +
                                                      kQuote + Shown(greeting) + kQuote + ")"};
        }
        if (account_.pop3Security == Security::StartTls) startTls();
    }

    // USER and PASS, with the status text of the caller.
    void logIn(const std::string& status) {
        showStatus(status);
        channel_.sendLine(UserCommand(account_.pop3User));
        std::string answer = reply();
        if (!IsPositive(answer)) {
            throw SessionStop{SessionEnd::Failed,
                              account_.pop3Server + ": Wrong password or user name (" + kQuote +
                                  answer + kQuote + "). Retype it in the account settings."};
        }
        channel_.sendLine(PassCommand(account_.pop3Pass));
        answer = reply();
        if (!IsPositive(answer)) {
            throw SessionStop{SessionEnd::Failed, "Wrong password or user name (" + kQuote +
                                                      answer + kQuote +
                                                      "). Retype it in the account settings."};
        }
    }

    void quit() {
        if (!channel_.connected()) return;
        channel_.sendLine(kQuit);
        channel_.optWaitLine();
        channel_.close();
    }

    // The next reply line; the session ends when the run was cancelled or the connection lost.
    std::string reply() {
        std::string line = channel_.optWaitLine();
        if (line != kNoLine) return line;
        if (cancel_.requested()) throw SessionStop{SessionEnd::Canceled, {}};
        throw SessionStop{SessionEnd::Failed, LostText()};
    }

    // The body of a multi-line reply whose status line was positive.
    std::string block(std::size_t limit, const channel::BlockProgress& progress = {}) {
        DotBlock body = channel_.optWaitDotBlock(limit, progress);
        switch (body.outcome) {
            case DotBlock::Outcome::Complete:
                return std::move(body.text);
            case DotBlock::Outcome::Canceled:
                throw SessionStop{SessionEnd::Canceled, {}};
            case DotBlock::Outcome::TooLong:
                throw SessionStop{SessionEnd::Failed,
                                  "Server " + account_.pop3Server + " sent more than " +
                                      CalcByte(static_cast<double>(limit)) +
                                      " without ending its answer. The mail stays on the server."};
            case DotBlock::Outcome::Ended:
                break;
        }
        throw SessionStop{SessionEnd::Failed, LostText()};
    }

    // What a reply shows in a text: the no-line marker of a closed connection shows as "".
    static std::string Shown(const std::string& line) { return line == kNoLine ? "" : line; }

  protected:
    channel::LineChannel& channel_;
    channel::CancelToken& cancel_;
    const Account& account_;

  private:
    std::string LostText() const {
        const std::string why = channel_.endText();
        return why.empty() ? "The connection to " + account_.pop3Server + " was lost" : why;
    }

    // STLS right after the greeting; the password goes out only over the secured connection.
    void startTls() {
        channel_.sendLine(kStls);
        const std::string answer = reply();
        if (!IsPositive(answer)) {
            throw SessionStop{SessionEnd::Failed, "Server " + account_.pop3Server +
                                                      " refused the secure connection (" + kQuote +
                                                      answer + kQuote + ")"};
        }
        const std::string failure = channel_.startTls();
        if (!failure.empty()) throw SessionStop{SessionEnd::Failed, failure};
    }

    StatusSink showStatus_;
};

class ReceiveSession : public Session {
  public:
    ReceiveSession(channel::LineChannel& channel, channel::CancelToken& cancel,
                   const Account& account, const ReceiveOptions& options, ReceiveHost& host)
        : Session(channel, cancel, account,
                  [&host](const std::string& text) { host.ShowStatus(text); }),
          options_(options),
          host_(host),
          uids_(account.key, account.pop3Server, account.pop3User) {}

    ReceiveOutcome run() {
        try {
            open();
            const std::optional<Capabilities> capabilities = readCapabilities();
            logIn("Authenticating...");
            pipelining_ = capabilities && capabilities->pipelining;
            stat();
            if (count_ > 0) {
                host_.MailFound();
                readSizes();
                if (!capabilities || capabilities->uidl) readUids();
                receiveMessages();
            }
            commit();
            drainDeletes();
            quit();
            return {SessionEnd::Finished,
                    "Receiving new mail from " + account_.name + " finished (" +
                        std::to_string(count_) + " new).",
                    static_cast<int>(count_)};
        } catch (const SessionStop& stop) {
            return stopped(stop);
        }
    }

  private:
    // CAPA after the greeting (after STLS, as what came before the handshake is not
    // trusted); nothing when the server does not know the command.
    std::optional<Capabilities> readCapabilities() {
        channel_.sendLine(kCapa);
        if (!IsPositive(reply())) return std::nullopt;
        return ParseCapabilities(block(kHeaderLimit));
    }

    void stat() {
        showStatus("Getting list of new mails...");
        channel_.sendLine(kStat);
        const std::string answer = reply();
        if (IsError(answer)) {
            throw SessionStop{SessionEnd::Failed, "Server " + account_.pop3Server +
                                                      " sent an error code (" + kQuote + answer +
                                                      kQuote + ")"};
        }
        const MailboxStat mailbox = ParseStat(answer);
        count_ = mailbox.count;
        total_ = mailbox.totalSize;
        host_.AddNewMail(static_cast<int>(count_));
        showStatus("You have" + NumberText(count_) + " new mail(s).");
        lastProgress_ = desktop().tick();
    }

    std::size_t listingLimit() const {
        return kHeaderLimit + static_cast<std::size_t>(count_) * kListingLineLimit;
    }

    void readSizes() {
        channel_.sendLine(kList);
        if (!IsPositive(reply())) return;
        const std::vector<std::string> fields = ListingFields(block(listingLimit()), count_);
        sizes_.assign(fields.size(), 0);
        for (std::size_t i = 0; i < fields.size(); ++i) sizes_[i] = LeadingNumber(fields[i]);
    }

    // One UIDL listing: the ids of messages fetched before are skipped, and ids no longer on
    // the server are forgotten. Only needed when ids are remembered or to be remembered.
    void readUids() {
        if (uids_.empty() && account_.deleteMail) return;
        channel_.sendLine(kUidl);
        if (!IsPositive(reply())) return;
        serverUids_ = ListingFields(block(listingLimit()), count_);
        uids_.keepOnly(serverUids_);
        saveUids();
    }

    std::int64_t sizeOf(long number) const {
        return static_cast<std::size_t>(number) < sizes_.size() ? sizes_[number] : 0;
    }
    std::string uidOf(long number) const {
        return static_cast<std::size_t>(number) < serverUids_.size() ? serverUids_[number] : "";
    }

    // Decides for every message whether it is fetched, asking before the large ones, and
    // retrieves the wanted ones in order; the retrievals before a question are finished first.
    void receiveMessages() {
        std::vector<long> wanted;
        for (long i = 1; i <= count_; ++i) {
            const std::string uid = uidOf(i);
            bool fetch = uid.empty() || !uids_.contains(uid);
            if (fetch && sizeOf(i) > options_.maxMailSize) {
                retrieve(wanted);
                fetch = false;
                announceTooBig(i);
            } else if (fetch && options_.askThreshold > 0 && sizeOf(i) > options_.askThreshold) {
                retrieve(wanted);
                fetch = askBigMail(i);
            }
            if (fetch) {
                wanted.push_back(i);
            } else {
                bytes_ += sizeOf(i);
                host_.AddNewMail(-1);
            }
        }
        retrieve(wanted);
    }

    void announceTooBig(long number) {
        const std::string preview = headerPreview(number);
        host_.BringWindowToFront();
        if (!host_.WindowVisible()) return;
        const std::string limit = CalcByte(static_cast<double>(options_.maxMailSize));
        const std::string answer = OrvMsgBox(
            "You've got an incoming mail with a size more than " + limit + ". " + preview + kCrLf +
                "Unfortunately, ORVAN Mail is only able to receive attachments with a size up "
                "to " +
                limit + ". Please download this mail with another mail client.",
            "OK", "Mail too big", ExtraControl::CheckBox, "Delete this mail from server");
        if (AnswerValue(answer) == "1") deleteNow(number);
    }

    bool askBigMail(long number) {
        const std::string preview = headerPreview(number);
        host_.BringWindowToFront();
        if (!host_.WindowVisible()) return true;
        const std::string answer = OrvMsgBox(
            "You've got an incoming mail with " + CalcByte(static_cast<double>(sizeOf(number))) +
                ". " + preview + "Do you want to download it now?",
            "Yes;No", "Big mail", ExtraControl::CheckBox, "Delete this mail from server");
        if (AnswerButton(answer) == 1) return true;
        if (AnswerValue(answer) == "1") deleteNow(number);
        return false;
    }

    void deleteNow(long number) {
        channel_.sendLine(DeleCommand(number));
        reply();
    }

    std::string headerPreview(long number) {
        channel_.sendLine(TopCommand(number));
        if (!IsPositive(reply())) return "";
        std::string header = block(kHeaderLimit);
        UnstuffDots(header);
        return "It is from " + GetMailHeader(header, "From") + " with the subject " + kQuote +
               GetMailHeader(header, "Subject") + kQuote + ". ";
    }

    // Retrieves the messages, RETR commands sent ahead when the server allows it, and sends
    // the DELE commands of committed messages along; returns with every reply read.
    void retrieve(std::vector<long>& numbers) {
        std::size_t next = 0;
        while (next < numbers.size() || !outstanding_.empty() || !deletes_.empty()) {
            sendCommands(numbers, next);
            const Outstanding command = outstanding_.front();
            outstanding_.pop_front();
            if (command.dele) {
                reply();
            } else {
                receiveMessage(command.number);
            }
        }
        numbers.clear();
    }

    void drainDeletes() {
        std::vector<long> none;
        retrieve(none);
    }

    void sendCommands(const std::vector<long>& numbers, std::size_t& next) {
        const std::size_t window = pipelining_ ? kPipelineWindow : 1;
        if (outstanding_.size() > window / 2) return;
        std::string text;
        std::string logText;
        std::size_t commands = 0;
        while (outstanding_.size() < window && (!deletes_.empty() || next < numbers.size())) {
            Outstanding command{0, !deletes_.empty()};
            if (command.dele) {
                command.number = deletes_.front();
                deletes_.pop_front();
            } else {
                command.number = numbers[next++];
            }
            const std::string line =
                command.dele ? DeleCommand(command.number) : RetrCommand(command.number);
            text += line + kCrLf;
            logText += (logText.empty() ? "" : ", ") + line;
            outstanding_.push_back(command);
            ++commands;
        }
        if (commands == 1) {
            channel_.sendLine(logText);
        } else if (commands > 1) {
            channel_.sendText(text, logText);
        }
    }

    void receiveMessage(long number) {
        const std::string position = NumberText(number) + " of" + NumberText(count_);
        showStatus("Retrieving mail" + position + "...");
        const std::string answer = reply();
        if (!IsPositive(answer)) {
            host_.AppendError("Could not retrieve message" + NumberText(number) + ": Server " +
                              account_.pop3Server + " answered with " + kQuote + answer + kQuote +
                              "." + kCrLf + kCrLf);
            return;
        }
        const std::int64_t listed = sizeOf(number) > 0 ? sizeOf(number) : options_.maxMailSize;
        const auto limit = static_cast<std::size_t>(2 * listed + kSizeMarginBytes);
        std::string mail = block(limit, [&](std::size_t soFar) { progress(position, soFar); });
        bytes_ += static_cast<std::int64_t>(mail.size());
        UnstuffDots(mail);
        deliver(number, mail);
    }

    void progress(const std::string& position, std::size_t soFar) {
        if (total_ <= kProgressAboveBytes) return;
        const std::int64_t now = desktop().tick();
        if (now - lastProgress_ < kProgressEveryMs) return;
        lastProgress_ = now;
        const std::int64_t percent = (bytes_ + static_cast<std::int64_t>(soFar)) * 100 / total_;
        showStatus("Retrieving mail" + position + " (" + std::to_string(percent) + "%)...");
    }

    void deliver(long number, const std::string& mail) {
        MailMessage record = ReceivedRecord(mail, Now());
        const Delivery delivery = host_.Deliver(record, mail);
        if (delivery.folder == "Trash") host_.AddNewMail(-1);
        if (!delivery.error.empty()) {
            host_.AppendError(delivery.error + kCrLf + kCrLf);
            return;
        }
        staged_.push_back({number, uidOf(number)});
        stagedBytes_ += static_cast<std::int64_t>(mail.size());
        if (staged_.size() >= kCommitMessages || stagedBytes_ >= kCommitBytes) commit();
    }

    // Makes the staged messages durable; only then are they deleted on the server (or their
    // ids remembered). A failed commit leaves them on the server.
    void commit() {
        if (staged_.empty()) return;
        const std::string failure = host_.Commit();
        if (failure.empty()) {
            for (const Staged& message : staged_) {
                if (account_.deleteMail) {
                    deletes_.push_back(message.number);
                } else if (!message.uid.empty()) {
                    uids_.add(message.uid);
                }
            }
            saveUids();
        } else {
            host_.AppendError(failure + kCrLf + kCrLf);
        }
        staged_.clear();
        stagedBytes_ = 0;
    }

    void saveUids() {
        try {
            uids_.save();
        } catch (const ProgramError& error) {
            host_.AppendError(error.description() + kCrLf + kCrLf);
        }
    }

    ReceiveOutcome stopped(const SessionStop& stop) {
        // The messages staged so far are whole: they are kept.
        commit();
        if (stop.end == SessionEnd::Failed) {
            channel_.close();
            return {SessionEnd::Failed, stop.text, static_cast<int>(count_)};
        }
        // Cancelled: the deletions of committed messages still go out before QUIT, so they
        // are not fetched again; their replies are not awaited.
        if (channel_.connected()) {
            std::string text;
            for (const long number : deletes_) text += DeleCommand(number) + kCrLf;
            if (!text.empty()) channel_.sendText(text, "DELE of the stored messages");
        }
        quit();
        return {SessionEnd::Canceled, "User canceled operation.", static_cast<int>(count_)};
    }

    const ReceiveOptions& options_;
    ReceiveHost& host_;
    UidMemory uids_;
    bool pipelining_ = false;
    long count_ = 0;
    std::int64_t total_ = 0;
    std::int64_t bytes_ = 0;  // received or skipped, for the progress percentage
    std::int64_t lastProgress_ = 0;
    std::vector<std::int64_t> sizes_;
    std::vector<std::string> serverUids_;
    std::deque<Outstanding> outstanding_;
    std::deque<long> deletes_;
    std::vector<Staged> staged_;
    std::int64_t stagedBytes_ = 0;
};

}  // namespace

std::int64_t MaxMailSizeSetting() {
    const double value = SettingNumber(setting::kMaxMailSize, kDefaultMaxMailSize);
    return value >= 1 ? static_cast<std::int64_t>(value) : kDefaultMaxMailSize;
}

ReceiveOutcome ReceiveMail(channel::LineChannel& channel, channel::CancelToken& cancel,
                           const Account& account, const ReceiveOptions& options,
                           ReceiveHost& host) {
    return ReceiveSession(channel, cancel, account, options, host).run();
}

std::string LogInAndOut(channel::LineChannel& channel, channel::CancelToken& cancel,
                        const Account& account,
                        const std::function<void(const std::string&)>& showStatus) {
    Session session(channel, cancel, account, showStatus);
    try {
        session.open();
        session.logIn("Authenticating (SMTP after POP)...");
        session.showStatus("Access granted");
        session.quit();
        return "";
    } catch (const SessionStop& stop) {
        channel.close();
        return stop.end == SessionEnd::Canceled ? channel::kUserCanceled : stop.text;
    }
}

}  // namespace orv::pop3
