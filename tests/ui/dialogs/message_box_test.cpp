// The themed message box driven as a person would: clicks on its bar buttons, Enter and
// Escape in its panel and extra controls, and the answers it gives.
#include "ui/dialogs/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "support/scripted_desktop.h"
#include "ui/theme/bar_button.h"

using orv::ExtraControl;
using orv::ui::MessageBox;

// Most slots build a MessageBox directly and press keys or buttons on it; the ones that go through
// ShowOrvMsgBox answer from a timer because that call blocks until the box is answered.
class MsgBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void okAnswersOneThroughTheModalBox();
    void textsInAnyScriptPassAsUtf8();
    void buttonsKeepOrderAndCaptionsInOneColumn();
    void clickOnButtonAnswersItsNumberWithTheClickSound();
    void keysReachEveryButton_data();
    void keysReachEveryButton();
    void focusFrameAndAccessKeyAreDrawn();
    void enterInExtraControlsAnswersButtonOne_data();
    void enterInExtraControlsAnswersButtonOne();
    void checkBoxAnswersItsState();
    void passwordLineMasksWithStars();
    void inputLineSelectsAllOnFocus();
    void longTitleIsShortenedWithDots();
    void widePromptWidensThePanel();
    void heightFollowsButtonsAndPrompt();
};

namespace {

// The box is shown and exposed before keys or clicks are sent, so they reach painted, placed
// widgets.
void ShowAndWait(MessageBox& box) {
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
}

}  // namespace

void MsgBoxTest::okAnswersOneThroughTheModalBox() {
    orv::test::ScriptedDesktop desktop;
    // Fires inside the modal box's own event loop, since ShowOrvMsgBox blocks until it is
    // answered.
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    // Buttons are given as a ';' list; the answer is the chosen button's number, then ';', then
    // the extra control's value, empty here, so Enter on the single OK gives "1;".
    std::string answer = orv::ui::ShowOrvMsgBox("Done.", "OK", "Notice", ExtraControl::None, "");
    QCOMPARE(answer, std::string("1;"));
    // Answering plays exactly one sound, "10".
    QCOMPARE(desktop.sounds, std::vector<std::string>{"10"});
}

// The prompt, the title and the typed text are non-ASCII UTF-8; the prompt shown, and the typed
// text in the answer, must come back byte for byte.
void MsgBoxTest::textsInAnyScriptPassAsUtf8() {
    orv::test::ScriptedDesktop desktop;
    const QString prompt = QString::fromUtf8(
        "\xCE\x9D\xCE\xAD\xCE\xBF\xCF\x82 "
        "\xCF\x86\xCE\xAC\xCE\xBA\xCE\xB5\xCE\xBB\xCE\xBF\xCF\x82;");
    const std::string typed = "\xE5\x8F\x97\xE4\xBF\xA1\xE7\xAE\xB1 \xF0\x9F\x93\xAC";
    QString shownPrompt;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        shownPrompt = box->findChild<QLabel*>("lblPrompt")->text();
        box->findChild<QLineEdit*>("txtText")->setText(QString::fromUtf8(typed));
        QTest::keyClick(box, Qt::Key_Return);
    });
    // toStdString encodes the prompt as UTF-8, and the title is given directly as UTF-8 bytes.
    const std::string answer = orv::ui::ShowOrvMsgBox(prompt.toStdString(), "OK;Cancel",
                                                      "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0",
                                                      ExtraControl::InputLine, "");
    QCOMPARE(shownPrompt, prompt);
    // The answer is "1;" followed by the typed UTF-8 bytes unchanged.
    QCOMPARE(answer, "1;" + typed);
}

// Buttons keep the order of the ';' list, share one x and each starts below the one above it.
void MsgBoxTest::buttonsKeepOrderAndCaptionsInOneColumn() {
    MessageBox box("Open the file?", "Open;Save;Cancel", "Attachment");
    QCOMPARE(box.buttons().size(), 3);
    QStringList captions;
    for (auto* button : box.buttons()) captions << button->caption();
    QCOMPARE(captions, QStringList({"Open", "Save", "Cancel"}));
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(box.buttons()[i]->x(), box.buttons()[0]->x());
        QVERIFY(box.buttons()[i]->y() > box.buttons()[i - 1]->geometry().bottom());
    }
    // The column stands at the right edge of the panel.
    QVERIFY(box.buttons()[0]->geometry().right() < box.width());
    // The column lies in the right half of the panel.
    QVERIFY(box.buttons()[0]->x() > box.width() / 2);
}

void MsgBoxTest::clickOnButtonAnswersItsNumberWithTheClickSound() {
    orv::test::ScriptedDesktop desktop;
    MessageBox box("Overwrite?", "Yes;No", "Overwrite?");
    ShowAndWait(box);
    // The point (5, 5) is inside the second button, "No", so the answer is "2;" and the box
    // closes.
    QTest::mouseClick(box.buttons()[1], Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(box.answer(), QString("2;"));
    QVERIFY(!box.isVisible());
    QCOMPARE(desktop.sounds, std::vector<std::string>{"10"});
}

// Each button layout with the keys a person would press; "Alt+C" style tokens carry
// modifiers. Keys go to whichever widget of the box has the focus, as they would on screen.
void MsgBoxTest::keysReachEveryButton_data() {
    // Keys are space-separated tokens read by QKeySequence::fromString, one key per token.
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("answer");
    // Data columns hold ints, so the enum is cast here and turned back with ExtraControl(kind) in
    // the test.
    const int none = int(ExtraControl::None);
    const int line = int(ExtraControl::InputLine);
    struct Row {
        const char* name;
        const char* buttons;
        int kind;
        const char* keys;
        const char* answer;
    };
    // Escape picks a declining caption wherever it stands ("No;Yes" gives "1;", "CANCEL;Retry"
    // gives "1;"), else the last button ("Ignore;Retry" gives "2;"), and with one button that
    // button. Download and Dismiss share D, so Dismiss answers to I. With a line starting as
    // "typed", "C" types c and Alt+C picks Cancel, giving "2;typedc"; four Tabs past three buttons
    // come back to the line.
    const Row rows[] = {
        {"OK: Enter", "OK", none, "Return", "1;"},
        {"OK: Escape closes with the only button", "OK", none, "Escape", "1;"},
        {"Yes/No: Enter is Yes", "Yes;No", none, "Return", "1;"},
        {"Yes/No: Escape declines", "Yes;No", none, "Escape", "2;"},
        {"Yes/No: Tab then Enter", "Yes;No", none, "Tab Return", "2;"},
        {"Yes/No: Tab then Space", "Yes;No", none, "Tab Space", "2;"},
        {"Yes/No: Down then Enter", "Yes;No", none, "Down Return", "2;"},
        {"Yes/No: arrows wrap", "Yes;No", none, "Down Right Return", "1;"},
        {"Yes/No: Shift+Tab back", "Yes;No", none, "Tab Shift+Tab Return", "1;"},
        {"Yes/No: access key N", "Yes;No", none, "N", "2;"},
        {"No/Yes: Escape is No", "No;Yes", none, "Escape", "1;"},
        {"three: Escape is Cancel", "Yes;No;Cancel", none, "Escape", "3;"},
        {"three: Up wraps to last", "Yes;No;Cancel", none, "Up Return", "3;"},
        {"three: access key C", "Yes;No;Cancel", none, "C", "3;"},
        {"cancel named in capitals", "CANCEL;Retry", none, "Escape", "1;"},
        {"none declines: Escape is last", "Ignore;Retry", none, "Escape", "2;"},
        {"shared first letter: next letter", "Download;Website;Dismiss", none, "I", "3;"},
        {"Dismiss declines", "Download;Website;Dismiss", none, "Escape", "3;"},
        {"line: Enter is button 1", "OK;Cancel", line, "Return", "1;typed"},
        {"line: letters type, Alt+C cancels", "OK;Cancel", line, "C Alt+C", "2;typedc"},
        {"line: Escape cancels", "OK;Cancel", line, "Escape", "2;typed"},
        {"line: Tab to OK", "OK;Cancel", line, "Tab Return", "1;typed"},
        {"line: Tab Tab to Cancel", "OK;Cancel", line, "Tab Tab Space", "2;typed"},
        {"line: Tab Tab Tab back to line", "OK;Browse;Cancel", line, "Tab Tab Tab Tab Return",
         "1;typed"},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << row.buttons << row.kind << row.keys << row.answer;
    }
}

// One press per token, sent to the focused widget, and then the test checks the box's answer, that
// it closed, and that exactly one sound was played.
void MsgBoxTest::keysReachEveryButton() {
    QFETCH(QString, buttons);
    QFETCH(int, kind);
    QFETCH(QString, keys);
    QFETCH(QString, answer);
    orv::test::ScriptedDesktop desktop;
    MessageBox box("Really?", buttons, "Question", ExtraControl(kind), "typed");
    ShowAndWait(box);
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // The caret is put at the end without selecting, so typed letters are added to "typed" and do
    // not replace it.
    if (box.inputLine()) box.inputLine()->end(false);
    for (const QString& token : keys.split(' ')) {
        // Once a key has closed the box the remaining tokens are not sent.
        if (!box.isVisible()) break;
        // Only the first key of each one-token sequence is used, split into key and modifiers.
        const QKeyCombination combination = QKeySequence::fromString(token)[0];
        // Keys go where a person's keys would go, the focused widget, or the box itself if nothing
        // in it has focus.
        QWidget* target = box.focusWidget() ? box.focusWidget() : &box;
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    }
    QCOMPARE(box.answer(), answer);
    QVERIFY(!box.isVisible());
    QCOMPARE(desktop.sounds, std::vector<std::string>{"10"});
}

void MsgBoxTest::focusFrameAndAccessKeyAreDrawn() {
    MessageBox box("Really?", "Yes;No", "Question");
    ShowAndWait(box);
    QVERIFY(QTest::qWaitForWindowActive(&box));
    orv::ui::BarButton* no = box.buttons()[1];
    // The access key of "No" is its first letter.
    QCOMPARE(no->accessKeyIndex(), 0);
    const QImage plain = no->grab().toImage();
    no->setFocus(Qt::TabFocusReason);
    QVERIFY(no->hasFocus());
    // Keyboard focus must change how the button is drawn.
    QVERIFY(no->grab().toImage() != plain);
    no->clearFocus();
    no->setAccessKeyIndex(-1);
    // Without focus but with no access key, the drawing must also differ from the plain one, so
    // the access key mark was being drawn.
    QVERIFY(no->grab().toImage() != plain);
}

void MsgBoxTest::enterInExtraControlsAnswersButtonOne_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("extraText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("answer");
    // For drop-downs the extra text is the ';' list of items. Sorted kinds order them ignoring
    // case, so "beta;Alpha" offers Alpha first. An editable combo appends typed text to its
    // current item: Autumn plus x gives "Autumnx". An empty list answers "1;".
    QTest::newRow("input line") << int(ExtraControl::InputLine) << "draft"
                                << " one" << QStringList() << "1;draft one";
    QTest::newRow("drop-down keeps order") << int(ExtraControl::DropDown) << "b;a;c"
                                           << "" << QStringList({"b", "a", "c"}) << "1;b";
    QTest::newRow("sorted drop-down") << int(ExtraControl::SortedDropDown) << "b;a;c"
                                      << "" << QStringList({"a", "b", "c"}) << "1;a";
    QTest::newRow("sorted ignores case") << int(ExtraControl::SortedDropDown) << "beta;Alpha"
                                         << "" << QStringList({"Alpha", "beta"}) << "1;Alpha";
    QTest::newRow("sorted combo takes free text")
        << int(ExtraControl::SortedCombo) << "Winter;Autumn"
        << "x" << QStringList({"Autumn", "Winter"}) << "1;Autumnx";
    QTest::newRow("empty list") << int(ExtraControl::DropDown) << ""
                                << "" << QStringList() << "1;";
}

void MsgBoxTest::enterInExtraControlsAnswersButtonOne() {
    QFETCH(int, kind);
    QFETCH(QString, extraText);
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    QFETCH(QString, answer);
    orv::test::ScriptedDesktop desktop;
    MessageBox box("Choose", "OK;Cancel", "Choice", ExtraControl(kind), extraText);
    ShowAndWait(box);
    // Whichever extra control the kind made is the field that Return is sent to.
    QWidget* field = box.inputLine() ? static_cast<QWidget*>(box.inputLine())
                                     : static_cast<QWidget*>(box.comboBox());
    QVERIFY(field && field->isVisible());
    if (QComboBox* combo = box.comboBox()) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        QCOMPARE(items, offered);
        // In an editable combo the keys go to its line edit.
        if (combo->isEditable()) field = combo->lineEdit();
    }
    field->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(field)) line->end(false);
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(box.answer(), answer);
}

void MsgBoxTest::checkBoxAnswersItsState() {
    orv::test::ScriptedDesktop desktop;
    // A new box for each state; a click at x 8, half height, ticks the box, and the answer is
    // "1;1" when ticked and "1;0" when not.
    for (bool ticked : {true, false}) {
        MessageBox box("Delete it?", "Yes;No", "Delete", ExtraControl::CheckBox,
                       "Don't ask me again");
        ShowAndWait(box);
        QCOMPARE(box.checkBox()->text(), QString("Don't ask me again"));
        if (ticked) {
            QTest::mouseClick(box.checkBox(), Qt::LeftButton, {},
                              QPoint(8, box.checkBox()->height() / 2));
        }
        box.pressButton(1);
        QCOMPARE(box.answer(), ticked ? QString("1;1") : QString("1;0"));
    }
}

void MsgBoxTest::passwordLineMasksWithStars() {
    MessageBox box("Enter password", "OK;Cancel", "Password", ExtraControl::PasswordLine, "");
    ShowAndWait(box);
    // The line shows one star for each of the six characters, while the answer carries the plain
    // text.
    QCOMPARE(box.inputLine()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(box.inputLine(), "s3cret");
    QCOMPARE(box.inputLine()->displayText(), QString("******"));
    box.pressButton(1);
    QCOMPARE(box.answer(), QString("1;s3cret"));
}

void MsgBoxTest::inputLineSelectsAllOnFocus() {
    MessageBox box("Back up to", "OK;Browse;Cancel", "Back up", ExtraControl::InputLine,
                   "/home/me/backup");
    ShowAndWait(box);
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // Focus is moved to the box and the selection cleared, so the select-all seen afterwards comes
    // only from the line gaining focus by mouse.
    box.setFocus();
    box.inputLine()->deselect();
    QVERIFY(box.inputLine()->selectedText().isEmpty());
    box.inputLine()->setFocus(Qt::MouseFocusReason);
    // QTRY polls in case the line selects its text only once the event loop runs.
    QTRY_COMPARE(box.inputLine()->selectedText(), QString("/home/me/backup"));
}

void MsgBoxTest::longTitleIsShortenedWithDots() {
    const QString longTitle =
        "A title that is much too long to stand beside the logo of the message box";
    MessageBox box("Prompt", "OK", longTitle);
    // The shortened title ends in "..." and, with those three dots removed, is the start of the
    // full title, and it fits the label.
    QString shown = box.shownTitle();
    QVERIFY(shown.endsWith("..."));
    QVERIFY(longTitle.startsWith(shown.chopped(3)));
    auto* title = box.findChild<QLabel*>("lblTitle");
    QVERIFY(QFontMetrics(title->font()).horizontalAdvance(shown) <= title->width());

    MessageBox shortBox("Prompt", "OK", "Error");
    QCOMPARE(shortBox.shownTitle(), QString("Error"));

    // A title a little too long for the base width widens the panel and shows whole.
    for (const QString& whole :
         {QString("Message list font changed"), QString("Welcome to ORVAN Mail 1.0")}) {
        MessageBox wider("Prompt", "OK", whole);
        QCOMPARE(wider.shownTitle(), whole);
        auto* label = wider.findChild<QLabel*>("lblTitle");
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(whole) <= label->width());
    }
}

void MsgBoxTest::widePromptWidensThePanel() {
    MessageBox plain("Short prompt", "OK", "T");
    // A path without spaces cannot wrap, so the panel must widen until it fits on one line, left
    // of the buttons.
    const QString path =
        "/home/someone/a/very/deeply/nested/folder/structure/that/cannot/wrap/anywhere.eml";
    MessageBox wide(path, "OK", "T");
    QVERIFY(wide.width() > plain.width());
    auto* prompt = wide.findChild<QLabel*>("lblPrompt");
    QVERIFY(QFontMetrics(prompt->font()).horizontalAdvance(path) <= prompt->width());
    QVERIFY(prompt->geometry().right() < wide.buttons()[0]->x());
}

void MsgBoxTest::heightFollowsButtonsAndPrompt() {
    MessageBox few("Short", "OK", "T");
    MessageBox many("Short", "1;2;3;4;5;6;7", "T");
    // With seven buttons the panel reaches at least 40 px below the last one.
    QVERIFY(many.height() >= many.buttons().last()->geometry().bottom() + 40);
    QVERIFY(many.height() > few.height());

    QString longPrompt;
    // Forty repetitions make a prompt that wraps over many lines.
    for (int i = 0; i < 40; ++i) longPrompt += "many words in a long prompt ";
    MessageBox tall(longPrompt, "OK", "T");
    auto* prompt = tall.findChild<QLabel*>("lblPrompt");
    // QRect::bottom() is top + height - 1, hence the + 1; the panel ends 45 px below the prompt.
    QCOMPARE(tall.height(), prompt->geometry().bottom() + 1 + 45);

    MessageBox withLine(longPrompt, "OK", "T", ExtraControl::InputLine, "x");
    QVERIFY(withLine.inputLine()->y() > prompt->geometry().bottom());
    // With an input line the panel adds 68 px plus the line's own height below the prompt.
    QCOMPARE(withLine.height(), withLine.findChild<QLabel*>("lblPrompt")->geometry().bottom() + 1 +
                                    68 + withLine.inputLine()->height());
}

QTEST_MAIN(MsgBoxTest)
#include "message_box_test.moc"
