/*
 * Builds the New Message menu and turns each choice into a NewMessageStart for openNewMessage_,
 * mostly after a click sound. Item 0 "HTML: &Standard colors" and the stationery pages share
 * stationeries_; each item's data holds either the tag "Standard" or the page's path, and
 * openStationery tells them apart by it. prepare lists the folder's pages on the first show and
 * picks the default item from the settings on every show. Pages past the visible limit are hidden
 * and reached through a drop-down dialog.
 */
#include "ui/menus/stationery_menu.h"

#include <QFile>
#include <QUrl>
#include <utility>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "core/text_codec.h"
#include "ui/desktop/qt_text.h"
#include "ui/desktop/stationery_folder.h"

namespace orv::ui {

namespace {

const std::string kNoWebPages =
    "ORVAN Mail loads no pages from the web into a new message. Save the page as a file and "
    "choose it with \"Choose file...\".";

using namespace std::string_literals;
using Kind = NewMessageStart::Kind;

const QString kStationeryItem = QStringLiteral("mnuStationary");
const QString kAllStationaries = QStringLiteral("mnuAllStationaries");
const QString kFileItem = QStringLiteral("mnuNewMsgFile");
// The tag of item 0: the editor's standard colours rather than a page.
const QString kStandardTag = QStringLiteral("Standard");
// The button number compared with AnswerButton's result in the two "OK;Cancel" dialogs below.
constexpr int kCancel = 2;

const FileChoice kChooseFile{"New Message",
                             "Text files, HTML files (*.txt;*.htm;*.html)\0All files (*.*)"s,
                             "Please choose a file you want to use for the new message"};

// The defaults give no page, no body and leave the signature choice alone, as the menu items need;
// only the file and URL starts pass true.
NewMessageStart StartWith(Kind kind, const std::string& page = "", const std::string& body = "",
                          bool firstSignature = false) {
    return {kind, page, body, firstSignature};
}

// The text an item offers in the "&All stationaries..." list.
QString ListedCaption(const QAction* item) {
    // mid(1) drops the leading "&" that every page caption is built with. ';' becomes '-' because
    // the dialog gets the captions joined by ';', so a page named "a;b" is listed as "a-b".
    return item->text().mid(1).replace(QLatin1Char(';'), QLatin1Char('-'));
}

std::string ReadWholeFile(const std::string& path) {
    QFile file(FromPath(path));
    // A file that cannot be opened yields an empty string, which chooseFileClick then opens as an
    // empty plain-text body.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

bool IsHTMLPage(const std::string& path, const std::string& text) {
    // Both suffixes are tested because "page.html" does not end with "htm". The text must also
    // contain "<html>" in any case, so a .htm file without that tag opens as plain text.
    return (EndsWithNoCase(path, "htm") || EndsWithNoCase(path, "html")) &&
           FindNoCase(text, "<html>") != std::string::npos;
}

}  // namespace

StationeryMenu::StationeryMenu(std::function<void(const NewMessageStart&)> openNewMessage,
                               QWidget* parent)
    : ThemedMenu(QStringLiteral("mnuStationaries"), QStringLiteral("New Message"), parent),
      chooseFile(ThemedFileChooser(parent)),
      openNewMessage_(std::move(openNewMessage)) {
    connect(addItem(QStringLiteral("mnuPlainText"), QStringLiteral("&Plain text")),
            &QAction::triggered, this, [this] {
                ProgSound(sound::kClick);
                openNewMessage_(StartWith(Kind::PlainText));
            });
    addNamedSeparator(QStringLiteral("mnuTrenn3"));
    connect(addItem(QStringLiteral("mnuORVANHTML"), QStringLiteral("HTML: &ORVAN colors")),
            &QAction::triggered, this, [this] {
                ProgSound(sound::kClick);
                openNewMessage_(StartWith(Kind::ProgramColors));
            });
    QAction* standard =
        addIndexedItem(kStationeryItem, 0, QStringLiteral("HTML: &Standard colors"));
    // openStationery checks this tag, so this item opens standard colours instead of a page.
    standard->setData(kStandardTag);
    keepStationery(standard);
    QAction* all = addItem(kAllStationaries, QStringLiteral("&All stationaries..."));
    all->setVisible(false);
    connect(all, &QAction::triggered, this, &StationeryMenu::allStationariesClick);
    addNamedSeparator(QStringLiteral("mnuTrenn20"));
    connect(addIndexedItem(kFileItem, 0, QStringLiteral("Choose &file...")), &QAction::triggered,
            this, &StationeryMenu::chooseFileClick);
    connect(addIndexedItem(kFileItem, 1, QStringLiteral("Choose &URL...")), &QAction::triggered,
            this, &StationeryMenu::chooseUrlClick);
    defaultItem_ = item(QStringLiteral("mnuPlainText"));
}

QAction* StationeryMenu::defaultItem() const {
    return defaultItem_;
}

void StationeryMenu::prepare() {
    // std::exchange returns the old flag, so only the first call scans the folder; pages added to
    // it later are not listed by this menu object.
    if (!std::exchange(listed_, true)) loadStationeryList();
    defaultItem_ = item(QStringLiteral("mnuPlainText"));
    // Without StandardHTML the default is plain text; with it, the default is the ORVAN colours
    // item. If StandardStationary is also set, for "Blue" the path is the stationery folder plus
    // "Blue.htm", compared case-insensitively with each item's data, and the last match wins.
    if (!ReadSetting(setting::kStandardHTML)) return;
    defaultItem_ = item(QStringLiteral("mnuORVANHTML"));
    const std::string standard = ReadSetting(setting::kStandardStationary);
    if (standard.empty()) return;
    const QString page = FromUtf8(StationeryFolder() + standard + ".htm");
    for (QAction* stationery : stationeries_) {
        if (stationery->data().toString().compare(page, Qt::CaseInsensitive) == 0)
            defaultItem_ = stationery;
    }
}

void StationeryMenu::loadStationeryList() {
    const std::string folder = StationeryFolder();
    for (const StationeryFile& file : StationeryFiles(folder)) addStationery(file.path, file.name);
}

void StationeryMenu::addStationery(const std::string& path, const std::string& name) {
    // The index is taken before the push, and item 0 is the standard item, so the first page gets
    // index 1.
    const int index = static_cast<int>(stationeries_.size());
    auto* stationery = new QAction(QStringLiteral("&") + FromUtf8(name), this);
    stationery->setObjectName(IndexedItemName(kStationeryItem, index));
    stationery->setData(FromUtf8(path));
    // Inserting before "&All stationaries..." keeps the pages in listing order, between the
    // standard item and that entry.
    insertAction(item(kAllStationaries), stationery);
    keepStationery(stationery);
    // The count includes the standard item. With a limit of 20, pages 1 to 19 stay visible, and
    // the 20th page, making 21 items, is the first hidden one and shows "&All stationaries...".
    if (static_cast<int>(stationeries_.size()) > kMaxVisibleStationeries) {
        stationery->setVisible(false);
        item(kAllStationaries)->setVisible(true);
    }
}

void StationeryMenu::keepStationery(QAction* stationery) {
    connect(stationery, &QAction::triggered, this, [this, stationery] {
        ProgSound(sound::kClick);
        openStationery(stationery);
    });
    stationeries_.push_back(stationery);
}

void StationeryMenu::openStationery(const QAction* item) {
    const QString tag = item->data().toString();
    if (tag == kStandardTag) return openNewMessage_(StartWith(Kind::StandardColors));
    openNewMessage_(StartWith(Kind::Page, ToUtf8(tag)));
}

void StationeryMenu::allStationariesClick() {
    ProgSound(sound::kClick);
    QStringList captions;
    // The loop starts at 1, so the standard item is never offered in the list.
    for (std::size_t i = 1; i < stationeries_.size(); ++i)
        captions << ListedCaption(stationeries_[i]);
    const std::string answer = OrvMsgBox("Please choose the desired stationary from the list below",
                                         "OK;Cancel", "Choose stationary", ExtraControl::DropDown,
                                         ToUtf8(captions.join(QLatin1Char(';'))));
    if (AnswerButton(answer) == kCancel) return;
    const QString chosen = FromUtf8(AnswerValue(answer));
    // The answer is matched back by caption, so of two pages with the same listed caption the
    // earlier one opens; an answer that matches no caption does nothing.
    for (std::size_t i = 1; i < stationeries_.size(); ++i) {
        if (ListedCaption(stationeries_[i]) == chosen) return openStationery(stationeries_[i]);
    }
}

void StationeryMenu::chooseFileClick() {
    ProgSound(sound::kClick);
    const std::string path = chooseFile(kChooseFile);
    if (path.empty()) return;
    const std::string text = ReadWholeFile(path);
    // A file taken as HTML opens as a page at its own path. Anything else, including an unreadable
    // file, opens as plain text whose body is the file's bytes converted by StoredTextToUtf8.
    if (IsHTMLPage(path, text)) return openNewMessage_(StartWith(Kind::Page, path, "", true));
    openNewMessage_(StartWith(Kind::PlainText, "", StoredTextToUtf8(text), true));
}

void StationeryMenu::chooseUrlClick() {
    ProgSound(sound::kClick);
    const std::string answer = OrvMsgBox("Please enter the URL of the page you want to send.",
                                         "OK;Cancel", "New message", ExtraControl::InputLine);
    if (AnswerButton(answer) == kCancel) return;
    const std::string url = AnswerValue(answer);
    // An answer without "://" is dropped silently, with no message.
    if (url.find("://") == std::string::npos) return;
    // A page is loaded from this machine only: new messages make no network request, so a web
    // address gets a notice instead of an empty message that looks as if the page had loaded.
    const QUrl address(FromUtf8(url));
    if (!address.isLocalFile()) {
        OrvMsgBox(kNoWebPages, "OK", "New message");
        return;
    }
    // toLocalFile turns the file URL into a path, so the start is the same as for an HTML file
    // chosen with "Choose file...".
    openNewMessage_(StartWith(Kind::Page, ToUtf8(address.toLocalFile()), "", true));
}

}  // namespace orv::ui
