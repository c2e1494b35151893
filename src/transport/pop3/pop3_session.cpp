#include "transport/pop3/pop3_session.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/program_error.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "message/mail_headers.h"
#include "message/message_place.h"
#include "message/received_record.h"
#include "transport/pop3/pop3_commands.h"
#include "transport/pop3/pop3_replies.h"
#include "transport/pop3/uid_memory.h"
#include "transport/sasl/bearer_sasl.h"

namespace orv::pop3 {

namespace {

using channel::DotBlock;
using transport::SessionEnd;
using transport::SessionStop;

const std::string kQuote = "\"";
const std::string kCrLf = "\r\n";

// Messages are made durable in groups: one commit per this many bytes, or per this many
// messages once the group has been open for a while. Each commit waits for the disk several
// times; on a fast connection groups of a few messages would wait longer than the mail takes
// to arrive.
constexpr std::size_t kCommitMessages = 32;
constexpr std::int64_t kCommitBytes = 8 * 1024 * 1024;
constexpr std::int64_t kCommitAfterMs = 250;
// Commands sent ahead of their replies when the server allows pipelining; the window is
// refilled once half of it was answered, so commands go out in few writes.
constexpr std::size_t kPipelineWindow = 64;
// A message may arrive this much larger than listed (byte-stuffing, servers that count bare
// line feeds) before the session stops reading it.
constexpr std::int64_t kSizeMarginBytes = 64 * 1024;
// The most a header preview and the CAPA list may take.
constexpr std::size_t kHeaderLimit = 4 * 1024 * 1024;
// The messages one session handles (the table of sizes the session keeps); a larger mailbox
// is handled by the following runs.
constexpr long kSessionMessages = 32000;
// The longest listing read (lines beyond the count the server gave are allowed a few).
constexpr long kMostListedMessages = 1000000;
constexpr long kListingSpareLines = 100;
// Refused RETR commands in a row that end the session.
constexpr int kRefusedRunLimit = 20;
constexpr std::int64_t kProgressAboveBytes = 10000;
constexpr std::int64_t kProgressEveryMs = 1000;

// A message handed to the run and awaiting the commit that makes it durable.
struct Staged {
    long number;
    std::string uid;
    MessagePlace place;  // where it went, to tell after a kill whether it was stored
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
        port_ = account_.pop3Port != 0 ? account_.pop3Port : tls ? 995 : 110;
        channel_.setExtraTrustedCertificates(account_.caFile);
        const std::string failure =
            channel_.connect(server, port_, tls ? Security::Tls : Security::Plain);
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

    // USER and PASS, or the access token of a browser sign-in, with the status text of the
    // caller.
    void logIn(const std::string& status, const std::optional<Capabilities>& capabilities) {
        showStatus(status);
        if (account_.signIn == AccountSignIn::OAuth2) {
            signInWithToken(capabilities ? capabilities->saslMechanisms : "");
            return;
        }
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

    // CAPA after the greeting (after STLS, as what came before the handshake is not
    // trusted); nothing when the server does not know the command.
    std::optional<Capabilities> readCapabilities() {
        channel_.sendLine(kCapa);
        if (!IsPositive(reply())) return std::nullopt;
        return ParseCapabilities(block(kHeaderLimit));
    }

    // QUIT and its reply ("" when the connection is gone).
    std::string quit() {
        if (!channel_.connected()) return "";
        channel_.sendLine(kQuit);
        std::string answer = channel_.optWaitLine();
        channel_.close();
        return answer;
    }

    // The next reply line; the session ends when the run was cancelled or the connection lost.
    std::string reply() {
        std::string line = channel_.optWaitLine();
        if (line != kNoLine) return line;
        if (cancel_.requested()) throw SessionStop{SessionEnd::Canceled, {}};
        throw SessionStop{SessionEnd::Failed, LostText()};
    }

    // The body of a multi-line reply whose status line was positive.
    std::string block(std::size_t limit) {
        return blockText(channel_.optWaitDotBlock(limit, {}), limit);
    }

    // The text of a multi-line reply body; the session ends when it did not come whole.
    std::string blockText(DotBlock body, std::size_t limit) {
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

    // AUTH with the account's access token (RFC 5034), the mechanism chosen from the SASL
    // list of CAPA. The response follows the server's continuation: a token is too long for
    // the command line. A refused token is answered with a challenge, which the client
    // answers so the server can end the exchange.
    void signInWithToken(const std::string& mechanisms) {
        const sasl::BearerMechanism mechanism = sasl::ChooseBearerMechanism(mechanisms);
        if (mechanism == sasl::BearerMechanism::None) {
            throw SessionStop{SessionEnd::Failed, "Server " + account_.pop3Server +
                                                      " does not offer the browser sign-in "
                                                      "(OAUTHBEARER or XOAUTH2)."};
        }
        channel_.sendLine(AuthCommand(sasl::MechanismName(mechanism)));
        std::string answer = reply();
        if (IsContinuation(answer)) {
            const std::string response =
                sasl::BearerResponse(mechanism, account_.pop3User, account_.pop3Server, port_,
                                     account_.oauth2AccessToken);
            channel_.sendLine(sasl::EncodedResponse(response), channel::LogAs::Secret);
            answer = reply();
        }
        std::string why = answer;
        if (IsContinuation(answer)) {
            why = sasl::ChallengeText(std::string_view(answer).substr(1));
            channel_.sendLine(sasl::EncodedResponse(sasl::ErrorChallengeAnswer(mechanism)));
            answer = reply();
        }
        if (!IsPositive(answer)) {
            throw SessionStop{SessionEnd::Failed, account_.pop3Server +
                                                      ": The browser sign-in was refused (" +
                                                      kQuote + Shown(why) + kQuote + ")."};
        }
    }

    static bool IsContinuation(const std::string& answer) {
        return answer.starts_with("+ ") || answer == "+";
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
    std::uint16_t port_ = 0;
};

class ReceiveSession : public Session {
  public:
    ReceiveSession(channel::LineChannel& channel, channel::CancelToken& cancel,
                   const Account& account, const ReceiveOptions& options, ReceiveHost& host)
        : Session(channel, cancel, account,
                  [&host](const std::string& text) { host.ShowStatus(text); }),
          options_(options),
          host_(host),
          uids_(account.key, account.pop3Server, account.pop3User,
                [&host](const MessagePlace& place) { return host.FolderHolds(place); }) {}

    ReceiveOutcome run() {
        try {
            open();
            const std::optional<Capabilities> capabilities = readCapabilities();
            logIn("Authenticating...", capabilities);
            // Only PIPELINING is taken from the list: a server may announce UIDL only after
            // the login, so UIDL is simply tried.
            pipelining_ = capabilities && capabilities->pipelining;
            stat();
            if (count_ > 0) {
                host_.MailFound();
                readSizes();
                readUids();
                receiveMessages();
            }
            commit();
            saveUids();
            drainDeletes();
            if (IsPositive(quit())) forgetDeleted();
            return {SessionEnd::Finished,
                    "Receiving new mail from " + account_.name + " finished (" +
                        std::to_string(count_) + " new).",
                    static_cast<int>(handled_)};
        } catch (const SessionStop& stop) {
            return stopped(stop);
        }
    }

  private:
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
        handled_ = std::min<long>(count_, kSessionMessages);
        host_.AddNewMail(static_cast<int>(handled_));
        showStatus("You have" + NumberText(count_) + " new mail(s).");
        if (count_ > handled_) {
            host_.AppendError("The mailbox on " + account_.pop3Server + " holds " +
                              std::to_string(count_) + " messages, more than one run handles (" +
                              std::to_string(kSessionMessages) + "): the first " +
                              std::to_string(kSessionMessages) +
                              " are handled now, the rest in the next run." + kCrLf + kCrLf);
        }
        lastProgress_ = desktop().tick();
    }

    // Reads a LIST or UIDL listing line by line, keeping only what the messages handled in
    // this session need, so that a mailbox of any count takes bounded memory. False when
    // the server refused the command.
    bool readListing(const char* command, const std::function<void(const ListingLine&)>& visit) {
        channel_.sendLine(command);
        if (!IsPositive(reply())) return false;
        const long mostLines = std::min<long>(count_, kMostListedMessages) + kListingSpareLines;
        for (long lines = 0;; ++lines) {
            const std::string line = reply();
            if (line == ".") return true;
            if (lines == mostLines) {
                throw SessionStop{SessionEnd::Failed,
                                  "Server " + account_.pop3Server + " sent a list of more than " +
                                      std::to_string(mostLines) + " lines for its " +
                                      std::to_string(count_) +
                                      " messages. The mail stays on the server."};
            }
            if (const std::optional<ListingLine> listed = ParseListingLine(line)) visit(*listed);
        }
    }

    void readSizes() {
        sizes_.assign(static_cast<std::size_t>(handled_) + 1, std::string());
        readListing(kList, [this](const ListingLine& line) {
            if (line.number <= handled_) sizes_[line.number] = line.field;
        });
    }

    // One UIDL listing in either mode: ids of messages stored before are skipped (and deleted,
    // when the account deletes), and ids no longer on the server are forgotten. A server
    // that refuses UIDL is fetched without ids.
    void readUids() {
        serverUids_.assign(static_cast<std::size_t>(handled_) + 1, std::string());
        std::vector<std::string> remembered;
        const bool listed = readListing(kUidl, [&](const ListingLine& line) {
            if (!IsValidUid(line.field)) return;
            if (line.number <= handled_) serverUids_[line.number] = line.field;
            if (uids_.contains(line.field) || uids_.refused(line.field))
                remembered.push_back(line.field);
        });
        if (!listed) return;
        uids_.keepOnly(remembered);
        saveUids();
    }

    ListedSize sizeOf(long number) const {
        const std::string& text = sizes_[static_cast<std::size_t>(number)];
        return text.empty() ? ListedSize{true, 0} : ParseListedSize(text);
    }
    const std::string& uidOf(long number) const {
        return serverUids_[static_cast<std::size_t>(number)];
    }

    // Decides for every message whether it is fetched, asking before the large ones, and
    // retrieves the wanted ones in order; the retrievals before a question are finished first.
    void receiveMessages() {
        std::vector<long> wanted;
        for (long i = 1; i <= handled_; ++i) {
            bool fetch = isNew(i);
            const ListedSize size = sizeOf(i);
            if (fetch && size.bytes > options_.maxMailSize) {
                retrieve(wanted);
                fetch = false;
                announceTooBig(i);
            } else if (fetch && options_.askThreshold > 0 && size.bytes > options_.askThreshold) {
                retrieve(wanted);
                fetch = askBigMail(i);
            }
            if (fetch) {
                wanted.push_back(i);
            } else {
                bytes_ += size.bytes;
                host_.AddNewMail(-1);
            }
        }
        retrieve(wanted);
    }

    // Whether message i is one to fetch: not stored before (a stored one is deleted now when
    // the account deletes), not sent larger than listed before, and listed with a size that
    // can be right.
    bool isNew(long number) {
        const std::string& uid = uidOf(number);
        if (!uid.empty() && uids_.contains(uid)) {
            if (account_.deleteMail) deletes_.push_back(number);
            return false;
        }
        if (!uid.empty() && uids_.refused(uid)) {
            host_.AppendError("Message" + NumberText(number) + " on " + account_.pop3Server +
                              " is skipped: it arrived larger than the server listed it in an "
                              "earlier run. It stays on the server." +
                              kCrLf + kCrLf);
            return false;
        }
        if (!sizeOf(number).valid) {
            host_.AppendError(
                "Server " + account_.pop3Server + " listed message" + NumberText(number) +
                " with the size " + kQuote + sizes_[static_cast<std::size_t>(number)] + kQuote +
                ", which cannot be right. The mail stays on the server." + kCrLf + kCrLf);
            return false;
        }
        return true;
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
        const std::string answer =
            OrvMsgBox("You've got an incoming mail with " +
                          CalcByte(static_cast<double>(sizeOf(number).bytes)) + ". " + preview +
                          "Do you want to download it now?",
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
                if (IsPositive(reply()) && !uidOf(command.number).empty())
                    deletedUids_.push_back(uidOf(command.number));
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
            refused(number, answer);
            return;
        }
        refusedInARow_ = 0;
        const std::int64_t listed =
            sizeOf(number).bytes > 0 ? sizeOf(number).bytes : options_.maxMailSize;
        const auto limit = static_cast<std::size_t>(2 * listed + kSizeMarginBytes);
        DotBlock body =
            channel_.optWaitDotBlock(limit, [&](std::size_t soFar) { progress(position, soFar); });
        if (body.outcome == DotBlock::Outcome::TooLong && !uidOf(number).empty()) {
            // Later sessions skip it, so the rest of the mailbox is not held up behind it.
            uids_.refuse(uidOf(number));
            saveUids();
        }
        std::string mail = blockText(std::move(body), limit);
        bytes_ += static_cast<std::int64_t>(mail.size());
        UnstuffDots(mail);
        deliver(number, mail);
    }

    // A refused RETR is reported and skipped; a server that refuses one message after the
    // other would hold the session for as long as its mailbox is long, so a run of them ends it.
    void refused(long number, const std::string& answer) {
        host_.AppendError("Could not retrieve message" + NumberText(number) + ": Server " +
                          account_.pop3Server + " answered with " + kQuote + answer + kQuote + "." +
                          kCrLf + kCrLf);
        if (++refusedInARow_ < kRefusedRunLimit) return;
        throw SessionStop{SessionEnd::Failed,
                          "Server " + account_.pop3Server + " refused " +
                              std::to_string(kRefusedRunLimit) +
                              " messages in a row; the rest of the mail stays on the server"};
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
        if (delivery.trash) host_.AddNewMail(-1);
        // A message that cannot be stored (a full disk, a full folder) ends the session: the
        // ones before it are kept, it and the rest stay on the server, and the run fails.
        if (!delivery.error.empty()) throw SessionStop{SessionEnd::Failed, delivery.error};
        const std::string& uid = uidOf(number);
        if (staged_.empty()) groupOpened_ = desktop().tick();
        staged_.push_back(
            {number, uid, uid.empty() ? MessagePlace{} : PlaceOf(delivery.folder, mail)});
        stagedBytes_ += static_cast<std::int64_t>(mail.size());
        if (groupComplete()) commit();
    }

    bool groupComplete() const {
        if (stagedBytes_ >= kCommitBytes) return true;
        return staged_.size() >= kCommitMessages &&
               desktop().tick() - groupOpened_ >= kCommitAfterMs;
    }

    // Makes the staged messages durable, their ids remembered in the same step; only then
    // are they deleted on the server. A failed commit (a full disk) stores none of them and
    // ends the session: they stay on the server.
    void commit() {
        if (staged_.empty()) return;
        for (const Staged& message : staged_) {
            if (!message.uid.empty()) uids_.addPending(message.uid, message.place);
        }
        saveUids();
        const std::string failure = host_.Commit();
        const std::vector<Staged> committed = std::exchange(staged_, {});
        stagedBytes_ = 0;
        if (!failure.empty()) {
            uids_.dropPending();
            saveUids();
            throw SessionStop{SessionEnd::Failed, failure};
        }
        // The confirmation is written with the next group's pending ids or at the end: an id
        // read back as pending counts as stored once its folder is found to hold the message.
        uids_.confirmPending();
        if (!account_.deleteMail) return;
        for (const Staged& message : committed) deletes_.push_back(message.number);
    }

    // The server made the deletions final: their ids are no longer needed.
    void forgetDeleted() {
        for (const std::string& uid : deletedUids_) uids_.forget(uid);
        saveUids();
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
        try {
            commit();
            saveUids();
        } catch (const SessionStop& failedCommit) {
            host_.AppendError(failedCommit.text + kCrLf + kCrLf);
        }
        if (stop.end == SessionEnd::Failed) {
            channel_.close();
            return {SessionEnd::Failed, stop.text, static_cast<int>(handled_)};
        }
        // Cancelled: the deletions of committed messages still go out before QUIT; their
        // replies are not awaited, so their ids stay remembered until a later session.
        if (channel_.connected()) {
            std::string text;
            for (const long number : deletes_) text += DeleCommand(number) + kCrLf;
            if (!text.empty()) channel_.sendText(text, "DELE of the stored messages");
        }
        quit();
        return {SessionEnd::Canceled, "User canceled operation.", static_cast<int>(handled_)};
    }

    const ReceiveOptions& options_;
    ReceiveHost& host_;
    UidMemory uids_;
    bool pipelining_ = false;
    long count_ = 0;
    long handled_ = 0;  // the messages 1 .. handled_ are handled in this session
    std::int64_t total_ = 0;
    std::int64_t bytes_ = 0;  // received or skipped, for the progress percentage
    std::int64_t lastProgress_ = 0;
    int refusedInARow_ = 0;
    std::vector<std::string> sizes_;       // the LIST field of each handled message
    std::vector<std::string> serverUids_;  // the unique id of each handled message
    std::deque<Outstanding> outstanding_;
    std::deque<long> deletes_;
    std::vector<std::string> deletedUids_;  // deleted in this session, final with QUIT
    std::vector<Staged> staged_;
    std::int64_t stagedBytes_ = 0;
    std::int64_t groupOpened_ = 0;  // the tick at which the first staged message arrived
};

}  // namespace

std::int64_t MaxMailSizeSetting() {
    return ReadSetting(setting::kMaxMailSize);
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
        const std::optional<Capabilities> capabilities =
            account.signIn == AccountSignIn::OAuth2 ? session.readCapabilities() : std::nullopt;
        session.logIn("Authenticating (SMTP after POP)...", capabilities);
        session.showStatus("Access granted");
        session.quit();
        return "";
    } catch (const SessionStop& stop) {
        channel.close();
        return stop.end == SessionEnd::Canceled ? channel::kUserCanceled : stop.text;
    }
}

}  // namespace orv::pop3
