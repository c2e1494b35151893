// The catalogue of the program's general settings: every setting is one entry that knows its
// stored name, its type and its default, and ReadSetting/WriteSetting read and write it
// through the settings store in the text form stored settings have always had ("0"/"1" for
// flags, decimal numbers, colours as decimal numbers with red in the low byte). Nothing else
// in the program names a setting or its default. Some names keep historic spellings that
// stored settings depend on ("MininimizeToTray").
#pragma once

#include <climits>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace orv::setting {

// Where a setting lives: the program's own key, or the maker's key "Software\Kelbrun" that
// the maker's programs share.
enum class Home { Program, Maker };

// How the stored text of a flag is understood.
enum class FlagReading {
    NonZero,  // any number but 0 switches it on
    OnlyOne,  // only the number 1 switches it on
};

// What a number outside its range reads as.
enum class OutOfRange { Clamp, Default };

struct TextSetting {
    const char* name;
    const char* def = "";
    Home home = Home::Program;
};

struct FlagSetting {
    const char* name;
    bool def = false;
    FlagReading reading = FlagReading::NonZero;
    Home home = Home::Program;
};

// A whole number (stored as its decimal text).
struct NumberSetting {
    const char* name;
    long def = 0;
    long min = LONG_MIN;
    long max = LONG_MAX;
    OutOfRange outside = OutOfRange::Clamp;
};

// A number with a fraction; outside its range it reads as the default. Written with a fixed
// number of decimals, or in the shortest form when decimals is negative.
struct DecimalSetting {
    const char* name;
    double def;
    double min;
    double max;
    int decimals = -1;
};

// A colour as the decimal number red + 256 * green + 65536 * blue.
struct ColourSetting {
    const char* name;
    std::uint32_t def;
};

// A font's face name.
struct FontSetting {
    const char* name;
    const char* def;
};

// A font size in points.
struct SizeSetting {
    const char* name;
    double def;
};

// A list kept in a sub-key of the program key: the number of entries as its unnamed value,
// each entry under its index ("0", "1", ...); a missing entry takes the default of its
// position.
struct ListSetting {
    const char* name;
    std::span<const char* const> def;
};

// Texts numbered from 0: the stored name is the prefix and the number. With numberedDefault
// the default is def followed by the number counted from 1.
struct IndexedTextSetting {
    const char* name;
    const char* def = "";
    bool numberedDefault = false;
};

// Flags named by the prefix and a suffix the reader gives (a version, say).
struct SuffixedFlagSetting {
    const char* name;
    bool def = false;
};

// Sending and receiving.
inline constexpr FlagSetting kCheckAtStart{"CheckAtStart"};
inline constexpr FlagSetting kCheckForNewMail{"CheckForNewMail"};
inline constexpr NumberSetting kCFNMInterval{"CFNMInterval", 10};
inline constexpr FlagSetting kCFNMOnlyIfActive{"CFNMOnlyIfActive"};
inline constexpr FlagSetting kCFNMHideWindow{"CFNMHideWindow", false, FlagReading::OnlyOne};
inline constexpr FlagSetting kUseDUN{"UseDUN"};
inline constexpr TextSetting kUsedConnection{"UsedConnection"};
// Kilobytes above which the user is asked before a message is downloaded; 0: never asked.
inline constexpr NumberSetting kMaxRec{"MaxRec", 0};
// Bytes above which a message is not received at all.
inline constexpr NumberSetting kMaxMailSize{"MaxMailSize", 100L * 1024 * 1024, 1, LONG_MAX,
                                            OutOfRange::Default};

// The update check: whether and how often, the date of the last one, the https address of the
// versions file (none by default: the program then checks nothing), the revision last
// offered ("": the program's own), and the HTTP proxy it uses (kept in the maker's key).
inline constexpr FlagSetting kCheckForNewVersion{"CheckForNewVersion", true};
inline constexpr NumberSetting kCFNVInterval{"CFNVInterval", 2};
inline constexpr TextSetting kCFNVDate{"CFNVDate"};
inline constexpr TextSetting kUpdateURL{"UpdateURL"};
inline constexpr TextSetting kLastCheckedVer{"LastCheckedVer"};
inline constexpr FlagSetting kUseProxyServer{"UseProxyServer", false, FlagReading::OnlyOne,
                                             Home::Maker};
inline constexpr TextSetting kProxyServer{"ProxyServer", "", Home::Maker};
// The maker's web address, shown as the program's home page when set, and its German one;
// the versions file of the update check sets both.
inline constexpr TextSetting kWebAddress{"WebAddress", "", Home::Maker};
inline constexpr TextSetting kGermanWebAddress{"GermanWebAddress", "", Home::Maker};

// The program itself.
inline constexpr FlagSetting kMininimizeToTray{"MininimizeToTray", true};
// Send in the compose window also runs the send order of the message's account at once.
inline constexpr FlagSetting kSendAtOnce{"SendAtOnce", false};
// Account passwords live in the desktop's keyring when one answers (else the key file).
inline constexpr FlagSetting kPasswordsInKeyring{"PasswordsInKeyring", true};
// A salted hash of the password that protects the program, "" without one.
inline constexpr TextSetting kPassword{"Password"};
inline constexpr FlagSetting kCheckStandard{"CheckStandard", true, FlagReading::OnlyOne};
inline constexpr FlagSetting kWriteProtectedWarning{"WriteProtectedWarning"};
inline constexpr FlagSetting kSound{"Sound", true};
inline constexpr FlagSetting kEditsound{"Editsound", false, FlagReading::OnlyOne};
inline constexpr TextSetting kBackUpDirectory{"BackUpDirectory"};
// The address the error window mails its logs to.
inline constexpr TextSetting kSupportAddress{"SupportAddress", "support@orvan-mail.example"};
// "Introduced" + the version: the welcome of that version has been shown.
inline constexpr SuffixedFlagSetting kIntroduced{"Introduced"};
// The animation speed factor, 0.5 (very slow) to 2 (very fast); the text "0" switches the
// animations off (AniSpeedSetting).
inline constexpr DecimalSetting kAniSpeed{"AniSpeed", 1, 0.5, 2};

// Showing messages.
// The message font when none is set: a monospaced face that the set-up installs
// (fonts-liberation2), as wide as the "Courier New" of Windows, so texts keep their layout.
inline constexpr FontSetting kMsgFont{"MsgFont", "Liberation Mono"};
inline constexpr SizeSetting kMsgFontSize{"MsgFontSize", 11};
inline constexpr ColourSetting kMsgColor{"MsgColor", 16750751};
inline constexpr ColourSetting kMsgQuoteColor{"MsgQuoteColor", 6318031};
inline constexpr ColourSetting kMsgLinkColor{"MsgLinkColor", 7788790};
inline constexpr ColourSetting kMsgHeaderColor{"MsgHeaderColor", 255};
inline constexpr FlagSetting kNoHTML{"NoHTML"};
inline constexpr FlagSetting kNoHTMLScripts{"NoHTMLScripts", true};
inline constexpr FlagSetting kNoHTMLScrollbar{"NoHTMLScrollbar"};
inline constexpr FlagSetting kHTMLHeadersTrans{"HTMLHeadersTrans"};
inline constexpr FlagSetting kDontShowBG{"DontShowBG"};
inline constexpr FlagSetting kOverwriteHTMLColors{"OverwriteHTMLColors", false,
                                                  FlagReading::OnlyOne};
// Sender addresses (lower case, separated by blanks) whose remote pictures are shown at once.
inline constexpr TextSetting kRemotePicturesSenders{"RemotePicturesSenders"};
inline constexpr const char* kShownHeaderDefaults[] = {"Subject",     "Date", "Resent-Date", "From",
                                                       "Resent-From", "To",   "Resent-to",   "CC"};
// The header lines shown above a message, in order.
inline constexpr ListSetting kShownHeaders{"ShownHeaders", kShownHeaderDefaults};

// The main window: the message list's font, its sort order and column shares, the folder
// list's width (per cent of the window, four decimals).
inline constexpr FontSetting kMsgListFont{"MsgListFont", "Trek TNG Monitors"};
inline constexpr SizeSetting kMsgListFontSize{"MsgListFontSize", 11};
inline constexpr FlagSetting kMsgListFontBold{"MsgListFontBold"};
inline constexpr NumberSetting kSortKey{"SortKey", 3};
inline constexpr NumberSetting kSortOrder{"SortOrder", 1};
inline constexpr NumberSetting kSubject{"Subject", 0};
inline constexpr NumberSetting kAuthor{"Author", 0};
inline constexpr NumberSetting kDate{"Date", 0};
inline constexpr DecimalSetting kFolderWidth{
    "FolderWidth", 0, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 4};

// Printing: margins in twips, the colours and styles of quotes, links and header lines.
inline constexpr NumberSetting kPrintMarginTop{"PrintMarginTop", 900};
inline constexpr NumberSetting kPrintMarginBottom{"PrintMarginBottom", 1200};
inline constexpr NumberSetting kPrintMarginLeft{"PrintMarginLeft", 900};
inline constexpr NumberSetting kPrintMarginRight{"PrintMarginRight", 900};
inline constexpr ColourSetting kPrintMsgQuoteColor{"PrintMsgQuoteColor", 4210752};
inline constexpr ColourSetting kPrintMsgLinkColor{"PrintMsgLinkColor", 12582912};
inline constexpr FlagSetting kPrintMsgQuoteItalic{"PrintMsgQuoteItalic", true};
inline constexpr FlagSetting kPrintMsgHeaderBold{"PrintMsgHeaderBold", true};

// Writing messages.
// The charset of outgoing text: 0 to 5 the ISO-8859 sets of the list, 6 UTF-8 (another
// number sends ISO-8859-1).
inline constexpr NumberSetting kCharset{"Charset", 6};
inline constexpr NumberSetting kLineBreak{"LineBreak", 70};
inline constexpr FlagSetting kLineBreakHard{"LineBreakHard"};
inline constexpr FlagSetting kStandardHTML{"StandardHTML"};
inline constexpr TextSetting kStandardStationary{"StandardStationary"};
inline constexpr TextSetting kIntroReply{"IntroReply", "Hi %GN,\r\non %DA you wrote:"};
inline constexpr TextSetting kIntroFW{"IntroFW", "On %DA, %EN <%MA> wrote:"};
inline constexpr FlagSetting kRemindAttachments{"RemindAttachments", true, FlagReading::OnlyOne};
inline constexpr FlagSetting kHTMLWarning{"HTMLWarning", false, FlagReading::OnlyOne};
// The four signatures, numbered 0 to 3: the text, and the name lists show.
inline constexpr int kSignatureCount = 4;
inline constexpr IndexedTextSetting kSignature{"Signature"};
inline constexpr IndexedTextSetting kSignatureName{"SignatureName", "Signature #", true};

// The filter rules' names, in order (each rule's values sit in a sub-key of its own).
inline constexpr ListSetting kFilterRules{"FilterRules", {}};

// Sub-key of the program key that holds one sub-key per account.
inline constexpr char kAccounts[] = "Accounts";

}  // namespace orv::setting

namespace orv {

bool ReadSetting(const setting::FlagSetting& entry);
std::string ReadSetting(const setting::TextSetting& entry);
long ReadSetting(const setting::NumberSetting& entry);
double ReadSetting(const setting::DecimalSetting& entry);
std::uint32_t ReadSetting(const setting::ColourSetting& entry);
std::string ReadSetting(const setting::FontSetting& entry);
double ReadSetting(const setting::SizeSetting& entry);
std::vector<std::string> ReadSetting(const setting::ListSetting& entry);
std::string ReadSetting(const setting::IndexedTextSetting& entry, int index);
bool ReadSetting(const setting::SuffixedFlagSetting& entry, const std::string& suffix);

// The text a value is stored as.
std::string StoredText(const setting::FlagSetting& entry, bool on);
std::string StoredText(const setting::NumberSetting& entry, long value);
std::string StoredText(const setting::DecimalSetting& entry, double value);
std::string StoredText(const setting::ColourSetting& entry, std::uint32_t colour);
std::string StoredText(const setting::SizeSetting& entry, double points);

void WriteSetting(const setting::FlagSetting& entry, bool on);
// A flag takes a bool, never a text: "0" would otherwise switch it on.
void WriteSetting(const setting::FlagSetting& entry, const char* text) = delete;
void WriteSetting(const setting::TextSetting& entry, const std::string& text);
void WriteSetting(const setting::NumberSetting& entry, long value);
void WriteSetting(const setting::DecimalSetting& entry, double value);
void WriteSetting(const setting::ColourSetting& entry, std::uint32_t colour);
void WriteSetting(const setting::FontSetting& entry, const std::string& face);
void WriteSetting(const setting::SizeSetting& entry, double points);
void WriteSetting(const setting::ListSetting& entry, const std::vector<std::string>& entries);
void WriteSetting(const setting::IndexedTextSetting& entry, int index, const std::string& text);
void WriteSetting(const setting::SuffixedFlagSetting& entry, const std::string& suffix, bool on);

// The stored name of one numbered or suffixed entry.
std::string SettingName(const setting::IndexedTextSetting& entry, int index);

}  // namespace orv
