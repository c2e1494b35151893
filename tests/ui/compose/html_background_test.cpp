// The "Background" and "Font size" menus of the HTML editing window on the real web view,
// offscreen, answered through the themed file dialog and colour picker: each command's effect
// on the document and on what the editor shows (the picture's name holds an "&", which the
// document writes as "&amp;"); a message written with a background picture,
// colour, music and font size as it is queued (Python's email package finds every part by its
// Content-ID) and as the program's own HTML view shows it; a sound that a stationery page or
// a stored message brings becomes the background sound that "N&o music" silences.
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <functional>
#include <memory>

#include "core/accounts/accounts.h"
#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "display/display_settings.h"
#include "display/message_formatter.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/message_store.h"
#include "support/compose_windows.h"
#include "support/python_mail_check.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/compose/compose_window.h"
#include "ui/compose/html_edit_control.h"
#include "ui/compose/html_editor.h"
#include "ui/compose/stored_draft.h"
#include "ui/dialogs/color_picker.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/menus/themed_menu.h"
#include "ui/message_view/html_message_view.h"
#include "ui/theme/bar_button.h"

using namespace orv;
using namespace orv::ui;

namespace {

// The fill colour of the test picture. Shows looks for exactly this colour to tell whether the
// picture is painted, and it differs from both colours that kDocument's body tag names.
const QColor kPictureColor(0x20, 0xC0, 0x60);
// The colour the picker is answered with. Its components 0x12, 0xAB and 0x34 come back as
// "#12AB34" in the body tag, and as "18", "171" and "52" when the picker opens again.
const QColor kPickedColor(0x12, 0xAB, 0x34);
// The attributes are unquoted and the background is navy (#000080), so the first picker shows "0",
// "0", "128". The tests expect the editor to write the attributes back quoted.
const char kDocument[] =
    "<html><head><title></title></head><body bgcolor=#000080 text=#ffffff>"
    "<div id=text>Some words</div></body></html>";

// What a dialog answered by the test was shown with.
struct DialogSeen {
    QString title;
    QString proposed;
    // Every item of the file type box, each followed by ';', so the list ends with "All files
    // (*.*);".
    QString fileTypes;
    // The picker's three fields in field order; the first picker on kDocument gives "0", "0",
    // "128", so the order is red, green, blue.
    QStringList rgb;
};

// Runs answer on the next modal dialog of the kind once it is shown (looking for it for at
// most five seconds).
template <typename Dialog>
void WhenShown(const std::function<void(Dialog*)>& answer) {
    // The timer has no parent and deletes itself once it is done. It has to poll because the menu
    // trigger that opens the dialog blocks in the dialog's own event loop, and only a timer that
    // this loop runs can answer it.
    auto* timer = new QTimer;
    // 250 tries at 20 ms each makes the five seconds. The counter sits behind a shared pointer
    // because the lambda's captured copies cannot be changed.
    auto tries = std::make_shared<int>(250);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // When no dialog has appeared and tries remain, the timer waits for the next tick. On the
        // last try it stops without answering.
        if (!dialog && --*tries > 0) return;
        timer->stop();
        timer->deleteLater();
        // If no dialog of the kind ever appeared, the answer never runs, and the DialogSeen keeps
        // whatever it held before.
        if (dialog) answer(dialog);
    });
    timer->start(20);
}

// Answers the next themed file dialog with the path ("" cancels it).
void AnswerFileDialog(const std::string& path, DialogSeen& seen) {
    // seen is captured by reference. It lives on the test's stack and stays valid because the
    // trigger does not return until the dialog has closed.
    WhenShown<FileDialog>([path, &seen](FileDialog* dialog) {
        seen.title = dialog->windowTitle();
        // The name box is read before the answer overwrites it, so proposed holds what the dialog
        // offered, such as the current sound file on a second choice.
        seen.proposed = dialog->fileNameBox()->text();
        seen.fileTypes.clear();
        for (int i = 0; i < dialog->fileTypeBox()->count(); ++i)
            seen.fileTypes += dialog->fileTypeBox()->itemText(i) + ';';
        // Cancelling comes after title, proposed name and types are recorded, so a cancelled
        // dialog still reports what it showed.
        if (path.empty()) return dialog->cancelClick();
        dialog->fileNameBox()->setText(QString::fromStdString(path));
        // Return in the name box accepts the typed path the way the dialog's own confirmation
        // would.
        QTest::keyClick(dialog->fileNameBox(), Qt::Key_Return);
    });
}

// Answers the next colour picker with the colour (an invalid colour cancels it).
void AnswerColorPicker(const QColor& color, DialogSeen& seen) {
    WhenShown<ColorPicker>([color, &seen](ColorPicker* picker) {
        seen.rgb.clear();
        // The fields are read before setRgb, so rgb records the colour the picker opened with, not
        // the answer.
        for (int i = 0; i < 3; ++i) seen.rgb << picker->rgbField(i)->text();
        // A default QColor is invalid, and this is how callers ask for a cancel.
        if (!color.isValid()) return picker->cancelClick();
        picker->setRgb(color);
        picker->okClick();
    });
}

// Takes the text from "<body", found in any case, through the first '>' after it. For kDocument
// this is "<body bgcolor=#000080 text=#ffffff>", and it is "" when there is no body tag.
std::string BodyTag(const std::string& html) {
    const std::size_t open = FindNoCase(html, "<body");
    return open == std::string::npos ? "" : html.substr(open, html.find('>', open) + 1 - open);
}

// Whether the widget shows the colour somewhere (the web view paints after a moment).
bool Shows(QWidget* widget, const QColor& color) {
    // Up to 20 screenshots 150 ms apart, about three seconds. A negative check therefore always
    // waits the full time before it passes.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTest::qWait(150);
        const QImage image = widget->grab().toImage();
        // Every third pixel in each direction is sampled, and the colour must match exactly, so
        // only an area at least a few pixels wide in that very colour is found.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                if (image.pixelColor(x, y) == color) return true;
    }
    return false;
}

void WritePicture(const std::string& path) {
    // A 16×16 image filled with kPictureColor, saved as PNG. A failing QVERIFY here returns from
    // this helper only, but the failure is still recorded for the running test.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(kPictureColor);
    QVERIFY(picture.save(QString::fromStdString(path), "PNG"));
}

// Looks the message up in the folder's index first; when its record cannot be read the result is
// "".
std::string StoredSource(const std::string& folder, int number) {
    SaveMail record;
    if (!ReadRecord(IndexPath(folder), number, record)) return "";
    return ReadMessageSource(folder, number, record);
}

// The source of the last message the Outbox listing returns, or "" when the Outbox is empty.
std::string LastQueued() {
    const auto messages = ReadFolder("Outbox").messages;
    return messages.empty() ? "" : StoredSource("Outbox", messages.back().number);
}

// Python's email package looks at the queued message: the HTML part's body tag names the
// picture and its <bgsound> the music by Content-ID, and those parts hold the files' bytes.
const char kPartsCheck[] = R"PY(import re, sys, email, email.policy
msg = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
assert msg.get_content_type() == 'multipart/related', msg.get_content_type()
parts = {p['Content-ID'].strip().strip('<>'): p for p in msg.walk() if p['Content-ID']}
html = next(p for p in msg.walk() if p.get_content_type() == 'text/html').get_content()
body = re.search(r'<body[^>]*>', html, re.I).group(0)
picture = re.search(r'background="cid:([^"]+)"', body)
assert picture, body
picture = picture.group(1)
assert parts[picture].get_content_type() == 'image/png', parts[picture].get_content_type()
assert parts[picture].get_content() == open(sys.argv[2], 'rb').read(), 'picture bytes'
assert re.search(r'bgcolor="?#12ab34', body, re.I), body
music = re.search(r'<bgsound src="cid:([^"]+)"', html, re.I)
assert music, html
music = music.group(1)
assert parts[music].get_content() == open(sys.argv[3], 'rb').read(), 'music bytes'
assert re.search(r'<font size="5">Some words</font>', html), html
)PY";

// The script's complaint, "" when every check held.
std::string PythonPartsCheck(const std::string& source, const std::string& picture,
                             const std::string& music, const std::string& folder) {
    // The message and the script are written next to each other. The folder is joined by plain
    // concatenation, so it must end with a path separator.
    test::TempHome::WriteFile(folder + "queued.eml", source);
    test::TempHome::WriteFile(folder + "parts_check.py", kPartsCheck);
    const std::string output = folder + "parts_check.out";
    // Single quotes keep the shell from reading the "&" and the spaces in "sky & sea.png" as
    // command syntax.
    const auto quoted = [](const std::string& path) { return "'" + path + "'"; };
    // Both output streams go to one file, so a failed assert's message, which names the check and
    // the value it saw, ends up in the complaint. A non-zero exit from python3 makes status
    // non-zero.
    const int status = std::system(("python3 " + quoted(folder + "parts_check.py") + " " +
                                    quoted(folder + "queued.eml") + " " + quoted(picture) + " " +
                                    quoted(music) + " >" + quoted(output) + " 2>&1")
                                       .c_str());
    return status == 0 ? "" : "python: " + test::TempHome::ReadFile(output);
}

}  // namespace

class HtmlBackgroundTest : public QObject {
    Q_OBJECT

  private slots:
    // Each test gets its own temporary home and scripted desktop, so files, settings and folders
    // never carry over from one test to the next.
    void init() {
        home_ = std::make_unique<test::TempHome>();
        desktop_ = std::make_unique<test::ScriptedDesktop>();
        // The "&" in the name checks that the document escapes it to "&amp;", and the spaces check
        // the shell quoting in PythonPartsCheck.
        picture_ = home_->file("sky & sea.png");
        WritePicture(picture_);
        music_ = home_->file("waves.wav");
        // The explicit length of 16 keeps the embedded zero bytes, which a plain C string would
        // cut off at the first zero.
        test::TempHome::WriteFile(music_, std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    }

    // Editors and compose windows are closed first, while the desktop and the temporary home they
    // may use still exist.
    void cleanup() {
        editor_.reset();
        test::CloseComposeWindows();
        desktop_.reset();
        home_.reset();
    }

    void pictureCommands() {
        HtmlEditor& editor = shownEditor();
        // Before any choice, the picture colour must be absent; otherwise the later positive check
        // would prove nothing.
        QVERIFY(!Shows(editor.control(), kPictureColor));

        DialogSeen seen;
        // The answer is queued before the trigger because the trigger blocks until the dialog
        // closes.
        AnswerFileDialog(picture_, seen);
        trigger(editor.backgroundMenu(), "mnuBGPicture");
        QCOMPARE(seen.title, QStringLiteral("Background picture"));
        QCOMPARE(seen.fileTypes,
                 QStringLiteral("GIF, JPEG pictures (*.gif;*.jpg;*.jpeg);All files (*.*);"));
        const std::string withPicture = editor.control()->documentHTML();
        // The editor re-quotes the existing attributes and adds background after them, and it
        // writes the "&" in the picture's path as "&amp;".
        QCOMPARE(BodyTag(withPicture), "<body bgcolor=\"#000080\" text=\"#ffffff\" background=\"" +
                                           ReplaceChars(picture_, "&", "&amp;") + "\">");
        QVERIFY(Shows(editor.control(), kPictureColor));

        // A cancelled choice leaves the document as it is.
        AnswerFileDialog("", seen);
        trigger(editor.backgroundMenu(), "mnuBGPicture");
        // The whole document is compared, not only the body tag, so a cancel may not change
        // anything anywhere.
        QCOMPARE(editor.control()->documentHTML(), withPicture);

        // Removing the picture opens no dialog. It restores the original body tag, quoted, and
        // keeps the text.
        trigger(editor.backgroundMenu(), "mnuBGPicNone");
        const std::string without = editor.control()->documentHTML();
        QCOMPARE(BodyTag(without), std::string("<body bgcolor=\"#000080\" text=\"#ffffff\">"));
        QVERIFY(without.find("Some words") != std::string::npos);
        QVERIFY(!Shows(editor.control(), kPictureColor));
    }

    void colourCommand() {
        HtmlEditor& editor = shownEditor();
        DialogSeen seen;
        AnswerColorPicker(kPickedColor, seen);
        trigger(editor.backgroundMenu(), "mnuBGColor");
        QCOMPARE(seen.rgb, QStringList({"0", "0", "128"}));
        QCOMPARE(BodyTag(editor.control()->documentHTML()),
                 std::string("<body bgcolor=\"#12AB34\" text=\"#ffffff\">"));
        QVERIFY(Shows(editor.control(), kPickedColor));

        DialogSeen again;
        // Cancelled: the document stays as it was.
        AnswerColorPicker(QColor(), again);
        trigger(editor.backgroundMenu(), "mnuBGColor");
        // The second picker opens on the colour picked before: 0x12, 0xAB, 0x34 give "18", "171",
        // "52".
        QCOMPARE(again.rgb, QStringList({"18", "171", "52"}));
        QCOMPARE(BodyTag(editor.control()->documentHTML()),
                 std::string("<body bgcolor=\"#12AB34\" text=\"#ffffff\">"));
    }

    void musicCommands() {
        HtmlEditor& editor = shownEditor();
        QAction* musicItem = editor.backgroundMenu()->item(QStringLiteral("mnuBGSound"));
        DialogSeen seen;
        AnswerFileDialog(music_, seen);
        trigger(editor.backgroundMenu(), "mnuBGSound");
        QCOMPARE(seen.title, QStringLiteral("Background sound"));
        QCOMPARE(seen.fileTypes,
                 QStringLiteral("MDI, Wave files (*.mid;*.midi;*.wav);All files (*.*);"));
        // The item's check mark shows that a sound is set, and the sound path is kept by the
        // editor, not in the document.
        QVERIFY(musicItem->isChecked());
        QCOMPARE(editor.backgroundSound(), music_);

        // The next choice proposes the current file; cancelling it keeps the music.
        AnswerFileDialog("", seen);
        trigger(editor.backgroundMenu(), "mnuBGSound");
        QVERIFY(seen.proposed.contains(QStringLiteral("waves.wav")));
        QCOMPARE(editor.backgroundSound(), music_);

        trigger(editor.backgroundMenu(), "mnuBGSoundNone");
        // Silencing clears both the check mark and the editor's sound path.
        QVERIFY(!musicItem->isChecked());
        QCOMPARE(editor.backgroundSound(), std::string());

        // Before the menu opens its check mark follows the window's sound.
        editor.setBackgroundSound(music_);
        // Opening the menu sets the check mark from the sound set just before. The menu is then
        // hidden so that the next test starts without an open popup.
        editor.backgroundClick();
        QVERIFY(musicItem->isChecked());
        editor.backgroundMenu()->hide();
        // However the sound is set, no bgsound element is written into the edited document.
        QCOMPARE(editor.control()->documentHTML().find("bgsound"), std::string::npos);
    }

    void fontSizeItems_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("caption");
        // Seven captions, one per font size item, so kFontSizeCount may not exceed seven. Item 4,
        // for example, gets "  Size: 18".
        const char* const captions[] = {"8", "10", "12", "14", "18", "24", "36"};
        for (int item = 0; item < HtmlEditor::kFontSizeCount; ++item)
            QTest::addRow("item %d", item) << item << QStringLiteral("  Size: ") + captions[item];
    }
    void fontSizeItems() {
        QFETCH(int, item);
        QFETCH(QString, caption);
        HtmlEditor& editor = shownEditor();
        // The text is selected first so that the size applies to it and can be read back.
        QVERIFY(editor.control()->selectContents("#text"));
        editor.fontSizeMenu()->indexedItem(QStringLiteral("mnuFontsize"), item)->trigger();
        // Exactly one size item is checked after a choice: the chosen one.
        for (int other = 0; other < HtmlEditor::kFontSizeCount; ++other)
            QCOMPARE(editor.fontSizeMenu()
                         ->indexedItem(QStringLiteral("mnuFontsize"), other)
                         ->isChecked(),
                     other == item);
        QCOMPARE(editor.fontSizeButton()->caption(), caption);
        QVERIFY(editor.control()->selectContents("#text"));
        QCOMPARE(editor.control()->queryValue("fontSize"), std::to_string(item + 1));
    }

    void queuedMessageCarriesTheBackground() {
        ComposeWindow& window = htmlComposeWindow();
        HtmlEditor& editor = *window.htmlEditor();
        DialogSeen seen;
        AnswerFileDialog(picture_, seen);
        trigger(editor.backgroundMenu(), "mnuBGPicture");
        AnswerColorPicker(kPickedColor, seen);
        trigger(editor.backgroundMenu(), "mnuBGColor");
        AnswerFileDialog(music_, seen);
        trigger(editor.backgroundMenu(), "mnuBGSound");
        QVERIFY(editor.control()->selectContents("div"));
        editor.fontSizeMenu()->indexedItem(QStringLiteral("mnuFontsize"), 4)->trigger();
        // In this file, sendClick(false) is followed by reading the Outbox and sendClick(true) by
        // reading Drafts.
        window.sendClick(false);

        const std::string queued = LastQueued();
        QVERIFY(!queued.empty());
        // The generic strict parse comes first; the parts check then names exactly which part or
        // reference is wrong.
        QCOMPARE(test::PythonStrictCheck(queued, home_->path()), 0);
        const std::string complaint = PythonPartsCheck(queued, picture_, music_, home_->path());
        QVERIFY2(complaint.empty(), complaint.c_str());

        // The program's own HTML view shows the picture from the message's own part.
        const FormattedMail shown = FormatMail(queued, false, ReadDisplaySettings());
        QVERIFY(!shown.htmlPage.empty());
        const std::string page = test::TempHome::ReadFile(shown.htmlPage);
        // The formatted page may not name the picture's file on disk, so the picture that later
        // shows can only come from the message's own part.
        QCOMPARE(page.find(picture_), std::string::npos);
        HtmlMessageView view;
        view.resize(600, 400);
        view.show();
        // The spy is connected before showPage so that a load which ends quickly is not missed.
        QSignalSpy loaded(&view, &HtmlMessageView::pageLoaded);
        view.showPage({shown.htmlPage, "anna@example.org"});
        QVERIFY(loaded.wait(10000));
        QVERIFY(Shows(view.browser(), kPictureColor));
    }

    void stationerySoundIsTheBackgroundSound() {
        const std::string stationery = home_->file("sea.htm");
        // The stationery names "waves.wav" relative to its own folder, which is the home where
        // music_ lives, so the editor's sound is expected to equal music_.
        test::TempHome::WriteFile(stationery,
                                  "<html><head><title></title></head><body bgcolor=#000000>"
                                  "<bgsound src=\"waves.wav\" loop=infinite><p>Hello</p>"
                                  "</body></html>");
        // The tag joins the stationery path and a second text with a zero character. The queued
        // message is then expected to carry that second text.
        ComposeWindow& window = htmlComposeWindow(stationery + '\0' + "from the sea");
        HtmlEditor& editor = *window.htmlEditor();
        QCOMPARE(editor.backgroundSound(), music_);
        // The bgsound is taken out of the document and becomes the editor's background sound.
        QCOMPARE(FindNoCase(editor.control()->documentHTML(), "<bgsound"), std::string::npos);

        trigger(editor.backgroundMenu(), "mnuBGSoundNone");
        window.sendClick(false);
        const std::string queued = LastQueued();
        QVERIFY(queued.find("from the sea") != std::string::npos);
        QCOMPARE(FindNoCase(queued, "bgsound"), std::string::npos);
        // The stationery brings no pictures into the queued message.
        QCOMPARE(ReadStoredDraft(queued).pictures.size(), std::size_t(0));
    }

    void storedMessageKeepsItsMusicUntilSilenced() {
        ComposeWindow& window = htmlComposeWindow();
        DialogSeen seen;
        AnswerFileDialog(music_, seen);
        trigger(window.htmlEditor()->backgroundMenu(), "mnuBGSound");
        window.sendClick(true);
        // The first message in Drafts is the one just saved; at throws if Drafts is empty.
        const int number = ReadFolder("Drafts").messages.at(0).number;

        // Edited again: the music is the window's background sound, checked in the menu.
        ComposeWindow* again = NewMessage({}, MakeEditTag(number, "Drafts"));
        QVERIFY(again && again->htmlEditor());
        HtmlEditor& editor = *again->htmlEditor();
        // The contents are compared, not the paths, because the editor's sound path on reopening
        // need not equal music_.
        QCOMPARE(test::TempHome::ReadFile(editor.backgroundSound()),
                 test::TempHome::ReadFile(music_));
        QCOMPARE(FindNoCase(editor.control()->documentHTML(), "<bgsound"), std::string::npos);
        editor.backgroundClick();
        QVERIFY(editor.backgroundMenu()->item(QStringLiteral("mnuBGSound"))->isChecked());
        editor.backgroundMenu()->hide();

        trigger(editor.backgroundMenu(), "mnuBGSoundNone");
        again->sendClick(false);
        QCOMPARE(FindNoCase(LastQueued(), "bgsound"), std::string::npos);
    }

  private:
    HtmlEditor& shownEditor() {
        // Each call replaces editor_, which destroys the editor of an earlier call in the same
        // test.
        editor_ = std::make_unique<HtmlEditor>();
        editor_->resize(700, 400);
        editor_->show();
        editor_->control()->loadDocument(kDocument);
        return *editor_;
    }

    // A compose window writing HTML, on a plain document or a stationery tag.
    ComposeWindow& htmlComposeWindow(const std::string& stationeryTag = "") {
        WriteAccountValue("k0000", account_item::kName, "Home");
        WriteAccountValue("k0000", account_item::kMailAddress, "joerg@example.net");
        // The HTML warning setting is written as "1" before the window is made, so every window in
        // these tests starts with the same value.
        WriteSetting(setting::kHTMLWarning.name, "1");
        ComposeWindow* window =
            NewMessage(test::ComposeArgs("Beach", "anna@example.org", "", "Some words"));
        // An empty tag switches to HTML on the plain document; otherwise the tag names the
        // stationery.
        window->switchToHTML(stationeryTag);
        return *window;
    }

    static void trigger(ThemedMenu* menu, const char* item) {
        menu->item(QString::fromLatin1(item))->trigger();
    }

    std::unique_ptr<test::TempHome> home_;
    std::unique_ptr<test::ScriptedDesktop> desktop_;
    std::unique_ptr<HtmlEditor> editor_;
    std::string picture_;
    std::string music_;
};

QTEST_MAIN(HtmlBackgroundTest)
#include "html_background_test.moc"
