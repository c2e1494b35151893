// How the program hands a web address to the desktop's browser (the browser sign-in). The
// window program installs the desktop's opener; without one the address goes to xdg-open, run
// directly (no shell) with the address as its one argument. Tests install a recording opener.
#pragma once

#include <functional>
#include <string>

namespace orv {

using BrowserOpener = std::function<bool(const std::string& address)>;

// Installs the opener; an empty one brings back xdg-open.
void InstallBrowserOpener(BrowserOpener opener);

// Opens an http or https address; false when it is none or no browser could be started.
bool OpenInBrowser(const std::string& address);

}  // namespace orv
