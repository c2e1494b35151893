// The text menu in its four places, opened the way each window opens it: the items each place
// offers, the link under the mouse in the main window's text, the signatures in plain and
// HTML texts, and where the commands arrive.
#include "ui/menus/text_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTimer>
#include <QWebEngineView>
#include <QtTest>
#include <functional>
#include <memory>

#include "addressbook/address_store.h"
#include "core/accounts/accounts.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/version.h"
#include "display/html_page.h"
#include "message/mail_headers.h"
#include "message/stardate.h"
#include "store/message_store.h"
#include "support/compose_windows.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/addressbook/address_entry_window.h"
#include "ui/compose/compose_window.h"
#include "ui/compose/html_edit_control.h"
#include "ui/compose/html_editor.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/message_view/html_message_view.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/rich_text_box.h"

using namespace orv;
using namespace orv::ui;

namespace {

// Drives the one shared text menu through each place that opens it and checks what it offers and
// where its commands land. ShownItems folds every action into one string, so a single comparison
// covers which items are hidden, disabled or usable. StoreMessage puts a message into Inbox so the
// main window can show it. init builds a fresh temporary home and scripted desktop for each test,
// and cleanup tears them down in reverse order after hiding the shared menu and closing the
// windows. The message text holds a plain mail address, an upper-case MAILTO link and a web link,
// the three cases the hover tests tell apart.
const char kMessageText[] =
    "Write to ann@example.org or MAILTO:Bob@Example.org, see "
    "http://example.org/page for more";

// The items as the menu shows them: a usable item by its short name, a disabled one in
// brackets, a hidden one not at all.
QString ShownItems(const TextMenu& menu) {
    QStringList shown;
    for (QAction* action : menu.actions()) {
        if (!action->isVisible()) continue;
        QString name = action->objectName();
        // The longer prefix is removed first, so mnuRTFCopyLink becomes CopyLink and mnuAddToAB
        // becomes AddToAB; removing mnu first would leave RTFCut for mnuRTFCut.
        name.remove(QStringLiteral("mnuRTF")).remove(QStringLiteral("mnu"));
        // A disabled item shows in brackets, so Cut in a read-only text reads (Cut).
        shown << (action->isEnabled() ? name : QLatin1Char('(') + name + QLatin1Char(')'));
    }
    return shown.join(QLatin1Char(' '));
}

QTextEdit* EditorOf(RichTextBox* box) {
    // qobject_cast yields null if the focus proxy is not a QTextEdit, so the helpers below depend
    // on the box using its editor as focus proxy.
    return qobject_cast<QTextEdit*>(box->focusProxy());
}

// Asks the text box for its text menu as a right click does.
void RightClick(RichTextBox* box) {
    // Emitting the signal runs the same handler a right click would, without sending a mouse event
    // to a screen position.
    emit EditorOf(box)->customContextMenuRequested(QPoint(4, 4));
}

void MoveMouseOnto(RichTextBox* box, const QString& text) {
    QTextEdit* editor = EditorOf(box);
    const int start = editor->toPlainText().indexOf(text);
    // QVERIFY returns only from this helper, so the calling test keeps running when the text is
    // missing and fails on a later check.
    QVERIFY(start >= 0);
    QTextCursor cursor(editor->document());
    // Two characters into the text keeps the point inside the word rather than on its edge.
    cursor.setPosition(start + 2);
    // cursorRect is the thin caret rectangle; its centre moved one pixel right lies over the
    // character that follows the caret.
    const QPoint point = editor->cursorRect(cursor).center() + QPoint(1, 0);
    // A move with no button pressed is a hover; it goes to the viewport because that widget
    // receives the editor's mouse events.
    QMouseEvent move(QEvent::MouseMove, point, editor->viewport()->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &move);
}

QString Tag(const TextMenu& menu, const char* item) {
    // A link found under the mouse is kept as the data of the item that acts on it, and an empty
    // QString means no link is kept.
    return menu.item(QString::fromLatin1(item))->data().toString();
}

void Trigger(const TextMenu& menu, const char* item) {
    menu.item(QString::fromLatin1(item))->trigger();
}

void StoreMessage(const std::string& body) {
    const std::string source =
        "From: Sender <sender@example.org>\r\nTo: you@example.org\r\nSubject: Links\r\n"
        "Date: Mon, 7 Dec 2026 10:00:00 +0000\r\n\r\n" +
        body + "\r\n";
    MailMessage headers = GetMailHeaders(source);
    // RDate is assigned after parsing, which replaces whatever GetMailHeaders put there.
    headers.RDate = "202612071000";
    // An empty string from SaveMsg counts as success, so any error text it returns appears in the
    // failure message.
    QCOMPARE(SaveMsg(headers, source, "Inbox"), std::string());
}

}  // namespace

// init and cleanup run around every slot, but SharedTextMenu is one object for the whole run, so
// whatever one test leaves in it is visible to the next unless the menu is prepared again.
class TextMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { MainWindowAnimations::setInstant(true); }

    void init() {
        home_ = std::make_unique<test::TempHome>();
        desktop_ = std::make_unique<test::ScriptedDesktop>();
        // The account is written in init, so every test sees the same single account before it
        // opens any window.
        WriteAccountValue("k0000", account_item::kName, "Work");
        WriteAccountValue("k0000", account_item::kMailAddress, "anna@example.org");
        WriteAccountValue("k0000", account_item::kStandardSig, "0");
    }

    void cleanup() {
        SharedTextMenu().hide();
        // The main window is destroyed first and the home last, so no window outlives the folder
        // it reads from.
        mainWindow_.reset();
        test::CloseComposeWindows();
        desktop_.reset();
        home_.reset();
    }

    void itemsCaptionsAndShortcuts() {
        TextMenu menu;
        QStringList items;
        for (QAction* action : menu.actions())
            items << action->objectName() + QLatin1Char('|') + action->text() + QLatin1Char('|') +
                         action->shortcut().toString();
        // Fixes object name, caption with its mnemonic and shortcut for every item, in menu order;
        // mnuTrenn2 has neither a caption nor a shortcut.
        QCOMPARE(items,
                 (QStringList{"mnuRTFCut|&Cut|Ctrl+X", "mnuRTFCopy|C&opy|Ctrl+C",
                              "mnuRTFCopyLink|Copy &link|", "mnuRTFPaste|&Paste|Shift+Ins",
                              "mnuRTFSelect|S&elect all|Ctrl+A", "mnuAddToAB|&Add to Address Book|",
                              "mnuRTFInsSD|&Insert stardate|F6", "mnuInsSigs|I&nsert signature|",
                              "mnuTrenn2||", "mnuRTFSound|&Sound while editing|"}));
        // The submenu has one item per signature slot, kSignatureCount of them, whatever the slots
        // contain.
        QCOMPARE(menu.signatureMenu()->actions().size(), setting::kSignatureCount);
        QVERIFY(menu.item(QStringLiteral("mnuRTFSound"))->isCheckable());
    }

    // One menu goes from place to place; each place sets every state that matters to it.
    void statesOfTheFourPlaces() {
        TextMenu& menu = SharedTextMenu();
        HtmlMessageView view;
        showMailLinkPage(view);
        QWidget* input = view.browser()->focusProxy();
        // The HTML view is clicked with real press and release events on its focus proxy, and the
        // menu appears only later, so QTRY_VERIFY polls for it.
        QTest::mousePress(input, Qt::RightButton, {}, QPoint(20, 20));
        QTest::mouseRelease(input, Qt::RightButton, {}, QPoint(20, 20));
        QTRY_VERIFY(view.shownMenu() == &menu);
        // The page is one mail link block covering 300 by 40 pixels from the top-left corner, so
        // (20,20) lies on it: CopyLink and AddToAB are usable, and Copy is disabled because
        // nothing is selected.
        QCOMPARE(ShownItems(menu), QStringLiteral("(Cut) (Copy) CopyLink (Paste) Select AddToAB"));
        QCOMPARE(Tag(menu, "mnuAddToAB"), QStringLiteral("mailto:ann@example.org"));
        // Opening from the message view leaves no compose window as the menu's target.
        QVERIFY(!menu.CurrNewMessage);
        menu.hide();

        ComposeWindow* window = NewMessage({});
        QVERIFY(window);
        RightClick(window->textBox());
        QVERIFY(menu.isVisible());
        // With an empty, editable compose text, Cut and Paste are usable, Copy and CopyLink are
        // not, and the compose-only items from InsSD to Sound appear.
        QCOMPARE(ShownItems(menu),
                 QStringLiteral("Cut (Copy) (CopyLink) Paste Select InsSD InsSigs Trenn2 Sound"));
        QCOMPARE(menu.CurrNewMessage.data(), window);
        QCOMPARE(menu.InsertSigObject.data(), window->textBox());
        window->textBox()->setText("some text");
        EditorOf(window->textBox())->selectAll();
        // The second right click prepares the menu again, and now that text is selected Copy turns
        // usable; only the first two items are compared.
        RightClick(window->textBox());
        QCOMPARE(ShownItems(menu).section(QLatin1Char(' '), 0, 1), QStringLiteral("Cut Copy"));
        menu.hide();

        QVERIFY(window->switchToHTML(""));
        HtmlEditControl* control = window->htmlEditor()->control();
        // In HTML mode the menu is opened through the editor control's own signal, not through the
        // text box.
        emit control->customContextMenuRequested(QPoint(4, 4));
        QVERIFY(menu.isVisible());
        // Unlike the plain box, Copy is usable here with nothing selected.
        QCOMPARE(ShownItems(menu),
                 QStringLiteral("Cut Copy (CopyLink) Paste Select InsSD InsSigs Trenn2 Sound"));
        // Paste in the HTML editing window goes into its own control.
        QVERIFY(!menu.CurrNewMessage);
        QCOMPARE(menu.InsertSigObject.data(), control);
        menu.hide();

        RichTextBox* box = openMainWindowMessage();
        QVERIFY(box->text().find("http://example.org/page") != std::string::npos);
        EditorOf(box)->selectAll();
        MoveMouseOnto(box, "http://example.org/page");
        RightClick(box);
        QVERIFY(menu.isVisible());
        // The main window's text is read-only: with everything selected and the mouse on the web
        // link, Copy and CopyLink are usable, Cut and Paste are not, and no compose items appear.
        QCOMPARE(ShownItems(menu), QStringLiteral("(Cut) Copy CopyLink (Paste) Select"));
        QVERIFY(!menu.CurrNewMessage);
        // The signature target still holds the HTML control from the previous place, because
        // opening the menu in the main window does not reset it.
        QCOMPARE(menu.InsertSigObject.data(), control);
    }

    // Hovering a link keeps it for "Copy link", a mail link also for "Add to Address Book";
    // moving elsewhere clears both.
    void hoveredLinksOfTheMessageText() {
        TextMenu& menu = SharedTextMenu();
        RichTextBox* box = openMainWindowMessage();
        QVERIFY(box->text().find("http://example.org/page") != std::string::npos);
        // Hovering alone updates the item data; the menu is not open.
        MoveMouseOnto(box, "ann@example.org");
        QCOMPARE(Tag(menu, "mnuRTFCopyLink"), QStringLiteral("ann@example.org"));
        // A plain mail address counts as a mail link, so both items keep it.
        QCOMPARE(Tag(menu, "mnuAddToAB"), QStringLiteral("ann@example.org"));
        MoveMouseOnto(box, "http://example.org/page");
        QCOMPARE(Tag(menu, "mnuRTFCopyLink"), QStringLiteral("http://example.org/page"));
        // A web link fills CopyLink only.
        QCOMPARE(Tag(menu, "mnuAddToAB"), QString());
        MoveMouseOnto(box, "Write");
        // Plain text clears both items.
        QCOMPARE(Tag(menu, "mnuRTFCopyLink"), QString());
        QCOMPARE(Tag(menu, "mnuAddToAB"), QString());
        RightClick(box);
        // With no link and no selection, only Select all stays usable.
        QCOMPARE(ShownItems(menu), QStringLiteral("(Cut) (Copy) (CopyLink) (Paste) Select"));
        menu.hide();

        MoveMouseOnto(box, "MAILTO:Bob@Example.org");
        RightClick(box);
        QCOMPARE(ShownItems(menu), QStringLiteral("(Cut) (Copy) CopyLink (Paste) Select AddToAB"));
        // The clipboard is set first, so the next comparison shows that the copy replaced it.
        QApplication::clipboard()->setText(QStringLiteral("old"));
        Trigger(menu, "mnuRTFCopyLink");
        // The link is copied exactly as written, with its upper-case scheme.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("MAILTO:Bob@Example.org"));

        QString offered;
        // The answer has to be queued before Trigger, because the entry window is modal and
        // Trigger returns only after it closes.
        answerAddressEntry([&](AddressEntryWindow& entry) {
            offered = entry.mailBox()->text();
            entry.nameBox()->setText(QStringLiteral("Bob"));
            entry.okClick();
        });
        Trigger(menu, "mnuAddToAB");
        // The entry window is offered the address without its scheme, with its case kept.
        QCOMPARE(offered, QStringLiteral("Bob@Example.org"));
        const auto entries = addressbook::ReadAddressFolder(addressbook::kMainFolder);
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries[0].entry.mail, std::string("Bob@Example.org"));
        // The scripted desktop records every sound the command plays, and the last one is checked.
        QCOMPARE(desktop_->sounds.back(), std::string("19"));

        answerAddressEntry([](AddressEntryWindow& entry) { entry.cancelClick(); });
        Trigger(menu, "mnuAddToAB");
        // Cancel in the entry window leaves the address book with its single entry.
        QCOMPARE(addressbook::ReadAddressFolder(addressbook::kMainFolder).size(), std::size_t(1));
    }

    void signaturesAreCaptionedAndInserted() {
        // A setting key is the base name followed by the slot number: slot 0 gets a caption and a
        // plain text, slot 1 an HTML text with line breaks around it.
        WriteSetting(std::string(setting::kSignatureName.name) + "0", "Short");
        WriteSetting(std::string(setting::kSignature.name) + "0", "-- \r\nAnna");
        WriteSetting(std::string(setting::kSignature.name) + "1",
                     "\r\n<HTML><b>Bold</b> <i>sig</i></html>\r\n");
        TextMenu& menu = SharedTextMenu();
        ComposeWindow* window = NewMessage({});
        QVERIFY(window);
        RightClick(window->textBox());
        // Captions are filled in only when the submenu is about to show; a slot without a name is
        // numbered from 1, so slot 1 reads Signature #2.
        emit menu.signatureMenu()->aboutToShow();
        QStringList captions;
        for (QAction* action : menu.signatureMenu()->actions()) captions << action->text();
        QCOMPARE(captions, (QStringList{"Short", "Signature #2", "Signature #3", "Signature #4"}));

        const auto chooseSignature = [&](int index) {
            menu.signatureMenu()->indexedItem(QStringLiteral("mnuInsSig"), index)->trigger();
        };
        chooseSignature(2);  // empty: nothing happens, the target stays
        QCOMPARE(menu.InsertSigObject.data(), window->textBox());
        chooseSignature(0);
        // The signature goes into the text box that was the target when the menu was prepared.
        QCOMPARE(window->textBox()->text(), std::string("-- \r\nAnna"));
        QVERIFY(!menu.InsertSigObject);
        chooseSignature(0);  // no target until the menu is prepared again
        QCOMPARE(window->textBox()->text(), std::string("-- \r\nAnna"));

        window->textBox()->setText("");
        // The right click makes the cleared box the target again.
        RightClick(window->textBox());
        chooseSignature(1);
        const std::string plain = window->textBox()->text();
        QVERIFY2(plain.find("Bold") != std::string::npos && plain.find("sig") != std::string::npos,
                 plain.c_str());
        // In the plain box the HTML signature arrives as its words only, with no tag left.
        QVERIFY2(plain.find('<') == std::string::npos, plain.c_str());
        menu.hide();

        window->textBox()->setText("Regards");
        QVERIFY(window->switchToHTML(""));
        HtmlEditControl* control = window->htmlEditor()->control();
        // selectContents must succeed, so the HTML editor has a selection when the signature is
        // inserted.
        QVERIFY(control->selectContents("div"));
        emit control->customContextMenuRequested(QPoint(4, 4));
        chooseSignature(1);
        const std::string html = control->documentHTML();
        // In the HTML editor the signature keeps its markup.
        QVERIFY2(html.find("<b>Bold</b> <i>sig</i>") != std::string::npos, html.c_str());
        // Inserting in the HTML editor also clears the target afterwards.
        QVERIFY(!menu.InsertSigObject);
    }

    // Paste in a compose window's text runs that window's own paste: plain text at the caret.
    void editingCommandsReachTheComposeText() {
        TextMenu& menu = SharedTextMenu();
        ComposeWindow* window = NewMessage({});
        QVERIFY(window);
        RichTextBox* box = window->textBox();
        box->setText("Hello");
        RightClick(box);
        Trigger(menu, "mnuRTFSelect");
        // Select all through the menu selects all five characters of Hello.
        QCOMPARE(box->selectionLength(), 5);
        Trigger(menu, "mnuRTFCut");
        QCOMPARE(box->text(), std::string());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Hello"));

        // setMimeData takes ownership of the QMimeData, so the test does not delete it.
        QMimeData* rich = new QMimeData;
        rich->setHtml(QStringLiteral("<b>World</b>"));
        rich->setText(QStringLiteral("World"));
        // The clipboard offers an HTML form and a plain form; the check at position 2, inside
        // World, shows that the plain form was pasted.
        QApplication::clipboard()->setMimeData(rich);
        Trigger(menu, "mnuRTFPaste");
        QCOMPARE(box->text(), std::string("World"));
        QTextCursor pasted(EditorOf(box)->document());
        pasted.setPosition(2);
        QVERIFY(pasted.charFormat().fontWeight() != QFont::Bold);

        Trigger(menu, "mnuRTFInsSD");
        // After the paste the caret is at the end, so the stardate follows World directly.
        QVERIFY(box->text().starts_with("World" + CurrentStardate().substr(0, 3)));
    }

    void soundWhileEditingFollowsTheSetting() {
        TextMenu& menu = SharedTextMenu();
        ComposeWindow* window = NewMessage({});
        QVERIFY(window);
        // The setting is written before the right click, because the check mark is taken from it
        // when the menu is prepared.
        WriteSetting(setting::kEditsound.name, "1");
        RightClick(window->textBox());
        QAction* sound = menu.item(QStringLiteral("mnuRTFSound"));
        QVERIFY(sound->isChecked());
        // Each trigger flips the check mark and writes the setting as 0 or 1.
        sound->trigger();
        QCOMPARE(Setting(setting::kEditsound.name), std::string("0"));
        QVERIFY(!sound->isChecked());
        sound->trigger();
        QCOMPARE(Setting(setting::kEditsound.name), std::string("1"));
    }

  private:
    // Answers the address entry window that the next command opens modally.
    static void answerAddressEntry(const std::function<void(AddressEntryWindow&)>& answer) {
        // The zero-delay timer fires once the modal window's own event loop runs; answer is
        // captured by copy because the lambda runs after this function has returned.
        QTimer::singleShot(0, [answer] {
            // Inside the lambda, QTRY_VERIFY and QVERIFY return only from the lambda, so a missing
            // window ends the answer without closing anything.
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
            auto* entry = qobject_cast<AddressEntryWindow*>(QApplication::activeModalWidget());
            QVERIFY(entry != nullptr);
            answer(*entry);
        });
    }

    void showMailLinkPage(HtmlMessageView& view) {
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy loaded(&view, &HtmlMessageView::pageLoaded);
        // A zero body margin puts the link block in the top-left corner, at the spot the right
        // click in the test aims for.
        view.showPage({WriteHTMLPage("<html><body style='margin:0'>"
                                     "<a href='mailto:ann@example.org' style='display:block;"
                                     "width:300px;height:40px'>mail</a></body></html>"),
                       "", false, ""});
        // Waits up to ten seconds for the page to load, then waits briefly before the view is
        // clicked.
        QVERIFY(loaded.wait(10000));
        QTest::qWait(300);
    }

    // The main window showing a message whose text holds a web link and two mail links.
    RichTextBox* openMainWindowMessage() {
        StoreMessage(kMessageText);
        // The setting name is built from the version numbers, with the minor padded to two digits,
        // so major 3 and minor 5 give Introduced3.05.
        char introduced[32];
        std::snprintf(introduced, sizeof introduced, "Introduced%d.%02d", kVersionMajor,
                      kVersionMinor);
        WriteSetting(introduced, "1");
        mainWindow_ = std::make_unique<MainWindow>();
        // The order matters: load the window, select Inbox in the folder panel, show that folder,
        // then open the message frame whose text box is returned.
        mainWindow_->load({});
        mainWindow_->folderPanel()->selectNode("Inbox");
        mainWindow_->showFolder("Inbox");
        mainWindow_->openMsgFrame();
        return mainWindow_->messageFrame()->textBox();
    }

    // These are reset one by one in cleanup, because the test object lives for the whole run.
    std::unique_ptr<test::TempHome> home_;
    std::unique_ptr<test::ScriptedDesktop> desktop_;
    std::unique_ptr<MainWindow> mainWindow_;
};

// QTEST_MAIN creates the application and runs every private slot, with init and cleanup around
// each one.
QTEST_MAIN(TextMenuTest)
#include "text_menu_test.moc"
