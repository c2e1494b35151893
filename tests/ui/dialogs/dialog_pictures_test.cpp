// Renders the file dialog and the colour picker into PNG files under the build folder (the
// pictures in docs/ are made so), and checks what each picture must show: the see-through
// corners of the outline, the lilac top bar and the controls in their places.
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "support/scripted_desktop.h"
#include "ui/dialogs/color_picker.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace palette = orv::ui::palette;

// Each slot builds one dialog, renders it offscreen with Render, checks it with CheckFrame and the
// slot's own layout checks, and only then saves the PNG, so a picture is written only once its
// checks have passed.
class DialogPicturesTest : public QObject {
    Q_OBJECT

  private slots:
    // The program's palette, as the program itself sets it at start.
    void initTestCase() {
        // The pictures folder is created up front because QImage::save does not create missing
        // folders and the saves at the end of each slot would fail.
        QDir().mkpath(ORV_PICTURES_DIR);
        orv::ui::UseThemePaletteEverywhere();
    }
    void fileDialog();
    void colorPicker();

  private:
    // Returns a null image when the window never becomes exposed, which CheckFrame then rejects.
    static QImage Render(QWidget& window);
    static void CheckFrame(const QImage& image);
};

// Shows the window, waits for it to be exposed and paints it, with its children, into a
// premultiplied ARGB image of the window's size.
QImage DialogPicturesTest::Render(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return {};
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    // Filling with transparent first means any pixel the window does not paint keeps alpha 0,
    // which is what lets the corner check see the outline's cut-off corners.
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, without DrawWindowBackground, so the window's own background is
    // not painted over the transparent fill.
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void DialogPicturesTest::CheckFrame(const QImage& image) {
    QVERIFY(!image.isNull());
    // The top-left pixel lies outside the rounded outline, so it must be fully see-through.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // Row 16 at half the width falls inside the top bar, which must be exactly palette::lilac.
    QCOMPARE(QColor(image.pixel(image.width() / 2, 16)), palette::lilac);
}

void DialogPicturesTest::fileDialog() {
    orv::test::ScriptedDesktop desktop;
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/Mail-XXXXXX"));
    QDir folder(dir.path());
    // The list will hold these two sub-folders plus the three .eml files: with the first type,
    // "*.eml", notes.txt is filtered out, which gives the 5 rows waited for below.
    for (const char* sub : {"Correspondence", "Invoices"}) folder.mkdir(sub);
    for (const char* name :
         {"lunch-friday.eml", "project-kickoff.eml", "welcome.eml", "notes.txt"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1800, 'x'));
    }
    orv::ui::FileDialogRequest request;
    request.dialogTitle = QStringLiteral("Save message");
    request.fileTypes =
        QStringLiteral("E-Mail files (*.eml)") + QChar(u'\0') + QStringLiteral("All files (*.*)");
    request.loadSave = orv::ui::fdtSaveFile;
    request.hints = QStringLiteral("Please choose where to save the message");
    request.startDir = dir.path();
    orv::ui::FileDialog dialog(request);
    const QModelIndex root = dialog.list()->rootIndex();
    // The file system model reads the folder in the background, so the row count is polled until
    // all 5 rows are there instead of being read once.
    QTRY_COMPARE(dialog.model()->rowCount(root), 5);
    // Selecting a file copies its name into the name field, checked after rendering.
    dialog.selectNames({"project-kickoff.eml"});
    QImage image = Render(dialog);
    CheckFrame(image);
    QCOMPARE(dialog.fileNameBox()->text(), QStringLiteral("project-kickoff.eml"));
    // The list must end inside the dialog, and the file type box must sit above the OK button.
    QVERIFY(dialog.list()->geometry().right() < dialog.width());
    QVERIFY(dialog.fileTypeBox()->geometry().bottom() < dialog.okButton()->y());
    QVERIFY(image.save(QStringLiteral(ORV_PICTURES_DIR "/file-dialog.png")));
}

void DialogPicturesTest::colorPicker() {
    orv::ui::ColorPicker picker;
    // Clicks swatch 33, whose colour the sample area must then show in the rendered picture.
    picker.swatchClick(33);
    QImage image = Render(picker);
    CheckFrame(image);
    // The sample's centre, in the picker's own coordinates, is also a pixel position in the
    // rendered image because Render draws from the window's origin.
    const QPoint inSample = picker.sample()->geometry().center();
    QCOMPARE(QColor(image.pixel(inSample)), QColor("#D046F5"));
    QVERIFY(image.save(QStringLiteral(ORV_PICTURES_DIR "/color-picker.png")));
}

QTEST_MAIN(DialogPicturesTest)
#include "dialog_pictures_test.moc"
