/*
 * Builds and runs the modal settings dialog: a fixed 800×600 panel holding four tab buttons and
 * four pages, centred in whatever area the dialog covers. Clicking a tab animates the old tab back
 * to its rest slot and the new one down to the title spot, then shows the matching page. The
 * General page lists mail accounts and opens an account window to add or edit them. Other pages
 * write some settings at once, keep dependent controls enabled or disabled, reorder header and
 * filter lists, and edit numbered signatures. The shared flags loading_, animating_,
 * signatureChanged_ and closed_ keep handlers from acting at the wrong moment.
 */
#include "ui/settings/settings_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/accounts/accounts.h"
#include "core/desktop.h"
#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/sound_ids.h"
#include "core/startup.h"
#include "ui/desktop/pause_with_events.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/color_picker.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/settings/account_window.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {

using namespace std::string_literals;

namespace {

// Indexed by page number, like tabs_ and pages_, so entry i captions the tab for pages_[i].
const char* const kTabCaptions[] = {"General", "appearance", "Receiving", "Sending"};
const char* const kTabNames[] = {"ptAccounts", "ptColors", "ptRead", "ptSend"};
constexpr int kPanelWidth = 800;
constexpr int kPanelHeight = 600;
const QPoint kTitlePosition(5, 50);
constexpr int kMinHeaderLength = 3;

double ScreenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Scale is the primary screen width over 800; a 1600-pixel screen gives 2.0, and with no
    // screen the scale is 1.
    return screen != nullptr ? screen->geometry().width() / 800.0 : 1.0;
}

}  // namespace

// "off" lies beyond the fastest speed: no animation at all.
const std::array<double, 6>& AniSpeedLevels() {
    // Levels run from slowest to fastest; aniSpeedClick steps through them by position, so their
    // order matters.
    static const std::array<double, 6> levels = {0.5, 0.75, 1, 1.5, 2, kAnimationsOff};
    return levels;
}

QString AniSpeedCaption(double factor) {
    const char* const captions[] = {"very slow - 1", "slow - 2",      "normal - 3",
                                    "fast - 4",      "very fast - 5", "off"};
    for (std::size_t i = 0; i < AniSpeedLevels().size(); ++i)
        if (AniSpeedLevels()[i] == factor) return QString::fromLatin1(captions[i]);
    // Any factor not in the table, including a stored value that matches none exactly, is shown as
    // normal.
    return QStringLiteral("normal - 3");
}

SettingsWindow::SettingsWindow(QWidget* parent) : ThemedDialog(parent) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Settings"));
    setStyleSheet(ThemeFieldStyleSheet());
    panel_ = new QWidget(this);
    panel_->resize(kPanelWidth, kPanelHeight);
    addDragArea(panel_);
    buildTabs();
    for (int i = 0; i < PageCount; ++i) {
        pages_[i] = new QWidget(panel_);
        // Pages sit at y 90, just below a lowered tab at title position y 50 that is 30 pixels
        // high.
        pages_[i]->setGeometry(5, 90, kPanelWidth - 10, kPanelHeight - 95);
        pages_[i]->hide();
    }
    buildGeneralPage(pages_[General]);
    buildAppearancePage(pages_[Appearance]);
    buildReceivingPage(pages_[Receiving]);
    buildSendingPage(pages_[Sending]);
    loadValues();
    // Connected only after loadValues, so filling in the stored values fires none of these
    // handlers.
    connectEnablingRules();
    resize(kPanelWidth, kPanelHeight);
}

void SettingsWindow::buildTabs() {
    for (int i = 0; i < PageCount; ++i) {
        tabs_[i] = new BarButton(QString::fromLatin1(kTabCaptions[i]), panel_);
        tabs_[i]->setObjectName(QString::fromLatin1(kTabNames[i]));
        tabs_[i]->setFillColor(palette::lilac);
        tabs_[i]->setEnds(BarButton::Ends::RoundBoth);
        tabs_[i]->setCaptionAlignment(Qt::AlignCenter);
        // Each tab starts at its rest slot, which is also where slideTab returns it.
        tabs_[i]->setGeometry(QRect(restPosition(i), QSize(128, 30)));
        connect(tabs_[i], &BarButton::clicked, this, [this, i] { tabClick(i); });
    }
    cmdClose_ = new BarButton(QStringLiteral("Close"), panel_);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setFillColor(palette::peach);
    cmdClose_->setEnds(BarButton::Ends::RoundBoth);
    cmdClose_->setCaptionAlignment(Qt::AlignCenter);
    cmdClose_->setGeometry(5, 1, 120, 30);
    connect(cmdClose_, &BarButton::clicked, this, [this] { closeClick(); });
}

void SettingsWindow::showOver(const QRect& area) {
    setGeometry(area);
    // exec blocks until the dialog closes.
    exec();
}

void SettingsWindow::resizeEvent(QResizeEvent* event) {
    ThemedDialog::resizeEvent(event);
    // Keeps the fixed panel centred; a 1000×700 window puts it at (100, 50), and a window smaller
    // than the panel pins it to the top left.
    panel_->move(std::max(0, (width() - kPanelWidth) / 2),
                 std::max(0, (height() - kPanelHeight) / 2));
}

QPoint SettingsWindow::restPosition(int index) const {
    // Slots are 132 pixels apart for 128-wide tabs, starting right of the close button: index 0 at
    // x 133, index 3 at x 529.
    return {133 + 132 * index, 1};
}

void SettingsWindow::slideTab(int index, bool down) {
    BarButton* tab = tabs_[index];
    // Step in pixels per frame, never below 1 so the loop always advances; screen scale 2 at speed
    // 1.5 gives 45.
    const double step = std::max(1.0, 15 * ScreenScale() * aniSpeed_);
    const int pauseMs = down ? 10 : 5;
    desktop().ProgLoopSound(sound::kSlideLoop);
    // Moves along one axis until the coordinate reaches the target.
    auto moveTowards = [&](bool horizontal, int target) {
        QPoint at = tab->pos();
        int& coordinate = horizontal ? at.rx() : at.ry();
        while (coordinate != target) {
            const int distance = target - coordinate;
            // The last move is cut to the remaining distance, so with step 15 and 7 pixels left it
            // moves 7 and lands exactly on the target, ending the loop.
            const int move = static_cast<int>(std::min<double>(std::abs(distance), step));
            coordinate += distance > 0 ? move : -move;
            tab->move(at);
            PauseWithEvents(pauseMs);
        }
    };
    const QPoint rest = restPosition(index);
    // Down goes vertical then horizontal and up goes horizontal then vertical, so a returning tab
    // retraces the same L-shaped path.
    if (down) {
        moveTowards(false, kTitlePosition.y());
        moveTowards(true, kTitlePosition.x());
    } else {
        moveTowards(true, rest.x());
        moveTowards(false, rest.y());
    }
    ProgSound(sound::kSlideEnd);
    if (!down) PauseWithEvents(100);
}

void SettingsWindow::tabClick(int index) {
    // slideTab pauses between frames; a tab click arriving while a slide runs is dropped here.
    if (animating_) return;
    if (index == shownPage_) {
        ProgSound(sound::kRefused);
        return;
    }
    animating_ = true;
    for (QWidget* page : pages_) page->hide();
    if (shownPage_ >= 0) slideTab(shownPage_, false);
    // Cleared before the new tab drops, so if the General page fails no page counts as shown and
    // the next click slides no tab back up.
    shownPage_ = -1;
    slideTab(index, true);
    // With no account even after the setup offer, the General tab goes back up and no page opens.
    if (index == General && !fillAccountList()) {
        slideTab(index, false);
        animating_ = false;
        return;
    }
    shownPage_ = index;
    pages_[index]->show();
    pages_[index]->raise();
    if (index == General) lvPOP3_->setFocus();
    animating_ = false;
}

// One entry per account, " (Standard)" after the standard one. Without any account the user
// is led to set up the first one; false when there is still none.
bool SettingsWindow::fillAccountList() {
    lvPOP3_->clear();
    for (const std::string& key : AccountKeys()) {
        // Each item keeps the account key in its user-role data; other handlers read the key from
        // there, not from the text.
        std::string text = AccountValue(key, account_item::kName, "Untitled");
        if (AccountValue(key, account_item::kStandard, "0") == "1") text += " (Standard)";
        auto* item = new QTreeWidgetItem(lvPOP3_, {FromUtf8(text)});
        item->setData(0, Qt::UserRole, FromUtf8(key));
    }
    if (lvPOP3_->topLevelItemCount() == 0) {
        OrvMsgBox("You now have to set up your first mail account. Please click OK to continue.",
                  "OK", "New account");
        addAccountClick();
        // addAccountClick removes its new item when the account is not completed, so the count
        // stays zero.
        if (lvPOP3_->topLevelItemCount() == 0) return false;
    }
    selectAccount(0);
    return true;
}

void SettingsWindow::selectAccount(int row) {
    // Out-of-range rows are ignored; row 0 on an empty list selects nothing.
    if (row < lvPOP3_->topLevelItemCount()) lvPOP3_->setCurrentItem(lvPOP3_->topLevelItem(row));
}

std::vector<std::string> SettingsWindow::listedAccountKeys() const {
    std::vector<std::string> keys;
    for (int i = 0; i < lvPOP3_->topLevelItemCount(); ++i)
        keys.push_back(ToUtf8(lvPOP3_->topLevelItem(i)->data(0, Qt::UserRole).toString()));
    return keys;
}

void SettingsWindow::openAccountWindow(const std::string& key, bool isNew) {
    AccountWindow window(this);
    // The account window covers exactly the General page, in global coordinates.
    window.setGeometry(QRect(pages_[General]->mapToGlobal(QPoint(0, 0)), pages_[General]->size()));
    if (isNew) {
        window.loadNew(key);
    } else {
        window.loadAccount(key);
    }
    window.exec();
}

void SettingsWindow::addAccountClick() {
    const std::string key = BeginAddAccount(static_cast<std::size_t>(lvPOP3_->topLevelItemCount()));
    // A placeholder item is listed before the account window opens and gets the real name only if
    // the account is completed.
    auto* item = new QTreeWidgetItem(lvPOP3_, {QStringLiteral("New account")});
    item->setData(0, Qt::UserRole, FromUtf8(key));
    lvPOP3_->setCurrentItem(item);
    openAccountWindow(key, true);
    if (FinishAddAccount(key)) {
        item->setText(0, FromUtf8(AccountValue(key, account_item::kName, "")));
        return;
    }
    // Deleting the item removes it from the tree; selection falls back to the first row.
    delete item;
    selectAccount(0);
}

void SettingsWindow::editAccountClick() {
    QTreeWidgetItem* item = lvPOP3_->currentItem();
    if (item == nullptr) {
        ProgSound(sound::kRefused);
        return;
    }
    // The account window's loading plays the click, once.
    const std::string key = ToUtf8(item->data(0, Qt::UserRole).toString());
    openAccountWindow(key, false);
    std::string text = AccountValue(key, account_item::kName, "Untitled");
    // Rebuilds the label the same way as fillAccountList, since the name or standard mark may have
    // changed.
    if (AccountValue(key, account_item::kStandard, "0") == "1") text += " (Standard)";
    item->setText(0, FromUtf8(text));
}

void SettingsWindow::deleteAccountClick() {
    QTreeWidgetItem* item = lvPOP3_->currentItem();
    if (item == nullptr) {
        ProgSound(sound::kRefused);
        return;
    }
    const std::string key = ToUtf8(item->data(0, Qt::UserRole).toString());
    // When DeleteAccount returns false the list stays untouched.
    if (!DeleteAccount(key, static_cast<std::size_t>(lvPOP3_->topLevelItemCount()))) return;
    delete item;
    selectAccount(0);
}

void SettingsWindow::standardAccountClick() {
    const int selected = lvPOP3_->indexOfTopLevelItem(lvPOP3_->currentItem());
    if (selected < 0) {
        ProgSound(sound::kRefused);
        return;
    }
    const std::vector<std::string> texts =
        MakeStandardAccount(listedAccountKeys(), static_cast<std::size_t>(selected));
    for (std::size_t i = 0; i < texts.size(); ++i)
        lvPOP3_->topLevelItem(static_cast<int>(i))->setText(0, FromUtf8(texts[i]));
}

QCheckBox* SettingsWindow::check(const QString& name) const {
    // Searches all descendants of the panel by object name; nullptr when none matches.
    return panel_->findChild<QCheckBox*>(name);
}
QLineEdit* SettingsWindow::field(const QString& name) const {
    return panel_->findChild<QLineEdit*>(name);
}
QComboBox* SettingsWindow::combo(const QString& name) const {
    return panel_->findChild<QComboBox*>(name);
}
BarButton* SettingsWindow::button(const QString& name) const {
    return panel_->findChild<BarButton*>(name);
}
QListWidget* SettingsWindow::list(const QString& name) const {
    return panel_->findChild<QListWidget*>(name);
}

void SettingsWindow::setSampleColor(int index, const QColor& color) {
    sampleColors_[index] = color;
    // Stores the colour for colorClick and shows it as the sample's text colour in #rrggbb form.
    samples_[index]->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

void SettingsWindow::connectEnablingRules() {
    for (QCheckBox* ruled : {flag(setting::kCheckForNewMail), flag(setting::kUseDUN),
                             flag(setting::kCheckForNewVersion), flag(setting::kNoHTML),
                             flag(setting::kStandardHTML), chkUseStationary_, chkUseHTTPProxy_})
        connect(ruled, &QCheckBox::toggled, this, &SettingsWindow::applyEnablingRules);
    connect(chkUseHTTPProxy_, &QCheckBox::clicked, this, &SettingsWindow::proxyCheckClick);
    QLineEdit* maxRec = numberField(setting::kMaxRec);
    // Unchecking the limit box sets the limit to 0; the reverse link below checks the box for any
    // other value.
    connect(chkMaxRec_, &QCheckBox::toggled, this, [maxRec](bool on) {
        if (!on) maxRec->setText(QStringLiteral("0"));
    });
    connect(maxRec, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Blocked so setting the box does not fire the toggled handler above and overwrite the
        // typed text.
        QSignalBlocker block(chkMaxRec_);
        chkMaxRec_->setChecked(text != QStringLiteral("0"));
    });
    connect(lstSigs_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row changes made while loading are ignored; chooseSignature sets the row itself under a
        // signal blocker.
        if (!loading_ && row >= 0) chooseSignature(row);
    });
    connect(txtSigName_, &QLineEdit::textEdited, this, [this] { signatureChanged_ = true; });
    connect(txtSig_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) signatureChanged_ = true;
    });
    for (QWidget* watched :
         std::initializer_list<QWidget*>{txtSigName_, txtSig_, numberField(setting::kLineBreak)})
        watched->installEventFilter(this);
}

void SettingsWindow::applyEnablingRules() {
    const bool newMail = flag(setting::kCheckForNewMail)->isChecked();
    for (QWidget* ruled : std::initializer_list<QWidget*>{numberField(setting::kCFNMInterval),
                                                          flag(setting::kCFNMOnlyIfActive),
                                                          flag(setting::kCFNMHideWindow)})
        ruled->setEnabled(newMail);
    lstConnections_->setEnabled(flag(setting::kUseDUN)->isChecked());
    numberField(setting::kCFNVInterval)
        ->setEnabled(flag(setting::kCheckForNewVersion)->isChecked());
    const bool html = !flag(setting::kNoHTML)->isChecked();
    for (const setting::FlagSetting* entry :
         {&setting::kNoHTMLScripts, &setting::kOverwriteHTMLColors, &setting::kDontShowBG,
          &setting::kHTMLHeadersTrans, &setting::kNoHTMLScrollbar})
        flag(*entry)->setEnabled(html);
    const bool standardHtml = flag(setting::kStandardHTML)->isChecked();
    chkUseStationary_->setEnabled(standardHtml);
    cmbStationaries_->setEnabled(standardHtml && chkUseStationary_->isChecked());
    // Only the caption is dimmed; setProxyClick checks the box itself and refuses when it is off.
    cmdSetProxy_->setCaptionEnabled(chkUseHTTPProxy_->isChecked());
}

void SettingsWindow::aniSpeedClick(bool faster) {
    const auto& levels = AniSpeedLevels();
    auto at = std::find(levels.begin(), levels.end(), aniSpeed_);
    // A stored speed that is not a listed level is stepped from normal.
    if (at == levels.end()) at = std::find(levels.begin(), levels.end(), 1.0);
    // From the fastest level ("off") a faster click is refused, and from the slowest a slower one;
    // from 2 a faster click gives off.
    if (faster ? at + 1 == levels.end() : at == levels.begin()) {
        ProgSound(sound::kRefused);
        return;
    }
    aniSpeed_ = faster ? *(at + 1) : *(at - 1);
    lblAniSpeed_->setText(AniSpeedCaption(aniSpeed_));
    WriteSetting(setting::kAniSpeed, aniSpeed_);
}

void SettingsWindow::proxyCheckClick() {
    WriteSetting(setting::kUseProxyServer, chkUseHTTPProxy_->isChecked());
}

void SettingsWindow::setProxyClick() {
    if (!chkUseHTTPProxy_->isChecked()) {
        ProgSound(sound::kRefused);
        return;
    }
    const std::string answer = OrvMsgBox(
        "Please enter the address of the HTTP proxy server you want to use. If the server "
        "does not connect on port 8080, enter it after a colon (e.g. "
        "\"proxy.example.com:1026\").",
        "OK;Cancel", "Proxy server", ExtraControl::InputLine, ReadSetting(setting::kProxyServer));
    // An answer of button 2 leaves the stored address unchanged.
    if (AnswerButton(answer) == 2) return;
    WriteSetting(setting::kProxyServer, AnswerValue(answer));
}

void SettingsWindow::addHeaderClick() {
    ProgSound(sound::kClick);
    const std::string answer = OrvMsgBox(
        "Please enter the label of the header tag you want to be displayed when ORVAN Mail "
        "shows mail (e.g. Subject, Date, From):",
        "OK;Cancel", "New header", ExtraControl::InputLine);
    const std::string label = AnswerValue(answer);
    // Labels under three bytes of UTF-8 are ignored, as is a button 2 answer.
    if (AnswerButton(answer) == 2 || label.size() < kMinHeaderLength) return;
    const int row = lstHeaders_->currentRow();
    // Inserts above the selected row, or appends when nothing is selected.
    lstHeaders_->insertItem(row >= 0 ? row : lstHeaders_->count(), FromUtf8(label));
}

void SettingsWindow::deleteHeaderClick() {
    const int row = lstHeaders_->currentRow();
    if (row < 0) {
        ProgSound(sound::kRefused);
        return;
    }
    ProgSound(sound::kClick);
    delete lstHeaders_->takeItem(row);
    // Selection moves to the row above the deleted one; deleting row 0 keeps row 0 selected.
    if (lstHeaders_->count() > 0) lstHeaders_->setCurrentRow(std::max(0, row - 1));
}

namespace {

// Swaps the selected entry with its neighbour; sound 05 at the end or without a selection.
void MoveSelected(QListWidget* list, int step) {
    const int row = list->currentRow();
    // Row 2 with step -1 gives target 1; a target outside 0..count-1 is refused.
    const int target = row + step;
    if (row < 0 || target < 0 || target >= list->count()) {
        ProgSound(sound::kRefused);
        return;
    }
    ProgSound(sound::kClick);
    QListWidgetItem* item = list->takeItem(row);
    list->insertItem(target, item);
    list->setCurrentRow(target);
}

}  // namespace

void SettingsWindow::moveHeaderClick(int step) {
    MoveSelected(lstHeaders_, step);
}

void SettingsWindow::moveFilterClick(int step) {
    MoveSelected(lstFilters_, step);
}

void SettingsWindow::chooseSignature(int index) {
    // Unsaved edits go to the signature being left before the new one loads.
    if (signatureChanged_) saveSignature();
    // loading_ makes the textChanged from setPlainText not count as an edit; exchange restores the
    // previous value in case the caller was already loading.
    const bool wasLoading = std::exchange(loading_, true);
    signature_ = index;
    txtSig_->setPlainText(
        FromUtf8(ReplaceChars(ReadSetting(setting::kSignature, index), "\r\n", "\n")));
    txtSigName_->setText(FromUtf8(ReadSetting(setting::kSignatureName, index)));
    // Blocked so selecting the row does not re-enter chooseSignature through currentRowChanged.
    QSignalBlocker block(lstSigs_);
    lstSigs_->setCurrentRow(index);
    signatureChanged_ = false;
    loading_ = wasLoading;
}

void SettingsWindow::saveSignature() {
    // Negative while no signature has been chosen; then there is no slot to write.
    if (signature_ < 0) return;
    const std::string name = ToUtf8(txtSigName_->text());
    WriteSetting(setting::kSignature, signature_,
                 ReplaceChars(ToUtf8(txtSig_->toPlainText()), "\n", "\r\n"));
    WriteSetting(setting::kSignatureName, signature_, name);
    lstSigs_->item(signature_)->setText(FromUtf8(name));
    signatureChanged_ = false;
}

void SettingsWindow::browseSignatureClick() {
    ProgSound(sound::kClick);
    // The s suffix keeps the embedded null and the text after it, which a plain char pointer would
    // cut off.
    const std::string types = "Text files (*.txt)\0All files (*.*)"s;
    const std::string path = OrvChooseFile("Browse for signature", types, this, fdtLoadFile,
                                           "Please choose the file that contains the signature.");
    if (path.empty()) return;
    // The signature text becomes "file:" followed by the path and is saved at once.
    txtSig_->setPlainText(FromUtf8("file:" + path));
    signatureChanged_ = true;
    saveSignature();
}

void SettingsWindow::colorClick(int sampleIndex) {
    QColor color = sampleColors_[sampleIndex];
    // Only a true result updates the sample.
    if (OrvChooseColor(color, this)) setSampleColor(sampleIndex, color);
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through closeClick, not the dialog's default reject, so the same close
        // checks apply.
        closeClick();
        return;
    }
    ThemedDialog::keyPressEvent(event);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    // Once closed_ is set the close goes ahead; otherwise closeClick decides, and false keeps the
    // dialog open.
    if (!closed_ && !closeClick()) event->ignore();
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only focus-out is checked, and not while loading or after closing, so values set during load
    // or teardown raise no message.
    if (event->type() != QEvent::FocusOut || loading_ || closed_)
        return ThemedDialog::eventFilter(watched, event);
    QLineEdit* lineBreak = numberField(setting::kLineBreak);
    if (watched == lineBreak) {
        if (lineBreak->text().toInt() < kMinLineBreak) {
            OrvMsgBox("Line break can be after at least 50 characters", "OK", "Error");
            // Focus is pulled back so the user must enter a large enough value before leaving the
            // field.
            lineBreak->setFocus();
        }
    } else if (signatureChanged_) {
        // Leaving the signature name or text saves pending edits.
        saveSignature();
    }
    // The event always continues to the base filter; this filter never consumes it.
    return ThemedDialog::eventFilter(watched, event);
}

}  // namespace orv::ui
