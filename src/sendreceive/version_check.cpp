/*
 * Fetches the versions file from the https update address and stores the maker's web addresses it
 * names. When its revision is newer than the program's own and not offered before, it fetches the
 * list of new features and asks the user; Download and Website both open the release page in the
 * browser. Every fetch uses the caller's cancel token and CA file and is capped at one megabyte.
 * The offered revision is stored after the question, so that revision is not asked about again.
 */
#include "sendreceive/version_check.h"

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/program_version.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "core/text_codec.h"
#include "core/version.h"
#include "sendreceive/versions_file.h"
#include "transport/http/get_http_file.h"

namespace orv::sendreceive {

namespace {

constexpr std::string_view kHttps = "https://";
// Body cap for each fetch: 1024 * 1024 = 1048576 bytes.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;
// A maker's web address shorter than this is no address: the release page is then looked
// for beside the versions file.
constexpr std::size_t kShortestWebAddress = 11;
constexpr int kDownloadButton = 1;
constexpr int kWebsiteButton = 2;

struct FetchedText {
    bool ok = false;
    std::string text;
    std::string failure;
};

bool IsWebAddress(std::string_view address) {
    return StartsWithNoCase(address, kHttps) || StartsWithNoCase(address, "http://");
}

// "https://host" of an address.
std::string Origin(const std::string& address) {
    return address.substr(0, address.find('/', kHttps.size()));
}

// The address up to its last "/": where the files beside it are.
std::string Folder(const std::string& address) {
    const std::size_t pathStart = address.find('/', kHttps.size());
    if (pathStart == std::string::npos) return address + "/";
    return address.substr(0, address.rfind('/') + 1);
}

FetchedText FetchText(const std::string& address, const std::string& addInfo,
                      const UpdateHostAccess& access) {
    http::HttpRequest request = http::ProgramFileRequest(address, addInfo, access.cancel);
    request.maxBodyBytes = kMaxFileBytes;
    request.caFile = access.caFile;
    const http::HttpResponse response = http::FetchHttp(request);
    // A failed fetch gives the response's error, and any status other than 200 is a failure naming
    // that status.
    if (!response.ok()) return {false, "", response.error};
    if (response.status != 200) {
        return {false, "", "The update host answered " + std::to_string(response.status)};
    }
    // The parser reads only lines that end with CR LF, so the body goes through WithCrLfLines
    // before it is converted.
    return {true, StoredTextToUtf8(http::WithCrLfLines(response.body)), ""};
}

// The list of new features is a file on the update host: a path from the host's root or
// beside the versions file, never an address elsewhere.
std::string WhatsnewAddress(const std::string& updateAddress, const std::string& path) {
    // A path holding "://" or starting with "//" could name another host, so it yields no address;
    // "/new.txt" goes under the origin and "new.txt" beside the versions file.
    if (path.empty() || path.find("://") != std::string::npos || path.starts_with("//")) {
        return "";
    }
    return path.starts_with("/") ? Origin(updateAddress) + path : Folder(updateAddress) + path;
}

std::string WhatsnewText(const std::string& updateAddress, const VersionsFile& file,
                         const std::string& addInfo, const UpdateHostAccess& access) {
    const std::string address = WhatsnewAddress(updateAddress, file.whatsnew);
    // A missing or failed list of new features does not fail the check: the offer is shown with an
    // empty excerpt.
    if (address.empty()) return "";
    const FetchedText fetched = FetchText(address, addInfo, access);
    return fetched.ok ? fetched.text : "";
}

// Only web addresses are kept: the program's home page link opens what is stored here.
void StoreMakerAddresses(const VersionsFile& file) {
    if (file.webAddress && IsWebAddress(*file.webAddress)) {
        WriteSetting(setting::kWebAddress, *file.webAddress);
    }
    if (file.germanWebAddress && IsWebAddress(*file.germanWebAddress)) {
        WriteSetting(setting::kGermanWebAddress, *file.germanWebAddress);
    }
}

std::string ReleasePageAddress(const std::string& updateAddress, const VersionsFile& file) {
    // A webpage that is already a web address is used as given; otherwise it is appended to the
    // stored maker address for the user's language, or to the versions file's folder when that
    // address is too short.
    if (IsWebAddress(file.webpage)) return file.webpage;
    // Any language value other than "German" picks the default maker address.
    const bool german = GetINIString("Main", "Language", "English", "XS.INI") == "German";
    std::string base = ReadSetting(german ? setting::kGermanWebAddress : setting::kWebAddress);
    if (base.size() < kShortestWebAddress) base = Folder(updateAddress);
    return base + file.webpage;
}

long LastOfferedRevision() {
    const std::string stored = ReadSetting(setting::kLastCheckedVer);
    // With nothing stored, the program's own revision counts as the last one offered, and
    // OfferRevision already requires a newer revision than that.
    return stored.empty() ? kVersionRevision : ValLong(stored);
}

std::string OfferText(const std::string& longName, const VersionsFile& file,
                      const std::string& whatsnew) {
    return "A new version of " + longName + " has been published. It is version " + file.version +
           " from " + file.date + " (you are currently running version " + ProgramVersionText() +
           ").\r\n\r\nHere is an excerpt of the new features:\r\n" + whatsnew;
}

// Both answers that want the new version get the release page in the browser: a downloaded
// file is never opened or run by the program.
void OfferNewVersion(const std::string& longName, const std::string& shortName,
                     const std::string& updateAddress, const VersionsFile& file,
                     const std::string& whatsnew) {
    const int button =
        AnswerButton(OrvMsgBox(OfferText(longName, file, whatsnew), "Download;Website;Dismiss",
                               "New " + shortName + " version " + file.version));
    // Download only adds its sound; after that, Download and Website both go on to the release
    // page, and any other answer returns here.
    if (button == kDownloadButton) ProgSound(sound::kDownload);
    if (button != kDownloadButton && button != kWebsiteButton) return;
    const std::string page = ReleasePageAddress(updateAddress, file);
    if (IsWebAddress(page)) desktop().OpenWebPage(page);
}

VersionCheckResult Failed(const std::string& failure) {
    return {-1, failure};
}

}  // namespace

bool UpdateAddressSet() {
    // A setting of blanks only counts as unset, the same trim CheckForNewVersion applies.
    return !Trim(ReadSetting(setting::kUpdateURL)).empty();
}

VersionCheckResult CheckForNewVersion(const std::string& longName, const std::string& shortName,
                                      const std::string& addInfo, const UpdateHostAccess& access) {
    const std::string updateAddress = Trim(ReadSetting(setting::kUpdateURL));
    if (updateAddress.empty()) return Failed(kNoUpdateAddressText);
    // The versions file itself must come over https; plain http is accepted only for the stored
    // maker addresses and the release page.
    if (!StartsWithNoCase(updateAddress, kHttps)) {
        return Failed("The update address is not an https address");
    }
    const FetchedText fetched = FetchText(updateAddress, addInfo, access);
    if (!fetched.ok) return Failed(fetched.failure);
    const std::optional<VersionsFile> file = ParseVersionsFile(fetched.text, shortName);
    if (!file) return Failed("The update address holds no update information file");
    // Maker addresses are stored even when the file names no version for this program or nothing
    // is offered.
    StoreMakerAddresses(*file);
    if (file->version.empty()) return Failed("The update information names no version");
    const long revision = RevisionOf(file->version);
    // Example: version "2.105" gives revision 105; with an own revision of 104 and a stored last
    // offer other than 105, it is offered. Revision 104 or lower, or 105 once stored, returns 0.
    if (!OfferRevision(revision, kVersionRevision, LastOfferedRevision())) return {0, ""};
    const std::string whatsnew = WhatsnewText(updateAddress, *file, addInfo, access);
    OfferNewVersion(longName, shortName, updateAddress, *file, whatsnew);
    // Stored whatever the answer, so a dismissed revision is not offered again, while a later,
    // higher one still is.
    WriteSetting(setting::kLastCheckedVer, std::to_string(revision));
    return {1, ""};
}

}  // namespace orv::sendreceive
