// The mail folder picker on real folder files, the colour picker's swatches and fields, the
// directory picker and the window placement helpers, driven by keys and clicks.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include "store/folder_files.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/dialogs/color_picker.h"
#include "ui/dialogs/directory_picker.h"
#include "ui/dialogs/mail_folder_picker.h"
#include "ui/dialogs/window_placement.h"
#include "ui/theme/bar_button.h"

using orv::ui::ColorPicker;
using orv::ui::MailFolderPicker;

// Each slot builds its own dialog. The folder slots make a TempHome and create index files with
// EnsureIndex, so the picker reads real folders. ScriptedDesktop collects the sounds the dialogs
// play, and each test compares them at its end.
class PickersTest : public QObject {
    Q_OBJECT

  private slots:
    void folderRefusal_data();
    void folderRefusal();
    void folderPickerOffersTheFoldersWithoutTrash();
    void folderPickerForMovingInboxA();
    void folderPickerCancelKeepsTheTagZero();
    void colorFieldsSetTheSample_data();
    void colorFieldsSetTheSample();
    void swatchesSetFieldsAndSample();
    void colorPickerWorksFromTheKeyboard();
    void directoryPickerReturnsTheChosenFolder();
    void placementCoversOrCentres();
};

void PickersTest::folderRefusal_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("refused");
    // NotAllowed "Inbox-A;&Inbox;&Outbox;&Drafts", the main window showing Inbox-A.
    QTest::newRow("root") << "root" << true;
    QTest::newRow("the folder itself") << "Inbox-A" << true;
    QTest::newRow("its sub-folder") << "Inbox-A-B" << true;
    QTest::newRow("the parent") << "Inbox" << true;
    QTest::newRow("outbox") << "Outbox" << true;
    QTest::newRow("drafts") << "Drafts" << true;
    QTest::newRow("sent") << "Sent" << false;
    QTest::newRow("a sibling") << "Inbox-C" << false;
    QTest::newRow("a sibling's sub-folder") << "Inbox-C-Inbox" << false;
}

void PickersTest::folderRefusal() {
    QFETCH(QString, key);
    QFETCH(bool, refused);
    QCOMPARE(orv::ui::FolderRefused(key.toStdString(), "Inbox-A;&Inbox;&Outbox;&Drafts", "Inbox-A"),
             refused);
}

void PickersTest::folderPickerOffersTheFoldersWithoutTrash() {
    orv::test::TempHome home;
    orv::test::ScriptedDesktop desktop;
    // Trash is created like the others, so its absence from the tree comes from the picker. Outbox
    // and Drafts are never created, yet they are expected among the top folders.
    for (const char* base : {"Inbox", "Inbox-Work", "Inbox-Work-Old", "Sent", "Sent-2025", "Trash"})
        orv::EnsureIndex(base);
    // Sent is the folder the main window shows, and the picker refuses it further down.
    MailFolderPicker picker("Sent");
    QTreeWidget* tree = picker.tree();
    QCOMPARE(picker.captionLabel()->text(), QStringLiteral("Copy message"));
    QCOMPARE(picker.findChild<QLabel*>("lblIntro")->text(),
             QStringLiteral("Please mark the folder to copy the message to"));
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QStringList top;
    for (int i = 0; i < root->childCount(); ++i) top << root->child(i)->text(0);
    QCOMPARE(top, (QStringList{"Inbox", "Outbox", "Drafts", "Sent"}));
    QVERIFY(root->isExpanded());
    QVERIFY(root->child(0)->child(0)->isExpanded());  // Inbox's tree is open
    // The sub-folder Sent-2025 appears under Sent by the part after the hyphen, 2025.
    QCOMPARE(root->child(3)->child(0)->text(0), QStringLiteral("2025"));
    // Before any key, the selection sits on Inbox, the first folder under the root.
    QCOMPARE(picker.selectedKey(), std::string("Inbox"));
    QVERIFY(!picker.okRefused());

    // Arrow keys walk the tree; the folder the main window shows and the root are refused.
    picker.show();
    // Down reaches Inbox-Work only because Inbox's tree was checked as expanded above.
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(picker.selectedKey(), std::string("Inbox-Work"));
    QVERIFY(picker.selectNode("Sent"));
    QVERIFY(picker.okRefused());
    // The caption colour is the visible mark of refusal. Return on a refused node leaves the
    // dialog open, as the next check shows.
    QCOMPARE(picker.okButton()->captionColor(), QColor(0x40, 0x40, 0x40));
    QTest::keyClick(tree, Qt::Key_Return);
    QVERIFY(picker.isVisible());
    QVERIFY(picker.selectNode("root"));
    QVERIFY(picker.okRefused());
    // Exactly one sound is recorded over the refused selections and the refused Return together.
    QCOMPARE(desktop.sounds, std::vector<std::string>{"05"});
}

void PickersTest::folderPickerForMovingInboxA() {
    orv::test::TempHome home;
    orv::test::ScriptedDesktop desktop;
    for (const char* base : {"Inbox", "Inbox-A", "Inbox-A-B", "Sent"}) orv::EnsureIndex(base);
    MailFolderPicker picker("Inbox-A");
    // This is the same list as in the folderRefusal table, here for moving Inbox-A. Every listed
    // key and Inbox-A's sub-folder must be refused.
    picker.setNotAllowed("Inbox-A;&Inbox;&Outbox;&Drafts");
    picker.show();
    for (const char* key : {"Inbox-A", "Inbox-A-B", "Outbox", "Drafts", "Inbox"}) {
        QVERIFY(picker.selectNode(key));
        QVERIFY2(picker.okRefused(), key);
    }
    QVERIFY(picker.selectNode("Sent"));
    QVERIFY(!picker.okRefused());
    // Return on an allowed node closes the picker as accepted, keeps the selected key and records
    // the sound 10.
    QTest::keyClick(picker.tree(), Qt::Key_Return);
    QVERIFY(!picker.isVisible());
    QVERIFY(!picker.cancelled());
    QCOMPARE(picker.selectedKey(), std::string("Sent"));
    QCOMPARE(desktop.sounds, std::vector<std::string>{"10"});
}

void PickersTest::folderPickerCancelKeepsTheTagZero() {
    orv::test::TempHome home;
    orv::test::ScriptedDesktop desktop;
    // The shown folder is empty and no index files exist, yet Escape must still close the picker.
    MailFolderPicker picker("");
    picker.show();
    QTest::keyClick(picker.tree(), Qt::Key_Escape);
    QVERIFY(!picker.isVisible());
    // Escape leaves the tag at 0 and records the same sound as an accepted Return.
    QCOMPARE(picker.tag(), QStringLiteral("0"));
    QCOMPARE(desktop.sounds, std::vector<std::string>{"10"});
}

void PickersTest::colorFieldsSetTheSample_data() {
    QTest::addColumn<QString>("red");
    QTest::addColumn<QString>("green");
    QTest::addColumn<QString>("blue");
    QTest::addColumn<QColor>("sample");
    QTest::newRow("plain") << "159"
                           << "152"
                           << "255" << QColor(159, 152, 255);
    QTest::newRow("empty is 0") << ""
                                << ""
                                << "7" << QColor(0, 0, 7);
    // Both 999 and 300 are clamped to 255, so the expected sample is 255, 0, 255.
    QTest::newRow("above 255 is 255") << "999"
                                      << "0"
                                      << "300" << QColor(255, 0, 255);
}

void PickersTest::colorFieldsSetTheSample() {
    QFETCH(QString, red);
    QFETCH(QString, green);
    QFETCH(QString, blue);
    QFETCH(QColor, sample);
    ColorPicker picker;
    picker.show();
    const QString values[] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        // Each field is cleared and then typed key by key, so the picker's input filter and its
        // sample update run as they would for a user.
        picker.rgbField(i)->clear();
        QTest::keyClicks(picker.rgbField(i), values[i]);
    }
    QCOMPARE(picker.sampleColor(), sample);
    // The sample widget's Window palette colour must follow the fields, not only the stored value.
    QCOMPARE(picker.sample()->palette().color(QPalette::Window), sample);
    QTest::keyClicks(picker.rgbField(0), "x");  // only digits, at most three
    // The red text stays as typed in every row, including the rows where it already holds three
    // characters.
    QCOMPARE(picker.rgbField(0)->text(), red);
}

void PickersTest::swatchesSetFieldsAndSample() {
    const auto& colors = ColorPicker::SwatchColors();
    // Swatch colours are stored in order, and index 31 is the one clicked below.
    QCOMPARE(colors[0], QColor("#FFFFFF"));
    QCOMPARE(colors[30], QColor("#CF6760"));
    QCOMPARE(colors[35], QColor("#FFCB9C"));
    ColorPicker picker;
    picker.show();
    // The 36 swatch widgets match the indices 0 to 35 read above.
    QCOMPARE(picker.findChildren<orv::ui::ColorSwatch*>().size(), 36);
    // Swatch 31 fills the fields with its decimal parts: for #9F98FF, 0x9F is 159, 0x98 is 152 and
    // 0xFF is 255.
    QTest::mouseClick(picker.swatch(31), Qt::LeftButton);
    QCOMPARE(picker.rgbField(0)->text(), QStringLiteral("159"));
    QCOMPARE(picker.rgbField(1)->text(), QStringLiteral("152"));
    QCOMPARE(picker.rgbField(2)->text(), QStringLiteral("255"));
    QCOMPARE(picker.sampleColor(), QColor("#9F98FF"));
}

void PickersTest::colorPickerWorksFromTheKeyboard() {
    orv::test::ScriptedDesktop desktop;
    QColor chosen(1, 2, 3);
    QString blueAtStart;
    QWidget* focusAfterArrows = nullptr;
    QWidget* swatchSeven = nullptr;
    // OrvChooseColor runs the picker modally, so the script is queued with a zero timer. It then
    // runs inside the picker's event loop and finds the picker as the active modal widget. If the
    // picker is not there, the script does nothing and the checks below fail.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<ColorPicker*>(QApplication::activeModalWidget());
        if (!picker) return;
        // The blue field is read before any key, so it shows that the fields start from the colour
        // passed in, 1, 2, 3.
        blueAtStart = picker->rgbField(2)->text();
        swatchSeven = picker->swatch(7);
        picker->swatch(0)->setFocus();
        // Right, Down: swatch 7 (#FF0000); the space bar picks it, Enter confirms.
        QTest::keyClick(picker->swatch(0), Qt::Key_Right);
        // Right from swatch 0 reaches 1, and Down from 1 reaches 7, so the test expects arrows to
        // step through rows of six swatches.
        QTest::keyClick(picker->swatch(1), Qt::Key_Down);
        focusAfterArrows = picker->focusWidget();
        QTest::keyClick(picker->swatch(7), Qt::Key_Space);
        QTest::keyClick(picker->swatch(7), Qt::Key_Return);
    });
    // Enter confirms, so the call returns true and writes the swatch's colour into chosen.
    QVERIFY(orv::ui::OrvChooseColor(chosen));
    QCOMPARE(blueAtStart, QStringLiteral("3"));
    QCOMPARE(focusAfterArrows, swatchSeven);
    QCOMPARE(chosen, QColor(255, 0, 0));

    QTimer::singleShot(0,
                       [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    // Escape cancels: the call returns false and leaves chosen at the last accepted colour.
    QVERIFY(!orv::ui::OrvChooseColor(chosen));
    QCOMPARE(chosen, QColor(255, 0, 0));
}

void PickersTest::directoryPickerReturnsTheChosenFolder() {
    orv::test::ScriptedDesktop desktop;
    QTemporaryDir dir;
    QString prompt;
    // This uses the same zero-timer pattern as the colour test. The script runs inside
    // BrowseForFolder's modal loop, reads the prompt label and accepts the temporary folder with
    // Return.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<orv::ui::DirectoryPicker*>(QApplication::activeModalWidget());
        if (!picker) return;
        prompt = picker->findChild<QLabel*>("lblPrompt")->text();
        picker->selectFolder(dir.path());
        QTest::keyClick(picker->tree(), Qt::Key_Return);
    });
    QCOMPARE(orv::ui::BrowseForFolder("Please choose the folder to back up to", nullptr),
             dir.path().toStdString());
    QCOMPARE(prompt, QStringLiteral("Please choose the folder to back up to"));
    QTimer::singleShot(0,
                       [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    // After Escape, BrowseForFolder returns an empty path.
    QCOMPARE(orv::ui::BrowseForFolder("Choose", nullptr), std::string());
}

void PickersTest::placementCoversOrCentres() {
    QWidget window;
    orv::ui::MaximizeWindow(&window);
    // Maximizing makes the window's geometry equal to the work area.
    QCOMPARE(window.geometry(), orv::ui::GetWorkArea());
    window.resize(200, 100);
    // After a resize to 200 by 100, centring is checked against the primary screen's full
    // geometry, not the work area.
    orv::ui::CenterForm(&window);
    QCOMPARE(window.geometry().center(), QApplication::primaryScreen()->geometry().center());
}

QTEST_MAIN(PickersTest)
#include "pickers_test.moc"
