// An unsent HTML message taken into the HTML editor reads only its own parts and goes
// nowhere: its local references, refreshes and base address (fixture of a draft that names
// local files and a server on 127.0.0.1) reach no file and no listener, the document stays
// the draft's, and Send queues the draft's text and its own picture, not a local file. The
// rules of the editor's files in a table.
#include <QtTest>
#include <filesystem>
#include <memory>

#include "core/accounts/accounts.h"
#include "core/helpers.h"
#include "message/base64.h"
#include "message/mail_headers.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "store/message_store.h"
#include "support/compose_windows.h"
#include "support/file_open_watch.h"
#include "support/loopback_listeners.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/compose/compose_window.h"
#include "ui/compose/editable_html.h"
#include "ui/compose/html_edit_control.h"
#include "ui/compose/html_editor.h"
#include "ui/compose/stored_draft.h"

using namespace orv;
using namespace orv::ui;

namespace {

// Time the test waits after the window opens, so that any refresh, remote picture or local file
// the editor might load has had a chance to happen before the listener and file counts are
// checked.
constexpr int kSettleMs = 2000;

// Each name is written into the secrets folder with the content "secret-" plus the name, so the
// queued message can later be searched for any of these contents.
const char* const kSecretFiles[] = {"refresh.txt",    "style.css",     "picture.gif",
                                    "absolute.gif",   "climbing.gif",  "frame.txt",
                                    "background.gif", "in-comment.gif"};

// Puts a '\r' before every '\n', so "a\nb" becomes "a\r\nb". Only '\n' is tested, so a "\r\n"
// already in the text becomes "\r\r\n".
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Looks up the index record for the message number in the folder's index, then reads the raw
// source through that record. Returns an empty string when no record is found.
std::string StoredSource(const std::string& folder, int number) {
    SaveMail record;
    if (!ReadRecord(IndexPath(folder), number, record)) return "";
    return ReadMessageSource(folder, number, record);
}

}  // namespace

class UnsentHtmlMessageTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { test::CloseComposeWindows(); }

    void draftReadsOnlyItsOwnPartsAndGoesNowhere() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        test::HttpListener http;
        WriteAccountValue("k0000", account_item::kName, "Work");
        WriteAccountValue("k0000", account_item::kMailAddress, "anna@example.org");
        // The secrets folder lies inside the temporary home, so nothing outside it is written.
        const std::string secrets = home.file("secrets");
        std::filesystem::create_directory(secrets);
        for (const char* name : kSecretFiles)
            test::TempHome::WriteFile(secrets + "/" + name, std::string("secret-") + name);
        // The watch starts only after the files are written, so writing them is not counted as an
        // open. The check that it is watching matters: without it, an empty list of opened files
        // would prove nothing.
        test::FileOpenWatch watch(secrets);
        QVERIFY(watch.watching());

        // The fixture's {SECRET} and {HTTP} placeholders are replaced with the real secrets folder
        // and this listener's base address. The draft's references then point at files and a
        // server the test can observe.
        std::string source = WithCrLf(test::TempHome::ReadFile(std::string(ORV_FIXTURES_DIR) +
                                                               "/compose/unsent_html_draft.eml"));
        source = ReplaceChars(source, "{SECRET}", secrets);
        source = ReplaceChars(source, "{HTTP}", http.base().toStdString());
        MailMessage headers = GetMailHeaders(source);
        // SaveMsg returns an empty string on success. The draft is then the only message in
        // Drafts, which is why entry 0 is taken.
        QCOMPARE(SaveMsg(headers, source, "Drafts"), std::string());
        const int number = ReadFolder("Drafts").messages.at(0).number;

        // The edit tag ties the new window to the stored draft's number in Drafts, so the window
        // opens that draft for editing rather than as a blank message.
        QPointer<ComposeWindow> window = NewMessage({}, MakeEditTag(number, "Drafts"));
        QVERIFY(window && window->htmlEditor());
        QTest::qWait(kSettleMs);
        QCOMPARE(http.connections, 0);
        QCOMPARE(watch.opened(), std::vector<std::string>());
        // The editor's live document must keep the draft's own text. It must hold no refresh and
        // no base tag, searched without regard to case, and no path to the planted picture.
        const std::string document = window->htmlEditor()->control()->documentHTML();
        QVERIFY(document.find("Words of the draft.") != std::string::npos);
        QCOMPARE(FindNoCase(document, "refresh"), std::string::npos);
        QCOMPARE(FindNoCase(document, "<base"), std::string::npos);
        QCOMPARE(document.find(secrets + "/picture.gif"), std::string::npos);

        window->sendClick(false);
        // The QPointer becomes null once the window is deleted, so this waits until sending has
        // closed the window.
        QTRY_VERIFY(!window);
        const std::string queued =
            StoredSource("Outbox", ReadFolder("Outbox").messages.at(0).number);
        const StoredDraft sent = ReadStoredDraft(queued);
        QVERIFY(sent.html.find("Words of the draft.") != std::string::npos);
        // Exactly one picture is queued, and its bytes must equal the decoded literal, the draft's
        // own picture.
        QCOMPARE(sent.pictures.size(), std::size_t(1));
        QCOMPARE(sent.pictures[0].bytes,
                 Base64Decode("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"));
        // Each secret is searched for as plain text and as the first 12 characters of its base64
        // form. Those 12 characters encode exactly the first 9 bytes, so they appear unchanged
        // wherever the content begins an encoded part, whatever follows it.
        for (const char* name : kSecretFiles) {
            const std::string secret = std::string("secret-") + name;
            QVERIFY2(queued.find(secret) == std::string::npos, name);
            QVERIFY2(queued.find(Base64Encode(secret).substr(0, 12)) == std::string::npos, name);
        }
        // The checks are repeated after sending, because building the queued message could also
        // reach a file or the listener.
        QCOMPARE(http.connections, 0);
        QCOMPARE(watch.opened(), std::vector<std::string>());
    }

    // Each row gives a path, the stationery folder and whether mayRead must allow it. The
    // stationery folder defaults to "/home/u/stationery".
    void filesTheEditorMayRead_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stationery");
        QTest::addColumn<bool>("readable");
        const auto row = [](const char* name, const char* path, bool readable,
                            const char* stationery = "/home/u/stationery") {
            QTest::newRow(name) << QString::fromLatin1(path) << QString::fromLatin1(stationery)
                                << readable;
        };
        // In the data folder, only a "~OV" file lying directly in it is expected to be readable:
        // ~OVcp12.gif passes, while sub/~OVx.gif and Inbox.001 do not.
        row("the message's own picture", "/home/u/data/~OVcp12.gif", true);
        row("a picked file", "/home/u/Pictures/cat.png", true);
        // The "./x/../" steps must be resolved, so this path counts as the picked cat.png.
        row("a picked file, written another way", "/home/u/Pictures/./x/../cat.png", true);
        row("a picture of the chosen stationery", "/home/u/stationery/sub/sun.gif", true);
        row("the mail store", "/home/u/data/Inbox.001", false);
        // Even with the stationery folder set to the data folder itself, the mail store stays
        // unreadable.
        row("the mail store beside a stationery of the program", "/home/u/data/Inbox.001", false,
            "/home/u/data/");
        row("a temporary file below the data folder", "/home/u/data/sub/~OVx.gif", false);
        // The path starts with an allowed "~OV" name, but ".." steps climb out of the data folder,
        // so it is refused.
        row("climbing out of the data folder", "/home/u/data/~OVa/../../../etc/passwd", false);
        row("climbing out of the stationery", "/home/u/stationery/../.ssh/id_rsa", false);
        row("another file", "/etc/passwd", false);
        // A relative path is refused even though it names the picked file's name below Pictures.
        row("a relative path", "Pictures/cat.png", false);
    }
    // Each row gets the same data folder and picked file, with only the stationery folder varying,
    // so the answer depends on the row's path and stationery alone.
    void filesTheEditorMayRead() {
        QFETCH(QString, path);
        QFETCH(QString, stationery);
        QFETCH(bool, readable);
        EditorFiles files;
        files.dataFolder = "/home/u/data/";
        files.stationeryFolder = stationery.toStdString();
        files.choose("/home/u/Pictures/cat.png");
        QCOMPARE(files.mayRead(path.toStdString()), readable);
    }

    void documentTakenIntoTheEditor() {
        EditorFiles files;
        files.dataFolder = "/d";
        const std::string html =
            "<html><head><base href=\"file:///etc/\"><BASE target=x>"
            "<meta http-equiv=\"Refresh\" content=\"0; url=file:///etc/passwd\">"
            "<meta http-equiv=refresh content='0;url=\"a>b\"'>"
            "<meta charset=utf-8><meta name=refresh></head><body>"
            "<basefont face=\"Arial\"><img src=\"/d/~OVcp1.gif\"><img src=/etc/hosts alt=x>"
            "<img src=\"data:image/gif;base64,R0lG\"><img src=\"cid:a@b\">"
            "<img src=\"http://x.org/a.gif\"><table background=\"file:///etc/group\">"
            "</table></body></html>";
        // Both base tags are dropped whatever their case, and so are both refresh metas, including
        // the one whose quoted url holds a '>'. The charset meta, the meta named refresh and
        // basefont stay. The picture in the data folder and the data:, cid: and http: sources
        // stay, while the outside file loses its src value and the file background becomes empty.
        QCOMPARE(EditableHTML(html, "", files),
                 std::string("<html><head><meta charset=utf-8><meta name=refresh></head><body>"
                             "<basefont face=\"Arial\"><img src=\"/d/~OVcp1.gif\"><img src= "
                             "alt=x><img src=\"data:image/gif;base64,R0lG\"><img "
                             "src=\"cid:a@b\"><img src=\"http://x.org/a.gif\"><table "
                             "background=\"\"></table></body></html>"));
    }
};

QTEST_MAIN(UnsentHtmlMessageTest)
#include "unsent_html_message_test.moc"
