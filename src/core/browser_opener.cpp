/*
 * Sends an address to the browser: the opener installed through InstallBrowserOpener when one is
 * set, otherwise the Desktop's OpenWebPage. Addresses that are not http or https go to neither.
 */
#include "core/browser_opener.h"

#include <utility>

#include "core/desktop.h"

namespace orv {

namespace {

BrowserOpener& InstalledOpener() {
    // Empty until an opener is installed; an empty function tests false, so the Desktop is used.
    static BrowserOpener opener;
    return opener;
}

}  // namespace

void InstallBrowserOpener(BrowserOpener opener) {
    InstalledOpener() = std::move(opener);
}

void OpenInBrowser(const std::string& address) {
    if (!address.starts_with("https://") && !address.starts_with("http://")) return;
    if (InstalledOpener()) return InstalledOpener()(address);
    desktop().OpenWebPage(address);
}

}  // namespace orv
