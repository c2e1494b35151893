/*
 * Builds the full source of an outgoing message and fills its folder index record. MakeMailSource
 * first asks the user about a missing recipient, a missing subject and odd addresses, and stops on
 * the first refusal. It then fixes one Envelope (account, folded To value, send time, rdate,
 * Message-ID), which the header block, the index record and every MIME boundary all draw on. The
 * texts are composed next: plain and optional HTML, with signature, embedded pictures and the
 * charset filled in. They become a single part or multipart/alternative, and are wrapped in a
 * multipart/related or multipart/mixed container when attachments or picture parts exist.
 * MakeMailSourceFromFile either re-heads an .eml file or turns an HTML or text file into a draft
 * and hands it to MakeMailSource.
 */
#include "message/message_composer.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/accounts/accounts.h"
#include "core/date_values.h"
#include "core/desktop.h"
#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/text_codec.h"
#include "core/version.h"
#include "message/charsets.h"
#include "message/header_encode.h"
#include "message/inline_pictures.h"
#include "message/mail_addresses.h"
#include "message/mail_headers.h"
#include "message/mail_identifiers.h"
#include "message/mail_source_date.h"
#include "message/recipient_list.h"
#include "message/signature.h"
#include "message/stardate.h"
#include "message/text_part.h"

namespace orv {
namespace {

// The sender as the record keeps it: the account's name in double quotes and its address,
// or the bare address when the account has no name.
std::string SenderOf(const Account& account) {
    if (account.userFullName.empty()) return account.mailAddress;
    return "\"" + account.userFullName + "\" <" + account.mailAddress + ">";
}

// AskYesNo treats every answer other than this one as yes, including an answer that is neither
// button.
constexpr int kNoButton = 2;
// Stands for the charset in the HTML until the charset the HTML goes out in is known; no
// typed text holds it.
const std::string kCharsetMark = "\x01charset\x01";

// With version numbers 1, 2 and 3 this gives "1.02.003"; the minor part is padded to two digits
// and the revision to three.
std::string ProgramVersion() {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d.%03d", kVersionMajor, kVersionMinor,
                  kVersionRevision);
    return text;
}

bool AskYesNo(const std::string& prompt, const std::string& title) {
    return AnswerButton(OrvMsgBox(prompt, "Yes;No", title)) != kNoButton;
}

// Asks once for each entry that does not look like an address, in order, and returns false at the
// first No. An empty list is accepted without a question.
bool AddressesAccepted(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        if (LooksLikeMailAddress(entry)) continue;
        const std::string prompt = "\"" + entry +
                                   "\" does not seem to be a valid e-mail address. Do you want "
                                   "to send the mail nevertheless?";
        if (!AskYesNo(prompt, "Invalid address")) return false;
    }
    return true;
}

// The value is made one line before it is split, so a folded To, CC or BCC line gives the same
// entries as an unfolded one.
std::vector<std::string> OneLineEntries(const std::string& list) {
    return GetMailAdresses(OneLineHeaderValue(list), false);
}

// The To value with the CC and BCC lines that follow it directly.
std::string ToValue(const std::vector<std::string>& to, const std::vector<std::string>& cc,
                    const std::vector<std::string>& bcc) {
    // The CC and BCC lines ride inside the To value. HeaderBlock writes "To: " before it and CR LF
    // after it, so each of them ends up as its own header line.
    std::string value = FoldRecipients(to, true);
    if (!cc.empty()) value += "\r\nCC: " + FoldRecipients(cc, true);
    if (!bcc.empty()) value += "\r\nBCC: " + FoldRecipients(bcc, false);
    return value;
}

// Filled once in MakeMailSource before any text is composed. HeaderBlock and FillMailHeaders read
// the same subject, time, rdate and Message-ID, so the source and the index record agree.
struct Envelope {
    Account account;
    std::string subject;
    std::string toValue;
    std::string rdate;
    std::string messageID;
    std::time_t now = 0;
};

std::string HeaderBlock(const MailDraft& draft, const Envelope& envelope) {
    const Account& account = envelope.account;
    // The caller's extra header lines go first as they are, since each already ends with CR LF.
    std::string block = draft.otherHeaders;
    block += "From: " + NamedAddress(account.userFullName, account.mailAddress) + "\r\n";
    block += "Subject: " + HeaderEncode(envelope.subject) + "\r\n";
    block += "To: " + envelope.toValue + "\r\n";
    block += "Date: " + CurrentDateHeaderValue(envelope.now) + "\r\n";
    block += "Message-ID: " + envelope.messageID + "\r\n";
    block += "MIME-Version: 1.0\r\n";
    // The program and its version only: the system it runs on is nobody else's business.
    block += "X-Mailer: ORVAN Mail " + ProgramVersion() + "\r\n";
    // X-Unsent carries the key of the sending account, as the index record's XUnsent does.
    block += "X-Unsent: 1;" + OneLineHeaderValue(draft.fromAcc) + "\r\n";
    // Sender, Reply-To and Organization are written only when the account sets them.
    if (!account.senderAddress.empty())
        block += "Sender: " + HeaderEncode(account.senderAddress) + "\r\n";
    if (!account.replyTo.empty())
        block += "Reply-To: " + NamedAddress(account.userFullName, account.replyTo) + "\r\n";
    if (!account.userOrganisation.empty())
        block += "Organization: " + HeaderEncode(account.userOrganisation) + "\r\n";
    return block;
}

// The two texts of the message before encoding: plain, and HTML (empty for plain mail).
struct MessageTexts {
    std::string plain;
    std::string html;
};

// Escapes before line ends turn into "<br>", so the inserted tags are not escaped themselves;
// "a<b" becomes "a&lt;b".
std::string EscapedForHTML(const std::string& text) {
    std::string html;
    for (const char c : text) {
        switch (c) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '"':
                html += "&quot;";
                break;
            default:
                html += c;
        }
    }
    return ReplaceChars(WithCrLf(html), "\r\n", "<br>");
}

// Appends the chosen signature to the plain text and returns its form for the HTML text.
std::string AddSignature(const MailDraft& draft, std::string& plain) {
    // A noSig of 0 or less means no signature, and noSig 3 takes signature 2. The value returned
    // is the HTML form; the plain form is appended to plain in place.
    if (draft.noSig <= 0) return "";
    std::string sig = GetSignature(draft.noSig - 1);
    if (sig.empty()) return "";
    if (IsHTMLSignature(sig)) {
        // The Stardate mark is replaced before the text and HTML forms are made, so both show the
        // same stardate.
        sig = ReplaceChars(sig, "<!--Stardate-->", CurrentStardate());
        plain += "\r\n\r\n" + (draft.htmlToText ? draft.htmlToText(sig, "") : sig);
        return MakeHTMLSig(sig);
    }
    plain += "\r\n\r\n" + sig;
    return draft.htmlEncode ? draft.htmlEncode(sig) : EscapedForHTML(sig);
}

// The title, the generator and charset declaration and the background sound in the HTML.
std::string WithHeadDetails(std::string html, const std::string& subject,
                            const std::string& background) {
    // The subject is filled in only where the HTML has an empty TITLE element.
    html = ReplaceChars(html, "<TITLE></TITLE>", "<TITLE>" + subject + "</TITLE>");
    const std::string declaration =
        "<HEAD>\r\n<META NAME=\"GENERATOR\" Content=\"ORVAN Mail " + ProgramVersion() +
        "\">\r\n<META http-equiv=\"content-type\" content=\"text/html; charset=";
    // The declaration is added only when the HTML does not already hold it (searched in any case),
    // so an HTML text sent again does not get a second one. The charset it names stays
    // kCharsetMark until ComposeTexts knows it.
    if (FindNoCase(html, declaration) == std::string::npos)
        html = ReplaceChars(html, "<head>", declaration + kCharsetMark + "\">");
    if (!background.empty())
        html = ReplaceChars(
            html, "</head>",
            "<bgsound src=\"" + background + "\" balance=0 loop=infinite volume=0>\r\n</head>");
    return html;
}

std::string WithSignature(std::string html, const std::string& sigHtml) {
    if (sigHtml.empty()) return html;
    // The end of the body is found in any case. Without a "</body>" the signature stays out of the
    // HTML but is still in the plain text.
    const std::size_t bodyEnd = LCase(html).find("</body>");
    if (bodyEnd != std::string::npos) html.insert(bodyEnd, "<p>" + sigHtml + "</p>");
    return html;
}

MessageTexts ComposeTexts(const MailDraft& draft, const std::string& subject,
                          std::vector<std::string>& pictureParts) {
    MessageTexts texts;
    // For plain mail the HTML form that AddSignature returns is not needed.
    if (draft.htmlBody.empty()) {
        texts.plain = draft.body;
        AddSignature(draft, texts.plain);
        return texts;
    }
    // A plain text supplied by the caller wins. Otherwise the converter writes "[%imgalt]" for
    // each picture. With neither, the plain alternative holds only the signature.
    texts.plain = draft.htmlPlainText;
    if (texts.plain.empty() && draft.htmlToText)
        texts.plain = draft.htmlToText(draft.htmlBody, "[%imgalt]");
    const std::string sigHtml = AddSignature(draft, texts.plain);
    texts.html =
        WithSignature(WithHeadDetails(draft.htmlBody, subject, draft.htmlBackground), sigHtml);
    // Pictures are embedded before the charset is chosen, so the charset fits the HTML that
    // actually goes out.
    EmbedHTMLPictures(texts.html, draft.currHTMLPath, draft.fromAcc, pictureParts);
    texts.html =
        ReplaceChars(texts.html, kCharsetMark, OutgoingCharset(texts.html, GetCurrCharset()));
    return texts;
}

// Plain mail is the bare text part. With HTML, the plain part comes first in
// multipart/alternative, and the hard line-break setting applies to the plain part only.
std::string BodyBlock(const MessageTexts& texts, const std::string& rdate) {
    const std::string chosen = GetCurrCharset();
    const int lineBreak = static_cast<int>(ReadSetting(setting::kLineBreak));
    const bool hardBreak = ReadSetting(setting::kLineBreakHard);
    const std::string plain = MakeTextPart(texts.plain, "plain", chosen, lineBreak, hardBreak);
    if (texts.html.empty()) return plain;
    const std::string html = MakeTextPart(texts.html, "html", chosen, lineBreak, false);
    // The boundary is made from the rdate and the finished content of both parts.
    const std::string boundary = MakeBoundary(rdate, plain + html);
    return "Content-type: multipart/alternative;\r\n\tboundary=\"" + boundary + "\"\r\n\r\n--" +
           boundary + "\r\n" + plain + "\r\n\r\n--" + boundary + "\r\n" + html + "\r\n\r\n--" +
           boundary + "--\r\n";
}

// The body and the further parts under one boundary: multipart/related when the HTML refers
// to pictures (attachments then share that level), multipart/mixed otherwise.
std::string ContainerBlock(const std::string& body, const std::vector<std::string>& parts,
                           bool related, const std::string& rdate) {
    // The boundary is made from the body and every part together.
    std::string content = body;
    for (const std::string& part : parts) content += part;
    const std::string boundary = MakeBoundary(rdate, content);
    std::string block =
        related ? "Content-type: multipart/related; \r\n\ttype=\"multipart/alternative\";\r\n\t"
                  "boundary=\"" +
                      boundary + "\"\r\nX-MimeOLE: Produced By ORVAN Mail " + ProgramVersion() +
                      "\r\n\r\n"
                : "Content-type: multipart/mixed; \r\n\tboundary=\"" + boundary + "\"\r\n\r\n";
    block += "--" + boundary + "\r\n" + body + "\r\n\r\n";
    for (const std::string& part : parts) block += "--" + boundary + "\r\n" + part + "\r\n\r\n";
    return block + "--" + boundary + "--\r\n";
}

// The record keeps To, CC and BCC as typed and a short local date. The source carries folded,
// encoded values and the full Date header.
void FillMailHeaders(MailMessage& record, const MailDraft& draft, const Envelope& envelope) {
    const Account& account = envelope.account;
    const DateValue local = FromTimeT(envelope.now);
    record.Subject = envelope.subject;
    record.To = draft.recipient;
    record.CC = draft.cc;
    record.BCC = draft.bcc;
    record.From = SenderOf(account);
    record.ReplyTo = account.replyTo;
    record.RDate = envelope.rdate;
    record.Date = ShortDate(local) + " " + ShortTime(local);
    record.MessageID = envelope.messageID;
    record.XUnsent = "1;" + draft.fromAcc;
}

}  // namespace

bool MakeMailSource(std::string& mailSource, MailMessage& mailHeaders, const MailDraft& draft) {
    const std::vector<std::string> to = OneLineEntries(draft.recipient);
    // A list whose first entry is empty counts as no recipient.
    if (to.empty() || to.front().empty()) {
        OrvMsgBox("Please enter a recipient for this e-mail.", "OK", "No recipient");
        return false;
    }
    Envelope envelope;
    envelope.subject = OneLineHeaderValue(draft.subject);
    if (envelope.subject.empty()) {
        if (!AskYesNo("You did not enter a subject. Do you want to send the mail anyway?",
                      "No subject"))
            return false;
        // This placeholder then goes into the Subject header, the index record and the HTML title
        // alike.
        envelope.subject = "(No subject)";
    }
    const std::vector<std::string> cc = OneLineEntries(draft.cc);
    const std::vector<std::string> bcc = OneLineEntries(draft.bcc);
    if (!AddressesAccepted(to) || !AddressesAccepted(cc) || !AddressesAccepted(bcc)) return false;

    envelope.account = ReadAccount(draft.fromAcc, AccountReader::Run);
    envelope.toValue = ToValue(to, cc, bcc);
    // One timestamp serves the Date header, the rdate, the Message-ID, the boundaries and the
    // record's date.
    envelope.now = std::time(nullptr);
    envelope.rdate = RDate(FromTimeT(envelope.now));
    envelope.messageID = MakeMessageID(
        envelope.rdate, IdDomain(envelope.account.mailAddress, envelope.account.smtpServer));
    FillMailHeaders(mailHeaders, draft, envelope);

    // Starts with the caller's finished inline-picture parts; ComposeTexts appends the local
    // pictures it embeds.
    std::vector<std::string> pictureParts = draft.htmlAttachments;
    const MessageTexts texts = ComposeTexts(draft, envelope.subject, pictureParts);
    const std::string body = BodyBlock(texts, envelope.rdate);
    const std::string headers = HeaderBlock(draft, envelope);
    // Without attachments or pictures, the body block follows the headers directly, with no
    // container.
    if (draft.attachments.empty() && pictureParts.empty()) {
        mailSource = headers + body;
        mailHeaders.Attachment = 0;
        return true;
    }
    std::vector<std::string> parts = draft.attachments;
    parts.insert(parts.end(), pictureParts.begin(), pictureParts.end());
    // Attachments come before the picture parts. They share the related container when the HTML
    // refers to pictures, and are otherwise put in multipart/mixed.
    const bool related = !texts.html.empty() && HasPictureReferences(texts.html);
    mailSource = headers + ContainerBlock(body, parts, related, envelope.rdate);
    // Only real attachments set the flag; inline pictures alone do not.
    if (!draft.attachments.empty()) mailHeaders.Attachment = 1;
    return true;
}

namespace {

// Reads every byte unchanged. A file that cannot be opened gives an empty text.
std::string FileContent(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// An .eml file with the new Subject, To and From written over its own header lines, which
// are kept as written (their encoded words are not decoded into raw text); the new values go
// out encoded like those of a composed message.
std::string ResentSource(const std::string& content, MailMessage& currMail,
                         const std::string& recipients, const std::string& subject,
                         const std::string& fromAcc) {
    // The record is taken from the file's own headers; only Subject, To, From and XUnsent are
    // replaced.
    currMail = GetMailHeaders(content);
    const Account account = ReadAccount(fromAcc, AccountReader::Run);
    currMail.Subject = subject;
    currMail.To = recipients;
    currMail.From = SenderOf(account);
    currMail.XUnsent = "1;" + fromAcc;
    // HeaderLength is capped at the content size, so substr stays in range for a file that is all
    // header.
    const auto bodyStart =
        std::min(static_cast<std::size_t>(currMail.HeaderLength), content.size());
    std::string headers = content.substr(0, bodyStart);
    while (headers.ends_with("\r\n")) headers.resize(headers.size() - 2);
    headers = OverwriteHeader(headers, "Subject", HeaderEncode(subject));
    headers = OverwriteHeader(headers, "To", FoldRecipients(OneLineEntries(recipients), true));
    headers =
        OverwriteHeader(headers, "from", NamedAddress(account.userFullName, account.mailAddress));
    return headers + "\r\n\r\n" + content.substr(bodyStart);
}

}  // namespace

bool MakeMailSourceFromFile(std::string& mailSource, MailMessage& currMail,
                            const std::string& fileName, const std::string& recipients,
                            const std::string& subject, const std::string& fromAcc,
                            const HtmlToTextFunction& htmlToText) {
    std::error_code error;
    // A missing path or a directory gives false. The error_code overload reports a failure instead
    // of throwing.
    if (!std::filesystem::is_regular_file(fileName, error)) return false;
    const std::string content = FileContent(fileName);
    // The extension is lowercased, so ".EML" and ".Html" are recognised too.
    const std::string extension = LCase(std::filesystem::path(fileName).extension().string());
    if (extension == ".eml") {
        mailSource = ResentSource(content, currMail, recipients, subject, fromAcc);
        return true;
    }
    MailDraft draft;
    draft.recipient = recipients;
    draft.subject = subject;
    draft.fromAcc = fromAcc;
    draft.htmlToText = htmlToText;
    // An .htm or .html file without "<html>" (in any case) goes out as plain text.
    if ((extension == ".htm" || extension == ".html") &&
        LCase(content).find("<html>") != std::string::npos) {
        std::string html = content;
        const std::string folder = std::filesystem::path(fileName).parent_path().string();
        // Relative picture paths are resolved against the file's own folder, so EmbedHTMLPictures
        // can find the pictures.
        draft.htmlBody =
            ReplaceChars(MakeFullPath(html, folder), "<!--Stardate-->", CurrentStardate());
    } else {
        // A text file is UTF-8 when it is valid UTF-8, else a Windows-1252 file.
        draft.body = StoredTextToUtf8(content);
    }
    // htmlPlainText stays empty here, so the htmlToText passed in makes the plain alternative when
    // it is set.
    return MakeMailSource(mailSource, currMail, draft);
}

}  // namespace orv
