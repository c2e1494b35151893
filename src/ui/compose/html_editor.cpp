/*
 * Builds the HTML editor's column of bar buttons and font list, lays it out by hand beside the
 * editing control, and keeps the column in step with the control's command status. Each click goes
 * through clickAllowed (refusal sound when the caption is grey), runs a browser editing command on
 * htmlText_, then calls displayChange, which queries every status again and resets captions, fill
 * colours, checked size items, the font list and the swatch. The constructor runs buildColumn,
 * buildMenus, then connectColumn, so fontSizeItems_ exist before a displayChanged signal can reach
 * showSizeStatus. settingFont_ keeps the list's own index change from running a command while
 * displayChange moves it.
 */
#include "ui/compose/html_editor.h"

#include <QComboBox>
#include <QCursor>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QRegularExpression>

#include "core/desktop.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "display/html_colors.h"
#include "message/stardate.h"
#include "ui/compose/html_edit_control.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/color_picker.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/menus/themed_menu.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/right_click.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {

namespace {

// Column geometry in pixels; each row advances by kButtonHeight + kGap, that is 28.
constexpr int kColumnWidth = 150;
constexpr int kButtonHeight = 24;
constexpr int kGap = 4;
constexpr int kSwatchWidth = 28;
constexpr int kF6 = 117;
// Points shown for HTML font sizes 1 to 7, indexed by size minus one: size 3 gives kSizePoints[2],
// 12 points.
constexpr std::array<int, HtmlEditor::kFontSizeCount> kSizePoints{8, 10, 12, 14, 18, 24, 36};
// Same order as the Format enum, so one index picks the button, its caption and its command.
const std::array<std::string, HtmlEditor::FormatCount> kFormatCommands{
    "bold", "italic", "underline", "insertOrderedList", "insertUnorderedList"};
const std::array<QString, HtmlEditor::FormatCount> kFormatCaptions{
    QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Underline"),
    QStringLiteral("Numbers"), QStringLiteral("Bullets")};

const QString kLeft = QStringLiteral("Left");
const QString kCenter = QStringLiteral("Center");
const QString kRight = QStringLiteral("Right");
// Caption shown when no alignment command is available; justifyClick treats it like Left.
const QString kNoAlignment = QStringLiteral("xx");

// Red-orange is the fill every button shows when its format is not active.
BarButton* ColumnButton(const QString& caption, QWidget* parent) {
    auto* button = new BarButton(caption, parent);
    button->setFillColor(palette::redOrange);
    button->setCaptionPoints(12);
    return button;
}

// The first family of a CSS font list, without quotes.
QString FirstFamily(const QString& value) {
    // Example: "'Times New Roman', serif" gives "'Times New Roman'", and the quote check strips
    // the first and last character to give Times New Roman.
    QString family = value.section(',', 0, 0).trimmed();
    if (family.size() >= 2 && (family.startsWith('"') || family.startsWith('\'')))
        family = family.mid(1, family.size() - 2);
    return family;
}

// Packs red in the low byte, green next, blue in the third: (255, 0, 0) gives 0x0000FF. QColorOf
// undoes it, and these are the values HTMLColor and ColorFromHTML are handed here.
std::uint32_t ColorValue(const QColor& color) {
    return static_cast<std::uint32_t>(color.red()) |
           static_cast<std::uint32_t>(color.green()) << 8 |
           static_cast<std::uint32_t>(color.blue()) << 16;
}

QColor QColorOf(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                  static_cast<int>(value >> 16 & 0xFF));
}

}  // namespace

QString FontSizeCaption(int htmlSize) {
    // Example: htmlSize 3 reads kSizePoints[2] and gives "  Size: 12"; 0 or 8 gives "  Size: xx".
    if (htmlSize < 1 || htmlSize > HtmlEditor::kFontSizeCount) return QStringLiteral("  Size: xx");
    return QStringLiteral("  Size: ") + QString::number(kSizePoints[htmlSize - 1]);
}

QColor ColorOfCss(const QString& css) {
    // Matches only the rgb or rgba prefix, so an alpha part is ignored: "rgba(0, 128, 255, 0.5)"
    // gives QColor(0, 128, 255).
    static const QRegularExpression rgb(
        QStringLiteral(R"(^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+))"));
    const QRegularExpressionMatch match = rgb.match(css.trimmed());
    if (match.hasMatch())
        return QColor(match.captured(1).toInt(), match.captured(2).toInt(),
                      match.captured(3).toInt());
    if (css.trimmed().startsWith('#')) return QColorOf(ColorFromHTML(ToUtf8(css.trimmed())));
    // Neither form: an invalid colour, which showColorStatus takes as a reason to keep the
    // previous swatch.
    return {};
}

HtmlEditor::HtmlEditor(QWidget* parent)
    : QWidget(parent),
      htmlText_(new HtmlEditControl(this)),
      lstFonts_(new QComboBox(this)),
      lblFontSize_(ColumnButton(FontSizeCaption(3), this)),
      lblFontColor_(ColumnButton(QStringLiteral("  Color:"), this)),
      shFontColor_(new QWidget(this)),
      picture_(ColumnButton(QStringLiteral("Picture..."), this)),
      background_(ColumnButton(QStringLiteral("Background"), this)),
      mnuFontsize_(new ThemedMenu(QStringLiteral("mnuMainFS"), QStringLiteral("Font size"), this)),
      mnuBackground_(
          new ThemedMenu(QStringLiteral("mnuBackground"), QStringLiteral("Background"), this)) {
    setObjectName(QStringLiteral("frmHTMLMsg"));
    setWindowTitle(QStringLiteral("New message"));
    setAutoFillBackground(true);
    // The window paints its own black background because autoFill is on.
    QPalette black = palette();
    black.setColor(QPalette::Window, palette::background);
    setPalette(black);
    buildColumn();
    buildMenus();
    connectColumn();
    setSwatch(palette::redOrange);
}

void HtmlEditor::buildColumn() {
    lstFonts_->setObjectName(QStringLiteral("lstFonts"));
    lstFonts_->setStyleSheet(ThemeFieldStyleSheet());
    // Families are sorted for the list; showFontStatus finds them by text, not by position.
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    lstFonts_->addItems(families);
    lblFontSize_->setObjectName(QStringLiteral("lblFontSize"));
    lblFontColor_->setObjectName(QStringLiteral("lblFontColor"));
    shFontColor_->setObjectName(QStringLiteral("shFontColor"));
    shFontColor_->setAutoFillBackground(true);
    for (int format = 0; format < FormatCount; ++format) {
        lblFormat_[format] = ColumnButton(kFormatCaptions[format], this);
        lblFormat_[format]->setObjectName(QStringLiteral("lblFormat%1").arg(format));
    }
    // lblJustify_[0] is the "Justify" button and lblJustify_[1] shows the current alignment; both
    // are connected, so either can be clicked.
    lblJustify_[0] = ColumnButton(QStringLiteral("Justify"), this);
    lblJustify_[1] = ColumnButton(kLeft, this);
    lblJustify_[0]->setObjectName(QStringLiteral("lblJustify0"));
    lblJustify_[1]->setObjectName(QStringLiteral("lblJustify1"));
    // dent_[0] is only a label: connectColumn connects In and Out alone.
    dent_[0] = ColumnButton(QStringLiteral("Dent"), this);
    dent_[1] = ColumnButton(QStringLiteral("In"), this);
    dent_[2] = ColumnButton(QStringLiteral("Out"), this);
    picture_->setObjectName(QStringLiteral("imPicture"));
    background_->setObjectName(QStringLiteral("imBackground"));
}

void HtmlEditor::connectColumn() {
    for (int format = 0; format < FormatCount; ++format)
        connect(lblFormat_[format], &BarButton::clicked, this,
                [this, format] { formatClick(format); });
    for (BarButton* justify : lblJustify_) {
        // Left and right clicks step the alignment in opposite directions, see justifyClick.
        connect(justify, &BarButton::clicked, this, [this] { justifyClick(false); });
        OnRightClick(justify, [this] { justifyClick(true); });
    }
    connect(dent_[1], &BarButton::clicked, this, [this] { dentClick(false); });
    connect(dent_[2], &BarButton::clicked, this, [this] { dentClick(true); });
    // currentIndexChanged also fires when showFontStatus sets the index, which is why fontChosen
    // checks settingFont_.
    connect(lstFonts_, &QComboBox::currentIndexChanged, this, &HtmlEditor::fontChosen);
    connect(lblFontSize_, &BarButton::clicked, this, &HtmlEditor::sizeClick);
    connect(lblFontColor_, &BarButton::clicked, this, &HtmlEditor::colorClick);
    connect(picture_, &BarButton::clicked, this, &HtmlEditor::pictureClick);
    connect(background_, &BarButton::clicked, this, &HtmlEditor::backgroundClick);
    connect(htmlText_, &HtmlEditControl::displayChanged, this, &HtmlEditor::displayChange);
    connect(htmlText_, &HtmlEditControl::keyPressed, this, &HtmlEditor::keyInDocument);
}

void HtmlEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutColumn();
}

// Traced rows: font list at y 0, size 28, colour 56, Bold 84, Italic 112, Underline 140, the
// justify pair 168 (inserted before Numbers), Numbers 196, Bullets 224, the dent row 252, Picture
// 280, Background 308.
void HtmlEditor::layoutColumn() {
    int y = 0;
    auto place = [&](QWidget* widget, int x = 0, int width = kColumnWidth) {
        widget->setGeometry(x, y, width, kButtonHeight);
    };
    place(lstFonts_);
    y += kButtonHeight + kGap;
    place(lblFontSize_);
    y += kButtonHeight + kGap;
    // Colour button 118 wide at x 0, swatch 28 wide at x 122, so the row ends at the column's 150.
    place(lblFontColor_, 0, kColumnWidth - kSwatchWidth - kGap);
    place(shFontColor_, kColumnWidth - kSwatchWidth, kSwatchWidth);
    for (BarButton* format : lblFormat_) {
        y += kButtonHeight + kGap;
        if (format == lblFormat_[Numbers]) {
            // Two halves 73 wide, at x 0 and x 77, leaving a 4-pixel gap.
            place(lblJustify_[0], 0, kColumnWidth / 2 - kGap / 2);
            place(lblJustify_[1], kColumnWidth / 2 + kGap / 2, kColumnWidth / 2 - kGap / 2);
            y += kButtonHeight + kGap;
        }
        place(format);
    }
    y += kButtonHeight + kGap;
    // (150 - 8) / 3 = 47, so the dent buttons sit at x 0, 51 and 102, the last ending at 149.
    const int third = (kColumnWidth - 2 * kGap) / 3;
    for (int i = 0; i < 3; ++i) place(dent_[i], i * (third + kGap), third);
    y += kButtonHeight + kGap;
    place(picture_);
    y += kButtonHeight + kGap;
    place(background_);
    // The control takes everything right of the column and the gap, at full height.
    htmlText_->setGeometry(kColumnWidth + kGap, 0, width() - kColumnWidth - kGap, height());
}

bool HtmlEditor::clickAllowed(const BarButton* button) const {
    // Depends on the show functions having set the caption's enabled state at the last display
    // change.
    if (!button->isCaptionEnabled()) {
        ProgSound(sound::kRefused);
        return false;
    }
    ProgSound(sound::kClick);
    return true;
}

// Display change ---------------------------------------------------------------------------

void HtmlEditor::displayChange() {
    showFormatStatus();
    showJustifyStatus();
    showFontStatus();
    showSizeStatus();
    showColorStatus();
}

void HtmlEditor::showFormatStatus() {
    for (int format = 0; format < FormatCount; ++format) {
        const int status = htmlText_->queryStatus(kFormatCommands[format]);
        // Mixed (11) also enables the button, but only a fully active format (7) turns it lilac.
        lblFormat_[format]->setCaptionEnabled(status >= kStatusAvailable);
        lblFormat_[format]->setFillColor(status == kStatusActive ? palette::lilac
                                                                 : palette::redOrange);
    }
}

void HtmlEditor::showJustifyStatus() {
    const int left = htmlText_->queryStatus("justifyLeft");
    const int center = htmlText_->queryStatus("justifyCenter");
    const int right = htmlText_->queryStatus("justifyRight");
    bool enabled = true;
    // Checked in the order left, right, center; with none active but center available the caption
    // says Left, and with nothing available both buttons go grey with "xx".
    if (left == kStatusActive) {
        lblJustify_[1]->setCaption(kLeft);
    } else if (right == kStatusActive) {
        lblJustify_[1]->setCaption(kRight);
    } else if (center == kStatusActive) {
        lblJustify_[1]->setCaption(kCenter);
    } else if (center >= kStatusAvailable) {
        lblJustify_[1]->setCaption(kLeft);
    } else {
        lblJustify_[1]->setCaption(kNoAlignment);
        enabled = false;
    }
    for (BarButton* justify : lblJustify_) justify->setCaptionEnabled(enabled);
}

void HtmlEditor::showFontStatus() {
    const int status = htmlText_->queryStatus("fontName");
    // The list follows only a single font; for mixed it keeps its last choice but stays enabled.
    // No match in findText sets index -1, which fontChosen ignores.
    if (status == kStatusAvailable || status == kStatusActive) {
        const QString family = FirstFamily(FromUtf8(htmlText_->queryValue("fontName")));
        settingFont_ = true;
        lstFonts_->setCurrentIndex(lstFonts_->findText(family, Qt::MatchFixedString));
        settingFont_ = false;
    }
    lstFonts_->setEnabled(status == kStatusAvailable || status == kStatusActive ||
                          status == kStatusMixed);
}

void HtmlEditor::showSizeStatus() {
    const int status = htmlText_->queryStatus("fontSize");
    if (status == kStatusAvailable || status == kStatusActive) {
        // atoi gives 0 for a value that is not a number; then no item is checked and the caption
        // shows "xx".
        const int htmlSize = std::atoi(htmlText_->queryValue("fontSize").c_str());
        for (int item = 0; item < kFontSizeCount; ++item)
            fontSizeItems_[item]->setChecked(item == htmlSize - 1);
        lblFontSize_->setCaption(FontSizeCaption(htmlSize));
        lblFontSize_->setCaptionEnabled(true);
        return;
    }
    // Mixed sizes leave "xx" but keep the button clickable so one size can be set on the whole
    // selection.
    lblFontSize_->setCaption(FontSizeCaption(0));
    lblFontSize_->setCaptionEnabled(status == kStatusMixed);
}

void HtmlEditor::showColorStatus() {
    const int status = htmlText_->queryStatus("foreColor");
    lblFontColor_->setCaptionEnabled(status >= kStatusAvailable);
    // Unavailable colour resets the swatch to red-orange; an unreadable value keeps the previous
    // swatch.
    if (status < kStatusAvailable) return setSwatch(palette::redOrange);
    const QColor current = ColorOfCss(FromUtf8(htmlText_->queryValue("foreColor")));
    if (current.isValid()) setSwatch(current);
}

void HtmlEditor::setSwatch(const QColor& color) {
    // swatch_ is the colour the picker starts from in colorClick.
    swatch_ = color;
    QPalette look = shFontColor_->palette();
    look.setColor(QPalette::Window, color);
    shFontColor_->setPalette(look);
}

// Clicks -----------------------------------------------------------------------------------

void HtmlEditor::formatClick(int format) {
    if (!clickAllowed(lblFormat_[format])) return;
    htmlText_->execCommand(kFormatCommands[format]);
    // Status is read back from the control instead of assuming the command toggled it.
    displayChange();
}

void HtmlEditor::justifyClick(bool rightButton) {
    if (!clickAllowed(lblJustify_[0])) return;
    // Cycle by the shown caption: left clicks go Left to Center to Right to Left, right clicks go
    // the other way. The "xx" caption falls to the last branch, but clickAllowed already refuses
    // then.
    const QString shown = lblJustify_[1]->caption();
    std::string command;
    if (shown == kCenter) {
        command = rightButton ? "justifyLeft" : "justifyRight";
    } else if (shown == kRight) {
        command = rightButton ? "justifyCenter" : "justifyLeft";
    } else {
        command = rightButton ? "justifyRight" : "justifyCenter";
    }
    htmlText_->execCommand(command);
    displayChange();
}

void HtmlEditor::dentClick(bool outdent) {
    // No availability check: indenting always plays the click and runs.
    ProgSound(sound::kClick);
    htmlText_->execCommand(outdent ? "outdent" : "indent");
    displayChange();
}

void HtmlEditor::fontChosen(int index) {
    // Index -1 comes from an empty or unmatched list.
    if (settingFont_ || index < 0) return;
    if (htmlText_->queryStatus("fontName") < kStatusAvailable) return;
    htmlText_->execCommand("fontName", ToUtf8(lstFonts_->itemText(index)));
    displayChange();
}

void HtmlEditor::colorClick() {
    if (!clickAllowed(lblFontColor_)) return;
    QColor color = swatch_;
    // A cancelled picker leaves the swatch and the document untouched.
    if (!OrvChooseColor(color, this)) return;
    setSwatch(color);
    htmlText_->execCommand("foreColor", HTMLColor(ColorValue(color)));
    displayChange();
}

void HtmlEditor::pictureClick() {
    if (!clickAllowed(picture_)) return;
    // Description and patterns are joined by a NUL character; appending the char keeps it inside
    // the std::string.
    const std::string path = OrvChooseFile(
        "Picture", std::string("Pictures (*.gif;*.jpg;*.jpeg;*.png)") + '\0' + "All files (*.*)",
        this);
    if (path.empty()) return;
    // The file is allowed first so the document may load the inserted picture.
    htmlText_->allowFile(path);
    htmlText_->execCommand(
        "insertImage", ToUtf8(QUrl::fromLocalFile(FromPath(path)).toString(QUrl::FullyEncoded)));
    displayChange();
}

void HtmlEditor::sizeClick() {
    if (!clickAllowed(lblFontSize_)) return;
    mnuFontsize_->popup(QCursor::pos());
}

void HtmlEditor::backgroundClick() {
    ProgSound(sound::kClick);
    // Refreshed on each opening because setBackgroundSound can change the path without touching
    // the menu.
    mnuBGSound_->setChecked(!backgroundSound_.empty());
    mnuBackground_->popup(QCursor::pos());
}

void HtmlEditor::keyInDocument(int key) {
    // F6 types the current stardate at the caret; any other key only plays the click sound when
    // the edit-sound setting is on.
    if (key == kF6) {
        htmlText_->typeText(CurrentStardate());
        return;
    }
    if (ReadSetting(setting::kEditsound)) ProgSound(sound::kClick);
}

}  // namespace orv::ui
