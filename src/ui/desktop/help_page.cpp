/*
 * Finds the help index among the program's files and asks the desktop to open it; the page and
 * paragraph arguments are ignored.
 */
#include "ui/desktop/help_page.h"

#include <QDesktopServices>
#include <QUrl>

#include "core/paths.h"
#include "ui/desktop/qt_text.h"

namespace orv::ui {

std::string HelpPagePath() {
    return FindProgramFile("help/0-index.html");
}

bool OpenHelpPage(const std::string&, const std::string&) {
    const std::string path = HelpPagePath();
    // When no help file is found, nothing is opened.
    if (path.empty()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(FromPath(path)));
}

}  // namespace orv::ui
