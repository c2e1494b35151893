/*
 * Reads, decodes, names and writes the attachments of a shown message. An attachment is given as
 * its tag, which is either a uuencoded block starting "begin 6" or a MIME part with its own header
 * lines. ReadAttachment derives the name, extension, type and prompt words from the tag, and
 * DecodeAttachment returns the attachment's bytes. SafeFileName and NumberedFileName build names a
 * folder can take, and IsNeverRun judges the type, extension and leading bytes. The writers create
 * files through an open folder descriptor, never into an existing entry. WriteNewAttachmentFile
 * keeps a counter per name in the caller's NameNumbers from one call to the next.
 */
#include "message/attachment_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "core/charset_decoder.h"
#include "core/files/temp_files.h"
#include "core/helpers.h"
#include "core/program_error.h"
#include "message/base64.h"
#include "message/mail_headers.h"
#include "message/mime_parts.h"
#include "message/quoted_printable.h"
#include "message/uudecode.h"

namespace orv {
namespace {

constexpr std::string_view kUUBegin = "begin 6";
constexpr std::string_view kNoFileNameChars = "\\/:*?\"<>|";
const std::string kFallbackName = "attachment";
// An extension longer than this is no extension worth keeping when a name is cut.
constexpr std::size_t kMaxKeptExtension = 32;
// Highest number WriteNewAttachmentFile tries before it fails with EEXIST.
constexpr int kMaxNumber = 9999;

// IsNeverRun needs an exact match with the lower-cased, trimmed type. ReadMime builds mimeType
// from type and subtype only, so no parameters stand in the way.
constexpr std::array<std::string_view, 36> kNeverRunTypes{
    "application/x-sh",
    "application/x-shellscript",
    "text/x-shellscript",
    "text/x-sh",
    "application/x-csh",
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-elf",
    "application/x-sharedlib",
    "application/x-msdownload",
    "application/x-msdos-program",
    "application/x-ms-dos-executable",
    "application/vnd.microsoft.portable-executable",
    "application/x-dosexec",
    "application/x-msi",
    "application/x-ms-installer",
    "application/x-bat",
    "application/x-ms-shortcut",
    "application/x-desktop",
    "application/x-perl",
    "text/x-perl",
    "application/x-python",
    "application/x-python-code",
    "text/x-python",
    "text/x-python3",
    "text/x-script.python",
    "application/x-ruby",
    "text/x-ruby",
    "application/x-php",
    "application/x-tcl",
    "application/java-archive",
    "application/x-java-archive",
    "application/x-java-jnlp-file",
    "application/vnd.appimage",
    "application/x-appimage",
    "application/x-iso9660-appimage",
};

// Generic names such as ".bin" are left to the content test: a program among them starts
// like one.
constexpr std::array<std::string_view, 32> kNeverRunExtensions{
    "desktop", "sh",  "bash", "zsh", "ksh", "csh", "tcsh", "fish", "command", "run", "appimage",
    "py",      "pyw", "pyc",  "pyz", "pl",  "pm",  "rb",   "php",  "tcl",     "exe", "com",
    "bat",     "cmd", "scr",  "pif", "msi", "vbs", "ps1",  "jar",  "jnlp",    "lnk",
};

// Plain linear, case-sensitive comparison, so callers lower-case the value first.
bool Contains(auto const& list, std::string_view value) {
    for (const std::string_view entry : list) {
        if (entry == value) return true;
    }
    return false;
}

std::string ExtensionOfName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // With no dot the whole name counts as the extension: "README" gives "README", and "a.tar.gz"
    // gives "gz".
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// A name in a Content-Disposition written as the person's mail program wrote it: quoted up
// to the closing quote, unquoted up to the first blank (or ";", which ends the parameter).
std::string DispositionFileName(const std::string& disposition) {
    // Example: 'attachment; filename="a b.pdf"; size=3' gives "a b.pdf", and 'attachment;
    // filename=a.pdf;size=3' gives "a.pdf". A quoted name with no closing quote keeps the rest of
    // the text. The extended "filename*=" form does not match here.
    const std::size_t at = LCase(disposition).find("filename=");
    if (at == std::string::npos) return {};
    std::string name = disposition.substr(at + 9);
    const bool quoted = name.starts_with('"');
    if (quoted) name.erase(0, 1);
    const std::size_t quote = name.find('"');
    if (quote != std::string::npos) {
        name.resize(quote);
    } else if (!quoted) {
        const std::size_t end = name.find_first_of(" \t;");
        if (end != std::string::npos) name.resize(end);
    }
    return name;
}

// The file name a part gives: the extended form of RFC 2231 (decoded), else the plain
// "filename=" of its disposition, else the "name" of its Content-Type.
std::string PartFileName(const std::string& disposition, const std::string& typeParams) {
    if (HasExtendedParameter(disposition, "filename"))
        return ParameterValue(disposition, "filename");
    std::string name = DispositionFileName(disposition);
    if (name.empty()) name = ParameterValue(typeParams, "name");
    return name;
}

AttachmentInfo ReadUUEncoded(std::string_view tag) {
    const std::string_view line = tag.substr(0, tag.find("\r\n"));
    AttachmentInfo info;
    info.kind = AttachmentKind::UUEncoded;
    // The name starts at column 9, just after "begin" and a three-digit mode: "begin 644 a.txt"
    // gives " a.txt", which is trimmed to "a.txt". A line of nine bytes or fewer gives an empty
    // name.
    info.name = DecodeToUtf8(line.size() > 9 ? Trim(line.substr(9)) : std::string(), "");
    info.words = "file \"" + info.name + "\"";
    return info;
}

AttachmentInfo ReadMime(std::string_view tag) {
    const MailMessage part = GetMailHeaders(std::string(tag));
    const ContentTypeParts type = SplitContentType(part.ContentType);
    AttachmentInfo info;
    info.mimeType = type.type + "/" + type.subtype;
    info.name = PartFileName(part.ContentDisposition, type.params);
    const bool named = !info.name.empty();
    // Without a file name, the name is the description plus the type's extension. Description
    // "Report" with application/pdf gives "Report.pdf". With no description it is ".pdf", which
    // SafeFileName later turns into "attachment.pdf".
    if (!named)
        info.name = part.ContentDescription + "." + ExtensionOfType(type.type, type.subtype);
    // The prompt words prefer the description, then the file name, then a generic phrase.
    if (!part.ContentDescription.empty()) {
        info.words = "attachment \"" + part.ContentDescription + "\"";
    } else if (named) {
        info.words = "file \"" + info.name + "\"";
    } else {
        info.words = "the attachment";
    }
    return info;
}

// Characters that a name never keeps: C0 and C1 controls, DEL, and the direction overrides
// and isolates that make "txt.exe" look like "exe.txt".
std::size_t UnwantedCharacterLength(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F) return 1;
    if (kNoFileNameChars.find(text[at]) != std::string_view::npos) return 1;
    const std::string_view rest = text.substr(at);
    // C1 controls U+0080 to U+009F are encoded in UTF-8 as C2 followed by 80 to 9F, so two bytes
    // are dropped.
    if (byte == 0xC2 && rest.size() >= 2 && static_cast<unsigned char>(rest[1]) < 0xA0) return 2;
    if (rest.starts_with("\xE2\x80") && rest.size() >= 3) {
        const auto last = static_cast<unsigned char>(rest[2]);
        if (last >= 0xAA && last <= 0xAE) return 3;  // U+202A to U+202E
    }
    if (rest.starts_with("\xE2\x81") && rest.size() >= 3) {
        const auto last = static_cast<unsigned char>(rest[2]);
        if (last >= 0xA6 && last <= 0xA9) return 3;  // U+2066 to U+2069
    }
    return 0;
}

std::string WithoutUnwantedCharacters(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t unwanted = UnwantedCharacterLength(text, at);
        // A byte that is not unwanted is copied on its own. Multi-byte characters that match no
        // rule pass through unchanged, byte by byte.
        if (unwanted == 0) kept += text[at++];
        at += unwanted;
    }
    return kept;
}

// The text cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string CutOnCharacter(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The name cut to the file systems' limit; a short extension stays whole.
std::string FitLength(const std::string& name, std::size_t limit = kMaxFileNameBytes) {
    if (name.size() <= limit) return name;
    const std::size_t dot = name.rfind('.');
    // A name with no dot, with only a leading dot, or whose extension with its dot is longer than
    // 32 bytes is cut as a whole. Otherwise the stem alone is cut: for limit L, a long "x….pdf"
    // keeps L−4 stem bytes plus ".pdf".
    if (dot == std::string::npos || dot == 0 || name.size() - dot > kMaxKeptExtension)
        return CutOnCharacter(name, limit);
    const std::string extension = name.substr(dot);
    return CutOnCharacter(name.substr(0, dot), limit - extension.size()) + extension;
}

// A file in the data folder named like every temporary file shutdown removes, deleted again
// when it goes out of scope.
class ScratchFile {
  public:
    // The "OV_" prefix names the file like other temporary files. The destructor removes it even
    // when decoding throws, so scratch files do not wait for shutdown.
    explicit ScratchFile(const std::string& extension)
        : path_(CreateTempFile("OV_", "." + extension)) {}
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

void WriteWhole(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) ThrowLastError(path);
}

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) ThrowLastError(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Uudecoding works on files: the block goes to one scratch file and is decoded into another.
std::string UUDecodeBlock(std::string_view block) {
    const ScratchFile encoded("uue");
    const ScratchFile decoded("bin");
    WriteWhole(encoded.path(), block);
    // The whole block, "begin" line included, is decoded from one file into the other, and the
    // result is read back into memory.
    UUTools().UUDecodeFile(encoded.path(), decoded.path());
    return ReadWhole(decoded.path());
}

std::string BodyBehindHeaders(const std::string& text, const MailMessage& part) {
    const auto length =
        std::min<std::size_t>(static_cast<std::size_t>(part.HeaderLength), text.size());
    // The body starts HeaderLength bytes in, clamped to the text's size, and gets a CRLF appended.
    // Leading CR and LF bytes are dropped so the blank line after the headers does not reach the
    // decoder: "\r\nABC" becomes "ABC\r\n".
    std::string body = text.substr(length) + "\r\n";
    body.erase(0, body.find_first_not_of("\r\n"));
    return body;
}

class FolderHandle {
  public:
    // O_DIRECTORY makes the open fail on anything that is not a folder. On failure fd_ is -1, and
    // every caller checks fd() before using it.
    explicit FolderHandle(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    int fd() const { return fd_; }

  private:
    int fd_;
};

void CheckSingleComponent(const std::string& folder, const std::string& name) {
    // The name must be a single path component: not empty, ".", or "..", and without "/" or a NUL
    // byte (the view has length 2 to include it). This keeps openat, fstatat and renameat inside
    // the folder.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
        throw ProgramError(err::BadFileNameOrNumber, "Bad file name: " + folder + name);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // Example: "/home/a" with "x.pdf" gives "/home/a/x.pdf". The path is used only in error
    // reports.
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Writes the bytes to a file the call creates (never one that exists, never through a link);
// a file left half-written is removed.
void WriteCreatedFile(int folderFd, const std::string& name, std::string_view bytes,
                      const std::string& pathForErrors) {
    // O_CREAT with O_EXCL fails on any existing entry, and O_NOFOLLOW refuses a final symbolic
    // link, so the call never writes into a file it did not create.
    const int fd = ::openat(folderFd, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) ThrowLastError(pathForErrors);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        // Interrupted writes are retried. A write of zero bytes is reported as ENOSPC, which ends
        // a loop that would otherwise never advance.
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) {
            const int error = step < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlinkat(folderFd, name.c_str(), 0);
            throw ErrorFromErrno(error, pathForErrors);
        }
        written += static_cast<std::size_t>(step);
    }
    // close can report deferred write errors, so a failure here also removes the file.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlinkat(folderFd, name.c_str(), 0);
        throw ErrorFromErrno(error, pathForErrors);
    }
}

bool EntryExists(int folderFd, const std::string& name) {
    struct stat status {};
    // AT_SYMLINK_NOFOLLOW makes a link count as an existing entry even when its target is missing.
    return ::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// A name for the new file that replaces an existing one, unused in the folder.
std::string ReplacementName() {
    // A hidden name such as ".~orv-3fa09c1b7d2e": twelve hex digits from a generator seeded once
    // per run.
    static std::mt19937 random{std::random_device{}()};
    static const char kHex[] = "0123456789abcdef";
    std::string name = ".~orv-";
    for (int i = 0; i < 12; ++i) name += kHex[random() & 15];
    return name;
}

}  // namespace

bool IsUUEncodedTag(std::string_view tag) {
    return StartsWithNoCase(tag, kUUBegin);
}

AttachmentInfo ReadAttachment(std::string_view tag) {
    AttachmentInfo info = IsUUEncodedTag(tag) ? ReadUUEncoded(tag) : ReadMime(tag);
    // The extension and safe name follow from the name found for either kind of tag. safeName is
    // the name that folders get.
    info.extension = ExtensionOfName(info.name);
    info.safeName = SafeFileName(info.name);
    return info;
}

std::string ExtensionOfType(const std::string& type, const std::string& subtype) {
    // Examples: text/plain gives "txt", text/csv gives "csv", message/rfc822 gives "eml",
    // image/jpeg gives "jpg", and image/png gives "png".
    if (type == "text") {
        if (subtype == "plain") return "txt";
        if (subtype == "richtext") return "rtf";
        if (subtype == "html") return "htm";
        return subtype;
    }
    if (type == "message") return "eml";
    if (type == "image" && subtype == "jpeg") return "jpg";
    return subtype;
}

std::string AttachmentBody(std::string_view tag) {
    const std::string text(tag);
    return BodyBehindHeaders(text, GetMailHeaders(text));
}

std::string DecodeAttachment(std::string_view tag) {
    if (IsUUEncodedTag(tag)) return UUDecodeBlock(tag);
    const std::string text(tag);
    const MailMessage part = GetMailHeaders(text);
    const std::string encoding = LCase(part.ContentTransferEncoding);
    std::string body = BodyBehindHeaders(text, part);
    // The encoding is compared lower-cased. Any other encoding (7bit, 8bit, binary or none)
    // returns the body unchanged.
    if (encoding == "quoted-printable") return QPDecode(body);
    if (encoding == "base64") return Base64Decode(body);
    return body;
}

std::string OpenOrSavePrompt(const AttachmentInfo& info) {
    return "Do you want to open or to save " + info.words + "?";
}

std::string SafeFileName(std::string_view name) {
    // The steps run in order: decode to UTF-8, drop unwanted characters, trim. Leading dots are
    // then replaced, so "..hidden" gives "attachment.hidden" and "..." gives "attachment". An
    // empty result also becomes "attachment", and the length is fitted last.
    std::string safe = Trim(WithoutUnwantedCharacters(DecodeToUtf8(name, "")));
    if (safe.starts_with('.')) {
        const std::size_t rest = safe.find_first_not_of('.');
        safe = rest == std::string::npos ? kFallbackName : kFallbackName + "." + safe.substr(rest);
    }
    if (safe.empty()) safe = kFallbackName;
    return FitLength(safe);
}

std::string NumberedFileName(const std::string& safeName, int number) {
    // Example: "report.pdf" with 2 gives "report (2).pdf", and "archive" with 3 gives "archive
    // (3)". The stem is cut so the whole name fits kMaxFileNameBytes.
    const std::string mark = " (" + std::to_string(number) + ")";
    std::size_t dot = safeName.rfind('.');
    if (dot == std::string::npos || dot == 0 || safeName.size() - dot > kMaxKeptExtension)
        dot = safeName.size();
    const std::string extension = safeName.substr(dot);
    const std::size_t stemLimit = kMaxFileNameBytes - mark.size() - extension.size();
    return CutOnCharacter(safeName.substr(0, dot), stemLimit) + mark + extension;
}

bool IsNeverRun(const AttachmentInfo& info, std::string_view bytes) {
    const std::string type = LCase(Trim(info.mimeType));
    // Any one test is enough: a listed type, a listed extension of the safe name in any case, or
    // content starting with "#!", the ELF header, or "MZ".
    if (Contains(kNeverRunTypes, type)) return true;
    const std::size_t dot = info.safeName.rfind('.');
    if (dot != std::string::npos &&
        Contains(kNeverRunExtensions, LCase(info.safeName.substr(dot + 1))))
        return true;
    return bytes.starts_with("#!") ||
           bytes.starts_with(
               "\x7F"
               "ELF") ||
           bytes.starts_with("MZ");
}

bool AttachmentTargetExists(const std::string& folder, const std::string& name) {
    const FolderHandle handle(folder);
    // A folder that cannot be opened counts as having no such entry.
    return handle.fd() >= 0 && EntryExists(handle.fd(), name);
}

void WriteAttachmentFile(const std::string& folder, const std::string& name, std::string_view bytes,
                         bool replace) {
    const std::string path = JoinPath(folder, name);
    CheckSingleComponent(folder, name);
    const FolderHandle handle(folder);
    if (handle.fd() < 0) ThrowLastError(folder);
    // Without replace the file must be new, and an existing name makes WriteCreatedFile throw.
    if (!replace) return WriteCreatedFile(handle.fd(), name, bytes, path);
    // With replace, the bytes go first to a fresh hidden name in the same folder, which renameat
    // then moves over the target. The old file is therefore only ever replaced by a complete one,
    // and a failed rename removes the temporary.
    std::string temporary = ReplacementName();
    while (EntryExists(handle.fd(), temporary)) temporary = ReplacementName();
    WriteCreatedFile(handle.fd(), temporary, bytes, path);
    if (::renameat(handle.fd(), temporary.c_str(), handle.fd(), name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(handle.fd(), temporary.c_str(), 0);
        throw ErrorFromErrno(error, path);
    }
}

std::string WriteNewAttachmentFile(const std::string& folder, const std::string& name,
                                   std::string_view bytes, NameNumbers& nextNumbers) {
    // The counter for this name starts at 1 and stays in nextNumbers. A first call writes "a.pdf"
    // and leaves 2, so the next call tries "a (2).pdf" first.
    for (int& number = nextNumbers.try_emplace(name, 1).first->second; number <= kMaxNumber;
         ++number) {
        const std::string candidate = number == 1 ? name : NumberedFileName(name, number);
        try {
            WriteAttachmentFile(folder, candidate, bytes, false);
            // The counter is moved past the number just used before returning, because the loop's
            // increment is skipped.
            ++number;
            return candidate;
        } catch (const ProgramError&) {
            // Only a clash with an entry that now exists moves on to the next number. Any other
            // failure is passed on.
            if (!AttachmentTargetExists(folder, candidate)) throw;
        }
    }
    // All numbers up to kMaxNumber were taken, so the call fails with EEXIST on the plain name.
    throw ErrorFromErrno(EEXIST, JoinPath(folder, name));
}

}  // namespace orv
