// The main window's "Attached" button on shown message files: the attachment menu when there
// are attachments, the refusal without, its commands, and the files a drag carries out.
#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/settings/settings.h"
#include "core/version.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/message_view/attachment_commands.h"
#include "ui/message_view/attachment_menu.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"

using namespace orv;
using ui::MainWindow;

namespace {

// A message with no MIME parts, so the Attached button has nothing to offer.
const std::string kPlainMessage =
    "From: ann@x.org\r\nTo: me@home.example\r\nSubject: Plain\r\n\r\nNo files here.\r\n";

// Two attachments, in this order: notes.txt as plain text and data.bin in base64. The test expects
// data.bin to be written out as the six bytes 0 to 5.
const std::string kTwoFiles =
    "From: ann@x.org\r\nTo: me@home.example\r\nSubject: Files\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
    "Content-Type: text/plain\r\n\r\nHere they are.\r\n--b\r\n"
    "Content-Type: text/plain\r\nContent-Disposition: attachment; filename=\"notes.txt\"\r\n\r\n"
    "first file\r\n--b\r\n"
    "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment; filename=\"data.bin\"\r\n\r\nAAECAwQF\r\n--b--\r\n";

// Writes in binary mode, so the CRLF line ends reach the file unchanged, and returns the full path
// inside dir.
std::string WriteFile(const QTemporaryDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::unique_ptr<MainWindow> WindowShowing(const QTemporaryDir& dir, const std::string& mail) {
    char setting[32];
    // Builds a name such as Introduced3.07 from the version, with the minor number padded to two
    // digits, and stores 1 under it before the window is made.
    std::snprintf(setting, sizeof setting, "Introduced%d.%02d", kVersionMajor, kVersionMinor);
    WriteSetting(setting, "1");
    auto window = std::make_unique<MainWindow>();
    window->load({});
    // The message file's path is handed over wrapped in double quotes, and the window then shows
    // that file.
    window->receiveHandOver("\"" + WriteFile(dir, "shown.eml", mail) + "\"");
    return window;
}

}  // namespace

class MainWindowAttachmentsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { ui::MainWindowAnimations::setInstant(true); }

    void withoutAttachmentsTheButtonRefuses() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        QTemporaryDir dir;
        auto window = WindowShowing(dir, kPlainMessage);
        // Sounds from loading are dropped, so only the click's sounds are compared.
        desk.sounds.clear();
        QTest::mouseClick(window->messageFrame()->attachedButton(), Qt::LeftButton);
        QCOMPARE(desk.sounds, std::vector<std::string>{"05"});
        QVERIFY(!window->attachmentMenu()->isVisible());
        QVERIFY(!window->attachmentDragData());
    }

    void theButtonShowsTheMenuWhoseItemsRunTheCommands() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        QTemporaryDir dir;
        auto window = WindowShowing(dir, kTwoFiles);
        std::vector<std::string> opened;
        ui::AttachmentDesktop services;
        // Opening is replaced by a recorder, so the test gets the written path and no program
        // starts.
        services.openFile = [&](const std::string& path) {
            opened.push_back(path);
            return true;
        };
        window->attachmentCommands()->setDesktop(services);

        desk.sounds.clear();
        QTest::mouseClick(window->messageFrame()->attachedButton(), Qt::LeftButton);
        QCOMPARE(desk.sounds.front(), std::string("10"));
        ui::AttachmentMenu* menu = window->attachmentMenu();
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->attachmentCount(), 2);
        // The menu is hidden before an item is triggered directly.
        menu->hide();

        // This is the scripted answer for a box shown while the attachment is opened.
        desk.boxAnswers = {"1;"};
        // Item 2 is the second attachment, data.bin.
        menu->indexedItem("mnuAttachment", 2)->trigger();
        QCOMPARE(opened.size(), std::size_t(1));
        QCOMPARE(std::filesystem::path(opened[0]).filename().string(), std::string("data.bin"));
        QCOMPARE(test::TempHome::ReadFile(opened[0]), std::string("\0\1\2\3\4\5", 6));

        // The caller owns the returned drag data. Both files are written out, and the first is
        // notes.txt with its CRLF kept.
        std::unique_ptr<QMimeData> drag(window->attachmentDragData());
        QVERIFY(drag);
        QCOMPARE(drag->urls().size(), 2);
        const std::string dragged = drag->urls()[0].toLocalFile().toStdString();
        QCOMPARE(test::TempHome::ReadFile(dragged), std::string("first file\r\n"));

        // The program's end removes the folders of opened and dragged attachments.
        QSignalSpy ended(window.get(), &MainWindow::shutDown);
        window->exitClick();
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(!std::filesystem::exists(std::filesystem::path(opened[0]).parent_path()));
        QVERIFY(!std::filesystem::exists(std::filesystem::path(dragged).parent_path()));
    }
};

QTEST_MAIN(MainWindowAttachmentsTest)
#include "main_window_attachments_test.moc"
