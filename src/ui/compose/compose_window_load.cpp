// Opening a compose window: NewMessage, the accounts and signatures, the text font, a stored
// message taken up again for editing, and the values NewMessage was given.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QUrl>

#include "core/accounts/accounts.h"
#include "core/desktop.h"
#include "core/files/temp_files.h"
#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/sound_ids.h"
#include "message/mail_headers.h"
#include "message/mime_parts.h"
#include "message/recipient_list.h"
#include "store/folder_files.h"
#include "ui/compose/background_sound.h"
#include "ui/compose/compose_autosave.h"
#include "ui/compose/compose_window.h"
#include "ui/compose/html_edit_control.h"
#include "ui/compose/html_editor.h"
#include "ui/desktop/qt_text.h"
#include "ui/desktop/stationery_folder.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/rich_text_box.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/themed_window.h"

namespace orv::ui {

namespace {

constexpr std::uint32_t kBlack = 0;

// How the sender list offers an account: "name" <address> (account), or the address alone
// when the account has no name for its user, as an empty name in quotes means nothing.
std::string AccountEntry(const std::string& key) {
    const std::string fullName = AccountValue(key, account_item::kUserFullName, "");
    const std::string address = AccountValue(key, account_item::kMailAddress, "");
    const std::string sender =
        fullName.empty() ? address : "\"" + fullName + "\" <" + address + ">";
    return sender + " (" + AccountValue(key, account_item::kName, "") + ")";
}

// The stationery a new message starts with. Only with "StandardHTML" 1 does it start in HTML:
// on the default stationery file (a character of code 0 and the body follow) when one is
// saved, else "HTML " + body for the program's own colours. A saved stationery alone does not
// switch to HTML; the settings window grays it out while HTML is not the standard.
std::string StationeryTag(const std::string& body) {
    if (!ReadSetting(setting::kStandardHTML)) return "";
    const std::string stationery = ReadSetting(setting::kStandardStationary);
    if (!stationery.empty()) return StationeryFolder() + stationery + ".htm" + '\0' + body;
    return "HTML " + body;
}

}  // namespace

ComposeWindow* NewMessage(const NewMessageArgs& args, const std::string& editTag) {
    ProgSound(sound::kClick);
    auto* window = new ComposeWindow;
    std::string stationery;
    if (editTag.empty())
        stationery = args.stationery.empty() && args.defaultStationery ? StationeryTag(args.body)
                                                                       : args.stationery;
    if (!window->loadWindow(stationery, editTag)) return nullptr;
    window->fill(args, !stationery.empty());
    CenterOnWorkArea(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool ComposeWindow::loadWindow(const std::string& stationeryTag, const std::string& editTag) {
    loading_ = true;
    if (!fillAccounts()) {
        OrvMsgBox("Please set up a mail account first; go into the Settings to do that.", "OK",
                  "No account");
        close();
        return false;
    }
    fillSignatures();
    accountChosen(cmbFrom_->currentIndex());
    txtMsg_->setupBox(ReadSetting(setting::kMsgFont), ReadSetting(setting::kMsgFontSize),
                      ReadSetting(setting::kMsgColor), kBlack, false);
    textEdit_->setFont(FontWithFallbacks(FromUtf8(ReadSetting(setting::kMsgFont))));
    EditedMessage edited;
    if (ParseEditTag(editTag, edited)) loadStoredMessage(edited);
    if (!stationeryTag.empty()) switchToHTML(stationeryTag);
    loading_ = false;
    modified_ = false;
    return true;
}

bool ComposeWindow::fillAccounts() {
    accountKeys_ = AccountKeys();
    int standard = 0;
    for (std::size_t i = 0; i < accountKeys_.size(); ++i) {
        cmbFrom_->addItem(FromUtf8(AccountEntry(accountKeys_[i])));
        if (AccountValue(accountKeys_[i], account_item::kStandard, "0") == "1")
            standard = static_cast<int>(i);
    }
    if (accountKeys_.empty()) return false;
    cmbFrom_->setCurrentIndex(standard);
    return true;
}

void ComposeWindow::fillSignatures() {
    cmbSignature_->addItem(QStringLiteral("No signature"));
    for (int index = 0; index < setting::kSignatureCount; ++index) {
        const std::string name = ReadSetting(setting::kSignatureName, index);
        cmbSignature_->addItem(QStringLiteral("Sig '") + FromUtf8(name) + QStringLiteral("'"));
    }
}

void ComposeWindow::accountChosen(int index) {
    if (index < 0 || index >= static_cast<int>(accountKeys_.size())) return;
    const int sig =
        std::atoi(AccountValue(accountKeys_[index], account_item::kStandardSig, "1").c_str());
    cmbSignature_->setCurrentIndex(sig >= 0 && sig <= setting::kSignatureCount ? sig : 1);
}

void ComposeWindow::fill(const NewMessageArgs& args, bool startsInHTML) {
    loading_ = true;
    if (!args.subject.empty()) txtSubject_->setText(FromUtf8(args.subject));
    if (!args.recipient.empty()) txtRecipient_->setText(FromUtf8(args.recipient));
    if (!args.ccRecipient.empty()) txtCC_->setText(FromUtf8(args.ccRecipient));
    if (!args.bccRecipient.empty()) txtBCC_->setText(FromUtf8(args.bccRecipient));
    if (!args.ccRecipient.empty() || !args.bccRecipient.empty()) showCcBcc(true);
    if (!args.body.empty() && !startsInHTML) {
        txtMsg_->setText(args.body);
        txtMsg_->setCaret(0);
    }
    if (!args.from.empty()) {
        const std::string from = LCase(args.from);
        for (std::size_t i = 0; i < accountKeys_.size(); ++i) {
            const std::string address =
                LCase(AccountValue(accountKeys_[i], account_item::kMailAddress, ""));
            if (!address.empty() && from.find(address) != std::string::npos) {
                cmbFrom_->setCurrentIndex(static_cast<int>(i));
                break;
            }
        }
    }
    specialHeaders_ = args.specialHeaders;
    if (htmlEditor_) {
        htmlEditor_->control()->setFocus();
    } else {
        textEdit_->setFocus();
    }
    loading_ = false;
    modified_ = false;
}

void ComposeWindow::loadStoredMessage(const EditedMessage& edited) {
    SaveMail record;
    if (!ReadRecord(IndexPath(edited.folder), edited.number, record)) return;
    StoredDraft draft = ReadStoredDraft(ReadMessageSource(edited.folder, edited.number, record));
    // The stored message stays until this window is sent or kept: a discard after an
    // automatic save still leaves the draft as it was.
    edited_ = edited;
    const std::string key = draft.headers.XUnsent.size() > 2 ? draft.headers.XUnsent.substr(2) : "";
    for (std::size_t i = 0; i < accountKeys_.size(); ++i)
        if (accountKeys_[i] == key) cmbFrom_->setCurrentIndex(static_cast<int>(i));
    // The signature went into the stored text already.
    cmbSignature_->setCurrentIndex(0);
    txtSubject_->setText(FromUtf8(draft.headers.Subject));
    txtRecipient_->setText(FromUtf8(OneLineHeaderValue(draft.headers.To)));
    txtCC_->setText(FromUtf8(OneLineHeaderValue(draft.headers.CC)));
    txtBCC_->setText(FromUtf8(OneLineHeaderValue(draft.headers.BCC)));
    if (!draft.headers.CC.empty() || !draft.headers.BCC.empty()) showCcBcc(true);
    for (const std::string& part : draft.attachments) {
        const ContentTypeParts type = SplitContentType(GetMailHeader(part, "Content-Type"));
        std::string name = ParameterValue(GetMailHeader(part, "Content-Disposition"), "filename");
        if (name.empty()) name = ParameterValue(type.params, "name");
        addAttachmentEntry("stored:" + std::to_string(lvAttachments_->count()), name, part);
    }
    if (draft.html.empty()) {
        txtMsg_->setText(draft.text);
        return;
    }
    takeStoredPictures(draft);
    const QUrl sound(FromUtf8(TakeBackgroundSound(draft.html, {"<bgsound"})));
    createHtmlEditor();
    htmlEditor_->setBackgroundSound(sound.isLocalFile() ? ToPath(sound.toLocalFile())
                                                        : ToUtf8(sound.toString()));
    htmlEditor_->control()->loadDocument(draft.html);
}

// The pictures of a stored HTML message (and its background sound) go back into files, so the
// editor shows them and the next send embeds them again.
void ComposeWindow::takeStoredPictures(StoredDraft& draft) {
    for (const StoredPicture& picture : draft.pictures) {
        const std::size_t dot = picture.fileName.rfind('.');
        const std::string path = TempFileName(
            "OVcp", dot == std::string::npos ? "dat" : picture.fileName.substr(dot + 1));
        QFile file(FromPath(path));
        if (path.empty() || !file.open(QIODevice::WriteOnly)) continue;
        file.write(picture.bytes.data(), static_cast<qint64>(picture.bytes.size()));
        draft.html = ReplaceChars(draft.html, "cid:" + picture.contentID,
                                  ToUtf8(QUrl::fromLocalFile(FromPath(path)).toString()));
    }
}

}  // namespace orv::ui
