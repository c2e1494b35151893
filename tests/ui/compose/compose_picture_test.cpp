// Renders two compose windows, one writing plain text with a quote and an attachment, one
// writing HTML, into a PNG file under the build folder (the picture in docs/), and checks the
// themed pieces it must show.
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>

#include "core/accounts/accounts.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "support/compose_windows.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/compose/compose_window.h"
#include "ui/compose/html_edit_control.h"
#include "ui/compose/html_editor.h"
#include "ui/theme/rich_text_box.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

using namespace orv;
using namespace orv::ui;

namespace {

// Processes pending events, then waits 300 ms so layout and painting still queued can run before
// grab() paints the widget into a pixmap that is turned into a QImage.
QImage Rendered(QWidget* window) {
    QCoreApplication::processEvents();
    QTest::qWait(300);
    return window->grab().toImage();
}

// Tests every second pixel in each direction, a quarter of the image. An area of the color at
// least two pixels wide and tall is always hit, but a one-pixel line may be missed. Matching is
// exact QColor equality, so blended shades at edges do not count.
bool Shows(const QImage& image, const QColor& color) {
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixelColor(x, y) == color) return true;
    return false;
}

}  // namespace

class ComposePictureTest : public QObject {
    Q_OBJECT

  private slots:
    // The program's palette, as the program itself sets it at start.
    void initTestCase() { UseThemePaletteEverywhere(); }
    void composeWindows() {
        test::TempHome home;
        test::ScriptedDesktop desktop;
        WriteAccountValue("k0000", account_item::kName, "Home");
        WriteAccountValue("k0000", account_item::kUserFullName, "Jörg Müller");
        WriteAccountValue("k0000", account_item::kMailAddress, "joerg@example.net");
        // The HTML test shows this setting reading "1" after "don't show again", so writing it
        // first lets switchToHTML go ahead without a question box.
        WriteSetting(setting::kHTMLWarning.name, "1");
        const std::string file = home.file("Reiseplan.pdf");
        test::TempHome::WriteFile(file, std::string(40000, 'x'));

        ComposeWindow* plain = NewMessage(
            test::ComposeArgs("Re: Treffen am Freitag", "Anna Petrova <anna@example.org>"));
        plain->attachFile(file);
        plain->textBox()->setText(
            "Hallo Anna,\r\n\r\ngern, Freitag um zehn passt mir.\r\n\r\n> Sollen wir uns am "
            "Freitag treffen?\r\n> Ich bringe die Pläne mit.\r\n\r\nBis dann, Jörg");

        ComposeWindow* html =
            NewMessage(test::ComposeArgs("Einladung ✓", "山田 <yamada@example.jp>"));
        html->textBox()->setText("Liebe Freunde, ihr seid eingeladen!");
        QVERIFY(html->switchToHTML(""));
        HtmlEditControl* control = html->htmlEditor()->control();
        // Selects the div holding the typed text, so bold and the fore color apply to all of it.
        QVERIFY(control->selectContents("div"));
        html->htmlEditor()->formatClick(HtmlEditor::Bold);
        control->execCommand("foreColor", "#ffcb9c");
        html->htmlEditor()->displayChange();

        const QImage left = Rendered(plain);
        const QImage right = Rendered(html);
        // The two grabs sit side by side with a 20-pixel black gap. Example: grabs 800 and 700
        // wide give 1520; the height is the taller one, and black fills below the shorter.
        QImage picture(left.width() + right.width() + 20, std::max(left.height(), right.height()),
                       QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.drawImage(0, 0, left);
        painter.drawImage(left.width() + 20, 0, right);
        painter.end();

        // The color checks use the separate grabs, so the black fill and gap of the joined picture
        // cannot affect them.
        QVERIFY(Shows(left, palette::peach));
        QVERIFY(Shows(right, palette::lilac));
        QVERIFY(QDir().mkpath(QStringLiteral(ORV_PICTURES_DIR)));
        QVERIFY(picture.save(QStringLiteral(ORV_PICTURES_DIR "/compose.png")));
        // The windows are deleted here, before the local home and desktop are destroyed at the end
        // of the function.
        delete plain;
        delete html;
    }
};

QTEST_MAIN(ComposePictureTest)
#include "compose_picture_test.moc"
