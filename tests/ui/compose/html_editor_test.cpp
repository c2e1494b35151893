// The HTML editing window on the real web view, offscreen: its commands change the document,
// and after a display change its buttons show the status values (active bold, a mixed
// selection, font name, size and colour, alignment). The background commands rewrite the
// body tag as text.
#include "ui/compose/html_editor.h"

#include <QComboBox>
#include <QMenu>
#include <QtTest>

#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/compose/body_tag.h"
#include "ui/compose/html_edit_control.h"
#include "ui/menus/themed_menu.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"

using namespace orv;
using namespace orv::ui;

namespace {

// #styled has size 5, which the size list shows as "  Size: 18" with item 4 checked. #mixed has
// two faces and two sizes, so both read as mixed.
const char kDocument[] =
    "<html><head><title></title></head><body>"
    "<p id=plain>plain <b id=bold>bold</b></p>"
    "<p id=styled><font id=font face=\"Test Face\" size=5 color=#ff0000>big red</font></p>"
    "<p id=mixed><font face=\"Test Face\" size=2>small</font> <font size=6>huge</font></p>"
    "</body></html>";

}  // namespace

class HtmlEditorTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        home_ = std::make_unique<test::TempHome>();
        desktop_ = std::make_unique<test::ScriptedDesktop>();
        editor_ = std::make_unique<HtmlEditor>();
        // Without "Test Face" in the list, the styled paragraph's font could not become the list's
        // current text.
        editor_->fontList()->addItem(QStringLiteral("Test Face"));
        editor_->resize(800, 500);
        editor_->show();
        // The document is loaded after the editor is shown, so the web view exists when it
        // receives the document.
        editor_->control()->loadDocument(kDocument);
    }

    void cleanup() {
        editor_.reset();
        desktop_.reset();
        home_.reset();
    }

    void statusOfTheSelection() {
        HtmlEditControl* control = editor_->control();
        QVERIFY(control->selectContents("#bold"));
        QCOMPARE(control->queryStatus("bold"), int(kStatusActive));
        editor_->displayChange();
        // An active format fills its button lilac, and an inactive one stays red-orange.
        QCOMPARE(editor_->formatButton(HtmlEditor::Bold)->fillColor(), palette::lilac);
        QCOMPARE(editor_->formatButton(HtmlEditor::Italic)->fillColor(), palette::redOrange);
        QVERIFY(editor_->formatButton(HtmlEditor::Italic)->isCaptionEnabled());

        QVERIFY(control->selectContents("#plain"));
        QCOMPARE(control->queryStatus("bold"), int(kStatusMixed));
        editor_->displayChange();
        // A half-bold selection gives the mixed status, which the Bold button shows the same way
        // as inactive, in red-orange.
        QCOMPARE(editor_->formatButton(HtmlEditor::Bold)->fillColor(), palette::redOrange);

        QVERIFY(control->selectContents("#styled"));
        editor_->displayChange();
        QCOMPARE(editor_->fontList()->currentText(), QStringLiteral("Test Face"));
        QVERIFY(editor_->fontList()->isEnabled());
        // size=5 is the fifth size item (index 4), whose caption is 18.
        QCOMPARE(editor_->fontSizeButton()->caption(), QStringLiteral("  Size: 18"));
        QVERIFY(
            editor_->fontSizeMenu()->indexedItem(QStringLiteral("mnuFontsize"), 4)->isChecked());
        QCOMPARE(editor_->swatchColor(), QColor(255, 0, 0));
        // The styled paragraph has no alignment of its own, so the label reads "Left".
        QCOMPARE(editor_->alignmentLabel()->caption(), QStringLiteral("Left"));

        // Two fonts and two sizes: mixed, so the list stays enabled and the size reads "xx".
        QVERIFY(control->selectContents("#mixed"));
        QCOMPARE(control->queryStatus("fontSize"), int(kStatusMixed));
        editor_->displayChange();
        QVERIFY(editor_->fontList()->isEnabled());
        QCOMPARE(editor_->fontSizeButton()->caption(), QStringLiteral("  Size: xx"));
        QVERIFY(editor_->fontSizeButton()->isCaptionEnabled());
    }

    void commandsChangeTheDocument() {
        HtmlEditControl* control = editor_->control();
        QVERIFY(control->selectContents("#plain"));
        editor_->formatClick(HtmlEditor::Italic);
        // The button lights without a displayChange call, because the command itself updates the
        // button.
        QCOMPARE(editor_->formatButton(HtmlEditor::Italic)->fillColor(), palette::lilac);
        // The scripted desktop records the sound played. An accepted command plays "10", and a
        // refused one plays "05" (see greyButtonRefuses).
        QCOMPARE(desktop_->sounds.back(), std::string("10"));

        // Choice 3 is the fourth item: the caption shows 14 and the document gets size="4", the
        // index plus one.
        editor_->fontSizeChosen(3);
        QCOMPARE(editor_->fontSizeButton()->caption(), QStringLiteral("  Size: 14"));
        QVERIFY(control->documentHTML().find("size=\"4\"") != std::string::npos);

        // false steps the alignment forward from Left to Center to Right; true steps it back from
        // Right to Center.
        editor_->justifyClick(false);
        QCOMPARE(editor_->alignmentLabel()->caption(), QStringLiteral("Center"));
        editor_->justifyClick(false);
        QCOMPARE(editor_->alignmentLabel()->caption(), QStringLiteral("Right"));
        editor_->justifyClick(true);
        QCOMPARE(editor_->alignmentLabel()->caption(), QStringLiteral("Center"));

        QVERIFY(control->selectContents("#bold"));
        // Run directly on the control, foreColor updates the swatch only after displayChange.
        control->execCommand("foreColor", "#00ff00");
        editor_->displayChange();
        QCOMPARE(editor_->swatchColor(), QColor(0, 255, 0));

        const std::string html = control->documentHTML();
        QVERIFY(html.find("<i>") != std::string::npos);
        // The editing attribute of the web view is not written into the document the editor hands
        // out.
        QVERIFY(html.find("contenteditable") == std::string::npos);
    }

    // A command on the selection lights its button by itself, without a selection change.
    void buttonsFollowAFormatChangeAtOnce() {
        HtmlEditControl* control = editor_->control();
        QVERIFY(control->selectContents("#plain"));
        editor_->displayChange();
        QCOMPARE(editor_->formatButton(HtmlEditor::Underline)->fillColor(), palette::redOrange);
        control->execCommand("underline");
        // The button updates asynchronously, so the comparison retries until the lilac fill
        // arrives or QTRY's timeout runs out.
        QTRY_COMPARE(editor_->formatButton(HtmlEditor::Underline)->fillColor(), palette::lilac);
    }

    void greyButtonRefuses() {
        // A greyed button refuses its command, plays the refusal sound and leaves the document
        // without a list.
        editor_->formatButton(HtmlEditor::Numbers)->setCaptionEnabled(false);
        editor_->formatClick(HtmlEditor::Numbers);
        QCOMPARE(desktop_->sounds.back(), std::string("05"));
        QVERIFY(editor_->control()->documentHTML().find("<ol>") == std::string::npos);
    }

    void bodyTagCommands_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        // An added picture goes at the end of the tag, quoted, while the tag's case and other
        // attributes stay as written.
        QTest::newRow("picture added") << "<HTML><BODY text=#fff>x</BODY>"
                                       << "picture"
                                       << "<HTML><BODY text=#fff background=\"/p/a.gif\">x</BODY>";
        // An unquoted value is replaced in its own position, and the new value is quoted.
        QTest::newRow("unquoted picture replaced")
            << "<body background=old.gif bgcolor=#000000>x"
            << "picture"
            << "<body background=\"/p/a.gif\" bgcolor=#000000>x";
        QTest::newRow("no picture without one leaves the tag") << "<BODY TEXT=#FFF>x"
                                                               << "nopicture"
                                                               << "<BODY TEXT=#FFF>x";
        // The attribute goes, quoted value with its space included, but the space before it stays,
        // so "<body  text" has two spaces.
        QTest::newRow("quoted picture removed") << "<body background=\"a b.gif\" text=#fff>x"
                                                << "nopicture"
                                                << "<body  text=#fff>x";
        // Colours are written unquoted and as given, whether the old value was quoted, a name or a
        // short hex.
        QTest::newRow("unquoted colour replaced") << "<body bgcolor=#000000 text=#fff>x"
                                                  << "color"
                                                  << "<body bgcolor=#12ab34 text=#fff>x";
        QTest::newRow("quoted colour replaced") << "<body bgcolor=\"#000000\">x"
                                                << "color"
                                                << "<body bgcolor=#12ab34>x";
        QTest::newRow("colour name replaced whole") << "<body bgcolor=navy text=#fff>x"
                                                    << "color"
                                                    << "<body bgcolor=#12ab34 text=#fff>x";
        QTest::newRow("short colour at the tag's end") << "<body bgcolor=\"#fff\">x"
                                                       << "color"
                                                       << "<body bgcolor=#12ab34>x";
        QTest::newRow("colour keeps the picture's name as written")
            << "<BODY BACKGROUND=\"/P/Sky.png\" BGCOLOR=#000000>x"
            << "color"
            << "<BODY BACKGROUND=\"/P/Sky.png\" BGCOLOR=#12ab34>x";
        // Adding the colour also puts a copy of the body's bgsound into the head, while the
        // bgsound in the body stays.
        QTest::newRow("colour added, sound copied into the head")
            << "<head></head><body><bgsound src=a.wav>x"
            << "color"
            << "<head><bgsound src=a.wav></head><body bgcolor=#12ab34><bgsound src=a.wav>x";
        // Without a body tag, the document comes back unchanged.
        QTest::newRow("no body tag") << "<p>x</p>"
                                     << "color"
                                     << "<p>x</p>";
    }

    void bodyTagCommands() {
        QFETCH(QString, document);
        QFETCH(QString, command);
        QFETCH(QString, expected);
        const std::string text = document.toStdString();
        std::string result;
        // Each row runs only the function its command names; an unknown command would leave result
        // empty.
        if (command == "picture") result = WithBackgroundPicture(text, "/p/a.gif");
        if (command == "nopicture") result = WithoutBackgroundPicture(text);
        if (command == "color") result = WithBodyColor(text, "#12ab34");
        QCOMPARE(QString::fromStdString(result), expected);
    }

    // A display change that arrives while a script's answer is awaited is handled after it,
    // never inside that wait, where its own questions would get no answer.
    void displayChangeDuringAScriptWaitsForIt() {
        // A bare control is used, with no editor, so only the handler connected below reacts to
        // displayChanged.
        HtmlEditControl control;
        control.resize(400, 300);
        control.show();
        control.loadDocument(kDocument);
        QVERIFY(control.selectContents("#plain"));
        // The wait lets the load's and the selection's own display changes pass before the handler
        // is connected.
        QTest::qWait(200);
        bool inHandler = false;
        bool nested = false;
        int calls = 0;
        QList<int> statuses;
        connect(&control, &HtmlEditControl::displayChanged, this, [&] {
            // nested records whether the handler was ever entered while an earlier call was still
            // running.
            nested = nested || inHandler;
            inHandler = true;
            // The typing's own display change arrives while this handler waits.
            if (++calls == 1) control.typeText("x");
            for (const char* command : {"bold", "italic", "underline", "fontName", "fontSize"})
                statuses << control.queryStatus(command);
            inHandler = false;
        });
        QVERIFY(control.selectContents("#bold"));
        // The second call must arrive after the first has ended, which nested then confirms.
        QTRY_VERIFY(calls >= 2);
        QVERIFY(!nested);
        for (const int status : statuses) QVERIFY(status >= kStatusDisabled);
    }

    void bodyColorDefaultsToWhite() {
        // Without bgcolor the result is "#ffffff"; with a quoted bgcolor, the value comes back
        // without the quotes.
        QCOMPARE(BodyColor("<body text=#fff>"), std::string("#ffffff"));
        QCOMPARE(BodyColor("<body bgcolor=\"#000080\">"), std::string("#000080"));
    }

  private:
    std::unique_ptr<test::TempHome> home_;
    std::unique_ptr<test::ScriptedDesktop> desktop_;
    std::unique_ptr<HtmlEditor> editor_;
};

QTEST_MAIN(HtmlEditorTest)
#include "html_editor_test.moc"
