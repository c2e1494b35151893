#include "display/message_formatter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <new>
#include <random>
#include <stdexcept>
#include <utility>

#include "core/charset_decoder.h"
#include "core/date_values.h"
#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/helpers.h"
#include "display/enriched_text.h"
#include "display/html_charset.h"
#include "display/html_page.h"
#include "display/html_to_text.h"
#include "display/link_marks.h"
#include "display/picture_files.h"
#include "message/base64.h"
#include "message/mail_headers.h"
#include "message/mime_parts.h"
#include "message/quoted_printable.h"
#include "message/uuencoded_blocks.h"

namespace orv {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::int64_t kProgressInterval = 500;
// Text the display made itself is UTF-8 and says so, so that it is not decoded a second way.
constexpr std::string_view kUtf8TextHeader = "Content-Type: text/plain; charset=utf-8\r\n\r\n";
constexpr std::string_view kUtf8HTMLHeader = "Content-Type: text/html; charset=utf-8\r\n\r\n";
const std::string kEmptyTextPart =
    "Content-type: text/plain; charset=ISO-8859-1\r\n"
    "Content-transfer-Encoding: quoted-printable\r\n\r\n";

using SharedHeaders = std::shared_ptr<const std::string>;

SharedText Own(std::string text) {
    auto storage = std::make_shared<const std::string>(std::move(text));
    const std::string_view view = *storage;
    return {std::move(storage), view};
}

SharedText Within(const SharedText& whole, std::string_view piece) {
    return {whole.storage, piece};
}

// The body as its transfer encoding gives it; a body without one stays the same view.
SharedText DecodeTransfer(const SharedText& body, const std::string& encoding) {
    const std::string lower = LCase(encoding);
    if (lower == "quoted-printable") return Own(QPDecode(body.text));
    if (lower == "base64") return Own(Base64Decode(body.text));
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

// How many bytes of the part belong to the header block when the part is read behind the
// inherited header lines: the block ends at the first empty line of the two together.
std::size_t OwnHeaderBytes(std::string_view inherited, std::string_view part) {
    if (inherited.empty() && part.starts_with("\r\n")) return 2;
    const std::size_t tail = std::min<std::size_t>(inherited.size(), 3);
    std::string seam(inherited.substr(inherited.size() - tail));
    seam.append(part.substr(0, 3));
    const std::size_t inSeam = seam.find("\r\n\r\n");
    if (inSeam != std::string::npos && inSeam < tail) return inSeam + 4 - tail;
    const std::size_t inPart = part.find("\r\n\r\n");
    return inPart == npos ? part.size() : inPart + 4;
}

// One level of the MIME walk read as a message: the inherited header lines followed by the
// level's own bytes. Only the header lines are put together; the body stays a view.
struct ParsedPart {
    MailMessage message;
    std::string headerBlock;
    SharedText body;
};

ParsedPart ParsePart(std::string_view inherited, const SharedText& part) {
    std::string head(inherited);
    head.append(part.text.substr(0, OwnHeaderBytes(inherited, part.text)));
    ParsedPart parsed;
    parsed.message = GetMailHeaders(head);
    const auto length = static_cast<std::size_t>(parsed.message.HeaderLength);
    if (length >= inherited.size()) {
        parsed.body = Within(part, part.text.substr(length - inherited.size()));
    } else {
        // An inherited line that decoded into an empty line ended the block early.
        parsed.body = Own(std::string(inherited.substr(length)) + std::string(part.text));
    }
    head.resize(length);
    parsed.headerBlock = std::move(head);
    return parsed;
}

// The headers of a part on its own; only its header block is copied to read them.
MailMessage PartHeaders(std::string_view part) {
    return GetMailHeaders(std::string(part.substr(0, OwnHeaderBytes({}, part))));
}

std::string ContentTypeOf(std::string_view part) {
    return LCase(PartHeaders(part).ContentType);
}

bool Contains(const std::string& text, std::string_view what) {
    return text.find(what) != std::string::npos;
}

// The part a multipart shows: the first text or multipart one holding text. With HTML not
// allowed, a plain text (or a multipart that may hold one) is preferred to an HTML part
// before it, which is then listed as an attachment. parts.size() when there is none.
std::size_t ChosenPart(const std::vector<std::string_view>& parts, bool htmlAllowed) {
    std::size_t first = parts.size();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string contentType = ContentTypeOf(parts[i]);
        const bool plain = Contains(contentType, "text/plain") ||
                           Contains(contentType, "multipart/alternative") ||
                           Contains(contentType, "multipart/mixed");
        const bool html =
            Contains(contentType, "text/html") || Contains(contentType, "multipart/related");
        if (plain || (html && htmlAllowed)) return i;
        if (html && first == parts.size()) first = i;
    }
    return first;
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

std::string CharsetOf(const ContentTypeParts& type) {
    return ParameterValue(type.params, "charset");
}

std::string AttachmentCaption(const MailMessage& part, std::size_t number) {
    // A name in the extended form of RFC 2231 is shown decoded, in quotes like a plain one.
    if (HasExtendedParameter(part.ContentDisposition, "filename")) {
        const std::string name = ParameterValue(part.ContentDisposition, "filename");
        if (!name.empty()) return "File \"&" + name + "\"";
    }
    const std::size_t at = FindNoCase(part.ContentDisposition, "filename=");
    if (at != std::string::npos) {
        const std::string name = part.ContentDisposition.substr(at + 9);
        if (!name.empty()) {
            // The mark goes behind the whole first character, not between its bytes.
            std::size_t first = 1;
            while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80)
                ++first;
            return "File " + name.substr(0, first) + "&" + name.substr(first);
        }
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

// What is shown in place of a message when the memory to show it cannot be had.
FormattedMail NotEnoughMemory(const DisplaySettings& settings) {
    FormattedMail shown;
    shown.fontName = settings.msgFont;
    shown.fontSize = settings.msgFontSize;
    AppendRun(shown.runs, {kNotEnoughMemoryText, settings.msgColor});
    return shown;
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

    // Formats one level of the MIME walk: the header lines inherited from the level above
    // (none for a whole message) followed by the level's own bytes. The inherited lines are
    // let go as soon as they are read, so a deep walk does not hold them once per level.
    void format(SharedHeaders inherited, const SharedText& mail, bool isPart, bool forceHTML,
                int depth) {
        DisplayState& state = result_.state;
        const std::string_view inheritedText = inherited ? *inherited : std::string_view();
        if (!isPart) {
            labelBlack_ = false;
            result_.attachments.clear();
            state.currSource.assign(inheritedText);
            state.currSource.append(mail.text);
        }
        Level level = readLevel(inheritedText, mail);
        inherited.reset();
        if (!isPart) listHeaders_ = level.otherHeaders;
        if (level.failed) {
            setText("Failure.");
            return;
        }
        const bool htmlAllowed = forceHTML || !settings_.noHTML;
        if (depth >= kMaxPartDepth) {
            showPlainText(DecodeToUtf8(level.body.text, ""));
            return;
        }
        if (level.withoutMime && HasUUBlocks(level.body.text)) {
            showUUEncoded(std::move(level.otherHeaders), level.body, forceHTML, depth);
            return;
        }
        const SharedText body = DecodeTransfer(level.body, level.encoding);
        level.body = {};
        const ContentTypeParts& type = level.type;
        SharedHeaders& otherHeaders = level.otherHeaders;
        if (type.type == "multipart" && type.subtype == "alternative") {
            showAlternative(std::move(otherHeaders), body, type, isPart, htmlAllowed, forceHTML,
                            depth);
        } else if (type.type == "multipart") {
            showMultipart(std::move(otherHeaders), body, type, isPart, htmlAllowed, forceHTML,
                          depth);
        } else if (type.type != "text") {
            showAsAttachment(std::move(otherHeaders), depth);
        } else if (type.subtype == "enriched") {
            format(std::move(otherHeaders),
                   Own(std::string(kUtf8HTMLHeader) + "<html><body>" +
                       EnrichedToHTML(DecodeToUtf8(body.text, CharsetOf(type))) + "</body></html>"),
                   true, forceHTML, depth + 1);
        } else if (type.subtype == "html") {
            showHTML(std::move(otherHeaders), body.text, CharsetOf(type), htmlAllowed, forceHTML,
                     depth);
        } else {
            showPlainText(DecodeToUtf8(body.text, CharsetOf(type)));
        }
    }

  private:
    // What the walk needs of one level once its header lines are read.
    struct Level {
        bool failed = false;  // the level has no header block
        bool withoutMime = false;
        ContentTypeParts type;
        std::string encoding;
        SharedHeaders otherHeaders;
        SharedText body;
    };

    // Reads the header lines of a level into the display state and returns what the walk
    // needs of them. The parsed record dies here: a string moved into the state hands back
    // the buffer of the level before, which must not live on in the walk's frames.
    Level readLevel(std::string_view inherited, const SharedText& mail) {
        ParsedPart parsed = ParsePart(inherited, mail);
        Level level;
        if (parsed.message.HeaderLength == 0) {
            level.failed = true;
            return level;
        }
        level.withoutMime =
            parsed.message.MimeVersion.empty() && parsed.message.ContentType.empty();
        level.type = SplitContentType(parsed.message.ContentType);
        level.encoding = parsed.message.ContentTransferEncoding;
        level.otherHeaders = std::make_shared<const std::string>(parsed.message.OtherHeaders);
        level.body = std::move(parsed.body);
        result_.subject = parsed.message.Subject;
        result_.state.headerBlock = std::move(parsed.headerBlock);
        result_.state.currMail = std::move(parsed.message);
        return level;
    }

    void setText(const std::string& text) {
        result_.runs.clear();
        AppendRun(result_.runs, {text, settings_.msgColor});
    }

    void note(const std::string& text, bool isLink = false) {
        AttachTotxtMsg(result_.runs, text, settings_, isLink);
    }

    // Nested multiparts each have attachments to tell of; the text tells of them once.
    void noteAttachmentsOnce() {
        static const std::string kShownNote = "[" + kHasAttachmentsNote + "] ";
        if (!result_.runs.empty() && result_.runs.back().text.ends_with(kShownNote)) return;
        note(kHasAttachmentsNote);
    }

    void showUUEncoded(SharedHeaders otherHeaders, const SharedText& body, bool forceHTML,
                       int depth) {
        const UUSplit split = SplitUUBlocks(body.text);
        format(std::move(otherHeaders), Own("\r\n" + std::string(split.text)), true, forceHTML,
               depth + 1);
        if (!result_.state.htmlShown) note(kHasAttachmentsNote);
        result_.attachments.clear();
        for (const std::string_view block : split.blocks)
            result_.attachments.push_back({UUBlockCaption(block), nullptr, Within(body, block)});
        labelBlack_ = true;
    }

    void showMultipart(SharedHeaders otherHeaders, const SharedText& body,
                       const ContentTypeParts& type, bool isPart, bool htmlAllowed, bool forceHTML,
                       int depth) {
        labelBlack_ = true;
        std::vector<std::string_view> parts;
        for (const std::string_view part : SplitParts(body.text, BoundaryOf(type.params))) {
            if (FindNoCase(part, "content-type:") != npos) parts.push_back(part);
        }
        // A signed message shows its first part; the signature behind it is an attachment
        // the user can save and check with other tools.
        const bool signedParts = type.subtype == "signed";
        const std::size_t chosen =
            signedParts && !parts.empty() ? 0 : ChosenPart(parts, htmlAllowed);
        if (chosen == parts.size()) parts.push_back(kEmptyTextPart);

        std::vector<bool> inlinePicture(parts.size(), false);
        const SharedText shown = type.subtype == "related"
                                     ? writeInlinePictures(body, parts, chosen, inlinePicture)
                                     : Within(body, parts[chosen]);

        std::vector<int> attachmentParts;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i != chosen && !inlinePicture[i]) attachmentParts.push_back(static_cast<int>(i));
        }
        // The attachments of an inner multipart/mixed join the list of the message; they
        // inherit the header lines of the message, as the outer ones do.
        const bool listsAttachments = !isPart || type.subtype == "mixed" || signedParts;
        if (!isPart && attachmentParts.empty()) labelBlack_ = false;
        const auto listAttachments = [&](bool beforeChosen) {
            if (!listsAttachments) return;
            for (const int index : attachmentParts) {
                if ((static_cast<std::size_t>(index) < chosen) != beforeChosen) continue;
                result_.attachments.push_back(
                    {AttachmentCaption(PartHeaders(parts[index]), result_.attachments.size() + 1),
                     listHeaders_, Within(body, parts[index])});
            }
        };
        // In part order: those before the chosen part, the chosen part's own, those behind.
        listAttachments(true);
        if (!isPart) {
            result_.state.partsStorage = body.storage;
            result_.state.parts = parts;
            result_.state.chosenPart = static_cast<int>(chosen);
            result_.state.attachmentParts = attachmentParts;
        }
        format(std::move(otherHeaders), shown, true, forceHTML, depth + 1);
        listAttachments(false);
        if (type.subtype != "related" && !result_.state.htmlShown && labelBlack_)
            noteAttachmentsOnce();
    }

    // Gives each other part with a Content-ID its picture file and returns the chosen part
    // with its "cid:" references pointing at those files.
    SharedText writeInlinePictures(const SharedText& body,
                                   const std::vector<std::string_view>& parts, std::size_t chosen,
                                   std::vector<bool>& inlinePicture) {
        CidReferences references;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // The shown part may carry an id of its own; it is the page, not a picture.
            if (i == chosen) continue;
            const MailMessage part = PartHeaders(parts[i]);
            if (part.ContentID.empty()) continue;
            inlinePicture[i] = true;
            const std::string path = pictureFile(parts[i], part);
            std::string id = part.ContentID;
            std::erase(id, '<');
            std::erase(id, '>');
            if (path.empty() || id.empty()) continue;
            references.emplace(LCase(id), "\"" + PageReference(path) + "\"");
        }
        if (references.empty()) return Within(body, parts[chosen]);
        return Own(PointCidReferences(parts[chosen], references));
    }

    // The file of one inline picture, written unless an earlier showing wrote it; "" when
    // it cannot be written.
    std::string pictureFile(std::string_view part, const MailMessage& headers) {
        const auto decode = [&] {
            const SharedText encoded{nullptr, part.substr(headers.HeaderLength)};
            return std::string(DecodeTransfer(encoded, headers.ContentTransferEncoding).text);
        };
        PictureFile file;
        proc_.step(
            [&] { file = InlinePictureFile(part, PictureExtension(headers.ContentType), decode); });
        if (file.written) result_.tempFiles.push_back(file.path);
        return file.path;
    }

    void showAlternative(SharedHeaders otherHeaders, const SharedText& body,
                         const ContentTypeParts& type, bool isPart, bool htmlAllowed,
                         bool forceHTML, int depth) {
        std::vector<std::string_view> parts = SplitParts(body.text, BoundaryOf(type.params));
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
        const SharedText shownPart = Within(body, parts[shown]);
        if (!isPart) {
            result_.state.partsStorage = body.storage;
            result_.state.parts = std::move(parts);
            result_.state.chosenPart = static_cast<int>(shown);
        }
        format(std::move(otherHeaders), shownPart, true, forceHTML, depth + 1);
        if (shown == plain && hasHTML && !htmlAllowed) note(kAlsoInHTMLNote, true);
    }

    // A message whose body is neither text nor multipart is shown as the single attachment
    // of an empty text.
    void showAsAttachment(SharedHeaders otherHeaders, int depth) {
        const std::string boundary =
            "ORVAN-Mail-Message-Boundary-" + RandomHex() + "-" + ShortDate(Now());
        const SharedText wrapper =
            Own(WithoutTrailingLineEnds(*otherHeaders) + "\r\n" +
                "Content-type: multipart/mixed; boundary = \"" + boundary + "\"\r\n\r\n" + "--" +
                boundary + "\r\n" + "Content-type: text/plain; charset=ISO-8859-1\r\n\r\n\r\n\r\n" +
                "--" + boundary + "\r\n" + result_.state.currSource + "\r\n\r\n" + "--" + boundary +
                "--");
        otherHeaders.reset();
        format(nullptr, wrapper, false, false, depth + 1);
    }

    // An HTML body in the charset of its header, or of its own declaration when the header
    // names none.
    void showHTML(SharedHeaders otherHeaders, std::string_view body, const std::string& charset,
                  bool htmlAllowed, bool forceHTML, int depth) {
        const std::string html = DecodeToUtf8(
            body, NormalizeCharsetName(charset).empty() ? DeclaredHTMLCharset(body) : charset);
        if (!htmlAllowed) {
            format(std::move(otherHeaders),
                   Own(std::string(kUtf8TextHeader) + HTML2Text(html, "[%imgalt]")), true,
                   forceHTML, depth + 1);
            note(kAlsoInHTMLNote, true);
            return;
        }
        const PreparedPage prepared = PrepareHTMLPage(
            html, result_.state.currMail.Subject,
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

    void showPlainText(std::string_view body) {
        result_.state.currPlainText.assign(body);
        std::string text = WithCrLf(std::string(body));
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
    // The header lines of the message whose attachment list is filled.
    SharedHeaders listHeaders_;
};

}  // namespace

std::string AttachmentEntry::tag() const {
    std::string message = inheritedHeaders ? *inheritedHeaders : std::string();
    message.append(part.text);
    return message;
}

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
    try {
        Procedure proc;
        MailFormatter formatter(settings, progress, proc);
        proc.run([&] { formatter.format(nullptr, Own(mail), false, forceHTML, 0); });
        return formatter.take();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
        // A size beyond what a string can hold is the same shortage in another form.
    }
    return NotEnoughMemory(settings);
}

}  // namespace orv
