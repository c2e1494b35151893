// The start-up half of the main window's load handler.
#include <QDesktopServices>
#include <QTreeView>
#include <QUrl>

#include "addressbook/address_store.h"
#include "core/desktop.h"
#include "core/paths.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "core/startup.h"
#include "core/version.h"
#include "store/folder_tree.h"
#include "ui/desktop/qt_text.h"
#include "ui/main_window/about_area.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/sendreceive/send_receive_launcher.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/themed_window.h"

namespace orv::ui {
namespace {

constexpr double kEntrySpeed = 7;
constexpr int kAboutPauseMs = 200;
// Shorter values cannot be a web address.
constexpr std::size_t kShortestWebAddress = 11;
const std::string kHelpIndex = "help/0-index.html";

QFont ListFont() {
    const QString face = FromUtf8(ReadSetting(setting::kMsgListFont));
    const double size = ReadSetting(setting::kMsgListFontSize);
    if (face == kDisplayFontName) return DisplayFont(size);
    QFont font = FontWithFallbacks(face);
    font.setPointSizeF(size);
    return font;
}

// The maker's web address, or the program's own help pages when none is set.
QString MakerAddress() {
    const std::string address = ReadSetting(setting::kWebAddress);
    if (address.size() >= kShortestWebAddress) return FromUtf8(address);
    return QUrl::fromLocalFile(FromPath(FindProgramFile(kHelpIndex))).toString();
}

// The version the welcome belongs to, as "1.02".
std::string WelcomeVersion() {
    char version[16];
    std::snprintf(version, sizeof version, "%d.%02d", kVersionMajor, kVersionMinor);
    return version;
}

}  // namespace

void MainWindow::load(const std::vector<std::string>& tokens) {
    aboutArea_->hide();
    aboutArea_->showSoundState(!Program().soundOff);
    folderPanel_->logo()->setToolTip(MakerAddress());

    listPanel_->view()->setFont(ListFont());
    listPanel_->model()->setListFont(ListFont());
    listPanel_->model()->setBoldUnread(ReadSetting(setting::kMsgListFontBold));
    listPanel_->model()->sortBy(static_cast<int>(ReadSetting(setting::kSortKey)),
                                static_cast<int>(ReadSetting(setting::kSortOrder)));
    listPanel_->setColumnShares(static_cast<int>(ReadSetting(setting::kSubject)),
                                static_cast<int>(ReadSetting(setting::kAuthor)));

    prepareFolderFiles();
    buildFolderTree();
    addressbook::RefreshAllABEntries();
    sendReceive_->ArmPeriodicCheck();
    messageFrame_->setupTextBox(ReadSetting(setting::kMsgFont), ReadSetting(setting::kMsgFontSize),
                                Program().msgColor);

    MaximizeToWorkArea(this);
    // The keys go to the folder tree first, not to the first bar button.
    folderPanel_->tree()->setFocus(Qt::OtherFocusReason);
    show();
    // Shown but not yet drawn: the panels wait outside the edges for the entry animation.
    layoutPanels();
    animations_->placePanelsOutside();
    animations_->ComeIn(kEntrySpeed, true);
    // The animation lets events run; the program may have been ended meanwhile.
    if (closing_) return;
    if (!listPanel_->isVisible()) {
        MainWindowAnimations::Pause(kAboutPauseMs);
        ProgSound(sound::kAppear);
        aboutArea_->show();
    }
    checkMailAtStart();
    for (const std::string& token : tokens) ExecCommand(token, true, *this);
    welcome();
}

void MainWindow::welcome() {
    const std::string version = WelcomeVersion();
    if (ReadSetting(setting::kIntroduced, version)) return;
    const std::string answer = OrvMsgBox(
        "This is your first use of this version of ORVAN Mail. Do you want to read the help page "
        "\"First Steps\" now?",
        "Yes;No", "Welcome to ORVAN Mail!", ExtraControl::CheckBox,
        "Don't show this message again");
    if (AnswerButton(answer) == 1) {
        const std::string page = FindProgramFile(kHelpIndex);
        if (!page.empty()) QDesktopServices::openUrl(QUrl::fromLocalFile(FromPath(page)));
    }
    if (AnswerValue(answer) == "1") WriteSetting(setting::kIntroduced, version, true);
}

}  // namespace orv::ui
