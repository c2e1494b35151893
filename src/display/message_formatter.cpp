#include "display/message_formatter.h"

#include <cctype>
#include <cstdio>
#include <random>

#include "core/date_values.h"
#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "display/display_temp_file.h"
#include "display/enriched_text.h"
#include "display/html_page.h"
#include "display/html_to_text.h"
#include "display/link_marks.h"
#include "message/base64.h"
#include "message/mail_headers.h"
#include "message/mime_parts.h"
#include "message/quoted_printable.h"
#include "message/uuencoded_blocks.h"

namespace orv {
namespace {

constexpr std::int64_t kProgressInterval = 500;
const std::string kEmptyTextPart =
    "Content-type: text/plain; charset=ISO-8859-1\r\n"
    "Content-transfer-Encoding: quoted-printable\r\n\r\n";

std::string DecodeTransfer(const std::string& body, const std::string& encoding) {
    const std::string lower = LCase(encoding);
    if (lower == "quoted-printable") return QPDecode(body);
    if (lower == "base64") return Base64Decode(body);
    return body;
}

// LF-only and CR-only texts get CR LF line ends.
std::string WithCrLf(std::string text) {
    if (text.find("\r\n") != std::string::npos) return text;
    text = ReplaceChars(text, "\n", "\r\n");
    if (text.find("\r\n") != std::string::npos) return text;
    return ReplaceChars(text, "\r", "\r\n");
}

std::string WithoutTrailingLineEnds(std::string text) {
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    return text;
}

std::string ContentTypeOf(const std::string& part) {
    return LCase(GetMailHeaders(part).ContentType);
}

bool Contains(const std::string& text, std::string_view what) {
    return text.find(what) != std::string::npos;
}

// The extension for an inline picture: the text after the last "." of its "name=".
std::string PictureExtension(const std::string& contentType) {
    const std::size_t at = FindNoCase(contentType, "name=");
    if (at == std::string::npos) return "tmp";
    std::string name = Trim(contentType.substr(at + 5));
    name = name.substr(0, name.find(';'));
    std::erase(name, '"');
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? "tmp" : name.substr(dot + 1);
}

// A file path (UTF-8, as on disk) as a page refers to it: every byte outside the letters,
// digits, "-", ".", "_", "~" and "/" as "%" and two hexadecimal digits, so the reference
// means the same file whatever charset the page is read in.
std::string PageReference(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string reference;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) && byte < 0x80) {
            reference += c;
        } else if (c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            reference += c;
        } else {
            reference += '%';
            reference += kHex[byte >> 4];
            reference += kHex[byte & 0x0F];
        }
    }
    return reference;
}

std::string AttachmentCaption(const MailMessage& part, std::size_t number) {
    const std::size_t at = FindNoCase(part.ContentDisposition, "filename=");
    if (at != std::string::npos) {
        const std::string name = part.ContentDisposition.substr(at + 9);
        if (!name.empty()) return "File " + name.substr(0, 1) + "&" + name.substr(1);
    }
    if (!part.ContentDescription.empty()) return "&" + part.ContentDescription;
    return "&Attachment " + std::to_string(number);
}

std::string RandomHex() {
    static std::mt19937 generator(std::random_device{}());
    std::uniform_int_distribution<long> range(10000, 1999999999);
    char text[16];
    std::snprintf(text, sizeof text, "%lX", range(generator));
    return text;
}

// Throttled "Loading mail" captions while a long text is filled.
class ProgressReporter {
  public:
    explicit ProgressReporter(const ProgressCallback& callback)
        : callback_(callback), start_(desktop().tick()) {}

    void update(std::size_t done, std::size_t total) {
        if (!callback_) return;
        const std::int64_t now = desktop().tick();
        if (now - start_ <= kProgressInterval) return;
        if (shown_ && now - last_ < kProgressInterval) return;
        char text[64];
        const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        std::snprintf(text, sizeof text, "Loading mail (%03d%%). Please stand by...", percent);
        callback_(text);
        shown_ = true;
        last_ = now;
    }

    void finish() {
        if (callback_ && shown_) callback_("");
    }

  private:
    const ProgressCallback& callback_;
    std::int64_t start_;
    std::int64_t last_ = 0;
    bool shown_ = false;
};

class MailFormatter {
  public:
    MailFormatter(const DisplaySettings& settings, const ProgressCallback& progress,
                  Procedure& proc)
        : settings_(settings), progress_(progress), proc_(proc) {
        result_.fontName = settings.msgFont;
        result_.fontSize = settings.msgFontSize;
    }

    FormattedMail take() {
        if (!result_.state.htmlShown)
            result_.runs = MarkLinks(result_.runs, settings_.msgLinkColor);
        result_.attached = !result_.attachments.empty();
        return std::move(result_);
    }

    void format(const std::string& mail, bool isPart, bool forceHTML, int depth) {
        DisplayState& state = result_.state;
        if (!isPart) {
            labelBlack_ = false;
            result_.attachments.clear();
            state.currSource = mail;
        }
        std::string allHeaders;
        const MailMessage message = GetMailHeaders(mail, allHeaders);
        if (message.HeaderLength == 0) {
            setText("Failure.");
            return;
        }
        state.currMail = message;
        state.headerBlock = mail.substr(0, message.HeaderLength);
        std::string body = mail.substr(message.HeaderLength);
        result_.subject = message.Subject;
        const bool htmlAllowed = forceHTML || !settings_.noHTML;

        if (depth >= kMaxPartDepth) {
            showPlainText(body);
            return;
        }
        if (message.MimeVersion.empty() && message.ContentType.empty() && HasUUBlocks(body)) {
            showUUEncoded(message, body, forceHTML, depth);
            return;
        }
        body = DecodeTransfer(body, message.ContentTransferEncoding);
        const ContentTypeParts type = SplitContentType(message.ContentType);
        if (type.type == "multipart" && type.subtype == "alternative") {
            showAlternative(message, body, type, isPart, htmlAllowed, forceHTML, depth);
        } else if (type.type == "multipart") {
            showMultipart(message, body, type, isPart, forceHTML, depth);
        } else if (type.type != "text") {
            showAsAttachment(message, depth);
        } else if (type.subtype == "enriched") {
            format(message.OtherHeaders + "Content-Type: text/html\r\n\r\n<html><body>" +
                       EnrichedToHTML(body) + "</body></html>",
                   true, forceHTML, depth + 1);
        } else if (type.subtype == "html") {
            showHTML(message, body, htmlAllowed, forceHTML, depth);
        } else {
            showPlainText(body);
        }
    }

  private:
    void setText(const std::string& text) {
        result_.runs.clear();
        AppendRun(result_.runs, {text, settings_.msgColor});
    }

    void note(const std::string& text, bool isLink = false) {
        AttachTotxtMsg(result_.runs, text, settings_, isLink);
    }

    void showUUEncoded(const MailMessage& message, const std::string& body, bool forceHTML,
                       int depth) {
        UUSplit split = SplitUUBlocks(body);
        format(message.OtherHeaders + "\r\n" + split.text, true, forceHTML, depth + 1);
        if (!result_.state.htmlShown) note(kHasAttachmentsNote);
        result_.attachments.clear();
        for (auto& block : split.blocks) {
            result_.attachments.push_back({UUBlockCaption(block), std::move(block)});
        }
        labelBlack_ = true;
    }

    void showMultipart(const MailMessage& message, const std::string& body,
                       const ContentTypeParts& type, bool isPart, bool forceHTML, int depth) {
        labelBlack_ = true;
        std::vector<std::string> parts;
        for (auto& part : SplitParts(body, BoundaryOf(type.params))) {
            if (Contains(LCase(part), "content-type:")) parts.push_back(std::move(part));
        }
        std::size_t chosen = parts.size();
        for (std::size_t i = 0; i < parts.size() && chosen == parts.size(); ++i) {
            const std::string contentType = ContentTypeOf(parts[i]);
            if (Contains(contentType, "text/plain") ||
                Contains(contentType, "multipart/alternative") ||
                Contains(contentType, "text/html"))
                chosen = i;
        }
        if (chosen == parts.size()) parts.push_back(kEmptyTextPart);

        if (type.subtype == "signed") {
            format(message.OtherHeaders + parts.front(), false, forceHTML, depth + 1);
            return;
        }
        std::vector<bool> inlinePicture(parts.size(), false);
        if (type.subtype == "related") writeInlinePictures(parts, chosen, inlinePicture);

        std::vector<int> attachmentParts;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i != chosen && !inlinePicture[i]) attachmentParts.push_back(static_cast<int>(i));
        }
        if (!isPart) {
            if (attachmentParts.empty()) {
                labelBlack_ = false;
            } else {
                result_.attachments.clear();
                for (const int index : attachmentParts) {
                    result_.attachments.push_back(
                        {AttachmentCaption(GetMailHeaders(parts[index]),
                                           result_.attachments.size() + 1),
                         message.OtherHeaders + parts[index]});
                }
            }
            result_.state.parts = parts;
            result_.state.chosenPart = static_cast<int>(chosen);
            result_.state.attachmentParts = attachmentParts;
        }
        format(message.OtherHeaders + parts[chosen], true, forceHTML, depth + 1);
        if (type.subtype != "related" && !result_.state.htmlShown && labelBlack_)
            note(kHasAttachmentsNote);
    }

    // Writes each other part with a Content-ID to a temporary file and points the chosen
    // part's "cid:" references at it.
    void writeInlinePictures(std::vector<std::string>& parts, std::size_t chosen,
                             std::vector<bool>& inlinePicture) {
        std::string& chosenPart = parts[chosen];
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const MailMessage part = GetMailHeaders(parts[i]);
            // The shown part may carry an id of its own; it is the page, not a picture.
            if (part.ContentID.empty() || i == chosen) continue;
            inlinePicture[i] = true;
            std::string id = part.ContentID;
            std::erase(id, '<');
            std::erase(id, '>');
            std::string path;
            proc_.step([&] {
                path = WriteTempFile("OV_", PictureExtension(part.ContentType),
                                     DecodeTransfer(parts[i].substr(part.HeaderLength),
                                                    part.ContentTransferEncoding));
            });
            if (path.empty() || id.empty()) continue;
            result_.tempFiles.push_back(path);
            const std::string reference = "\"" + PageReference(path) + "\"";
            chosenPart = ReplaceChars(chosenPart, "\"cid:" + id + "\"", reference);
            chosenPart = ReplaceChars(chosenPart, "cid:" + id, reference);
        }
    }

    void showAlternative(const MailMessage& message, const std::string& body,
                         const ContentTypeParts& type, bool isPart, bool htmlAllowed,
                         bool forceHTML, int depth) {
        std::vector<std::string> parts = SplitParts(body, BoundaryOf(type.params));
        if (parts.empty()) parts.push_back(kEmptyTextPart);
        std::size_t plain = parts.size();
        std::size_t html = parts.size();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string contentType = ContentTypeOf(parts[i]);
            if (Contains(contentType, "text/plain")) plain = i;
            if (Contains(contentType, "text/html") || Contains(contentType, "multipart/related"))
                html = i;
        }
        const bool hasPlain = plain < parts.size();
        const bool hasHTML = html < parts.size();
        std::size_t shown = 0;
        if (hasHTML && (htmlAllowed || !hasPlain)) {
            shown = html;
        } else if (hasPlain) {
            shown = plain;
        }
        if (!isPart) {
            result_.state.parts = parts;
            result_.state.chosenPart = static_cast<int>(shown);
        }
        format(message.OtherHeaders + parts[shown], true, forceHTML, depth + 1);
        if (shown == plain && hasHTML && !htmlAllowed) note(kAlsoInHTMLNote, true);
    }

    // A message whose body is neither text nor multipart is shown as the single attachment
    // of an empty text.
    void showAsAttachment(const MailMessage& message, int depth) {
        const std::string boundary =
            "ORVAN-Mail-Message-Boundary-" + RandomHex() + "-" + ShortDate(Now());
        const std::string wrapper = WithoutTrailingLineEnds(message.OtherHeaders) + "\r\n" +
                                    "Content-type: multipart/mixed; boundary = \"" + boundary +
                                    "\"\r\n\r\n" + "--" + boundary + "\r\n" +
                                    "Content-type: text/plain; charset=ISO-8859-1\r\n\r\n\r\n\r\n" +
                                    "--" + boundary + "\r\n" + result_.state.currSource +
                                    "\r\n\r\n" + "--" + boundary + "--";
        format(wrapper, false, false, depth + 1);
    }

    void showHTML(const MailMessage& message, const std::string& body, bool htmlAllowed,
                  bool forceHTML, int depth) {
        if (!htmlAllowed) {
            format(message.OtherHeaders + "Content-Type: text/plain\r\n\r\n" +
                       HTML2Text(body, "[%imgalt]"),
                   true, forceHTML, depth + 1);
            note(kAlsoInHTMLNote, true);
            return;
        }
        const PreparedPage prepared = PrepareHTMLPage(
            body, message.Subject,
            ShownHeaderValues(settings_.shownHeaders, result_.state.headerBlock), settings_);
        std::string path;
        proc_.step([&] { path = WriteHTMLPage(prepared.page); });
        if (path.empty()) return;
        result_.tempFiles.push_back(path);
        result_.htmlPage = path;
        result_.state.currHTML = prepared.currentHTML;
        result_.state.htmlShown = true;
        setText("HTML");
    }

    void showPlainText(const std::string& body) {
        result_.state.currPlainText = body;
        std::string text = WithCrLf(body);
        if (text.size() < 4 || text.compare(text.size() - 4, 4, "\r\n\r\n") != 0) text += "\r\n";
        result_.runs.clear();
        result_.state.htmlShown = false;
        appendHeaderLines();
        ProgressReporter reporter(progress_);
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find("\r\n", pos);
            end = end == std::string::npos ? text.size() : end + 2;
            const bool quote = text[pos] == '>' || text[pos] == '|';
            AppendRun(result_.runs, {text.substr(pos, end - pos),
                                     quote ? settings_.msgQuoteColor : settings_.msgColor});
            pos = end;
            reporter.update(pos, text.size());
        }
        reporter.finish();
    }

    void appendHeaderLines() {
        const auto lines = ShownHeaderValues(settings_.shownHeaders, result_.state.headerBlock);
        std::size_t valueColumn = 0;
        for (const auto& line : lines) valueColumn = std::max(valueColumn, line.first.size() + 2);
        for (const auto& [name, value] : lines) {
            std::string text = name + ": ";
            text.append(valueColumn - text.size(), ' ');
            AppendRun(result_.runs, {text + value + "\r\n", settings_.msgHeaderColor});
        }
        AppendRun(result_.runs, {"\r\n\r\n", settings_.msgHeaderColor});
    }

    const DisplaySettings& settings_;
    const ProgressCallback& progress_;
    Procedure& proc_;
    FormattedMail result_;
    bool labelBlack_ = false;
};

}  // namespace

void AttachTotxtMsg(std::vector<DisplayRun>& runs, const std::string& stringToAttach,
                    const DisplaySettings& settings, bool isLink) {
    AppendRun(runs, {"[", settings.msgHeaderColor});
    DisplayRun text{stringToAttach, settings.msgHeaderColor};
    if (isLink) {
        text.color = settings.msgLinkColor;
        text.underline = true;
        text.link = true;
    }
    AppendRun(runs, std::move(text));
    AppendRun(runs, {"] ", settings.msgHeaderColor});
}

FormattedMail FormatMail(const std::string& mail, bool forceHTML, const DisplaySettings& settings,
                         const ProgressCallback& progress) {
    Procedure proc;
    MailFormatter formatter(settings, progress, proc);
    proc.run([&] { formatter.format(mail, false, forceHTML, 0); });
    return formatter.take();
}

}  // namespace orv
