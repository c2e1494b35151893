// Renders the message box with each extra-control kind and a row of bar buttons into PNG
// files under the build folder, so the themed look can be looked at, and checks the pieces
// every picture must show: the see-through outline corners and the lilac frame.
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "support/scripted_desktop.h"
#include "ui/dialogs/message_box.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/frame_pieces.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/themed_window.h"

using orv::ExtraControl;
namespace palette = orv::ui::palette;

// Each slot builds a widget and passes it to render, which shows it, waits for exposure and paints
// it with its children into a transparent ARGB image. save then writes that image as a PNG into
// folder_, which initTestCase must set up first. messageBoxOfEachKind and barButtonRow keep their
// images in boxes_ and buttonRow_. gallery is declared last, so QtTest runs it after them and
// composes both into one sheet.
class RenderPicturesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void messageBoxOfEachKind();
    void crowdedBox();
    void barButtonRow();
    void gallery();

  private:
    QImage render(QWidget& window);
    void save(const QImage& image, const QString& name);

    QDir folder_;
    QList<QImage> boxes_;
    QImage buttonRow_;
};

// mkpath creates any missing parent folders and also succeeds when the folder already exists; the
// path comes from the ORV_PICTURES_DIR build definition.
void RenderPicturesTest::initTestCase() {
    QDir().mkpath(ORV_PICTURES_DIR);
    folder_ = QDir(ORV_PICTURES_DIR);
}

QImage RenderPicturesTest::render(QWidget& window) {
    window.show();
    // A window that is never exposed gives a null image, which each caller checks with QVERIFY
    // before reading pixels.
    if (!QTest::qWaitForWindowExposed(&window)) return {};
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    // The transparent fill, and painting without DrawWindowBackground, keep every pixel the window
    // does not paint at alpha 0; the corner check at (0, 0) depends on this.
    image.fill(Qt::transparent);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void RenderPicturesTest::save(const QImage& image, const QString& name) {
    QVERIFY(image.save(folder_.filePath(name)));
}

void RenderPicturesTest::messageBoxOfEachKind() {
    orv::test::ScriptedDesktop desktop;
    struct Sample {
        ExtraControl kind;
        QString prompt, buttons, title, extraText;
    };
    const QList<Sample> samples = {
        {ExtraControl::None, "File already exists.\r\nOverwrite?", "Yes;No", "Overwrite?", ""},
        {ExtraControl::InputLine, "Please enter the folder to back up to.", "OK;Browse;Cancel",
         "Back up to", "/home/me/orvan-backup"},
        {ExtraControl::CheckBox, "Do you really want to delete the selected messages?", "Yes;No",
         "Delete messages", "Don't ask me again"},
        {ExtraControl::DropDown, "Which account should send this message?", "OK;Cancel",
         "Choose account", "Home;Work;Club"},
        {ExtraControl::SortedDropDown, "Choose the stationary for the new message.", "OK;Cancel",
         "Choose stationary", "Ocean;Autumn;Paper"},
        {ExtraControl::SortedCombo, "Name the new folder or pick an existing one.", "Create;Cancel",
         "New folder", "Work;Friends;Archive"},
        {ExtraControl::PasswordLine, "Enter password", "OK;Cancel", "ORVAN Mail protection",
         "secret"},
    };
    // Each box lives for one iteration only; its image survives in boxes_ for gallery.
    for (const Sample& s : samples) {
        orv::ui::MessageBox box(s.prompt, s.buttons, s.title, s.kind, s.extraText);
        QImage image = render(box);
        QVERIFY(!image.isNull());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);  // the rounded outline leaves the corner open
        // The point sits 40 pixels in and 17 pixels above the bottom edge, so for a 200-pixel-high
        // box it is (40, 183).
        QPoint onBottomBar(40, image.height() - 11 - 6);
        QCOMPARE(QColor(image.pixel(onBottomBar)), palette::lilac);
        // The file name carries the enum's integer value, so each kind gets its own file and a
        // rerun overwrites it.
        save(image, QStringLiteral("msgbox_kind%1.png").arg(int(s.kind)));
        boxes_.append(image);
    }
}

void RenderPicturesTest::crowdedBox() {
    // Many buttons, a path too long to wrap and an extra control: nothing may overlap.
    orv::test::ScriptedDesktop desktop;
    orv::ui::MessageBox box(
        "The attachment could not be saved to\r\n/home/someone/Documents/Correspondence/"
        "2026/attachments-from-the-club/report.pdf\r\nWhat now?",
        "Retry;Save as;Open;Skip;Cancel", "Saving the attachment failed", ExtraControl::CheckBox,
        "Apply to all attachments");
    QImage image = render(box);
    QVERIFY(!image.isNull());
    QRect prompt = box.findChild<QWidget*>("lblPrompt")->geometry();
    // The whole prompt label must end left of the first button's x.
    QVERIFY(prompt.right() < box.buttons()[0]->x());
    // The check box must start below the prompt's bottom edge.
    QVERIFY(box.checkBox()->geometry().top() > prompt.bottom());
    save(image, QStringLiteral("msgbox_crowded.png"));
}

void RenderPicturesTest::barButtonRow() {
    // The top frame of a main window: an elbow whose upper arm runs on as a row of buttons.
    orv::ui::ThemedDialog window;
    window.resize(660, 84);
    auto* elbow =
        new orv::ui::FrameElbow(palette::lilac, {Qt::TopLeftCorner, 64, 30, 28, 12}, &window);
    elbow->setGeometry(11, 11, 110, 62);
    struct Sample {
        const char* caption;
        QColor fill;
        bool enabled;
    };
    const Sample samples[] = {{"New Msg", palette::peach, true},
                              {"Get&Send", palette::lilac, true},
                              {"Settings", palette::redOrange, true},
                              {"Minimize", palette::peach, false},
                              {"Exit", palette::red, true}};
    // Buttons are 96 wide on a 99-pixel step, so x runs 124, 223, 322, 421, 520 and ends at 619.
    // That leaves the cap 660 - 11 - 619 = 30 pixels, up to the 11-pixel right margin.
    int x = 124;
    for (const Sample& s : samples) {
        auto* button = new orv::ui::BarButton(s.caption, &window);
        button->setFillColor(s.fill);
        button->setCaptionPoints(18);
        button->setCaptionEnabled(s.enabled);
        button->setGeometry(x, 11, 96, 30);
        x += 99;
    }
    auto* cap = new orv::ui::FrameBar(palette::lilac, &window, Qt::RightEdge);
    cap->setGeometry(x, 11, window.width() - 11 - x, 30);
    buttonRow_ = render(window);
    QVERIFY(!buttonRow_.isNull());
    save(buttonRow_, QStringLiteral("bar_buttons.png"));
}

void RenderPicturesTest::gallery() {
    // All pictures on one black sheet: the boxes in two columns, the button row below.
    const int gap = 16;
    int columnWidth = 0;
    for (const QImage& box : boxes_) columnWidth = std::max(columnWidth, box.width());
    int heights[2] = {gap, gap};
    // Boxes alternate between two columns. With seven boxes, column 0 takes indices 0, 2, 4, 6 and
    // column 1 takes 1, 3, 5, each adding its height plus a gap.
    for (int i = 0; i < boxes_.size(); ++i) heights[i % 2] += boxes_[i].height() + gap;
    // The sheet is wide enough for either two columns and three gaps or the button row with a gap
    // on each side, whichever is larger.
    int width = std::max(2 * columnWidth + 3 * gap, buttonRow_.width() + 2 * gap);
    QImage sheet(width, std::max(heights[0], heights[1]) + buttonRow_.height() + gap,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(24, 24, 32));
    QPainter painter(&sheet);
    int y[2] = {gap, gap};
    for (int i = 0; i < boxes_.size(); ++i) {
        int column = i % 2;
        painter.drawImage(gap + column * (columnWidth + gap), y[column], boxes_[i]);
        y[column] += boxes_[i].height() + gap;
    }
    // Both y values end equal to heights, so the button row lands under the taller column, in the
    // space reserved for it above.
    painter.drawImage(gap, std::max(y[0], y[1]), buttonRow_);
    painter.end();
    save(sheet, QStringLiteral("theme_gallery.png"));
}

QTEST_MAIN(RenderPicturesTest)
#include "render_pictures_test.moc"
