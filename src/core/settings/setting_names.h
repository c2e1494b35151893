// The names of the general settings (values directly in the program key), in one place so
// that every reader and writer spells a setting the same way. Some names keep historic
// spellings that stored settings depend on ("MininimizeToTray").
#pragma once

namespace orv::setting {

inline constexpr char kAniSpeed[] = "AniSpeed";
inline constexpr char kAuthor[] = "Author";
inline constexpr char kBackUpDirectory[] = "BackUpDirectory";
inline constexpr char kCFNMHideWindow[] = "CFNMHideWindow";
inline constexpr char kCFNMInterval[] = "CFNMInterval";
inline constexpr char kCFNMOnlyIfActive[] = "CFNMOnlyIfActive";
inline constexpr char kCFNVDate[] = "CFNVDate";
inline constexpr char kCFNVInterval[] = "CFNVInterval";
inline constexpr char kCharset[] = "Charset";
inline constexpr char kCheckAtStart[] = "CheckAtStart";
inline constexpr char kCheckForNewMail[] = "CheckForNewMail";
inline constexpr char kCheckForNewVersion[] = "CheckForNewVersion";
inline constexpr char kCheckStandard[] = "CheckStandard";
inline constexpr char kDate[] = "Date";
inline constexpr char kDontShowBG[] = "DontShowBG";
inline constexpr char kDUNHangUp[] = "DUNHangUp";
inline constexpr char kEditsound[] = "Editsound";
inline constexpr char kFolderWidth[] = "FolderWidth";
inline constexpr char kHTMLHeadersTrans[] = "HTMLHeadersTrans";
inline constexpr char kHTMLWarning[] = "HTMLWarning";
inline constexpr char kIntroFW[] = "IntroFW";
inline constexpr char kIntroReply[] = "IntroReply";
inline constexpr char kIntroduced[] = "Introduced";  // + the version
inline constexpr char kLastCheckedVer[] = "LastCheckedVer";
inline constexpr char kLineBreak[] = "LineBreak";
inline constexpr char kLineBreakHard[] = "LineBreakHard";
inline constexpr char kMaxMailSize[] = "MaxMailSize";
inline constexpr char kMaxRec[] = "MaxRec";
inline constexpr char kMininimizeToTray[] = "MininimizeToTray";
inline constexpr char kMsgColor[] = "MsgColor";
inline constexpr char kMsgFont[] = "MsgFont";
// The message font when none is set: a monospaced face that the set-up installs
// (fonts-liberation2), as wide as the "Courier New" of Windows, so texts keep their layout.
inline constexpr char kDefaultMsgFont[] = "Liberation Mono";
inline constexpr char kMsgFontSize[] = "MsgFontSize";
inline constexpr char kMsgHeaderColor[] = "MsgHeaderColor";
inline constexpr char kMsgLinkColor[] = "MsgLinkColor";
inline constexpr char kMsgListFont[] = "MsgListFont";
inline constexpr char kMsgListFontBold[] = "MsgListFontBold";
inline constexpr char kMsgListFontSize[] = "MsgListFontSize";
inline constexpr char kMsgQuoteColor[] = "MsgQuoteColor";
inline constexpr char kNoHTML[] = "NoHTML";
inline constexpr char kNoHTMLScripts[] = "NoHTMLScripts";
inline constexpr char kNoHTMLScrollbar[] = "NoHTMLScrollbar";
inline constexpr char kOverwriteHTMLColors[] = "OverwriteHTMLColors";
inline constexpr char kPassword[] = "Password";
// Sender addresses (lower case, separated by blanks) whose remote pictures are shown at once.
inline constexpr char kRemotePicturesSenders[] = "RemotePicturesSenders";
// "1": account passwords live in the desktop's keyring when one answers (else the key file).
inline constexpr char kPasswordsInKeyring[] = "PasswordsInKeyring";
inline constexpr char kPrintMarginBottom[] = "PrintMarginBottom";
inline constexpr char kPrintMarginLeft[] = "PrintMarginLeft";
inline constexpr char kPrintMarginRight[] = "PrintMarginRight";
inline constexpr char kPrintMarginTop[] = "PrintMarginTop";
inline constexpr char kPrintMsgHeaderBold[] = "PrintMsgHeaderBold";
inline constexpr char kPrintMsgLinkColor[] = "PrintMsgLinkColor";
inline constexpr char kPrintMsgQuoteColor[] = "PrintMsgQuoteColor";
inline constexpr char kPrintMsgQuoteItalic[] = "PrintMsgQuoteItalic";
inline constexpr char kRemindAttachments[] = "RemindAttachments";
inline constexpr char kSortKey[] = "SortKey";
inline constexpr char kSortOrder[] = "SortOrder";
inline constexpr char kSound[] = "Sound";
inline constexpr char kStandardHTML[] = "StandardHTML";
inline constexpr char kStandardStationary[] = "StandardStationary";
inline constexpr char kSubject[] = "Subject";
inline constexpr char kUseDUN[] = "UseDUN";
inline constexpr char kUsedConnection[] = "UsedConnection";
inline constexpr char kWriteProtectedWarning[] = "WriteProtectedWarning";

// The four signatures, numbered 0 to 3: the text ("Signature" + number) and the name lists
// show ("SignatureName" + number).
inline constexpr char kSignature[] = "Signature";
inline constexpr char kSignatureName[] = "SignatureName";

// The address the error window mails its logs to.
inline constexpr char kSupportAddress[] = "SupportAddress";

// Values of the maker's shared key "Software\Kelbrun": the HTTP proxy of the update check.
inline constexpr char kUseProxyServer[] = "UseProxyServer";
inline constexpr char kProxyServer[] = "ProxyServer";

// Sub-keys of the program key.
inline constexpr char kShownHeaders[] = "ShownHeaders";
inline constexpr char kAccounts[] = "Accounts";
inline constexpr char kFilterRules[] = "FilterRules";

}  // namespace orv::setting
