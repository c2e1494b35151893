/*
 * Checks the attachment path of a received message part, from headers to disk. ReadAttachment
 * yields the name shown and the name saved, OpenOrSavePrompt builds the question, DecodeAttachment
 * returns the bytes, and WriteAttachmentFile or WriteNewAttachmentFile puts them in a folder.
 * Tests that touch disk use a TempHome, so files land in a fresh folder. Further tests cover file
 * name cleaning and length limits, extensions chosen from a MIME type, the refusal to run programs
 * and scripts, and how writing treats existing files, links, folders and numbered names.
 */
#include "message/attachment_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/program_error.h"
#include "message/base64.h"
#include "message/uuencoded_blocks.h"
#include "support/temp_home.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::TempHome;

// Bytes a text conversion would spoil: NUL, CR LF, a lone LF, high bytes.
std::string BinaryBytes() {
    std::string bytes;
    // 37 is odd and so shares no factor with 256, which means the first 256 values of (i * 37 +
    // 11) % 256 hit every byte value exactly once. The last 44 values repeat the start, since i =
    // 256 gives 11 again.
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
    // The length 5 must be given because the literal holds a NUL, and a string built from the
    // pointer alone would stop there.
    return bytes + std::string("\0\r\n\n\xFF", 5);
}

// The second block of the fixture's uuencoded message, and the bytes it holds.
std::string UUBlockOfFixture(std::size_t index) {
    // The fixture file is read again on each call; at() throws if the body splits into fewer than
    // index + 1 blocks.
    const std::string mail =
        TempHome::ReadFile(std::string(ORV_FIXTURES_DIR) + "uuencoded_attachments.eml");
    // The headers end at the first empty line, so the body starts four bytes after the first CR LF
    // CR LF.
    const std::string body = mail.substr(mail.find("\r\n\r\n") + 4);
    return std::string(SplitUUBlocks(body).blocks.at(index));
}

// 3000 bytes following (i * 7 + 3) % 256, which the fixture's block at index 1 is expected to
// decode to.
std::string PatternBytes() {
    std::string bytes(3000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 256);
    return bytes;
}

// One attachment part and what each step must make of it: what labels the trace, tag is the part's
// raw header and body text, name and safeName are the name read and the name used on disk, words
// ends the prompt, and bytes is the decoded content.
struct PartCase {
    const char* what;
    std::string tag;
    std::string name;
    std::string safeName;
    std::string words;
    std::string bytes;
};

TEST(AttachmentFile, PartsAreNamedAndDecodedByteExact) {
    TempHome home;
    // Text-like parts decode with a line end added at the end (quoted-printable, 7bit, the nested
    // message, the unencoded RFC 2231 part), while base64 parts and the uuencoded block come back
    // with exactly their bytes. A part without a name gets only an extension as its name and
    // "attachment" in front of that on disk.
    const std::vector<PartCase> cases = {
        {"base64 with a quoted name holding a blank, behind inherited headers",
         "Subject: Files\r\nFrom: anna@example.org\r\n"
         "Content-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n"
         "Content-Disposition: attachment; filename=\"report 2026.pdf\"\r\n\r\n" +
             Base64Encode(BinaryBytes(), 70),
         "report 2026.pdf", "report 2026.pdf", "file \"report 2026.pdf\"", BinaryBytes()},
        {"quoted-printable with an unquoted name cut at its blank",
         "Content-Type: text/plain; charset=ISO-8859-1\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n"
         "Content-Disposition: attachment; filename=notes.txt and more\r\n\r\n"
         "Gr=FC=DFe=\r\n aus K=F6ln\r\nzweite Zeile",
         "notes.txt", "notes.txt", "file \"notes.txt\"",
         "Gr\xFC\xDF"
         "e aus K\xF6ln\r\nzweite Zeile\r\n"},
        {"7bit html without a name, named by its description; leading line ends go",
         "Content-Type: text/html\r\nContent-Description: Page\r\n\r\n\r\n<p>x</p>", "Page.htm",
         "Page.htm", "attachment \"Page\"", "<p>x</p>\r\n"},
        {"uuencoded block inside a text", UUBlockOfFixture(1), "table.bin", "table.bin",
         "file \"table.bin\"", PatternBytes()},
        {"nested message without a name or description",
         "Content-Type: message/rfc822\r\n\r\nFrom: b@example.org\r\nSubject: inner\r\n\r\nHi",
         ".eml", "attachment.eml", "the attachment",
         "From: b@example.org\r\nSubject: inner\r\n\r\nHi\r\n"},
        {"RFC 2231 continued UTF-8 name",
         "Content-Type: application/octet-stream\r\nContent-Disposition: attachment;\r\n"
         " filename*0*=UTF-8''Gr%C3%BC%C3%9Fe%20;\r\n filename*1=\"und mehr.txt\"\r\n\r\nabc",
         "Grüße und mehr.txt", "Grüße und mehr.txt", "file \"Grüße und mehr.txt\"", "abc\r\n"},
        {"encoded-word name in the Content-Type only",
         "Content-Type: application/octet-stream; name=\"=?UTF-8?B?w6TDtsO8LnR4dA==?=\"\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\nYWJj",
         "äöü.txt", "äöü.txt", "file \"äöü.txt\"", "abc"},
        {"no name at all",
         "Content-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n\r\nR0lG", ".gif",
         "attachment.gif", "the attachment", "GIF"},
    };
    // Each row runs the whole path: the same tag goes to ReadAttachment and DecodeAttachment, and
    // the file written under safeName must read back byte for byte.
    for (const PartCase& row : cases) {
        SCOPED_TRACE(row.what);
        const AttachmentInfo info = ReadAttachment(row.tag);
        EXPECT_EQ(info.name, row.name);
        EXPECT_EQ(info.safeName, row.safeName);
        EXPECT_EQ(OpenOrSavePrompt(info), "Do you want to open or to save " + row.words + "?");
        const std::string bytes = DecodeAttachment(row.tag);
        EXPECT_EQ(bytes, row.bytes);
        // Writing without replace works for every row because all the safe names differ.
        WriteAttachmentFile(home.path(), info.safeName, bytes, false);
        EXPECT_EQ(TempHome::ReadFile(home.file(info.safeName)), row.bytes);
    }
    // Uudecoding leaves no scratch file behind.
    for (const auto& entry : fs::directory_iterator(home.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("~OV"));
}

// The extension of a nameless part comes from its type and subtype; text/html gives htm here, as
// the nameless html case above expects.
TEST(AttachmentFile, ExtensionsOfTypesWithoutName) {
    const std::vector<std::array<std::string, 3>> table = {
        {"text", "plain", "txt"}, {"text", "richtext", "rtf"},   {"text", "html", "htm"},
        {"text", "csv", "csv"},   {"message", "rfc822", "eml"},  {"image", "jpeg", "jpg"},
        {"image", "png", "png"},  {"application", "zip", "zip"},
    };
    for (const auto& [type, subtype, extension] : table)
        EXPECT_EQ(ExtensionOfType(type, subtype), extension) << type << "/" << subtype;
}

TEST(AttachmentFile, HostileNamesBecomeOneHarmlessComponent) {
    // Every result is a single path component. Separators, control characters, NUL, backslash,
    // colon and question mark are dropped, the three-byte character inside the .exe name is
    // removed, and outer blanks are trimmed. A name left empty, made only of dots, or starting
    // with a dot gets "attachment" in front.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"../../x", "attachment.x"},
        {"/etc/passwd", "etcpasswd"},
        {"a/b", "ab"},
        {"..", "attachment"},
        {".", "attachment"},
        {".bashrc", "attachment.bashrc"},
        {std::string("a\0b.txt", 7), "ab.txt"},
        {"tab\there\r\n.txt", "tabhere.txt"},
        {"C:\\Users\\x?.txt", "CUsersx.txt"},
        {"evil\xE2\x80\xAEtxt.exe", "eviltxt.exe"},
        {"  spaced.pdf  ", "spaced.pdf"},
        {"", "attachment"},
        {"caf\xE9.txt", "café.txt"},  // Windows-1252 read as such
    };
    for (const auto& [name, safe] : table) EXPECT_EQ(SafeFileName(name), safe) << name;

    // 296 x characters and ".pdf" make 300 bytes. The cut keeps the extension and shortens the
    // stem until the result is exactly kMaxFileNameBytes long.
    const std::string longName = SafeFileName(std::string(296, 'x') + ".pdf");
    EXPECT_EQ(longName.size(), kMaxFileNameBytes);
    EXPECT_TRUE(longName.ends_with("x.pdf"));
    std::string umlauts;
    // Each "ü" is two bytes in UTF-8, so 300 of them make 600 bytes; a cut inside a character
    // would leave an odd size.
    for (int i = 0; i < 300; ++i) umlauts += "ü";
    const std::string cut = SafeFileName(umlauts);
    EXPECT_LE(cut.size(), kMaxFileNameBytes);
    EXPECT_EQ(cut.size() % 2, 0U);  // whole two-byte characters only
    // The number goes between stem and extension, and the stem shrinks further so that " (12)"
    // still fits under the limit. A name without an extension gets the number at its end.
    const std::string numbered = NumberedFileName(longName, 12);
    EXPECT_LE(numbered.size(), kMaxFileNameBytes);
    EXPECT_TRUE(numbered.ends_with("x (12).pdf"));
    EXPECT_EQ(NumberedFileName("notes", 2), "notes (2)");
}

TEST(AttachmentFile, ProgramsScriptsAndLaunchersAreNeverRun) {
    // Reads the headers of tag and asks whether that part, with bytes as its content, must never
    // be run.
    const auto check = [](const std::string& tag, const std::string& bytes) {
        return IsNeverRun(ReadAttachment(tag), bytes);
    };
    // Here the type alone decides. The next four checks decide by extension whatever its case, a
    // trailing blank or a leading dot. The two after those decide by the first bytes, even when
    // type and name look harmless.
    EXPECT_TRUE(check("Content-Type: application/x-sh\r\n\r\n", "echo"));
    EXPECT_TRUE(check("Content-Type: application/octet-stream; name=\"start.desktop\"\r\n\r\n",
                      "[Desktop Entry]"));
    EXPECT_TRUE(check("Content-Disposition: attachment; filename=RUN.SH\r\n\r\n", "x"));
    EXPECT_TRUE(check("Content-Disposition: attachment; filename=tool.exe \r\n\r\n", "x"));
    EXPECT_TRUE(check("Content-Disposition: attachment; filename=.hidden.py\r\n\r\n", "x"));
    EXPECT_TRUE(check("Content-Type: application/pdf; name=a.pdf\r\n\r\n", "#!/bin/sh\n"));
    EXPECT_TRUE(check("Content-Type: image/png; name=a.png\r\n\r\n",
                      "\x7F"
                      "ELF\x02"));
    // The uuencoded begin line supplies the name setup.bat, which is enough even with empty
    // content.
    EXPECT_TRUE(check("begin 644 setup.bat\r\nend\r\n", ""));
    // A PDF and plain text with harmless names and content may be run.
    EXPECT_FALSE(check("Content-Type: application/pdf; name=report.pdf\r\n\r\n", "%PDF-1.7"));
    EXPECT_FALSE(check("Content-Type: text/plain\r\n\r\n", "hello"));
}

// lstat describes a link itself, not its target; if the call fails, the zeroed status gives mode
// 0.
mode_t ModeOf(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status.st_mode;
}

TEST(AttachmentFile, WritingStaysInTheFolderAndAsksNothingItMayNotDo) {
    TempHome home;
    const std::string folder = home.file("save");
    fs::create_directories(folder + "/inner");
    TempHome::WriteFile(home.file("outside.txt"), "keep");

    EXPECT_FALSE(AttachmentTargetExists(folder, "a.txt"));
    WriteAttachmentFile(folder, "a.txt", "first", false);
    EXPECT_TRUE(AttachmentTargetExists(folder, "a.txt"));
    EXPECT_FALSE(AttachmentTargetExists(folder, "A.txt"));  // case matters on Linux
    // A written file has no execute bit for owner, group or others.
    EXPECT_EQ(ModeOf(folder + "/a.txt") & 0111, 0U);

    // Without replace an existing file stays; with it the content is the new one.
    EXPECT_THROW(WriteAttachmentFile(folder, "a.txt", "second", false), ProgramError);
    EXPECT_EQ(TempHome::ReadFile(folder + "/a.txt"), "first");
    // The owner execute bit is added to show that replacing the file does not keep it.
    fs::permissions(folder + "/a.txt", fs::perms::owner_exec, fs::perm_options::add);
    WriteAttachmentFile(folder, "a.txt", "second", true);
    EXPECT_EQ(TempHome::ReadFile(folder + "/a.txt"), "second");
    EXPECT_EQ(ModeOf(folder + "/a.txt") & 0111, 0U);

    // A link of the name is not followed: the file outside keeps its content.
    fs::create_symlink(home.file("outside.txt"), folder + "/link.txt");
    fs::create_symlink(home.file("nowhere"), folder + "/dangling");
    // A dangling link counts as existing, so it is treated like any taken name.
    EXPECT_TRUE(AttachmentTargetExists(folder, "dangling"));
    EXPECT_THROW(WriteAttachmentFile(folder, "link.txt", "x", false), ProgramError);
    // Replacing puts a regular file where the link was, rather than writing through the link.
    WriteAttachmentFile(folder, "link.txt", "replaced", true);
    EXPECT_EQ(TempHome::ReadFile(home.file("outside.txt")), "keep");
    EXPECT_FALSE(fs::is_symlink(folder + "/link.txt"));
    EXPECT_EQ(TempHome::ReadFile(folder + "/link.txt"), "replaced");
    // Without replace the dangling link is refused, and its missing target is not created.
    EXPECT_THROW(WriteAttachmentFile(folder, "dangling", "x", false), ProgramError);
    EXPECT_FALSE(fs::exists(home.file("nowhere")));

    // Names that are not one component are refused; a folder is never replaced.
    for (const std::string name : {"", ".", "..", "../outside.txt", "inner/x"})
        EXPECT_THROW(WriteAttachmentFile(folder, name, "x", true), ProgramError) << name;
    // Even with replace, a folder of that name is refused and stays a folder.
    EXPECT_THROW(WriteAttachmentFile(folder, "inner", "x", true), ProgramError);
    EXPECT_TRUE(fs::is_directory(folder + "/inner"));
    EXPECT_EQ(TempHome::ReadFile(home.file("outside.txt")), "keep");

    // Numbered names never write over anything, not even a numbered name taken by someone
    // else after the numbering passed it; names differing in case are two files.
    NameNumbers numbers;
    // a.txt exists, so the first free number is 2.
    EXPECT_EQ(WriteNewAttachmentFile(folder, "a.txt", "third", numbers), "a (2).txt");
    TempHome::WriteFile(folder + "/a (3).txt", "fourth");
    // a (3).txt appeared after the numbering reached 2, so the next write skips it and uses 4.
    EXPECT_EQ(WriteNewAttachmentFile(folder, "a.txt", "fifth", numbers), "a (4).txt");
    // A.txt is free because names differing in case are different files, so it is written without
    // a number.
    EXPECT_EQ(WriteNewAttachmentFile(folder, "A.txt", "upper", numbers), "A.txt");
    NameNumbers another;
    // A fresh NameNumbers still ends at the next free name, a (5).txt, after the files taken by
    // the earlier writes.
    EXPECT_EQ(WriteNewAttachmentFile(folder, "a.txt", "sixth", another), "a (5).txt");
    EXPECT_EQ(TempHome::ReadFile(folder + "/a.txt"), "second");
    EXPECT_EQ(TempHome::ReadFile(folder + "/a (3).txt"), "fourth");
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Writing leaves no temporary file with the ".~orv" prefix in the folder.
        EXPECT_FALSE(entry.path().filename().string().starts_with(".~orv"));
        ++entries;
    }
    EXPECT_EQ(entries, 9U);  // a, a (2) to a (5), A, link, dangling, inner
}

}  // namespace
}  // namespace orv
