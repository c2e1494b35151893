// The main window's "Settings" button: the periodic send/receive timer rests while the
// settings window covers the main window, and afterwards follows the new settings; the shown
// message is drawn again with the new colours and fonts.
#include <QTimer>

#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/startup.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/sendreceive/send_receive_launcher.h"
#include "ui/settings/settings_window.h"
#include "ui/theme/bar_button.h"

namespace orv::ui {

void MainWindow::settingsClick() {
    sendReceive_->periodicTimer()->stop();
    {
        SettingsWindow window(this);
        window.showOver(geometry());
    }
    sendReceive_->ArmPeriodicCheck();
    Program().aniSpeed = AniSpeedSetting();
    listPanel_->model()->setBoldUnread(ReadSetting(setting::kMsgListFontBold));
    clearShownMessage();
    if (msgFrameOpen_) showSelectedMessage();
}

}  // namespace orv::ui
