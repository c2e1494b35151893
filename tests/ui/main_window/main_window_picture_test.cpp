// Renders the main window on the demo's sample messages, first with its about area, then with
// a message open (the picture in the README), into PNG files under the build folder, and
// checks the themed pieces it must show: the black surface and the coloured bars.
#include <QImage>
#include <QProcess>
#include <QtTest>

#include "core/setting_names.h"
#include "core/settings.h"
#include "core/version.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"

using namespace orv;

class MainWindowPictureTest : public QObject {
    Q_OBJECT

  private slots:
    void windowWithAMessageOpen() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        QCOMPARE(QProcess::execute(QStringLiteral(ORV_DEMO_FILL),
                                   {QStringLiteral(ORV_DEMO_DIR "/messages.txt")}),
                 0);
        WriteSetting(setting::kIntroduced + std::to_string(kVersionMajor) + "." +
                         (kVersionMinor < 10 ? "0" : "") + std::to_string(kVersionMinor),
                     "1");
        ui::MainWindowAnimations::setInstant(true);
        ui::MainWindow window;
        window.load({});
        window.setGeometry(0, 0, 1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage about(window.size(), QImage::Format_RGB32);
        window.render(&about);
        QDir().mkpath(ORV_PICTURES_DIR);
        QVERIFY(about.save(QStringLiteral(ORV_PICTURES_DIR "/main-window-about.png")));

        window.folderPanel()->selectNode("Inbox");
        window.showFolder("Inbox");
        QCOMPARE(window.listPanel()->itemCount(), 5);
        window.listPanel()->selectOnly(0);
        window.openMsgFrame();
        QCOMPARE(window.messageFrame()->fullSubject(), QStringLiteral("Welcome aboard ORVAN Mail"));
        QImage picture(window.size(), QImage::Format_RGB32);
        window.render(&picture);
        QVERIFY(picture.save(QStringLiteral(ORV_PICTURES_DIR "/main-window.png")));

        auto pixelAt = [&](QWidget* widget, QPoint inside) {
            return picture.pixelColor(widget->mapTo(&window, inside));
        };
        QCOMPARE(picture.pixelColor(2, 2), ui::palette::background);
        QCOMPARE(pixelAt(window.listPanel()->headerButton(1), QPoint(20, 4)), ui::palette::lilac);
        QCOMPARE(pixelAt(window.listPanel()->deleteButton(), QPoint(20, 4)), ui::palette::red);
    }
};

QTEST_MAIN(MainWindowPictureTest)
#include "main_window_picture_test.moc"
