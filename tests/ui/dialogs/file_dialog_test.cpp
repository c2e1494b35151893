// The themed file dialog on a real folder: typing names and pressing Enter as a person would,
// the save-mode extension rule, the overwrite question, a missing file, multiple selection,
// folders typed, opened and left, the special folders and the modal round trip.
#include "ui/dialogs/file_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include "support/scripted_desktop.h"
#include "ui/theme/bar_button.h"

using orv::ui::FileDialog;
using orv::ui::FileDialogRequest;

namespace {

// Three file types separated by NUL characters, each a description with its patterns in brackets;
// the third holds three patterns joined by ';'.
const QString kTypes = QStringLiteral("E-Mail files (*.eml)") + QChar(u'\0') +
                       QStringLiteral("All files (*.*)") + QChar(u'\0') +
                       QStringLiteral("Text files, HTML files (*.txt;*.htm;*.html)");

// A folder with three files, a file without extension and a sub-folder.
struct Folder {
    // Every file holds one byte; the QTemporaryDir and everything in it is removed when the Folder
    // is destroyed. Under "*.eml" the list shows a.eml, b.eml and sub (3 rows); under all files it
    // shows 5.
    Folder() {
        for (const char* name : {"a.eml", "b.eml", "c.txt", "notes"}) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
        QDir(dir.path()).mkdir("sub");
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Every request carries the title "Save message", whatever its mode, and no hints, so hint-free
// layouts are the default.
FileDialogRequest Request(const Folder& folder, orv::ui::FDType mode, bool multi = false) {
    FileDialogRequest request;
    request.dialogTitle = QStringLiteral("Save message");
    request.fileTypes = kTypes;
    request.loadSave = mode;
    request.startDir = folder.dir.path();
    request.multiSelect = multi;
    return request;
}

// The names the list shows in the current folder once it has read them.
QStringList ListedNames(FileDialog& dialog, int expected) {
    QFileSystemModel* model = dialog.model();
    const QModelIndex root = dialog.list()->rootIndex();
    // The QTRY macro returns from the enclosing function on failure, which needs a void function,
    // so it runs inside a lambda; on failure the names read so far are still returned and the
    // failure is recorded.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(root), expected, 5000); }();
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row)
        names << model->fileName(model->index(row, 0, root));
    names.sort();
    return names;
}

// Keys go to the field one by one, as if typed, followed by Return.
void TypeAndEnter(QWidget* field, const QString& text) {
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

}  // namespace

class FileDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void saveModeAppendsTheFilterExtension_data();
    void saveModeAppendsTheFilterExtension();
    void existingFileInSaveModeAsksBeforeOverwriting_data();
    void existingFileInSaveModeAsksBeforeOverwriting();
    void missingFileInLoadModeIsRefused();
    void fileTypesFilterTheList();
    void multipleSelectionGivesNulSeparatedPaths();
    void folderInAMultipleSelectionGreysOk();
    void typedFolderNameOpensTheFolder();
    void enterInTheListOpensFoldersAndFollowsLinks();
    void folderUpIsGreyAtTheTop();
    void specialFoldersAreTheUsersXdgFolders();
    void escapeCancelsWithAnEmptyResult();
    void modalDialogOpensWhereTheLastOneWasLeft();
    void hintsLineOrAListThatMovesUp();
    void aPlacedDialogStaysWhereItWasPut_data();
    void aPlacedDialogStaysWhereItWasPut();
};

// `type` is the index of the file type chosen in the box. Only a pattern with a single extension,
// "*.eml", adds it to a name without a dot: "report" becomes report.eml. "*.*", a list of
// patterns, a name that already has a dot, and an existing plain name are kept as typed.
void FileDialogTest::saveModeAppendsTheFilterExtension_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("e-mail files") << 0 << "report"
                                  << "report.eml";
    QTest::newRow("all files") << 1 << "report"
                               << "report";
    QTest::newRow("several patterns") << 2 << "report"
                                      << "report";
    QTest::newRow("name with a dot") << 0 << "report.txt"
                                     << "report.txt";
    QTest::newRow("existing plain name") << 0 << "notes"
                                         << "notes";
}

void FileDialogTest::saveModeAppendsTheFilterExtension() {
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    orv::test::ScriptedDesktop desktop;
    Folder folder;
    FileDialog dialog(Request(folder, orv::ui::fdtSaveFile));
    dialog.show();
    dialog.fileTypeBox()->setCurrentIndex(type);
    TypeAndEnter(dialog.fileNameBox(), typed);
    // Accepting hides the dialog and leaves the full path in result().
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), folder.path(expected));
    // The first sound recorded after opening is "15" and the last, on accepting, is "18".
    QCOMPARE(desktop.sounds.front(), std::string("15"));
    QCOMPARE(desktop.sounds.back(), std::string("18"));
}

// The answer is what the scripted desktop hands back for the overwrite box: "1;" picks Yes, the
// first button, and "2;" picks No.
void FileDialogTest::existingFileInSaveModeAsksBeforeOverwriting_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("no") << "2;" << false;
    QTest::newRow("yes") << "1;" << true;
}

void FileDialogTest::existingFileInSaveModeAsksBeforeOverwriting() {
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    orv::test::ScriptedDesktop desktop;
    desktop.boxAnswers.push_back(answer.toStdString());
    Folder folder;
    FileDialog dialog(Request(folder, orv::ui::fdtSaveFile));
    dialog.show();
    // Exactly one box is asked, with Yes and No in that order, and the second sound played is
    // "03".
    TypeAndEnter(dialog.fileNameBox(), "a");  // becomes a.eml, which exists
    QCOMPARE(desktop.boxes.size(), std::size_t{1});
    QCOMPARE(desktop.boxes[0].prompt, std::string("File already exists.\r\nOverwrite?"));
    QCOMPARE(desktop.boxes[0].title, std::string("Overwrite?"));
    QCOMPARE(desktop.boxes[0].buttons, std::string("Yes;No"));
    QCOMPARE(desktop.sounds[1], std::string("03"));
    QCOMPARE(dialog.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(dialog.result(), folder.path("a.eml"));
    } else {
        // Declining keeps the dialog open and empties the name field.
        QCOMPARE(dialog.fileNameBox()->text(), QString());
    }
}

void FileDialogTest::missingFileInLoadModeIsRefused() {
    orv::test::ScriptedDesktop desktop;
    Folder folder;
    FileDialog dialog(Request(folder, orv::ui::fdtLoadFile));
    dialog.show();
    TypeAndEnter(dialog.fileNameBox(), "nothere.eml");
    QVERIFY(dialog.isVisible());
    QCOMPARE(desktop.boxes.size(), std::size_t{1});
    // The refusal names the full path built from the current folder and the typed name.
    QCOMPARE(QString::fromStdString(desktop.boxes[0].prompt),
             "File " + folder.path("nothere.eml") + " not found");
    QCOMPARE(desktop.boxes[0].title, std::string("Error"));
    QCOMPARE(desktop.boxes[0].buttons, std::string("OK"));
    // Only the opening sound and "05" are recorded; the dialog stays open for another try.
    QCOMPARE(desktop.sounds, (std::vector<std::string>{"15", "05"}));

    // An empty name with nothing selected is refused by sound alone; an existing file is taken.
    dialog.fileNameBox()->clear();
    QTest::keyClick(dialog.fileNameBox(), Qt::Key_Return);
    QCOMPARE(desktop.sounds.back(), std::string("05"));
    TypeAndEnter(dialog.fileNameBox(), "b.eml");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), folder.path("b.eml"));
}

void FileDialogTest::fileTypesFilterTheList() {
    orv::test::ScriptedDesktop desktop;
    Folder folder;
    FileDialog dialog(Request(folder, orv::ui::fdtLoadFile));
    dialog.show();
    // One entry per NUL-separated type, and the first type's patterns are the starting filter.
    QCOMPARE(dialog.fileTypeBox()->count(), 3);
    QCOMPARE(dialog.filter(), QStringLiteral("*.eml"));
    // Folders are listed under every filter, so sub appears in each result.
    QCOMPARE(ListedNames(dialog, 3), (QStringList{"a.eml", "b.eml", "sub"}));
    dialog.fileTypeBox()->setCurrentIndex(2);
    // A type with several patterns filters by all of them, kept joined by ';' as written.
    QCOMPARE(dialog.filter(), QStringLiteral("*.txt;*.htm;*.html"));
    QCOMPARE(ListedNames(dialog, 2), (QStringList{"c.txt", "sub"}));
    dialog.fileTypeBox()->setCurrentIndex(1);
    // All files lists notes too, though it has no extension.
    QCOMPARE(ListedNames(dialog, 5), (QStringList{"a.eml", "b.eml", "c.txt", "notes", "sub"}));
}

void FileDialogTest::multipleSelectionGivesNulSeparatedPaths() {
    orv::test::ScriptedDesktop desktop;
    Folder folder;
    FileDialog dialog(Request(folder, orv::ui::fdtLoadFile, true));
    dialog.show();
    // With multiple selection the name field is read-only and only reports the selection.
    QVERIFY(dialog.fileNameBox()->isReadOnly());
    // All files must be chosen, and all 5 rows waited for, before c.txt can be selected.
    dialog.fileTypeBox()->setCurrentIndex(1);
    ListedNames(dialog, 5);
    dialog.selectNames({"a.eml", "b.eml", "c.txt"});
    // Three selected files are shown as a count, not as names.
    QCOMPARE(dialog.fileNameBox()->text(), QStringLiteral("(3 items selected)"));
    // Return in the list accepts the selection.
    QTest::keyClick(dialog.list(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    // The result holds the full paths separated by NUL characters; they are sorted here so the
    // check does not depend on selection order.
    QStringList paths = dialog.result().split(QChar(u'\0'));
    paths.sort();
    QCOMPARE(paths,
             (QStringList{folder.path("a.eml"), folder.path("b.eml"), folder.path("c.txt")}));

    // One selected file shows its name.
    FileDialog single(Request(folder, orv::ui::fdtLoadFile, true));
    ListedNames(single, 3);
    single.selectNames({"b.eml"});
    QCOMPARE(single.fileNameBox()->text(), QStringLiteral("b.eml"));
}

void FileDialogTest::folderInAMultipleSelectionGreysOk() {
    orv::test::ScriptedDesktop desktop;
    Folder folder;
    FileDialog dialog(Request(folder, orv::ui::fdtLoadFile, true));
    dialog.show();
    ListedNames(dialog, 3);
    // A folder among the selected items greys OK, and its caption takes the grey 0x808080.
    dialog.selectNames({"a.eml", "sub"});
    QVERIFY(dialog.okGrey());
    QCOMPARE(dialog.okButton()->captionColor(), QColor(0x80, 0x80, 0x80));
    // A click on the greyed OK keeps the dialog open and plays "05".
    dialog.okClick();
    QVERIFY(dialog.isVisible());
    QCOMPARE(desktop.sounds.back(), std::string("05"));
    dialog.selectNames({"a.eml"});
    // Dropping the folder from the selection makes OK usable again.
    QVERIFY(!dialog.okGrey());
}

void FileDialogTest::typedFolderNameOpensTheFolder() {
    orv::test::ScriptedDesktop desktop;
    Folder folder;
    FileDialog dialog(Request(folder, orv::ui::fdtLoadFile));
    dialog.show();
    // A typed folder name opens that folder instead of accepting; the field is emptied and the
    // folder line's tooltip gives the new full path.
    TypeAndEnter(dialog.fileNameBox(), "sub");
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.currentFolder(), folder.path("sub"));
    QCOMPARE(dialog.fileNameBox()->text(), QString());
    QCOMPARE(desktop.sounds, (std::vector<std::string>{"15", "19"}));
    QVERIFY(dialog.folderLine()->toolTip() == folder.path("sub"));

    // Backspace in the list goes up again.
    QTest::keyClick(dialog.list(), Qt::Key_Backspace);
    QCOMPARE(dialog.currentFolder(), folder.dir.path());
    // Going up adds "10" then "19", while opening by name added only "19".
    QCOMPARE(desktop.sounds, (std::vector<std::string>{"15", "19", "10", "19"}));
}

void FileDialogTest::enterInTheListOpensFoldersAndFollowsLinks() {
    orv::test::ScriptedDesktop desktop;
    Folder folder;
    // QFile::link makes symbolic links here, so the list under "*.eml" has 5 rows: a.eml, b.eml,
    // sub, to-sub (a link to a folder) and to-a.eml.
    QFile::link(folder.path("sub"), folder.path("to-sub"));
    QFile::link(folder.path("a.eml"), folder.path("to-a.eml"));
    FileDialog dialog(Request(folder, orv::ui::fdtLoadFile));
    dialog.show();
    ListedNames(dialog, 5);
    QFileSystemModel* model = dialog.model();
    dialog.list()->setCurrentIndex(model->index(folder.path("to-sub")));
    QTest::keyClick(dialog.list(), Qt::Key_Return);
    // Enter on the folder link opens the link's target, so the current folder is sub and not
    // to-sub.
    QCOMPARE(dialog.currentFolder(), folder.path("sub"));

    dialog.showFolder(folder.dir.path());
    ListedNames(dialog, 5);
    dialog.list()->setCurrentIndex(model->index(folder.path("to-a.eml")));
    QTest::keyClick(dialog.list(), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    // Enter on the file link accepts, and the result is the target a.eml, not the link.
    QCOMPARE(dialog.result(), folder.path("a.eml"));
}

void FileDialogTest::folderUpIsGreyAtTheTop() {
    orv::test::ScriptedDesktop desktop;
    Folder folder;
    FileDialog dialog(Request(folder, orv::ui::fdtLoadFile));
    // The start folder has a parent, so "folder up" starts enabled; at "/" it is greyed.
    QVERIFY(dialog.folderUpButton()->isCaptionEnabled());
    dialog.showFolder("/");
    QVERIFY(!dialog.folderUpButton()->isCaptionEnabled());
    // Earlier sounds are dropped so that only the sound of the click on the greyed button is
    // compared.
    desktop.sounds.clear();
    dialog.folderUpClick();
    // At the top the click only plays "05" and the folder stays "/".
    QCOMPARE(desktop.sounds, std::vector<std::string>{"05"});
    QCOMPARE(dialog.currentFolder(), QStringLiteral("/"));
}

void FileDialogTest::specialFoldersAreTheUsersXdgFolders() {
    orv::test::ScriptedDesktop desktop;
    QTemporaryDir home;
    // The old HOME and XDG_CONFIG_HOME are kept so they can be set back at the end of the test.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    // user-dirs.dirs is looked for under XDG_CONFIG_HOME, so pointing it at the new home's .config
    // makes the file written below the one that is read.
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toUtf8());
    QDir(home.path()).mkpath(".config");
    for (const char* name : {"Schreibtisch", "Dokumente", "Downloads"})
        QDir(home.path()).mkdir(name);
    QFile dirs(home.filePath(".config/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    // The entries use $HOME, which stands for the HOME set above, so the folders resolve inside
    // the temporary home.
    dirs.write(
        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
        "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    dirs.close();

    Folder folder;
    FileDialog dialog(Request(folder, orv::ui::fdtLoadFile));
    const auto& special = dialog.specialFolders();
    // Pictures does not exist and stands for the home folder.
    const QStringList expected{home.path(), home.filePath("Schreibtisch"),
                               home.filePath("Dokumente"), home.filePath("Downloads"), home.path()};
    // Each special folder must have a caption, whatever its folder is called on disk.
    for (int i = 0; i < FileDialog::kSpecialFolderCount; ++i) {
        QCOMPARE(special[i], expected[i]);
        QVERIFY(!dialog.specialFolderButton(i)->caption().isEmpty());
    }
    // Button 2 is captioned "Documents" though its folder is called Dokumente.
    QCOMPARE(dialog.specialFolderButton(2)->caption(), QStringLiteral("Documents"));
    // A dialog without a start folder opens in Downloads, or at home without one.
    QCOMPARE(orv::ui::DefaultStartFolder(), home.filePath("Downloads"));
    // With Downloads gone the default falls back to home; the dialog built earlier still keeps its
    // own list, so button 2 still leads to Dokumente.
    QDir(home.path()).rmdir("Downloads");
    QCOMPARE(orv::ui::DefaultStartFolder(), home.path());
    desktop.sounds.clear();
    QTest::mouseClick(dialog.specialFolderButton(2), Qt::LeftButton);
    QCOMPARE(dialog.currentFolder(), home.filePath("Dokumente"));
    // A special-folder click plays "10" then "19", the same pair as going up.
    QCOMPARE(desktop.sounds, (std::vector<std::string>{"10", "19"}));
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

void FileDialogTest::escapeCancelsWithAnEmptyResult() {
    orv::test::ScriptedDesktop desktop;
    Folder folder;
    FileDialog dialog(Request(folder, orv::ui::fdtLoadFile));
    dialog.show();
    QTest::keyClicks(dialog.fileNameBox(), "a.eml");
    // Escape cancels even with a name typed, leaving result() empty and cancelled() true.
    QTest::keyClick(dialog.fileNameBox(), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.cancelled());
    QCOMPARE(dialog.result(), QString());
    // The closing sound "18" is the same as when a save is accepted.
    QCOMPARE(desktop.sounds.back(), std::string("18"));
}

void FileDialogTest::modalDialogOpensWhereTheLastOneWasLeft() {
    orv::test::ScriptedDesktop desktop;
    Folder folder;
    QString secondStart;
    // OrvChooseFile opens its dialog modally and blocks, so this timer runs inside that dialog:
    // "sub" opens the folder, then "note.txt", which has a dot, is accepted in save mode without
    // adding ".eml".
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<FileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        TypeAndEnter(dialog->fileNameBox(), "sub");
        TypeAndEnter(dialog->fileNameBox(), "note.txt");
    });
    const std::string chosen =
        orv::ui::OrvChooseFile("Save", kTypes.toStdString(), nullptr, orv::ui::fdtSaveFile, "", "",
                               folder.dir.path().toStdString());
    QCOMPARE(QString::fromStdString(chosen), folder.path("sub/note.txt"));

    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<FileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        secondStart = dialog->currentFolder();
        QTest::keyClick(dialog->fileNameBox(), Qt::Key_Escape);
    });
    // This call gives no start folder, so the dialog must open in sub, where the previous one was
    // left; Escape makes it return an empty string.
    QCOMPARE(orv::ui::OrvChooseFile("Load", kTypes.toStdString(), nullptr), std::string());
    QCOMPARE(secondStart, folder.path("sub"));
}

void FileDialogTest::hintsLineOrAListThatMovesUp() {
    orv::test::ScriptedDesktop desktop;
    Folder folder;
    FileDialogRequest request = Request(folder, orv::ui::fdtLoadFile);
    // Without hints the hints label is hidden and the list starts higher; the bottoms of the two
    // lists stay level.
    FileDialog plain(request);
    request.hints = QStringLiteral("Please choose a file you want to use for the new message");
    FileDialog hinted(request);
    auto* hints = hinted.findChild<QLabel*>("lblHints");
    QVERIFY(!hints->isHidden());
    QVERIFY(plain.findChild<QLabel*>("lblHints")->isHidden());
    QVERIFY(plain.list()->y() < hinted.list()->y());
    QCOMPARE(plain.list()->geometry().bottom(), hinted.list()->geometry().bottom());
    // The caption shows the request's dialogTitle.
    QCOMPARE(hinted.captionLabel()->text(), QStringLiteral("Save message"));
}

// Sizes are in twips, 15 to a pixel here: 12000 wide becomes 800 px and 3000 becomes 200 px. The
// wide one is placed and fixed; the narrow one can be dragged.
void FileDialogTest::aPlacedDialogStaysWhereItWasPut_data() {
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<bool>("movable");
    QTest::newRow("larger than the panel: placed") << 12000 << false;
    QTest::newRow("smaller: centred and dragged") << 3000 << true;
}

void FileDialogTest::aPlacedDialogStaysWhereItWasPut() {
    QFETCH(int, widthTwips);
    QFETCH(bool, movable);
    orv::test::ScriptedDesktop desktop;
    Folder folder;
    FileDialogRequest request = Request(folder, orv::ui::fdtLoadFile);
    request.left = 1500;
    request.top = 750;
    request.width = widthTwips;
    request.height = 9000;
    FileDialog dialog(request);
    QCOMPARE(dialog.notAllowedToMove(), !movable);
    // At 15 twips a pixel the placed geometry is 1500/15, 750/15, 12000/15 and 9000/15, that is
    // 100, 50, 800 and 600.
    if (!movable) QCOMPARE(dialog.geometry(), QRect(100, 50, 800, 600));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint before = dialog.pos();
    QWidget* caption = dialog.captionLabel();
    // The caption is dragged from (10, 10) to (60, 40); a movable dialog follows by the same (50,
    // 30), and a placed one stays where it was.
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(caption, QPoint(60, 40));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(60, 40));
    QCOMPARE(dialog.pos(), movable ? before + QPoint(50, 30) : before);
}

QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
