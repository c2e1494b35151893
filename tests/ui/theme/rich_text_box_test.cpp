// The rich text box driven as the message windows use it: appended looks, whole text, ranges,
// caret, link events under the mouse and printing into a PDF file.
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#ifdef ORV_HAVE_QT_PDF
#include <QPdfDocument>
#include <QPdfSelection>
#endif

#include "support/temp_home.h"
#include "ui/theme/rich_text_box.h"

using orv::DisplayRun;
using orv::ui::LinkEventKind;
using orv::ui::RichTextBox;
using orv::ui::TextLook;

// Each slot builds its own RichTextBox and checks it through the public API and, where formats or
// screen points are needed, through the QTextEdit inside it. Positions count document characters:
// each "\r\n" takes one position, while text and textRange return it as two bytes, and a character
// outside the Basic Multilingual Plane takes two positions. Colours are passed as 0xBBGGRR
// integers and compared as QColor through Rgb. Signals are watched with QSignalSpy; this
// declaration lets LinkEventKind travel in the spy's QVariant arguments.
Q_DECLARE_METATYPE(orv::ui::LinkEventKind)

class RichTextBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void appendedLooksDoNotLeakIntoLaterText();
    void settingTextReplacesEverything();
    void wholeTextRangesAndCaret();
    void linkEventsReportTheLinkPositions();
    void keysMouseAndSelectionAreReported();
    void printingToPdfKeepsTheText();
};

namespace {

// Stored as 0xBBGGRR: Rgb reads the low byte as red, so 0x6067CF gives red 0xCF, green 0x67 and
// blue 0x60.
constexpr std::uint32_t kMessage = 0xFF989F;  // #9F98FF
constexpr std::uint32_t kQuote = 0x6067CF;    // #CF6760
constexpr std::uint32_t kLink = 0x76D8F6;     // #F6D876

// Returns the first QTextEdit child; every test relies on the box holding one.
QTextEdit* EditOf(RichTextBox& box) {
    return box.findChild<QTextEdit*>();
}

// The character format of the character at a position.
QTextCharFormat FormatAt(RichTextBox& box, int position) {
    QTextCursor cursor(EditOf(box)->document());
    // charFormat reports the format of the character before the cursor, so position + 1 reads the
    // character at position.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

QColor Rgb(std::uint32_t color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace

void RichTextBoxTest::appendedLooksDoNotLeakIntoLaterText() {
    RichTextBox box;
    box.setupBox("Courier New", 11, kMessage, 0, true);
    box.append("Subject: x\r\n", {kMessage, "Courier New", 11, true, false, false, false});
    box.append("> quoted\r\n", {kQuote, "Courier New", 14, false, true, false, false});
    box.append("www.x.org", {kLink, "Courier New", 11, false, false, true, true});
    box.append(" plain", {kMessage, "Courier New", 11});

    QCOMPARE(FormatAt(box, 0).foreground().color(), Rgb(kMessage));
    QCOMPARE(FormatAt(box, 0).fontWeight(), int(QFont::Bold));
    QCOMPARE(FormatAt(box, 11).foreground().color(), Rgb(kQuote));
    QVERIFY(FormatAt(box, 11).fontItalic());
    QCOMPARE(FormatAt(box, 11).fontWeight(), int(QFont::Normal));
    QCOMPARE(FormatAt(box, 11).fontPointSize(), 14.0);
    QVERIFY(FormatAt(box, 20).fontUnderline());
    QVERIFY(FormatAt(box, 20).isAnchor());
    // The last run gives only colour, font and size, so these checks show that the link's
    // underline and anchor and the quote's italic were not carried into it.
    const QTextCharFormat after = FormatAt(box, 30);
    QCOMPARE(after.foreground().color(), Rgb(kMessage));
    QVERIFY(!after.fontUnderline());
    QVERIFY(!after.isAnchor());
    QVERIFY(!after.fontItalic());
    QCOMPARE(box.text(), std::string("Subject: x\r\n> quoted\r\nwww.x.org plain"));
}

void RichTextBoxTest::settingTextReplacesEverything() {
    RichTextBox box;
    // 255 is pure red in the 0xBBGGRR form.
    box.appendRuns({{"header\r\n", 255, true}, {"link", kLink, false, false, true, true}},
                   "Courier New", 11);
    // No-break spaces come back as they were written, not as blanks.
    box.setText("50\xC2\xA0km\r\nnext");
    QCOMPARE(box.text(), std::string("50\xC2\xA0km\r\nnext"));
    box.setText("HTML");
    QCOMPARE(box.text(), std::string("HTML"));
    // After the text is replaced, the first character must not inherit the link's anchor or
    // underline from the earlier runs.
    QVERIFY(!FormatAt(box, 0).isAnchor());
    QVERIFY(!FormatAt(box, 0).fontUnderline());
    box.clear();
    QCOMPARE(box.text(), std::string());
}

void RichTextBoxTest::wholeTextRangesAndCaret() {
    RichTextBox box;
    // UTF-8 in and out: "ä", Greek and an emoji (two UTF-16 units in the box).
    const std::string second = "second \xC3\xA4 \xCE\xB1\xCE\xB2 \xF0\x9F\x98\x80 line\r\n";
    box.setText("first line\r\n" + second);
    QCOMPARE(box.text(), "first line\r\n" + second);
    // Range ends are exclusive: positions 6 to 12 are "line", the break and "se", which gives
    // eight bytes for seven positions.
    QCOMPARE(box.textRange(6, 13), std::string("line\r\nse"));
    QCOMPARE(box.textRange(18, 23), std::string("\xC3\xA4 \xCE\xB1\xCE\xB2 "));
    // 10 for "first line", 1 break, 7 for "second ", then ä, space, α, β, space, 2 for the emoji,
    // 5 for " line" and 1 break: 31.
    QCOMPARE(box.length(), 31);
    box.setCaret(0);
    QCOMPARE(box.caret(), 0);
    box.setCaret(11);
    box.insertAtCaret("inserted ");
    QCOMPARE(box.text(), "first line\r\ninserted " + second);
    // Inserting the 9 characters of "inserted " at 11 leaves the caret after them, at 20.
    QCOMPARE(box.caret(), 20);
    // A byte that is not UTF-8 shows as U+FFFD; the rest of its line stays.
    box.setText("caf\xE9 au lait");
    QCOMPARE(box.text(), std::string("caf\xEF\xBF\xBD au lait"));
}

void RichTextBoxTest::linkEventsReportTheLinkPositions() {
    qRegisterMetaType<orv::ui::LinkEventKind>();
    RichTextBox box;
    box.resize(400, 200);
    box.appendRuns({{"see ", kMessage},
                    {"www.example.org", kLink, false, false, true, true},
                    {" and more text", kMessage}},
                   "Courier New", 11);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy links(&box, &RichTextBox::linkEvent);
    QSignalSpy moves(&box, &RichTextBox::mouseMoved);
    QTextEdit* edit = EditOf(box);
    QTextCursor cursor(edit->document());
    cursor.setPosition(8);
    // The caret rectangle's centre lies on a character boundary, and 2 pixels to the right lands
    // on the character at that position; at 8 that is the "e" of "example".
    const QPoint overLink = edit->cursorRect(cursor).center() + QPoint(2, 0);
    cursor.setPosition(25);
    const QPoint overText = edit->cursorRect(cursor).center() + QPoint(2, 0);

    QTest::mouseMove(edit->viewport(), overLink);
    QTRY_COMPARE(links.count(), 1);
    QCOMPARE(links[0][0].value<LinkEventKind>(), LinkEventKind::MouseOver);
    // The arguments are kind, start and exclusive end; reading the range back with textRange
    // confirms it spans the link text.
    QCOMPARE(links[0][1].toInt(), 4);
    QCOMPARE(links[0][2].toInt(), 19);
    QCOMPARE(box.textRange(4, 19), std::string("www.example.org"));
    QVERIFY(moves.count() >= 1);

    QTest::mouseMove(edit->viewport(), overText);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, overText);
    // Moving off the link and then clicking plain text adds no link event.
    QCOMPARE(links.count(), 1);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, overLink);
    // At least two, because the click's own move onto the link may report another MouseOver first,
    // so the Click is read from the last entry.
    QTRY_VERIFY(links.count() >= 2);
    const auto click = links.last();
    QCOMPARE(click[0].value<LinkEventKind>(), LinkEventKind::Click);
    QCOMPARE(click[1].toInt(), 4);
    QCOMPARE(click[2].toInt(), 19);
}

void RichTextBoxTest::keysMouseAndSelectionAreReported() {
    RichTextBox box;
    box.setupBox("Courier New", 11, kMessage, 0, false);
    box.setText("abc");
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy keys(&box, &RichTextBox::keyDown);
    QSignalSpy changes(&box, &RichTextBox::textChanged);
    QSignalSpy presses(&box, &RichTextBox::mouseDown);
    QSignalSpy selections(&box, &RichTextBox::selectionChanged);
    box.setCaret(3);
    QTest::keyClick(EditOf(box), Qt::Key_X, Qt::ShiftModifier);
    // The Shift key goes down first, then X with Shift held.
    QCOMPARE(keys.count(), 2);
    QCOMPARE(keys[0][0].toInt(), int(Qt::Key_Shift));
    QCOMPARE(keys[1][0].toInt(), int(Qt::Key_X));
    QCOMPARE(keys[1][1].value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QVERIFY(changes.count() >= 1);
    // With the caret at 3, the typed X goes after "abc", giving four bytes.
    QCOMPARE(box.text().size(), std::size_t(4));
    QTest::mouseClick(EditOf(box)->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(presses.count(), 1);
    QCOMPARE(presses[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    // From the caret after X, Shift+Home selects back to 0, four characters in all.
    QTest::keyClick(EditOf(box), Qt::Key_Home, Qt::ShiftModifier);
    QVERIFY(selections.count() >= 1);
    QCOMPARE(box.selectionStart(), 0);
    QCOMPARE(box.selectionLength(), 4);
    QCOMPARE(box.selectedText(), box.text());
}

void RichTextBoxTest::printingToPdfKeepsTheText() {
    orv::test::TempHome home;
    RichTextBox box;
    box.appendRuns({{"Subject: Printed message\r\n", 255, true},
                    {"> a quoted line\r\n", 0x404040, false, true},
                    {"Body text of the letter.\r\n", 0}},
                   "Courier New", 11);
    box.setPrintMargins(900, 900, 900, 1200);
    const std::string path = home.file("printed.pdf");
    QVERIFY(box.printToPdf(path, "Printed message"));
    const std::string pdf = orv::test::TempHome::ReadFile(path);
    // rfind with position 0 can only match at the start, so this checks that the file begins with
    // the PDF header.
    QVERIFY(pdf.rfind("%PDF", 0) == 0);
#ifdef ORV_HAVE_QT_PDF
    QPdfDocument document;
    QCOMPARE(document.load(QString::fromStdString(path)), QPdfDocument::Error::None);
    QCOMPARE(document.pageCount(), 1);
    QCOMPARE(document.metaData(QPdfDocument::MetaDataField::Title).toString(),
             QStringLiteral("Printed message"));
    const QString text = document.getAllText(0).text();
    QVERIFY2(text.contains("Subject: Printed message"), qPrintable(text));
    QVERIFY(text.contains("> a quoted line"));
    QVERIFY(text.contains("Body text of the letter."));
#endif
}

QTEST_MAIN(RichTextBoxTest)
#include "rich_text_box_test.moc"
