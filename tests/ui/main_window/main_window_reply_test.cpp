// Reply, forward, print and message files driven through the main window on real files:
// message files opened by hand-over, compose windows opened from them, printing to PDF.
#include <QApplication>
#ifdef ORV_HAVE_QT_PDF
#include <QPdfDocument>
#endif
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <fstream>

#include "core/accounts/accounts.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "support/compose_windows.h"
#include "support/loaded_main_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/compose/compose_window.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/message_view/html_message_view.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"

using namespace orv;
using ui::MainWindow;

namespace {

// One own address is in To and the other in CC, and the body has a quoted line, a link and a "-- "
// signature. The reply to all can then be checked for dropped addresses, added quoting and a cut
// signature.
const std::string kPlainMessage =
    "From: \"Ann Smith\" <ann@x.org>\r\nTo: Me <me@home.example>, bob@y.org\r\n"
    "CC: other@home.example\r\nSubject: Plans\r\nMessage-ID: <42@x.org>\r\n"
    "Date: Mon, 7 Dec 2026 10:00:00 +0000\r\n\r\n"
    "Hello,\r\n> earlier words\r\nsee www.example.org\r\n-- \r\nAnn\r\n";

// The two attachment parts. The tests look for each one without its last CRLF, which in MIME
// belongs to the boundary line that follows it.
const std::string kPartOne =
    "Content-Type: text/plain\r\nContent-Disposition: attachment; "
    "filename=\"notes one.txt\"\r\n\r\nfirst file\r\n";
// This part has no file name, so the forward has to name it by itself.
const std::string kPartTwo =
    "Content-Type: application/octet-stream\r\n"
    "Content-Transfer-Encoding: base64\r\n\r\nAAECAwQF\r\n";

// A multipart message with boundary "b": a text part followed by the two attachment parts.
std::string TwoAttachments() {
    return "From: ann@x.org\r\nTo: me@home.example\r\nSubject: Files\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
           "Content-Type: text/plain\r\n\r\nHere they are.\r\n--b\r\n" +
           kPartOne + "--b\r\n" + kPartTwo + "--b--\r\n";
}

// Two accounts whose addresses are the own addresses in kPlainMessage, with k0000 marked as the
// standard one. "2" is written as the default value of the accounts key, the same as the number of
// accounts written here.
void AddAccounts() {
    WriteAccountValue("k0000", account_item::kName, "Home");
    WriteAccountValue("k0000", account_item::kMailAddress, "me@home.example");
    WriteAccountValue("k0000", account_item::kStandard, "1");
    WriteAccountValue("k0001", account_item::kName, "Other");
    WriteAccountValue("k0001", account_item::kMailAddress, "other@home.example");
    SetKeyValue(AccountsKey(), "", "2");
}

// Binary mode lets the CRLF line ends reach the file unchanged on every platform. The file goes
// away when dir is destroyed at the end of the test.
std::string WriteFile(const QTemporaryDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

class MainWindowReplyTest : public QObject {
    Q_OBJECT

  private:
  private slots:
    // Set once for every test. The animation test turns it off for its own run and back on before
    // it ends.
    void initTestCase() { ui::MainWindowAnimations::setInstant(true); }

    void handedOverFileShowsInOpenedFileModeUntilClose() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        QTemporaryDir dir;
        const std::string path = WriteFile(dir, "plans.eml", kPlainMessage);
        auto window = test::LoadedMainWindow();
        // The path is quoted as a command line passes it, so a path with spaces stays one
        // argument.
        window->receiveHandOver("\"" + path + "\"");
        // In this mode the exit button closes only the file, new mail and the next button are
        // hidden, and the frame is expanded.
        QVERIFY(window->openedFileShown());
        ui::BarButton* exit = window->topBar()->button(ui::MainWindowTopBar::Exit);
        QCOMPARE(exit->caption(), QStringLiteral("Close"));
        QVERIFY(window->topBar()->button(ui::MainWindowTopBar::NewMsg)->isHidden());
        QVERIFY(window->messageFrame()->nextButton()->isHidden());
        QVERIFY(window->messageFrame()->isExpanded());
        QCOMPARE(window->messageFrame()->fullSubject(), QStringLiteral("Plans"));

        // The click leaves the mode but not the program: the caption comes back, the new message
        // button returns and the window stays visible.
        QTest::mouseClick(exit, Qt::LeftButton);
        QVERIFY(!window->openedFileShown());
        QCOMPARE(exit->caption(), QStringLiteral("Exit"));
        QVERIFY(!window->topBar()->button(ui::MainWindowTopBar::NewMsg)->isHidden());
        QVERIFY(window->isVisible());
    }

    void binaryFileIsRefused() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        QTemporaryDir dir;
        // The length 17 is needed because of the NUL byte: "Subject: a" (10) plus "\r\n\r\n" (4)
        // plus "b", NUL and "c" gives 17. The char pointer alone would stop at the NUL, after 15
        // bytes.
        const std::string path = WriteFile(dir, "x.eml", std::string("Subject: a\r\n\r\nb\0c", 17));
        auto window = test::LoadedMainWindow();
        window->OpenMsgFile(path);
        // The refusal comes as exactly one message box, and it opens neither the file view nor a
        // compose window.
        QCOMPARE(desk.boxes.size(), std::size_t(1));
        QCOMPARE(desk.boxes[0].prompt, std::string("File cannot be opened: Seems to be a binary"));
        QCOMPARE(desk.boxes[0].title, std::string("Cannot open file"));
        QVERIFY(!window->openedFileShown());
        QVERIFY(test::ComposeWindows().empty());
    }

    void replyToAllLeavesOutTheOwnAddresses() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        AddAccounts();
        QTemporaryDir dir;
        auto window = test::LoadedMainWindow();
        window->OpenMsgFile(WriteFile(dir, "plans.eml", kPlainMessage));
        window->replyToMessage(true);
        QCOMPARE(test::ComposeWindows().size(), std::size_t(1));
        ui::ComposeWindow* reply = test::ComposeWindows().back();
        QCOMPARE(reply->toBox()->text(), QStringLiteral("\"Ann Smith\" <ann@x.org>, bob@y.org"));
        QCOMPARE(reply->subjectBox()->text(), QStringLiteral("Re: Plans"));
        // Both threading headers carry the original Message-ID.
        QCOMPARE(reply->specialHeaders(),
                 std::string("In-Reply-To: <42@x.org>\r\nReferences: <42@x.org>\r\n"));
        const std::string body = reply->textBox()->text();
        // The greeting uses the first word of the sender's display name and is followed by the
        // attribution line.
        QVERIFY2(body.find("Hi Ann,\r\non ") == 0, body.c_str());
        // Every original line gains a "> ", so the line that was already quoted becomes "> > ".
        QVERIFY(body.find("> > earlier words\r\n> see www.example.org") != std::string::npos);
        // The search starts at offset 5, past the greeting. No "Ann" line after that point means
        // the signature below "-- " was left out.
        QVERIFY(body.find("Ann\r\n", 5) == std::string::npos);
        // Closes the reply so that no compose window is left for the next test.
        test::CloseComposeWindows();
    }

    void forwardCarriesBothAttachmentsByteForByte() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        AddAccounts();
        QTemporaryDir dir;
        auto window = test::LoadedMainWindow();
        window->OpenMsgFile(WriteFile(dir, "files.eml", TwoAttachments()));
        window->forwardMessage(false);
        QCOMPARE(test::ComposeWindows().size(), std::size_t(1));
        ui::ComposeWindow* forward = test::ComposeWindows().back();
        QCOMPARE(forward->subjectBox()->text(), QStringLiteral("Fw: Files"));
        QVERIFY(forward->textBox()->text().find("--- Forwarded Message ---\r\nSubject: Files") !=
                std::string::npos);
        const std::vector<std::string> parts = forward->attachmentParts();
        QCOMPARE(parts.size(), std::size_t(2));
        // Each stored part must hold the part as written, headers and content, without the CRLF
        // that goes with the following boundary.
        QVERIFY(parts[0].find(kPartOne.substr(0, kPartOne.size() - 2)) != std::string::npos);
        QVERIFY(parts[1].find(kPartTwo.substr(0, kPartTwo.size() - 2)) != std::string::npos);
        QCOMPARE(forward->attachmentList()->item(0)->text(), QStringLiteral("notes one.txt"));
        // The second part has no file name, so it is listed under a name made from its place, 2.
        QCOMPARE(forward->attachmentList()->item(1)->text(), QStringLiteral("Attachment2"));
        test::CloseComposeWindows();
    }

    // The main window animates and pauses after opening an answer; a quick user may send or
    // close the new window before that ends.
    void answerWindowGoneDuringTheAnimationLeavesTheProgramRunning() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        AddAccounts();
        QTemporaryDir dir;
        auto window = test::LoadedMainWindow();
        window->OpenMsgFile(WriteFile(dir, "files.eml", TwoAttachments()));
        // Animations run for real here, so there is a pause in which to close the window. Instant
        // mode is restored for the tests that follow.
        ui::MainWindowAnimations::setInstant(false);
        for (const bool forward : {false, true}) {
            // The timer closes the new window 100 ms after the call starts, while the call is
            // still inside its animation and pause. The call must then return with no window left
            // and the program still running.
            QTimer::singleShot(100, [] { test::CloseComposeWindows(); });
            forward ? window->forwardMessage(true) : window->replyToMessage(false);
            QVERIFY(test::ComposeWindows().empty());
        }
        ui::MainWindowAnimations::setInstant(true);
    }

    void unsentFileOpensForEditing() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        AddAccounts();
        QTemporaryDir dir;
        auto window = test::LoadedMainWindow();
        window->OpenMsgFile(WriteFile(dir, "draft.eml",
                                      "To: bob@y.org\r\nCC: carl@z.org\r\nSubject: Draft\r\n"
                                      "X-Unsent: 1\r\n\r\n\r\nUnfinished text\r\n\r\n"));
        // The X-Unsent header makes the file a draft, so it opens in a compose window rather than
        // in the file view.
        QVERIFY(!window->openedFileShown());
        QCOMPARE(test::ComposeWindows().size(), std::size_t(1));
        ui::ComposeWindow* edit = test::ComposeWindows().back();
        QCOMPARE(edit->subjectBox()->text(), QStringLiteral("Draft"));
        QCOMPARE(edit->toBox()->text(), QStringLiteral("bob@y.org"));
        QCOMPARE(edit->ccBox()->text(), QStringLiteral("carl@z.org"));
        // The leading and trailing blank lines of the body are dropped.
        QCOMPARE(edit->textBox()->text(), std::string("Unfinished text"));
        test::CloseComposeWindows();
    }

    void unsentHtmlFileOpensInTheHtmlEditor() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        AddAccounts();
        QTemporaryDir dir;
        auto window = test::LoadedMainWindow();
        window->OpenMsgFile(WriteFile(dir, "draft.eml",
                                      "To: bob@y.org\r\nSubject: Rich\r\nX-Unsent: 1\r\n"
                                      "Content-Type: text/html; charset=UTF-8\r\n\r\n"
                                      "<html><body><p>Half <b>written</b></p></body></html>\r\n"));
        QCOMPARE(test::ComposeWindows().size(), std::size_t(1));
        ui::ComposeWindow* edit = test::ComposeWindows().back();
        QVERIFY(edit->htmlEditor() != nullptr);
        // QTRY_VERIFY retries until its timeout, so the HTML may reach the draft some time after
        // the window opens.
        QTRY_VERIFY(edit->currentDraft().htmlBody.find("<b>written</b>") != std::string::npos);
        QCOMPARE(edit->toBox()->text(), QStringLiteral("bob@y.org"));
        test::CloseComposeWindows();
    }

    void plainPrintHasBoldHeadersAndQuoteStyle() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        QTemporaryDir dir;
        auto window = test::LoadedMainWindow();
        window->OpenMsgFile(WriteFile(dir, "plans.eml", kPlainMessage));
        // fillPrintText returns the box that holds the formatted print text. The test reads the
        // character formats out of its QTextEdit.
        ui::RichTextBox* print = window->fillPrintText();
        auto* edit = print->findChild<QTextEdit*>();
        QTextCursor cursor(edit->document());
        const QString text = edit->toPlainText();
        // A cursor reports the format of the character before it, so index + 1 reads the first
        // letter of the word that was found.
        cursor.setPosition(text.indexOf(QStringLiteral("Plans")) + 1);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
        cursor.setPosition(text.indexOf(QStringLiteral("earlier")) + 1);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
        QVERIFY(cursor.charFormat().fontItalic());
        // With no settings written, quoted lines are italic dark grey and links are blue.
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(0x40, 0x40, 0x40));
        cursor.setPosition(text.indexOf(QStringLiteral("www.example")) + 1);
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(0, 0, 0xC0));
        // Stored colours are decimal numbers with red in the low byte, as settings keep them.
        WriteSetting(setting::kPrintMsgQuoteColor.name, "32768");
        WriteSetting(setting::kPrintMsgLinkColor.name, "255");
        // The cursor and offsets from the first fill are used again, so these checks expect the
        // refill to write the same text into the same document.
        window->fillPrintText();
        cursor.setPosition(text.indexOf(QStringLiteral("earlier")) + 1);
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(0, 0x80, 0));
        cursor.setPosition(text.indexOf(QStringLiteral("www.example")) + 1);
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(0xFF, 0, 0));

        const std::string pdf = dir.filePath(QStringLiteral("print.pdf")).toStdString();
        QVERIFY(print->printToPdf(pdf, "Plans"));
#ifdef ORV_HAVE_QT_PDF
        // The file can only be read back with Qt's PDF module. Page 0 must then hold both the
        // subject and the quoted words.
        QPdfDocument document;
        QCOMPARE(document.load(QString::fromStdString(pdf)), QPdfDocument::Error::None);
        const QString printed = document.getAllText(0).text();
        QVERIFY2(printed.contains(QStringLiteral("Plans")) &&
                     printed.contains(QStringLiteral("earlier words")),
                 qPrintable(printed));
#endif
    }

    // An HTML message prints once its page has loaded, on the printer the dialog chose; a
    // second click while it waits prints nothing more.
    void htmlPrintWaitsForThePageAndAsksForThePrinter() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        QTemporaryDir dir;
        auto window = test::LoadedMainWindow();
        const QString pdf = dir.filePath(QStringLiteral("news.pdf"));
        // asked counts the calls to the printer choice. loadingWhenAsked is set at each call to
        // whether the page was still loading, and starts true so that no call at all fails the
        // check.
        int asked = 0;
        bool loadingWhenAsked = true;
        // Answers the printer choice in the dialog's place: it sends the output to a PDF file in
        // the temporary folder and reports that a printer was chosen.
        window->choosePrinter = [&](QPrinter& printer) {
            ++asked;
            auto* view = window->findChild<ui::HtmlMessageView*>();
            // Finding no HTML view also counts as still loading.
            loadingWhenAsked = view == nullptr || view->browser()->page()->isLoading();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        window->OpenMsgFile(WriteFile(dir, "news.eml",
                                      "From: a@example.org\r\nSubject: News\r\n"
                                      "Content-Type: text/html; charset=UTF-8\r\n\r\n"
                                      "<html><body><p>Printed words</p></body></html>\r\n"));
        // Two clicks come before the page has loaded, and only one print may follow.
        window->printClick();
        window->printClick();
        // The page gets up to 20 seconds to load before the single ask.
        QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 20000);
        QVERIFY(!loadingWhenAsked);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 0, 20000);
        // A short wait after the PDF is written gives a second, unwanted print time to show up in
        // asked.
        QTest::qWait(200);
        QCOMPARE(asked, 1);
    }
};

QTEST_MAIN(MainWindowReplyTest)
#include "main_window_reply_test.moc"
