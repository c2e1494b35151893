// An attachment of a shown message as a file: its name, its decoded bytes, whether the desktop
// may open it, and how it is written into a folder the person chose without leaving it.
//
// An attachment is given by its tag: either a complete message holding one MIME part (the
// header lines it inherits, its own header lines, the empty line and its still encoded body),
// or a uuencoded block from its "begin 6" line through its "end" line.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace orv {

enum class AttachmentKind { Mime, UUEncoded };

struct AttachmentInfo {
    AttachmentKind kind = AttachmentKind::Mime;
    // The name the message gives (UTF-8, RFC 2231 and encoded words decoded), or for a part
    // without one its description, "." and the extension of its type.
    std::string name;
    // The text after the name's last "." (the whole name when it has none).
    std::string extension;
    // The name made safe to be a file in a chosen folder (see SafeFileName).
    std::string safeName;
    // "type/subtype" in lower case; "" for a uuencoded block.
    std::string mimeType;
    // How the questions name it: attachment "description", file "name" or the attachment.
    std::string words;
};

// True when the tag is a uuencoded block.
bool IsUUEncodedTag(std::string_view tag);

AttachmentInfo ReadAttachment(std::string_view tag);

// The extension a part without file name gets from its type (both in lower case).
std::string ExtensionOfType(const std::string& type, const std::string& subtype);

// The body of a MIME attachment: its text behind the header block with CR LF appended, then
// without any leading CR and LF.
std::string AttachmentBody(std::string_view tag);

// The attachment's content: the body decoded by its transfer encoding (quoted-printable,
// base64, anything else unchanged), or the uudecoded bytes of a block.
std::string DecodeAttachment(std::string_view tag);

// "Do you want to open or to save " + the words + "?"
std::string OpenOrSavePrompt(const AttachmentInfo& info);

// Longest file name, in bytes, that Linux file systems accept.
constexpr std::size_t kMaxFileNameBytes = 255;

// A name that can only mean a file directly in the folder it is written to: without path
// separators, the other characters Windows file names may not hold (\ / : * ? " < > |),
// control characters and direction overrides; blanks at both ends trimmed; a leading "." (a
// hidden file, or ".." and "../x") replaced by "attachment."; "attachment" for nothing left;
// cut on a character boundary to kMaxFileNameBytes, keeping a short extension.
std::string SafeFileName(std::string_view name);

// The safe name with " (number)" before its extension: "notes (2).txt", "notes (2)".
std::string NumberedFileName(const std::string& safeName, int number);

// Whether the desktop must never be asked to open the attachment because opening could run
// it: types and names of programs, scripts and launchers (.desktop, .sh, .exe, ...), and
// content that starts like one ("#!", an ELF or a DOS/Windows program header).
bool IsNeverRun(const AttachmentInfo& info, std::string_view bytes);

// Whether the folder holds an entry of that name: a file, a folder, or a symbolic link
// (even one pointing nowhere).
bool AttachmentTargetExists(const std::string& folder, const std::string& name);

// Writes the bytes as the file `name` directly in the folder. The name must be one path
// component (it is refused otherwise); a symbolic link of that name is never followed, and the
// file never gets the executable bit. Without `replace` an existing entry is an error; with
// it an existing file or link is replaced as a whole (a new file renamed over it). Throws
// ProgramError on failure and leaves no partial file behind.
void WriteAttachmentFile(const std::string& folder, const std::string& name, std::string_view bytes,
                         bool replace);

// Per name, the number from which the search for a free numbered form goes on. Kept across
// the files of one saving run, it makes saving many files of one name take linear time
// instead of trying every number taken so far again for each file.
using NameNumbers = std::unordered_map<std::string, int>;

// Writes the bytes under the name, or when an entry of that name exists under the next free
// NumberedFileName (searched from where the last search for the name ended); returns the name
// written.
std::string WriteNewAttachmentFile(const std::string& folder, const std::string& name,
                                   std::string_view bytes, NameNumbers& nextNumbers);

}  // namespace orv
