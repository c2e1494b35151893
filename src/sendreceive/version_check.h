// The check for a new version of the program: the versions file is read from the https
// address the user set (`UpdateURL`), and a newer revision than the program's own, not
// offered before, is announced with its list of new features. Nothing is downloaded, run or
// opened: the offer shows the release web page in the browser.
#pragma once

#include <string>

#include "transport/channel/cancel_token.h"

namespace orv::sendreceive {

inline const std::string kNoUpdateAddressText = "No update address set";

// What a check came to: -1 it failed (failure says why), 0 no new version (or the one found
// was offered before), 1 a new version was offered.
struct VersionCheckResult {
    int result = -1;
    std::string failure;
};

// Whether the user set an update address: without one the program checks nothing.
bool UpdateAddressSet();

// Where the check reads from besides the update address: the run's cancel token, which ends
// the fetches, and the authorities trusted instead of the system's store (a private update
// host's; empty: the system's).
struct UpdateHostAccess {
    const channel::CancelToken* cancel = nullptr;
    std::string caFile;
};

// Reads the versions file, keeps the maker's web addresses it names, and offers a new
// revision of the program named shortName in the file (longName in the offer's text).
// addInfo goes into the requests' User-Agent.
VersionCheckResult CheckForNewVersion(const std::string& longName, const std::string& shortName,
                                      const std::string& addInfo = "",
                                      const UpdateHostAccess& access = {});

}  // namespace orv::sendreceive
