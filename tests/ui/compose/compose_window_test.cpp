// The compose window from typing to the stored message: what it writes into the Outbox and
// Drafts reads back as written (plain and HTML, attachments, an inline picture, several
// scripts), a waiting message edited again keeps its account and is replaced, mailto links
// fill the window, and the questions that keep the window open.
#include "ui/compose/compose_window.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QUrl>
#include <QtTest>

#include "core/accounts/accounts.h"
#include "core/command_line.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "support/compose_windows.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/compose/html_edit_control.h"
#include "ui/compose/html_editor.h"
#include "ui/compose/stored_draft.h"
#include "ui/desktop/exit_blockers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/theme/rich_text_box.h"

using namespace orv;
using namespace orv::ui;

namespace {

// Subject, recipients and body mix several scripts and punctuation so the round trip through
// header and body encoding is compared exactly. The recipients include a quoted display name and a
// second, comma-separated address, and the body uses CRLF line ends with a quoted "> " line.
const std::string kSubject = "Grüße — 日本語 · Ελληνικά · Привет";
const std::string kTo = "\"Łukasz Żółć\" <lukasz@example.com>, 山田 <yamada@example.jp>";
const std::string kBody = "Καλημέρα, 你好!\r\n> a quoted line\r\nשלום";

// The from box lists accounts in key order: index 0 is k0000 (Work), index 1 is k0001 (Home, the
// standard one). The kStandardSig values are signature-box indexes, so choosing Work moves the
// signature to 2 and choosing Home moves it to 0.
void AddAccounts() {
    WriteAccountValue("k0000", account_item::kName, "Work");
    WriteAccountValue("k0000", account_item::kUserFullName, "Анна Петрова");
    WriteAccountValue("k0000", account_item::kMailAddress, "anna@example.org");
    WriteAccountValue("k0000", account_item::kSMTPServer, "smtp.example.org");
    WriteAccountValue("k0000", account_item::kStandardSig, "2");
    WriteAccountValue("k0001", account_item::kName, "Home");
    WriteAccountValue("k0001", account_item::kUserFullName, "Jörg Müller");
    WriteAccountValue("k0001", account_item::kMailAddress, "joerg@example.net");
    WriteAccountValue("k0001", account_item::kStandard, "1");
    WriteAccountValue("k0001", account_item::kStandardSig, "0");
}

FolderListing Listing(const std::string& folder) {
    return ReadFolder(folder);
}

// Returns an empty string when the index has no record for the number; ReadStoredDraft then parses
// that empty source.
std::string StoredSource(const std::string& folder, int number) {
    SaveMail record;
    if (!ReadRecord(IndexPath(folder), number, record)) return "";
    return ReadMessageSource(folder, number, record);
}

// The one live message of the folder, parsed back.
StoredDraft OnlyMessage(const std::string& folder) {
    // Counts live messages rather than index records, so replaced or removed records do not hide
    // the single message. For zero or several messages, a default StoredDraft is returned, and its
    // empty fields make the comparisons fail.
    const FolderListing listing = Listing(folder);
    if (listing.live() != 1) return {};
    return ReadStoredDraft(StoredSource(folder, listing.messages[0].number));
}

// Delivers DeferredDelete events explicitly, because processEvents alone does not run deleteLater
// outside an event loop. This lets closed windows be destroyed and their QPointers become null
// before the assertions.
void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

class ComposeWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { MainWindowAnimations::setInstant(true); }

    // Each test gets a fresh temporary home and scripted desktop, so accounts, settings and
    // folders never carry over. The desktop records boxes and sounds and answers boxes from
    // boxAnswers in order.
    void init() {
        home_ = std::make_unique<test::TempHome>();
        desktop_ = std::make_unique<test::ScriptedDesktop>();
        AddAccounts();
    }

    // Open windows are closed first, while the home and desktop they were created with still
    // exist.
    void cleanup() {
        test::CloseComposeWindows();
        desktop_.reset();
        home_.reset();
    }

    // A recipient only: the standard account and its signature; the window keeps the program
    // open until it is gone.
    void opensWithStandardAccount() {
        QPointer<ComposeWindow> window = NewMessage(test::ComposeArgs("", "a@example.org"));
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("frmNewMessage"));
        // Index 1 is k0001, the account marked standard.
        QCOMPARE(window->fromBox()->currentIndex(), 1);
        QCOMPARE(window->fromBox()->currentText(),
                 QStringLiteral("\"Jörg Müller\" <joerg@example.net> (Home)"));
        QCOMPARE(window->signatureBox()->currentIndex(), 0);
        QCOMPARE(window->signatureBox()->itemText(2), QStringLiteral("Sig 'Signature #2'"));
        window->fromBox()->setCurrentIndex(0);
        // Switching to Work (index 0) changes the signature to that account's kStandardSig of 2.
        QCOMPARE(window->signatureBox()->currentIndex(), 2);
        QCOMPARE(window->toBox()->text(), QStringLiteral("a@example.org"));
        // Fields filled from the opening arguments do not count as a change, while AddRecipients
        // in the next test does.
        QVERIFY(!window->modified());
        // The window is reported as blocking exit while it exists; withoutAccountTheWindowCloses
        // shows null once no window is left.
        QCOMPARE(WindowBlockingExit(), window.data());
        QCOMPARE(desktop_->sounds.front(), std::string("10"));
    }

    // The address book's choice goes into the row it was picked for, after what is there.
    void pickedRecipientsAreAdded() {
        ComposeWindow* window = NewMessage(test::ComposeArgs("", "a@example.org"));
        // Picked addresses are appended after the existing text with "; " between them. An empty
        // field gets just the joined list, and the BCC row becomes visible.
        window->AddRecipients(RecipientTarget::Field::To, {"\"Ann\" <ann@example.org>"});
        window->AddRecipients(RecipientTarget::Field::BCC, {"b@example.org", "c@example.org"});
        QCOMPARE(window->toBox()->text(),
                 QStringLiteral("a@example.org; \"Ann\" <ann@example.org>"));
        QCOMPARE(window->bccBox()->text(), QStringLiteral("b@example.org; c@example.org"));
        QVERIFY(window->bccBox()->isVisible());
        QVERIFY(window->modified());
    }

    void fromPicksTheMatchingAccount() {
        // The address is matched without regard to case, and the display name differs from the
        // account's full name, so the address alone selects Work at index 0.
        ComposeWindow* window = NewMessage(test::ComposeArgs("", "", "Anna <ANNA@example.org>"));
        QCOMPARE(window->fromBox()->currentIndex(), 0);
    }

    // An account whose user has no name is offered as its bare address, and still matched.
    void accountWithoutANameIsOfferedAsItsAddress() {
        // With an empty full name the entry is the bare address followed by the account name in
        // parentheses, and it is still matched by address.
        WriteAccountValue("k0000", account_item::kUserFullName, "");
        ComposeWindow* window = NewMessage(test::ComposeArgs("", "", "anna@example.org"));
        QCOMPARE(window->fromBox()->itemText(0), QStringLiteral("anna@example.org (Work)"));
        QCOMPARE(window->fromBox()->currentIndex(), 0);
    }

    void withoutAccountTheWindowCloses() {
        // Without any account key, NewMessage shows the "No account" box and returns null. Settle
        // then lets the closed window go, so nothing blocks exit.
        RegDelKey(AccountsKey(), "k0000");
        RegDelKey(AccountsKey(), "k0001");
        QVERIFY(!NewMessage({}));
        QCOMPARE(
            desktop_->boxes.back().prompt,
            std::string("Please set up a mail account first; go into the Settings to do that."));
        QCOMPARE(desktop_->boxes.back().title, std::string("No account"));
        Settle();
        QVERIFY(!WindowBlockingExit());
    }

    // Plain text in several scripts with an attachment, sent with the left button.
    void plainMessageReadsBackFromOutbox() {
        const std::string file = home_->file("résumé 履歴書.txt");
        test::TempHome::WriteFile(file, "attached bytes\r\n\x01\xff");
        QPointer<ComposeWindow> window = NewMessage({});
        window->subjectBox()->setText(QString::fromStdString(kSubject));
        window->toBox()->setText(QString::fromStdString(kTo));
        window->textBox()->setText(kBody);
        // The counter shows the length with carriage returns removed, zero-padded to at least
        // three digits; a 7-character text would show "007".
        QCOMPARE(
            window->characterCounter()->text(),
            QStringLiteral("%1").arg(QString::fromStdString(kBody).remove(QLatin1Char(13)).size(),
                                     3, 10, QLatin1Char(48)));
        QVERIFY(window->attachFile(file));
        QVERIFY(window->modified());
        QVERIFY(window->attachmentList()->item(0)->text().startsWith(
            QStringLiteral("résumé 履歴書.txt (")));
        window->sendClick(false);
        Settle();
        QVERIFY(!window);

        const StoredDraft stored = OnlyMessage("Outbox");
        QCOMPARE(stored.headers.Subject, kSubject);
        QVERIFY(stored.headers.To.find("Łukasz Żółć") != std::string::npos);
        QVERIFY(stored.headers.To.find("山田 <yamada@example.jp>") != std::string::npos);
        // The queued message is tied to the account chosen in the from box, here the standard
        // k0001. The edit test below gets k0000 after choosing Work.
        QCOMPARE(stored.headers.XUnsent, std::string("1;k0001"));
        QCOMPARE(stored.text, kBody);
        QVERIFY(stored.html.empty());
        QCOMPARE(stored.attachments.size(), std::size_t(1));
        // Either the file name is stored as written or it is encoded in a filename* parameter;
        // both pass.
        QVERIFY(stored.attachments[0].find("履歴書") != std::string::npos ||
                stored.attachments[0].find("filename*=") != std::string::npos);
        // The index record of the queued message carries the attachment flag, not only its source.
        QVERIFY(Listing("Outbox").messages[0].record.flag(field::Attachment));
    }

    // HTML with a bold word and an inline picture: multipart/related with the picture as a
    // part addressed by Content-ID, and the text alternative beside the HTML.
    void htmlMessageReadsBackWithPicture() {
        const std::string picture = home_->file("Bild 1.png");
        test::TempHome::WriteFile(picture, std::string("\x89PNG\r\n\x1a\n", 8) + "pixels");
        desktop_->boxAnswers.push_back("1;1");  // the HTML editor: yes, and don't ask again
        QPointer<ComposeWindow> window = NewMessage(test::ComposeArgs(kSubject, kTo));
        window->textBox()->setText("Ελληνικά");
        QVERIFY(window->switchToHTML(""));
        QCOMPARE(Setting(setting::kHTMLWarning.name), std::string("1"));
        QCOMPARE(desktop_->boxes.back().title, std::string("Attention!"));
        QCOMPARE(desktop_->boxes.back().extraText, std::string("Don't show this message again"));
        HtmlEditControl* editor = window->htmlEditor()->control();
        QVERIFY(editor->documentHTML().find("Ελληνικά") != std::string::npos);
        QVERIFY(editor->selectContents("div"));
        editor->execCommand("bold");
        // The picture is inserted with a file URL. The checks below show it stored with a cid:
        // reference whose Content-ID is in the HTML and whose bytes match the file.
        editor->insertHTML(
            "<b>Fett</b> <img src=\"" +
            QUrl::fromLocalFile(QString::fromStdString(picture)).toString().toStdString() + "\">");
        window->sendClick(false);
        Settle();
        QVERIFY(!window);

        const StoredDraft stored = OnlyMessage("Outbox");
        QCOMPARE(stored.headers.Subject, kSubject);
        QVERIFY(stored.headers.ContentType.find("multipart/related") != std::string::npos);
        QVERIFY(stored.html.find("<b>Fett</b>") != std::string::npos);
        QVERIFY(stored.html.find("src=\"cid:") != std::string::npos);
        QVERIFY(stored.text.find("Fett") != std::string::npos);
        QCOMPARE(stored.pictures.size(), std::size_t(1));
        QCOMPARE(stored.pictures[0].bytes, test::TempHome::ReadFile(picture));
        QVERIFY(stored.html.find(stored.pictures[0].contentID) != std::string::npos);
    }

    // A queued message opened again keeps its account, text and attachment; sent again it
    // replaces the older copy, and a right click puts it into Drafts instead.
    void editingAQueuedMessageReplacesIt() {
        const std::string file = home_->file("notes.txt");
        test::TempHome::WriteFile(file, "notes");
        ComposeWindow* first = NewMessage(test::ComposeArgs("First", "x@example.org"));
        // Work and signature 0 are chosen, not the standard ones, so the reopened window must
        // restore them from the stored message.
        first->fromBox()->setCurrentIndex(0);
        first->signatureBox()->setCurrentIndex(0);
        first->textBox()->setText(kBody);
        first->attachFile(file);
        first->sendClick(false);
        Settle();
        const int number = Listing("Outbox").messages.at(0).number;

        // MakeEditTag ties the new window to the queued message by its number and folder.
        QPointer<ComposeWindow> edit = NewMessage({}, MakeEditTag(number, "Outbox"));
        QCOMPARE(edit->fromBox()->currentIndex(), 0);
        QCOMPARE(edit->subjectBox()->text(), QStringLiteral("First"));
        QCOMPARE(edit->toBox()->text(), QStringLiteral("x@example.org"));
        QCOMPARE(edit->textBox()->text(), kBody);
        QCOMPARE(edit->attachmentList()->count(), 1);
        // A window opened on a stored message starts unmodified, even though all its fields were
        // filled.
        QVERIFY(!edit->modified());
        edit->subjectBox()->setText(QStringLiteral("Second"));
        edit->sendClick(false);
        Settle();
        QVERIFY(!edit);
        // OnlyMessage needs exactly one live message, so passing shows the older copy was replaced
        // rather than joined by a second.
        const StoredDraft again = OnlyMessage("Outbox");
        QCOMPARE(again.headers.Subject, std::string("Second"));
        QCOMPARE(again.headers.XUnsent, std::string("1;k0000"));
        QCOMPARE(again.text, kBody);
        QCOMPARE(again.attachments.size(), std::size_t(1));

        ComposeWindow* toDrafts =
            NewMessage({}, MakeEditTag(Listing("Outbox").messages.at(0).number, "Outbox"));
        // The right button keeps the message as a draft: it leaves the Outbox and lands in Drafts.
        toDrafts->sendClick(true);
        Settle();
        QCOMPARE(Listing("Outbox").live(), 0);
        QCOMPARE(OnlyMessage("Drafts").headers.Subject, std::string("Second"));
    }

    // A mailto link, percent-encoded UTF-8: every field filled; attach= attaches nothing.
    void mailtoLinkFillsTheWindow() {
        MainWindow main;
        const std::string secret = home_->file("secret.txt");
        test::TempHome::WriteFile(secret, "private");
        // The attach and attachment parameters name a file that exists and can be read, so the
        // empty attachment list is not caused by a missing file.
        ExecCommand(
            "mailto:J%C3%B6rg%20%3Cjoerg@example.net%3E?subject=Gr%C3%BC%C3%9Fe%20%E2%9C%93"
            "&cc=c@example.org&bcc=b@example.org&body=Zeile%201%0D%0A%D0%9F%D1%80%D0%B8"
            "&attach=" +
                secret + "&attachment=" + secret,
            false, main);
        ComposeWindow* window = test::OpenComposeWindow();
        QVERIFY(window);
        QCOMPARE(window->toBox()->text(), QStringLiteral("Jörg <joerg@example.net>"));
        QCOMPARE(window->subjectBox()->text(), QStringLiteral("Grüße ✓"));
        QCOMPARE(window->ccBox()->text(), QStringLiteral("c@example.org"));
        QCOMPARE(window->bccBox()->text(), QStringLiteral("b@example.org"));
        // A filled CC field makes its row visible, as AddRecipients does for BCC.
        QVERIFY(window->ccBox()->isVisible());
        QCOMPARE(window->textBox()->text(), std::string("Zeile 1\r\nПри"));
        QCOMPARE(window->attachmentList()->count(), 0);
    }

    void questionsKeepTheWindowOpen() {
        QPointer<ComposeWindow> window = NewMessage(test::ComposeArgs("S", "a@example.org"));
        window->textBox()->setText("see the attached file");
        // The first number of an answer picks the button and the part after the semicolon the
        // checkbox. Here the reminder is declined with the box unchecked, so nothing is stored and
        // the setting is unchanged.
        desktop_->boxAnswers.push_back("2;0");
        window->sendClick(false);
        QCOMPARE(desktop_->boxes.back().title, std::string("Attachment forgotten?"));
        QCOMPARE(desktop_->boxes.back().extraText, std::string("Don't ask again"));
        // Declining the discard question also keeps the window, so after Settle it still exists
        // and the Outbox is empty.
        desktop_->boxAnswers.push_back("2;");
        window->cancelClick();
        QCOMPARE(desktop_->boxes.back().prompt,
                 std::string("Do you really want to discard \"S\"?"));
        QCOMPARE(desktop_->boxes.back().title, std::string("Discard mail?"));
        QCOMPARE(desktop_->sounds.back(), std::string("03"));
        Settle();
        QVERIFY(window);
        QCOMPARE(Listing("Outbox").live(), 0);

        // Accepting the reminder stores the message, and the checked box writes "0" to the
        // reminder setting.
        desktop_->boxAnswers.push_back("1;1");  // send anyway, and stop asking
        window->sendClick(false);
        Settle();
        QVERIFY(!window);
        QCOMPARE(Setting(setting::kRemindAttachments.name), std::string("0"));
        QCOMPARE(Listing("Outbox").live(), 1);
    }

    void attachingTwiceGivesOneEntry() {
        const std::string file = home_->file("a.txt");
        test::TempHome::WriteFile(file, "a");
        ComposeWindow* window = NewMessage({});
        QVERIFY(window->attachFile(file));
        // A second attach of the same path and a missing file both return false. Only the
        // duplicate shows an Error box, since boxes.back() still holds its prompt after the
        // missing-file call.
        QVERIFY(!window->attachFile(file));
        QVERIFY(!window->attachFile(home_->file("missing.txt")));
        QCOMPARE(window->attachmentList()->count(), 1);
        QCOMPARE(desktop_->boxes.back().prompt,
                 "Cannot attach " + file + ": File is already attached.");
        QCOMPARE(desktop_->boxes.back().title, std::string("Error"));
        // removeSelectedAttachment acts on the current row, so a row is selected first.
        window->attachmentList()->setCurrentRow(0);
        window->removeSelectedAttachment();
        QCOMPARE(window->attachmentList()->count(), 0);
    }

    // StandardHTML with a default stationery: the page, with the body as its last paragraph;
    // without StandardHTML, plain text.
    void stationeryStartsInHTML() {
        const std::string folder = home_->path() + "stationery";
        QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
        test::TempHome::WriteFile(folder + "/Blue.htm",
                                  "<html><body bgcolor=#000080><p>Stardate "
                                  "<!--Stardate--></p></body></html>");
        // The stationery folder is found through this LocalMachine registry value, and the setting
        // "Blue" matches Blue.htm in it.
        SetKeyValue("Software\\Microsoft\\Shared Tools\\Stationery", "Stationery Folder", folder,
                    regtype::String, RegRoot::LocalMachine);
        WriteSetting(setting::kStandardStationary.name, "Blue");
        WriteSetting(setting::kHTMLWarning.name, "1");
        // A saved stationery alone does not make new messages HTML.
        ComposeWindow* plain = NewMessage(test::ComposeArgs("", "", "", "Hallo"));
        QVERIFY(!plain->isHTML());
        QCOMPARE(plain->textBox()->text(), std::string("Hallo"));
        test::CloseComposeWindows();
        WriteSetting(setting::kStandardHTML.name, "1");
        ComposeWindow* window = NewMessage(test::ComposeArgs("", "", "", "Hallo & Tschüss"));
        QVERIFY(window->isHTML());
        const std::string html = window->htmlEditor()->control()->documentHTML();
        // The body is HTML-escaped (& becomes &amp;) and placed as the last paragraph before
        // </body>. The Stardate marker is gone, the page's bgcolor is kept, and the plain text box
        // stays empty.
        QVERIFY(html.find("<p>Hallo &amp; Tschüss</p></body>") != std::string::npos);
        QVERIFY(html.find("<!--Stardate-->") == std::string::npos);
        QVERIFY(html.find("#000080") != std::string::npos);
        QVERIFY(window->textBox()->text().empty());
    }

    void backToPlainAsksAndKeepsTheText() {
        WriteSetting(setting::kHTMLWarning.name, "1");
        ComposeWindow* window = NewMessage({});
        window->textBox()->setText("line one");
        QVERIFY(window->switchToHTML(""));
        // Answering the "Sure?" question with the second button refuses: switchToPlain returns
        // false and the window stays in HTML.
        desktop_->boxAnswers.push_back("2;");
        QVERIFY(!window->switchToPlain());
        QVERIFY(window->isHTML());
        QCOMPARE(desktop_->boxes.back().title, std::string("Sure?"));
        // The second call goes through, and the typed line survives the way from HTML back to
        // plain text.
        QVERIFY(window->switchToPlain());
        QVERIFY(!window->isHTML());
        QVERIFY(window->textBox()->text().find("line one") != std::string::npos);
    }

  private:
    std::unique_ptr<test::TempHome> home_;
    std::unique_ptr<test::ScriptedDesktop> desktop_;
};

QTEST_MAIN(ComposeWindowTest)
#include "compose_window_test.moc"
