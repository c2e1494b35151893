// Where the browser sign-in hands the provider's address: the desktop's browser (through the
// installed Desktop), or an opener installed in its place, as tests install a recording one.
#pragma once

#include <functional>
#include <string>

namespace orv {

using BrowserOpener = std::function<void(const std::string& address)>;

// Installs the opener; an empty one brings back the Desktop's.
void InstallBrowserOpener(BrowserOpener opener);

// Opens an http or https address; other addresses are ignored.
void OpenInBrowser(const std::string& address);

}  // namespace orv
