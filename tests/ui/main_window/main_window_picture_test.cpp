// Renders the main window on the demo's sample messages, first with its about area, then with
// a message open (the picture in the README) and its message menu, and on a folder of mail in many
// scripts (the picture in docs/), into PNG files under the build folder, and checks the themed
// pieces it must show: the black surface and the coloured bars.
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QtTest>

#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/version.h"
#include "message/mail_headers.h"
#include "store/message_store.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/menus/message_menu.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"

using namespace orv;

namespace {

// A sender, a subject and an hour. StoreLetter turns the hour into both the Date header and the
// time of receipt, so a larger hour lists earlier when the folder sorts newest first.
struct Letter {
    const char* from;
    const char* subject;
    int hour;  // sent and received on 7 December 2026, from 10 to 23 o'clock
};

// Mail as senders write it today: UTF-8 headers and body, 8 bits on the wire.
std::string SourceOf(const Letter& letter, const std::string& body) {
    // The header block ends in an empty CRLF line before the body. The 8bit transfer encoding
    // leaves the UTF-8 bytes of subject and body as they are in the stored source.
    return std::string("From: ") + letter.from +
           "\r\nTo: you@example.org\r\nSubject: " + letter.subject + "\r\nDate: Mon, 7 Dec 2026 " +
           std::to_string(letter.hour) +
           ":00:00 +0000\r\nMIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
           body;
}

void StoreLetter(const std::string& folder, const Letter& letter, const std::string& body) {
    const std::string source = SourceOf(letter, body);
    MailMessage headers = GetMailHeaders(source);
    // The receipt time is YYYYMMDDhhmm: hour 16 gives "202612071600". Only hours 10 to 23 give the
    // full twelve digits; hour 9 would give the eleven-digit "20261207900".
    headers.RDate = "20261207" + std::to_string(letter.hour) + "00";
    // Every letter is stored read, so no row in the picture takes the unread colour.
    headers.Read = 1;
    // An empty string from SaveMsg is success. A failed QCOMPARE here returns only from this
    // helper, but the test is still marked failed.
    QCOMPARE(SaveMsg(headers, source, folder), std::string());
}

// Builds the key from the setting name and the running version, with the minor number padded to
// two digits: version 3.5 gives the name followed by "3.05", and 3.12 gives "3.12".
void AlreadyIntroduced() {
    WriteSetting(setting::kIntroduced.name + std::to_string(kVersionMajor) + "." +
                     (kVersionMinor < 10 ? "0" : "") + std::to_string(kVersionMinor),
                 "1");
}

}  // namespace

class MainWindowPictureTest : public QObject {
    Q_OBJECT

  private slots:
    void windowWithAMessageOpen() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // A separate program fills the home with the demo messages. Its exit code must be 0 before
        // the window loads them.
        QCOMPARE(QProcess::execute(QStringLiteral(ORV_DEMO_FILL),
                                   {QStringLiteral(ORV_DEMO_DIR "/messages.txt")}),
                 0);
        AlreadyIntroduced();
        ui::MainWindowAnimations::setInstant(true);
        ui::MainWindow window;
        window.load({});
        // A fixed 1280 by 800 geometry keeps the saved pictures and the pixel positions checked
        // below the same on every run.
        window.setGeometry(0, 0, 1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // No folder is shown yet, so this first render captures the about area.
        QImage about(window.size(), QImage::Format_RGB32);
        window.render(&about);
        QDir().mkpath(ORV_PICTURES_DIR);
        QVERIFY(about.save(QStringLiteral(ORV_PICTURES_DIR "/main-window-about.png")));

        window.folderPanel()->selectNode("Inbox");
        window.showFolder("Inbox");
        // Five demo messages are expected in the Inbox. Row 0 is the one the next check expects to
        // be the welcome message.
        QCOMPARE(window.listPanel()->itemCount(), 5);
        window.listPanel()->selectOnly(0);
        window.openMsgFrame();
        QCOMPARE(window.messageFrame()->fullSubject(), QStringLiteral("Welcome aboard ORVAN Mail"));
        QImage picture(window.size(), QImage::Format_RGB32);
        window.render(&picture);
        QVERIFY(picture.save(QStringLiteral(ORV_PICTURES_DIR "/main-window.png")));

        // Widget positions are local, but the picture covers the whole window, so each point is
        // mapped into window coordinates before its pixel is read.
        auto pixelAt = [&](QWidget* widget, QPoint inside) {
            return picture.pixelColor(widget->mapTo(&window, inside));
        };
        // The point (2, 2) lies in the window's corner, where the surface colour shows.
        QCOMPARE(picture.pixelColor(2, 2), ui::palette::background);
        QCOMPARE(pixelAt(window.listPanel()->headerButton(1), QPoint(20, 4)), ui::palette::lilac);
        QCOMPARE(pixelAt(window.listPanel()->deleteButton(), QPoint(20, 4)), ui::palette::red);

        // The message menu over the list, as a right click on the selected message shows it.
        const QPoint at = window.listPanel()->mapTo(&window, QPoint(260, 90));
        // The menu opens as its own window at a global position, so the window.render call above
        // does not include it.
        window.showMessageMenu(0, window.mapToGlobal(at));
        ui::MessageMenu* menu = window.messageMenu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QImage withMenu = picture;
        QPainter painter(&withMenu);
        // Paints the menu onto a copy of the picture at its place in window coordinates, which
        // leaves picture itself unchanged.
        menu->render(&painter, window.mapFromGlobal(menu->pos()));
        painter.end();
        QVERIFY(withMenu.save(QStringLiteral(ORV_PICTURES_DIR "/message-menu.png")));
        // Six pixels in from the menu's top-right corner, where the menu's own surface should
        // show.
        const QPoint inMenu = window.mapFromGlobal(menu->pos()) + QPoint(menu->width() - 6, 6);
        QCOMPARE(withMenu.pixelColor(inMenu), ui::palette::background);
        // Hides the menu before the window is destroyed at the end of the test.
        menu->hide();
    }

    void folderOfMailInManyScripts() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        // The hours run from 16 down to 12 in array order. With the newest first, the list rows
        // come in the same order as the array, and the subject check after the folder is shown
        // relies on that.
        const Letter letters[] = {
            {"J\xC3\xBCrgen Gro\xC3\x9F <juergen@example.de>",
             "Gr\xC3\xBC\xC3\x9F"
             "e aus K\xC3\xB6ln \xE2\x80\x93 Stra\xC3\x9F"
             "enfest am Sonntag",
             16},
            {"\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7 \xCE\xA0\xCE\xB1\xCF\x80\xCE\xAC "
             "<eleni@example.gr>",
             "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "
             "\xCE\xB1\xCF\x80\xCF\x8C "
             "\xCF\x84\xCE\xB7\xCE\xBD \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1",
             15},
            {"\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9 \xD0\x98\xD0\xB2\xD0\xB0"
             "\xD0\xBD\xD0\xBE\xD0\xB2 <dmitri@example.ru>",
             "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xB8\xD0\xB7 \xD0\x9C\xD0\xBE"
             "\xD1\x81\xD0\xBA\xD0\xB2\xD1\x8B: \xD0\xB2\xD1\x81\xD1\x82\xD1\x80\xD0\xB5\xD1\x87"
             "\xD0\xB0 \xD0\xB2 \xD0\xBF\xD1\x8F\xD1\x82\xD0\xBD\xD0\xB8\xD1\x86\xD1\x83",
             14},
            {"\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E <taro@example.jp>",
             "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\x8B\xE3\x82\x89\xE3\x81\xAE\xE3\x81\x8A\xE7\x9F"
             "\xA5\xE3\x82\x89\xE3\x81\x9B\xEF\xBC\x9A\xE6\x9D\xA5\xE9\x80\xB1\xE3\x81\xAE\xE4"
             "\xBC\x9A\xE8\xAD\xB0",
             13},
            {"Sam <sam@example.org>",
             "Party tonight \xF0\x9F\x8E\x89\xF0\x9F\x8D\x95 bring friends \xF0\x9F\x98\x80", 12},
        };
        // Every letter gets the same body, with text in several scripts, so the message view has
        // to draw each of them.
        const std::string body =
            "Gr\xC3\xBC\xC3\x9F"
            "e aus K\xC3\xB6ln \xE2\x80\x93 \xE2\x80\x9Cquoted\xE2\x80\x9D "
            "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE2\x82\xAC\r\n"
            "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xC2\xB7 "
            "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xC2\xB7 "
            "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF \xF0\x9F\x8E\x89\r\n";
        for (const Letter& letter : letters) StoreLetter("Inbox", letter, body);
        // Folders named in other scripts: "Archive" in Russian, "Travel" in Japanese.
        StoreLetter("Inbox-\xD0\x90\xD1\x80\xD1\x85\xD0\xB8\xD0\xB2", letters[2], body);
        StoreLetter("Inbox-\xE6\x97\x85\xE8\xA1\x8C", letters[3], body);
        AlreadyIntroduced();
        ui::MainWindowAnimations::setInstant(true);
        ui::MainWindow window;
        window.load({});
        window.setGeometry(0, 0, 1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.folderPanel()->selectNode("Inbox");
        window.showFolder("Inbox");
        QCOMPARE(window.listPanel()->itemCount(), 5);
        auto* model = window.listPanel()->model();
        // The display text of column 0 must equal the stored UTF-8 subject once converted, so
        // nothing on the way may change the raw header bytes.
        for (int row = 0; row < 5; ++row)
            QCOMPARE(model->data(model->index(row, 0), Qt::DisplayRole).toString(),
                     QString::fromUtf8(letters[row].subject));
        window.listPanel()->selectOnly(0);
        window.openMsgFrame();
        QCOMPARE(window.messageFrame()->fullSubject(), QString::fromUtf8(letters[0].subject));
        QImage picture(window.size(), QImage::Format_RGB32);
        window.render(&picture);
        // Makes the pictures folder here too, so this test can also run on its own.
        QDir().mkpath(ORV_PICTURES_DIR);
        QVERIFY(picture.save(QStringLiteral(ORV_PICTURES_DIR "/unicode-folder.png")));
    }
};

QTEST_MAIN(MainWindowPictureTest)
#include "main_window_picture_test.moc"
