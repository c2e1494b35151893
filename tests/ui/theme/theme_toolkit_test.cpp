// The pieces every themed window is made of: dragging by the frame (and the switch that
// forbids it), centring on the work area, the bar button's click and disabled caption, and
// the choice of the display font and the fonts that draw the letters it lacks.
#include <QFile>
#include <QFontDatabase>
#include <QScreen>
#include <QSignalSpy>
#include <QTextLayout>
#include <QtTest>

#include "support/temp_home.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/frame_pieces.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/themed_window.h"

namespace palette = orv::ui::palette;

class ThemeToolkitTest : public QObject {
    Q_OBJECT

  private slots:
    void framePieceDragsTheWindow();
    void notAllowedToMoveKeepsTheWindow();
    void centresOnTheWorkArea();
    void barButtonClicksEvenWhenDisabled();
    void tooWideCaptionIsTwoPointsSmaller();
    void displayFontFromDataFolderOrBundled();
    void lettersTheDisplayFontLacksComeFromTheNotoFamilies();
};

namespace {

struct DragWindow {
    // Builds a 300x200 dialog with a 200x12 FrameBar at (10,10) registered as a drag area, placed
    // at (100,100) and shown; each test waits for exposure before dragging.
    DragWindow() : bar(new orv::ui::FrameBar(palette::lilac, &window)) {
        window.resize(300, 200);
        bar->setGeometry(10, 10, 200, 12);
        window.addDragArea(bar);
        window.move(100, 100);
        window.show();
    }
    // Presses on the bar, moves the pointer by `by`, releases.
    void drag(QPoint by) {
        // (20,6) lies inside the bar's 200x12 rectangle, so the press lands on the drag area.
        QPoint start(20, 6);
        QTest::mousePress(bar, Qt::LeftButton, {}, start);
        // The move is built by hand with the left button held, and its global position is the
        // bar's mapped start shifted by `by`, so a drag that follows global positions sees exactly
        // that offset.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + by),
                         QPointF(bar->mapToGlobal(start) + by), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, start + by);
    }

    // The window must stay declared before bar: members are built in declaration order, and the
    // constructor hands &window to the FrameBar as its parent, so the bar is owned by and
    // destroyed with the window.
    orv::ui::ThemedDialog window;
    orv::ui::FrameBar* bar;
};

}  // namespace

void ThemeToolkitTest::framePieceDragsTheWindow() {
    DragWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // The position is read after exposure rather than assumed to be (100,100), since the window
    // system may place the window elsewhere.
    QPoint before = w.window.pos();
    w.drag(QPoint(40, 25));
    QCOMPARE(w.window.pos(), before + QPoint(40, 25));
}

void ThemeToolkitTest::notAllowedToMoveKeepsTheWindow() {
    DragWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // Switched on after the window is shown, so the same press, move and release as in the drag
    // test must leave the position unchanged.
    w.window.setNotAllowedToMove(true);
    QPoint before = w.window.pos();
    w.drag(QPoint(40, 25));
    QCOMPARE(w.window.pos(), before);
}

void ThemeToolkitTest::centresOnTheWorkArea() {
    orv::ui::ThemedDialog window;
    // With odd sizes like 301x151 the centre cannot land on a whole pixel of every work area,
    // hence the one-pixel tolerance on each axis.
    window.resize(301, 151);
    orv::ui::CenterOnWorkArea(&window);
    QRect area = window.screen()->availableGeometry();
    QVERIFY(qAbs(window.geometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(window.geometry().center().y() - area.center().y()) <= 1);
}

void ThemeToolkitTest::barButtonClicksEvenWhenDisabled() {
    orv::ui::BarButton button("Folder up");
    button.resize(90, 26);
    QSignalSpy clicks(&button, &orv::ui::BarButton::clicked);
    // The caption starts enabled.
    QVERIFY(button.isCaptionEnabled());
    button.setCaptionEnabled(false);
    // Disabling only greys the caption to palette::disabled; the clicks below still count.
    QCOMPARE(button.captionColor(), palette::disabled);
    QVERIFY(!button.isCaptionEnabled());
    // Both points lie inside the 90x26 button, one on the caption and one on its bare shape.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(80, 20));  // on the caption
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(3, 3));    // on the bare shape
    QCOMPARE(clicks.count(), 2);
    // Released outside the shape: no click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // x=200 is past the button's 90-pixel width, so press inside and release outside must not emit
    // clicked.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 10));
    QCOMPARE(clicks.count(), 2);
}

void ThemeToolkitTest::tooWideCaptionIsTwoPointsSmaller() {
    orv::ui::BarButton fits("OK");
    fits.setCaptionPoints(16);
    fits.resize(80, 26);
    orv::ui::BarButton tooWide("A caption far too wide for the shape");
    tooWide.setCaptionPoints(16);
    tooWide.resize(80, 26);
    // At 16 points "OK" fits in 80 pixels and keeps DisplayFont(16)'s size, while the long caption
    // steps down exactly two points to DisplayFont(14)'s.
    QCOMPARE(fits.captionFont().pointSizeF(), orv::ui::DisplayFont(16).pointSizeF());
    QCOMPARE(tooWide.captionFont().pointSizeF(), orv::ui::DisplayFont(14).pointSizeF());
}

void ThemeToolkitTest::displayFontFromDataFolderOrBundled() {
    // An installed genuine face would be chosen whatever the data folder holds, so neither branch
    // below could be told apart.
    if (QFontDatabase::families().contains(orv::ui::kDisplayFontName)) {
        QSKIP("the genuine face is installed on this machine");
    }
    {
        orv::test::TempHome home;
        // An empty temporary home has no font file, so the choice falls back to the bundled Roboto
        // Condensed and is not genuine.
        orv::ui::DisplayFontChoice bundled = orv::ui::ChooseDisplayFont();
        QVERIFY(!bundled.genuine);
        QCOMPARE(bundled.family, QString("Roboto Condensed"));
    }
    // The first TempHome is gone once its block closes, so this one starts empty too.
    orv::test::TempHome home;
    // Any TrueType file under the genuine face's name (in other case) is taken from there.
    QVERIFY(QFile::copy(":/fonts/RobotoCondensed-Regular.ttf",
                        QString::fromStdString(home.file("TKTNGMO2.TTF"))));
    orv::ui::DisplayFontChoice fromData = orv::ui::ChooseDisplayFont();
    // The same bundled file, once stored under the genuine face's file name in the data folder, is
    // reported as genuine.
    QVERIFY(fromData.genuine);
    QVERIFY(!fromData.family.isEmpty());
}

void ThemeToolkitTest::lettersTheDisplayFontLacksComeFromTheNotoFamilies() {
    const QFont font = orv::ui::DisplayFont(11);
    // The display family must come first; other families only fill in letters it lacks.
    QCOMPARE(font.families().first(), orv::ui::DisplayFontFamily());
    // Latin, Greek, Cyrillic, Japanese and an emoji: none may become an empty box.
    const QString text = QString::fromUtf8(
        "K\xC3\xB6ln \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xD0\x9C\xD0\xBE\xD1\x81"
        "\xD0\xBA\xD0\xB2\xD0\xB0 \xE6\x9D\xB1\xE4\xBA\xAC\xE3\x81\x8B \xF0\x9F\x98\x80");
    const QFontMetrics metrics(font);
    // Each code point is checked on its own; a failure names it in hexadecimal.
    for (const char32_t letter : text.toUcs4())
        QVERIFY2(metrics.inFontUcs4(letter), qPrintable(QString::number(letter, 16)));
    // Laying out one line yields one glyph run per font actually used, whose family names are
    // collected below.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList drawnWith;
    for (const QGlyphRun& run : layout.glyphRuns()) drawnWith << run.rawFont().familyName();
    QVERIFY2(drawnWith.contains(QStringLiteral("Noto Sans CJK JP")),
             qPrintable(drawnWith.join(',')));
    QVERIFY2(drawnWith.contains(QStringLiteral("Noto Color Emoji")),
             qPrintable(drawnWith.join(',')));
}

// QTEST_MAIN provides the application object the widgets and fonts need.
QTEST_MAIN(ThemeToolkitTest)
#include "theme_toolkit_test.moc"
