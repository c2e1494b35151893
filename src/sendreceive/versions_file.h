// The update information file "versions.txt": the maker's web addresses and, in the section
// of each program, its current version, release date, web page, download and list of new
// features; and whether a revision it names is worth offering. The download is not read:
// nothing downloaded is opened, the offer shows the web page instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::sendreceive {

struct VersionsFile {
    // The maker's addresses, when the file names them (trimmed).
    std::optional<std::string> webAddress;
    std::optional<std::string> germanWebAddress;
    // Of the program's own section; "" when the section does not name them.
    std::string version;
    std::string date;
    std::string webpage;
    std::string whatsnew;
};

// Reads the lines of content that end with CR LF; nullopt when its first two lines are not
// those of an update information file. shortName names the program's own section.
std::optional<VersionsFile> ParseVersionsFile(std::string_view content, std::string_view shortName);

// The revision a version text names: the number its last three characters give.
long RevisionOf(std::string_view version);

// A revision is offered when it is newer than the program's own and not the one last offered.
bool OfferRevision(long revision, long ownRevision, long lastOffered);

}  // namespace orv::sendreceive
