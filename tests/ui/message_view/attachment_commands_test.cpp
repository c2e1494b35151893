// The attachment menu and its commands on real files in a temporary data folder: opening
// (recorded, not launched), saving through the themed file dialog, saving all with a question
// per existing file, the never-run types, and the files a drag carries.
#include "ui/message_view/attachment_commands.h"

#include <sys/stat.h>

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <filesystem>

#include "core/paths.h"
#include "display/display_settings.h"
#include "display/message_formatter.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/message_view/attachment_menu.h"

using namespace orv;
using namespace orv::ui;
using orv::test::ScriptedDesktop;
using orv::test::TempHome;
namespace fs = std::filesystem;

namespace {

// Checks the attachment menu and the commands that open, save, save all and drag attachments,
// using messages built here as multipart/mixed with a leading text part. FormatMail turns each
// mail into attachment entries whose tags the commands take. The scripted desktop answers message
// boxes from its queued answers, one per box and in order. Each answer is a button number, then a
// semicolon, then the text for an input line. RecordingDesktop stands in for the file choosers and
// for opening files, so the tests can see what was asked. Each test makes its own temporary home,
// whose data folder receives the ~OV_ folders that opening and dragging use.
std::string Part(const std::string& headers, const std::string& body) {
    return "--b1\r\n" + headers + "\r\n\r\n" + body + "\r\n";
}

// A message whose text comes first and whose attachments follow in the given parts.
std::string MixedMessage(const std::vector<std::string>& parts) {
    // Part opens each part with the b1 boundary; the text part comes first, so attachments follow
    // it.
    std::string mail =
        "From: anna@example.org\r\nSubject: Files\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n" +
        Part("Content-Type: text/plain", "See the files.");
    for (const std::string& part : parts) mail += part;
    // The closing --b1-- ends the multipart body.
    return mail + "--b1--\r\n";
}

std::string Named(const std::string& name, const std::string& body,
                  const std::string& type = "application/octet-stream") {
    // Gives the part a Content-Disposition filename, with a generic binary type unless another is
    // passed.
    return Part(
        "Content-Type: " + type + "\r\nContent-Disposition: attachment; filename=\"" + name + "\"",
        body);
}

std::vector<AttachmentEntry> EntriesOf(const std::string& mail) {
    // The attachments come from the formatted mail, using the saved display settings.
    const FormattedMail shown = FormatMail(mail, false, ReadDisplaySettings());
    return shown.attachments;
}

std::vector<std::string> TagsOf(const std::string& mail) {
    std::vector<std::string> tags;
    // Commands find an attachment again by its tag.
    for (const AttachmentEntry& entry : EntriesOf(mail)) tags.push_back(entry.tag());
    return tags;
}

bool Executable(const std::string& path) {
    struct stat status {};
    // An execute bit for owner, group or others counts; a path that cannot be stat'ed counts as
    // not executable.
    return stat(path.c_str(), &status) == 0 && (status.st_mode & 0111) != 0;
}

// Records what the commands ask of the desktop instead of showing dialogs or starting programs.
struct RecordingDesktop {
    std::vector<std::string> opened;
    std::vector<std::string> proposedNames;
    std::vector<std::string> browsePrompts;
    std::string saveAnswer;
    std::string browseAnswer;

    AttachmentDesktop services() {
        AttachmentDesktop desktop;
        // The lambdas capture this, so the returned services must not outlive the recorder; each
        // one records its argument and returns the preset answer.
        desktop.chooseSaveFile = [this](const std::string& name) {
            proposedNames.push_back(name);
            return saveAnswer;
        };
        desktop.browseFolder = [this](const std::string& prompt) {
            browsePrompts.push_back(prompt);
            return browseAnswer;
        };
        desktop.openFile = [this](const std::string& path) {
            opened.push_back(path);
            // Opening always reports success, so a command treats the open as done.
            return true;
        };
        return desktop;
    }
};

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorting makes the order independent of the directory; it is byte order, so A.txt comes
    // before a (2).txt.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class AttachmentCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void menuHasTheTemplateTheAttachmentsAndSaveAll() {
        TempHome home;
        AttachmentMenu menu;
        const std::string mail =
            MixedMessage({Named("a.pdf", "%PDF"), Part("Content-Type: image/gif\r\n"
                                                       "Content-Description: Logo",
                                                       "GIF")});
        menu.setAttachments(EntriesOf(mail));
        // Calling setAttachments again replaces the items instead of adding to them.
        menu.setAttachments(EntriesOf(mail));  // preparing again replaces the items

        QStringList names;
        for (const QAction* action : menu.actions()) names << action->objectName();
        // Item 0 is kept as a hidden template; the attachments start at 1 and are followed by
        // mnuAttachmentTrenn and Save all.
        QCOMPARE(names, QStringList({"mnuAttachment(0)", "mnuAttachment(1)", "mnuAttachment(2)",
                                     "mnuAttachmentTrenn", "mnuAttachmentsSaveAll"}));
        QVERIFY(!menu.indexedItem("mnuAttachment", 0)->isVisible());
        QCOMPARE(menu.indexedItem("mnuAttachment", 0)->text(), QStringLiteral("Attachment &0"));
        // A named part is captioned with its file name in quotes, a part with a
        // Content-Description by that text; & marks the mnemonic.
        QCOMPARE(menu.indexedItem("mnuAttachment", 1)->text(), QStringLiteral("File \"&a.pdf\""));
        QCOMPARE(menu.indexedItem("mnuAttachment", 2)->text(), QStringLiteral("&Logo"));
        QCOMPARE(menu.item("mnuAttachmentsSaveAll")->text(), QStringLiteral("Save &all"));
        // Menu index 2 belongs to entry 1, because index 0 is the template.
        QCOMPARE(menu.tagOf(2), EntriesOf(mail)[1].tag());

        QSignalSpy chosen(&menu, &AttachmentMenu::attachmentChosen);
        QSignalSpy saveAll(&menu, &AttachmentMenu::saveAllChosen);
        menu.indexedItem("mnuAttachment", 2)->trigger();
        menu.item("mnuAttachmentsSaveAll")->trigger();
        QCOMPARE(chosen.size(), 1);
        // The signal carries the menu index, not the entry index.
        QCOMPARE(chosen.front().front().toInt(), 2);
        QCOMPARE(saveAll.size(), 1);

        menu.setAttachments(EntriesOf(MixedMessage({Named("b.txt", "b")})));
        QCOMPARE(menu.attachmentCount(), 1);
        // With fewer attachments the surplus items are removed rather than hidden.
        QVERIFY(!menu.indexedItem("mnuAttachment", 2));
    }

    void openWritesTheFileUnderItsOwnNameAndHandsItToTheDesktop() {
        TempHome home;
        ScriptedDesktop desktop;
        RecordingDesktop recorder;
        AttachmentCommands commands(nullptr);
        commands.setDesktop(recorder.services());
        // The filename contains a parent directory step, and the body is base64, so it must be
        // decoded before it is written.
        const std::string tag = TagsOf(MixedMessage(
            {Part("Content-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n"
                  "Content-Disposition: attachment; filename=\"../Q1 report.pdf\"",
                  "JVBERi0xLjc=")}))[0];

        desktop.boxAnswers = {"3;"};
        // Answer 3 picks Cancel among Open;Save;Cancel, so nothing is opened.
        commands.openOrSave(tag);
        QVERIFY(recorder.opened.empty());

        desktop.boxAnswers = {"1;"};
        commands.openOrSave(tag);
        QCOMPARE(desktop.boxes.back().prompt,
                 std::string("Do you want to open or to save file \"../Q1 report.pdf\"?"));
        QCOMPARE(desktop.boxes.back().buttons, std::string("Open;Save;Cancel"));
        QCOMPARE(desktop.boxes.back().title, std::string("Attachment"));
        QCOMPARE(recorder.opened.size(), std::size_t(1));
        const fs::path opened(recorder.opened[0]);
        // The directory step is dropped and the attachment. prefix added, so ../Q1 report.pdf
        // becomes attachment.Q1 report.pdf.
        QCOMPARE(opened.filename().string(), std::string("attachment.Q1 report.pdf"));
        QVERIFY(opened.parent_path().filename().string().starts_with("~OV_"));
        // The ~OV_ folder sits directly in DataFolder, whose path ends with a slash.
        QCOMPARE(opened.parent_path().parent_path().string() + "/", DataFolder());
        QCOMPARE(TempHome::ReadFile(opened.string()), std::string("%PDF-1.7"));
        QVERIFY(!Executable(opened.string()));
    }

    void programsAndScriptsAreOnlyOfferedForSaving_data() {
        // Three ways a part counts as a program: its type, a launcher file name, or a #! start
        // behind a text name and type.
        QTest::addColumn<QString>("part");
        QTest::newRow("shell script type") << QString::fromStdString(
            Part("Content-Type: application/x-sh; name=\"tool\"", "echo hi"));
        QTest::newRow("desktop launcher name")
            << QString::fromStdString(Named("start.desktop", "[Desktop Entry]"));
        QTest::newRow("script behind a harmless name")
            << QString::fromStdString(Named("notes.txt", "#!/bin/sh\nrm -rf ~", "text/plain"));
    }

    void programsAndScriptsAreOnlyOfferedForSaving() {
        QFETCH(QString, part);
        TempHome home;
        ScriptedDesktop desktop;
        RecordingDesktop recorder;
        recorder.saveAnswer = home.file("saved");
        AttachmentCommands commands(nullptr);
        commands.setDesktop(recorder.services());
        const std::string tag = TagsOf(MixedMessage({part.toStdString()}))[0];

        desktop.boxAnswers = {"1;", "2;"};  // Open, then Cancel the offer to save
        commands.openOrSave(tag);
        QVERIFY(desktop.boxes.back().prompt.starts_with("ORVAN Mail does not open "));
        // Opening is refused with a box that offers only Save and Cancel; Cancel asks for no file
        // name.
        QCOMPARE(desktop.boxes.back().buttons, std::string("Save;Cancel"));
        QCOMPARE(desktop.sounds.back(), std::string("05"));
        QVERIFY(recorder.proposedNames.empty());

        desktop.boxAnswers = {"1;", "1;"};  // Open, then Save
        commands.openOrSave(tag);
        QVERIFY(recorder.opened.empty());
        QCOMPARE(recorder.proposedNames.size(), std::size_t(1));
        // The chosen file is written without any execute bit.
        QVERIFY(fs::exists(home.file("saved")));
        QVERIFY(!Executable(home.file("saved")));
        // No ~OV_ folder is left directly in the temporary home.
        for (const auto& entry : fs::directory_iterator(home.path()))
            QVERIFY(!entry.path().filename().string().starts_with("~OV_"));
    }

    void saveGoesThroughTheThemedFileDialogWhichAsksBeforeReplacing() {
        TempHome home;
        ScriptedDesktop desktop;
        AttachmentCommands commands(nullptr);
        // A dot file is proposed with the prefix added, .bashrc becoming attachment.bashrc.
        const std::string tag = TagsOf(MixedMessage({Named(".bashrc", "alias x=y")}))[0];
        const std::string target = home.file("kept.txt");
        TempHome::WriteFile(target, "old");

        QString proposed;
        QString title;
        // The file dialog is modal, so the timer fills in the target and presses Return from
        // inside its loop; if no FileDialog is active it does nothing.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<FileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            proposed = dialog->fileNameBox()->text();
            title = dialog->windowTitle();
            dialog->fileNameBox()->setText(QString::fromStdString(target));
            QTest::keyClick(dialog->fileNameBox(), Qt::Key_Return);
        });
        desktop.boxAnswers = {"2;", "1;"};  // Save, then Yes to "Overwrite?"
        commands.openOrSave(tag);
        QCOMPARE(proposed, QStringLiteral("attachment.bashrc"));
        QCOMPARE(title, QStringLiteral("Save attachment"));
        QCOMPARE(desktop.boxes.back().title, std::string("Overwrite?"));
        // The saved text ends in CRLF, just as Part ends the body in the mail.
        QCOMPARE(TempHome::ReadFile(target), std::string("alias x=y\r\n"));
    }

    void saveAllAsksForTheDirectoryAndBrowses() {
        TempHome home;
        ScriptedDesktop desktop;
        RecordingDesktop recorder;
        recorder.browseAnswer = home.file("picked");
        AttachmentCommands commands(nullptr);
        commands.setDesktop(recorder.services());
        const std::vector<std::string> tags = TagsOf(MixedMessage({Named("a.txt", "a")}));

        desktop.boxAnswers = {"2;", "3;"};  // Browse, then Cancel
        commands.saveAll(tags);
        QCOMPARE(recorder.browsePrompts,
                 std::vector<std::string>{"Please choose a directory to save the attachments to:"});
        QCOMPARE(desktop.boxes[0].prompt,
                 std::string("Please enter a directory to save the attachments to:"));
        QCOMPARE(desktop.boxes[0].buttons, std::string("OK;Browse;Cancel"));
        QCOMPARE(desktop.boxes[0].title, std::string("Save all attachments"));
        QVERIFY(desktop.boxes[0].extra == ExtraControl::InputLine);
        // Browsing reopens the input box with the picked folder as its text, and Cancel there
        // creates nothing.
        QCOMPARE(desktop.boxes[1].extraText, home.file("picked"));
        QVERIFY(!fs::exists(home.file("picked")));

        const std::string deep = home.file("new/deeper");
        desktop.boxAnswers = {"1;" + deep};
        // Missing parent folders are created, two levels here.
        commands.saveAll(tags);
        QCOMPARE(TempHome::ReadFile(deep + "/a.txt"), std::string("a\r\n"));

        // A plain file named blocker makes blocker/sub impossible to create, which brings up the
        // error box.
        TempHome::WriteFile(home.file("blocker"), "");
        desktop.boxAnswers = {"1;" + home.file("blocker/sub")};
        commands.saveAll(tags);
        QCOMPARE(desktop.boxes.back().prompt,
                 "Cannot save the attachments to directory " + home.file("blocker/sub") + ".");
        QCOMPARE(desktop.boxes.back().title, std::string("Error"));
        desktop.boxAnswers = {"1;"};
        // An empty directory answer gives the same error with nothing before the final dot.
        commands.saveAll(tags);
        QCOMPARE(desktop.boxes.back().prompt,
                 std::string("Cannot save the attachments to directory ."));
    }

    void saveAllAsksPerExistingFileAndNeverWritesOutsideTheFolder() {
        TempHome home;
        ScriptedDesktop desktop;
        AttachmentCommands commands(nullptr);
        const std::string folder = home.file("out/");
        fs::create_directories(folder);
        TempHome::WriteFile(folder + "report.pdf", "old report");
        TempHome::WriteFile(folder + "a.txt", "old a");
        // Mixes names that already exist, a case-only variant, two unnamed gifs, names that try to
        // leave the folder, and a repeated name.
        const std::vector<std::string> tags = TagsOf(MixedMessage({
            Named("report.pdf", "new report"),
            Named("a.txt", "new a"),
            Named("A.txt", "upper"),
            Part("Content-Type: image/gif", "one"),
            Part("Content-Type: image/gif", "two"),
            Named("../../x", "x"),
            Named("/etc/passwd", "pw"),
            Named("a.txt", "again"),
        }));

        desktop.boxAnswers = {"1;" + folder, "2;", "1;"};  // directory; No for report, Yes for a
        commands.saveAll(tags);
        QCOMPARE(desktop.boxes[1].prompt, "The file \"report.pdf\" already exists in " + folder +
                                              ". Do you want to replace it?");
        QCOMPARE(desktop.boxes[1].buttons, std::string("Yes;No;Cancel"));
        QCOMPARE(desktop.boxes[2].prompt.substr(0, 18), std::string("The file \"a.txt\" a"));
        // Only three boxes appear, for the directory and the two existing files; the later a.txt
        // is renamed without a question.
        QCOMPARE(desktop.boxes.size(), std::size_t(3));
        // Unnamed gifs become attachment.gif and attachment (2).gif, ../../x keeps only x behind
        // the prefix, /etc/passwd loses its slashes, and the repeated a.txt gets (2) before its
        // extension.
        QCOMPARE(NamesIn(folder),
                 std::vector<std::string>({"A.txt", "a (2).txt", "a.txt", "attachment (2).gif",
                                           "attachment.gif", "attachment.x", "etcpasswd",
                                           "report.pdf"}));
        // No kept the old report, and Yes replaced a.txt.
        QCOMPARE(TempHome::ReadFile(folder + "report.pdf"), std::string("old report"));
        QCOMPARE(TempHome::ReadFile(folder + "a.txt"), std::string("new a\r\n"));
        QCOMPARE(TempHome::ReadFile(folder + "a (2).txt"), std::string("again\r\n"));
        QCOMPARE(TempHome::ReadFile(folder + "attachment (2).gif"), std::string("two\r\n"));
        // Nothing was written above out/.
        QVERIFY(!fs::exists(home.file("x")));

        // Cancel at a question ends the command: nothing after it is written.
        desktop.boxAnswers = {"1;" + folder, "3;"};
        const std::size_t before = NamesIn(folder).size();
        commands.saveAll(tags);
        // Cancel at the first question, the one about report.pdf, leaves the number of files
        // unchanged.
        QCOMPARE(NamesIn(folder).size(), before);
    }

    void aDragCarriesEveryAttachmentAsAFile() {
        TempHome home;
        const std::vector<std::string> tags = TagsOf(
            MixedMessage({Named("a.txt", "first"), Named("a.txt", "second"), Named("..", "dots")}));
        // The caller owns the returned QMimeData.
        std::unique_ptr<QMimeData> data(AttachmentFilesMimeData(tags));
        const QList<QUrl> urls = data->urls();
        QCOMPARE(urls.size(), 3);
        QStringList names;
        for (const QUrl& url : urls) names << QFileInfo(url.toLocalFile()).fileName();
        // Named parts keep their bare names here, a repeated name gets (2), and a name of just ..
        // falls back to attachment.
        QCOMPARE(names, QStringList({"a.txt", "a (2).txt", "attachment"}));
        const fs::path first(urls[0].toLocalFile().toStdString());
        // Dragged files go into a ~OV_ folder, just as opened ones do.
        QVERIFY(first.parent_path().filename().string().starts_with("~OV_"));
        QCOMPARE(TempHome::ReadFile(urls[1].toLocalFile().toStdString()),
                 std::string("second\r\n"));
    }
};

// Runs every private slot of the test object.
QTEST_MAIN(AttachmentCommandsTest)
#include "attachment_commands_test.moc"
