// headers: the parsed header record of a stored message or of a message file.
#include "cli/commands.h"
#include "cli/folder_argument.h"
#include "cli/message_file.h"
#include "core/helpers.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"

namespace orv::cli {

namespace {

// A value on one line; the lines of a multi-line value follow indented by a blank.
void PrintField(CliIo& io, const char* name, std::string value) {
    while (value.ends_with("\r\n")) value.resize(value.size() - 2);
    // Trailing CR LFs are removed first, so no empty indented line is printed. Each inner CR LF
    // becomes LF plus a blank: "a\r\nb\r\n" prints as "a\n b".
    const std::string text = ReplaceChars(value, "\r\n", "\n ");
    io.out << name << ": " << text << "\n";
}

// Fields are printed in a fixed order, and numeric fields go through to_string.
void PrintHeaders(const MailMessage& m, CliIo& io) {
    PrintField(io, "Subject", m.Subject);
    PrintField(io, "To", m.To);
    PrintField(io, "ResentTo", m.ResentTo);
    PrintField(io, "CC", m.CC);
    PrintField(io, "BCC", m.BCC);
    PrintField(io, "From", m.From);
    PrintField(io, "ResentFrom", m.ResentFrom);
    PrintField(io, "ReplyTo", m.ReplyTo);
    PrintField(io, "InReplyTo", m.InReplyTo);
    PrintField(io, "Date", m.Date);
    PrintField(io, "MimeVersion", m.MimeVersion);
    PrintField(io, "ContentType", m.ContentType);
    PrintField(io, "ContentDescription", m.ContentDescription);
    PrintField(io, "ContentDisposition", m.ContentDisposition);
    PrintField(io, "ContentID", m.ContentID);
    PrintField(io, "ContentTransferEncoding", m.ContentTransferEncoding);
    PrintField(io, "HeaderLength", std::to_string(m.HeaderLength));
    PrintField(io, "OtherHeaders", m.OtherHeaders);
    PrintField(io, "RDate", m.RDate);
    PrintField(io, "MessageID", m.MessageID);
    PrintField(io, "Attachment", std::to_string(m.Attachment));
    PrintField(io, "XUnsent", m.XUnsent);
    PrintField(io, "Read", std::to_string(m.Read));
}

void RunHeaders(const Args& args, CliIo& io) {
    // The --file form is tested first; any other two-argument form is read as FOLDER and N.
    if (args.size() == 2 && args[0] == "--file") {
        PrintHeaders(GetMailHeaders(ReadMessageFile(args[1])), io);
        return;
    }
    if (args.size() != 2) throw UsageError("headers takes FOLDER and N, or --file FILE");
    const std::string base = ExistingFolder(args[0]);
    // ExistingMessage resolves N against the folder and gives its number and index record.
    const StoredMessage stored = ExistingMessage(base, args[1]);
    const SaveMail& record = stored.record;
    MailMessage m = GetMailHeaders(ReadMessageSource(base, stored.number, record));
    // The values that are no headers come from the folder's index.
    m.RDate = Trim(record.text(field::RDate));
    m.Attachment = record.attachment() ? 1 : 0;
    m.Read = record.read() ? 1 : 0;
    PrintHeaders(m, io);
}

}  // namespace

const Command& HeadersCommand() {
    static const Command command{
        "headers", "the parsed headers of a message",
        "Usage: orvmail-cli headers FOLDER N\n"
        "       orvmail-cli headers --file FILE\n"
        "\n"
        "Prints the header record of message N of FOLDER, or of the message in FILE, one\n"
        "\"Field: value\" line per field; the further lines of a multi-line value follow\n"
        "indented by one blank. For a stored message RDate, Attachment and Read come from\n"
        "the folder's index. Bare LF line ends in FILE are read as CR LF.\n",
        RunHeaders};
    return command;
}

}  // namespace orv::cli
