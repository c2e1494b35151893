// The "Font size" and "Background" menus of the HTML editing window, its text menu, and the
// background commands, which rewrite the document's body tag as text.
#include <QAction>
#include <QApplication>
#include <QClipboard>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "display/html_colors.h"
#include "ui/compose/body_tag.h"
#include "ui/compose/html_edit_control.h"
#include "ui/compose/html_editor.h"
#include "ui/dialogs/color_picker.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/menus/text_menu.h"
#include "ui/theme/bar_button.h"

namespace orv::ui {

namespace {

// "&" marks each item's accelerator key; item i sets HTML size i + 1, and the labels match
// kSizePoints.
const std::array<QString, HtmlEditor::kFontSizeCount> kSizeItems{
    QStringLiteral("&8"),  QStringLiteral("&10"), QStringLiteral("1&2"), QStringLiteral("1&4"),
    QStringLiteral("1&8"), QStringLiteral("&24"), QStringLiteral("&36")};
// Item 2 is HTML size 3, the 12 points the constructor's caption shows.
constexpr int kDefaultSizeItem = 2;

// Description and patterns, a NUL character, then the "All files" entry, the same shape
// pictureClick builds.
std::string FileTypes(const char* pictures) {
    return std::string(pictures) + '\0' + "All files (*.*)";
}

}  // namespace

void HtmlEditor::buildMenus() {
    for (int item = 0; item < kFontSizeCount; ++item) {
        fontSizeItems_[item] =
            mnuFontsize_->addIndexedItem(QStringLiteral("mnuFontsize"), item, kSizeItems[item]);
        fontSizeItems_[item]->setCheckable(true);
        connect(fontSizeItems_[item], &QAction::triggered, this,
                [this, item] { fontSizeChosen(item); });
    }
    fontSizeItems_[kDefaultSizeItem]->setChecked(true);

    // Adds a named Background item and connects it to a member function, returning it so
    // mnuBGSound_ can keep its action.
    const auto addBackgroundItem = [this](const char* name, const QString& caption,
                                          void (HtmlEditor::*command)()) {
        QAction* action = mnuBackground_->addItem(QLatin1String(name), caption);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    addBackgroundItem("mnuBGColor", QStringLiteral("&Color..."),
                      &HtmlEditor::backgroundColorChosen);
    mnuBackground_->addNamedSeparator(QStringLiteral("mnuTrenn4"));
    addBackgroundItem("mnuBGPicture", QStringLiteral("&Picture..."),
                      &HtmlEditor::backgroundPictureChosen);
    addBackgroundItem("mnuBGPicNone", QStringLiteral("&No picture"),
                      &HtmlEditor::backgroundPictureRemoved);
    mnuBackground_->addNamedSeparator(QStringLiteral("mnuTrenn5"));
    mnuBGSound_ = addBackgroundItem("mnuBGSound", QStringLiteral("&Music..."),
                                    &HtmlEditor::backgroundSoundChosen);
    mnuBGSound_->setCheckable(true);
    addBackgroundItem("mnuBGSoundNone", QStringLiteral("N&o music"),
                      &HtmlEditor::backgroundSoundRemoved);

    // Replaces the web view's own context menu with the shared text menu, prepared again for this
    // control each time.
    htmlText_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(htmlText_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        TextMenu& menu = SharedTextMenu();
        menu.prepareForHtmlEditor(htmlText_);
        menu.popupAt(htmlText_->mapToGlobal(at));
    });
}

// Checks only the chosen item and sets the caption directly; example: item 4 sends "5" and shows "
// Size: 18". No displayChange follows.
void HtmlEditor::fontSizeChosen(int item) {
    for (int other = 0; other < kFontSizeCount; ++other)
        fontSizeItems_[other]->setChecked(other == item);
    lblFontSize_->setCaption(FontSizeCaption(item + 1));
    htmlText_->execCommand("fontSize", std::to_string(item + 1));
}

void HtmlEditor::backgroundPictureChosen() {
    // A cancelled dialog returns an empty path and leaves the document unchanged.
    const std::string document = htmlText_->documentHTML();
    const std::string path = OrvChooseFile(
        "Background picture", FileTypes("GIF, JPEG pictures (*.gif;*.jpg;*.jpeg)"), this,
        fdtLoadFile, "Please choose a picture you want to use as the background.");
    if (path.empty()) return;
    // Allowed before the rewritten document loads, so the document may show the background
    // picture.
    htmlText_->allowFile(path);
    htmlText_->setDocumentHTML(WithBackgroundPicture(document, path));
}

void HtmlEditor::backgroundPictureRemoved() {
    htmlText_->setDocumentHTML(WithoutBackgroundPicture(htmlText_->documentHTML()));
}

void HtmlEditor::backgroundColorChosen() {
    const std::string document = htmlText_->documentHTML();
    // Unpacked with red in the low byte, the same layout ColorValue and QColorOf use.
    const std::uint32_t current = ColorFromHTML(BodyColor(document));
    QColor color(static_cast<int>(current & 0xFF), static_cast<int>(current >> 8 & 0xFF),
                 static_cast<int>(current >> 16 & 0xFF));
    std::string chosen;
    if (OrvChooseColor(color, this)) {
        chosen = HTMLColor(static_cast<std::uint32_t>(color.red()) |
                           static_cast<std::uint32_t>(color.green()) << 8 |
                           static_cast<std::uint32_t>(color.blue()) << 16);
    }
    // On cancel chosen stays empty, and the document is still rewritten with that empty colour.
    htmlText_->setDocumentHTML(WithBodyColor(document, chosen));
}

void HtmlEditor::backgroundSoundChosen() {
    // The current sound is passed to the dialog; only the path and the check mark change, the
    // document is not rewritten.
    const std::string path =
        OrvChooseFile("Background sound", FileTypes("MDI, Wave files (*.mid;*.midi;*.wav)"), this,
                      fdtLoadFile, "Please choose a background sound/music.", backgroundSound_);
    if (path.empty()) return;
    mnuBGSound_->setChecked(true);
    backgroundSound_ = path;
}

void HtmlEditor::backgroundSoundRemoved() {
    // Clearing the path makes backgroundClick leave the Music item unchecked on the next opening.
    mnuBGSound_->setChecked(false);
    backgroundSound_.clear();
}

}  // namespace orv::ui
