/*
 * Edits one condition of a rule in a dialog that works in one of two modes. By default it edits a
 * sorted list of text entries, typed into a field that rules::Pattern checks on every change,
 * together with an And/Or choice. After showAccounts, it instead shows a checklist of accounts and
 * hides the entry controls. The caller sets the title, introduction, entries and options, then
 * reads entries, allEntries or tickedAccounts once the dialog is accepted. With setTextAddress on,
 * the address book can add addresses through AddRecipients, and typing in the field goes through
 * address autocompletion.
 */
#include "ui/rules/condition_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/desktop.h"
#include "core/sound_ids.h"
#include "message/mail_addresses.h"
#include "rules/like_pattern.h"
#include "ui/addressbook/address_autocomplete.h"
#include "ui/addressbook/address_book_entry_points.h"
#include "ui/desktop/qt_text.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {

namespace {

// Each account item keeps its key under this role, while its text shows the account's name.
constexpr int kKeyRole = Qt::UserRole;

BarButton* Button(QWidget* parent, const char* name, const QString& caption) {
    BarButton* button = MakeDialogButton(parent, caption);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QListWidget* List(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

}  // namespace

ConditionWindow::ConditionWindow(QWidget* parent) : ThemedDialog(parent) {
    setObjectName(QStringLiteral("frmFilterSettings"));
    setStyleSheet(ThemeFieldStyleSheet() +
                  QStringLiteral(" QRadioButton { color: %1; }").arg(palette::link.name()));
    buildControls();
    connect(cmdAdd_, &BarButton::clicked, this, &ConditionWindow::addClick);
    connect(cmdDelete_, &BarButton::clicked, this, &ConditionWindow::deleteClick);
    connect(cmdAddressBook_, &BarButton::clicked, this, &ConditionWindow::addressBookClick);
    connect(txtFilterName_, &QLineEdit::textChanged, this, &ConditionWindow::checkTypedEntry);
    connect(lstFilterEntrys_, &QListWidget::itemDoubleClicked, this,
            &ConditionWindow::entryDoubleClicked);
    // The filters let eventFilter see the key presses of the field and the list before those
    // widgets handle them.
    txtFilterName_->installEventFilter(this);
    lstFilterEntrys_->installEventFilter(this);
}

void ConditionWindow::buildControls() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 16);
    lblTitle_ = MakeThemeLabel(this, palette::redOrange, 14);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    addDragArea(lblTitle_);
    grid->addWidget(lblTitle_, 0, 0, 1, 3);
    lblIntro_ = MakeThemeLabel(this, palette::link, 11);
    lblIntro_->setObjectName(QStringLiteral("lblIntro"));
    lblIntro_->setWordWrap(true);
    grid->addWidget(lblIntro_, 1, 0, 1, 3);
    txtFilterName_ = new QLineEdit(this);
    txtFilterName_->setObjectName(QStringLiteral("txtFilterName"));
    UseFieldFonts(txtFilterName_, 11);
    txtFilterName_->setToolTip(QStringLiteral("You can use the NOT parameter (major case only)"));
    grid->addWidget(txtFilterName_, 2, 0, 1, 2);
    cmdAdd_ = Button(this, "cmdAdd", QStringLiteral("Add"));
    grid->addWidget(cmdAdd_, 2, 2);
    lblProblem_ = MakeThemeLabel(this, palette::red, 10);
    lblProblem_->setObjectName(QStringLiteral("lblProblem"));
    lblProblem_->setWordWrap(true);
    grid->addWidget(lblProblem_, 3, 0, 1, 3);
    lstFilterEntrys_ = List(this, "lstFilterEntrys");
    // With sorting on, added items take their sorted place, so row 0 and entries() follow sort
    // order, not the order of adding.
    lstFilterEntrys_->setSortingEnabled(true);
    grid->addWidget(lstFilterEntrys_, 4, 0, 1, 2);
    cmdDelete_ = Button(this, "cmdDelete", QStringLiteral("Delete"));
    cmdAddressBook_ = Button(this, "cmdAddressBook", QStringLiteral("Address book..."));
    // Stays hidden until setTextAddress(true).
    cmdAddressBook_->hide();
    auto* entryButtons = new QVBoxLayout;
    entryButtons->addWidget(cmdDelete_);
    entryButtons->addWidget(cmdAddressBook_);
    entryButtons->addStretch();
    grid->addLayout(entryButtons, 4, 2);
    lstAccounts_ = List(this, "lstAccounts");
    // Shown only by showAccounts; accountMode tests its visibility.
    lstAccounts_->hide();
    grid->addWidget(lstAccounts_, 5, 0, 1, 3);
    optAnd_ = new QRadioButton(QStringLiteral("And"), this);
    optAnd_->setObjectName(QStringLiteral("optAndOr0"));
    optOr_ = new QRadioButton(QStringLiteral("Or"), this);
    optOr_->setObjectName(QStringLiteral("optAndOr1"));
    // Or is the default, so allEntries() is false unless setAllEntries(true) runs or the user
    // picks And.
    optOr_->setChecked(true);
    auto* options = new QHBoxLayout;
    options->addWidget(optAnd_);
    options->addWidget(optOr_);
    grid->addLayout(options, 6, 0);
    BarButton* ok = Button(this, "cmdOK", QStringLiteral("OK"));
    BarButton* cancel = Button(this, "cmdCancel", QStringLiteral("Cancel"));
    connect(ok, &BarButton::clicked, this, &ConditionWindow::okClick);
    connect(cancel, &BarButton::clicked, this, &ConditionWindow::cancelClick);
    grid->addWidget(ok, 7, 1);
    grid->addWidget(cancel, 7, 2);
}

void ConditionWindow::setTitle(const QString& title) {
    lblTitle_->setText(title);
    setWindowTitle(title);
}

void ConditionWindow::setIntroduction(const QString& text) {
    lblIntro_->setText(text);
}

void ConditionWindow::setEntries(const std::vector<std::string>& entries) {
    lstFilterEntrys_->clear();
    for (const std::string& entry : entries) lstFilterEntrys_->addItem(FromUtf8(entry));
    // Selects the first entry, so that Delete has something to act on without a click.
    if (lstFilterEntrys_->count() > 0) lstFilterEntrys_->setCurrentRow(0);
}

void ConditionWindow::setTextAddress(bool on) {
    textAddress_ = on;
    cmdAddressBook_->setVisible(on);
}

void ConditionWindow::addressBookClick() {
    ProgSound(sound::kClick);
    AddressBookOptions options;
    options.target = this;
    OpenAddressBook(this, options);
}

void ConditionWindow::AddRecipients(Field /*field*/, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        // An entry may carry several addresses; each one is added as its own pattern.
        for (const std::string& address : GetMailAdresses(entry, true)) {
            const QString pattern = FromUtf8(address);
            // MatchFixedString compares without regard to case, so an address that differs from a
            // listed one only in case is not added again.
            if (lstFilterEntrys_->findItems(pattern, Qt::MatchFixedString).isEmpty())
                lstFilterEntrys_->addItem(pattern);
        }
    }
    // Selects row 0 only when nothing is current yet, so an existing selection is kept.
    if (!lstFilterEntrys_->currentItem() && lstFilterEntrys_->count() > 0)
        lstFilterEntrys_->setCurrentRow(0);
}

void ConditionWindow::setAllEntries(bool all) {
    (all ? optAnd_ : optOr_)->setChecked(true);
}

void ConditionWindow::showAccounts(const std::vector<std::pair<std::string, std::string>>& accounts,
                                   const std::vector<std::string>& ticked) {
    // Items are appended to whatever the list already holds; an account is ticked when its key
    // appears in ticked.
    for (const auto& [key, name] : accounts) {
        auto* item = new QListWidgetItem(FromUtf8(name), lstAccounts_);
        item->setData(kKeyRole, FromUtf8(key));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool on = std::find(ticked.begin(), ticked.end(), key) != ticked.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    for (QWidget* entryControl : std::initializer_list<QWidget*>{txtFilterName_, lstFilterEntrys_,
                                                                 cmdAdd_, cmdDelete_, lblProblem_})
        entryControl->hide();
    // From here on accountMode() is true, which changes what addClick and okClick accept.
    lstAccounts_->show();
}

std::vector<std::string> ConditionWindow::entries() const {
    std::vector<std::string> result;
    for (int row = 0; row < lstFilterEntrys_->count(); ++row)
        result.push_back(ToUtf8(lstFilterEntrys_->item(row)->text()));
    return result;
}

bool ConditionWindow::allEntries() const {
    return optAnd_->isChecked();
}

std::vector<std::string> ConditionWindow::tickedAccounts() const {
    std::vector<std::string> keys;
    for (int row = 0; row < lstAccounts_->count(); ++row) {
        const QListWidgetItem* item = lstAccounts_->item(row);
        if (item->checkState() == Qt::Checked)
            keys.push_back(ToUtf8(item->data(kKeyRole).toString()));
    }
    return keys;
}

QString ConditionWindow::shownProblem() const {
    return lblProblem_->text();
}

bool ConditionWindow::accountMode() const {
    // isHidden, unlike isVisible, gives the right answer before the dialog itself is shown.
    return !lstAccounts_->isHidden();
}

// A regular expression the engine would refuse makes its whole rule inactive, so the user
// learns the reason while typing it.
void ConditionWindow::checkTypedEntry() {
    const std::string problem = rules::Pattern(ToUtf8(txtFilterName_->text())).problem();
    lblProblem_->setText(FromUtf8(problem));
    // An empty problem clears both the message and the red text colour.
    txtFilterName_->setStyleSheet(
        problem.empty() ? QString() : QStringLiteral("color: %1;").arg(palette::red.name()));
}

void ConditionWindow::addClick() {
    // The problem label is kept current by checkTypedEntry, so a pattern with a problem cannot be
    // added.
    if (txtFilterName_->text().isEmpty() || accountMode() || !shownProblem().isEmpty()) {
        ProgSound(sound::kRefused);
        return;
    }
    ProgSound(sound::kClick);
    lstFilterEntrys_->addItem(txtFilterName_->text());
    // Clearing the field fires textChanged, which clears the problem shown for it.
    txtFilterName_->clear();
    // The new item may land at any sorted position; row 0 is selected only when nothing was
    // current.
    if (!lstFilterEntrys_->currentItem()) lstFilterEntrys_->setCurrentRow(0);
}

void ConditionWindow::deleteClick() {
    QListWidgetItem* item = lstFilterEntrys_->currentItem();
    if (!item) {
        ProgSound(sound::kRefused);
        return;
    }
    ProgSound(sound::kClick);
    // Deleting a QListWidgetItem removes it from its list.
    delete item;
    if (lstFilterEntrys_->count() > 0) lstFilterEntrys_->setCurrentRow(0);
}

void ConditionWindow::entryDoubleClicked() {
    QListWidgetItem* item = lstFilterEntrys_->currentItem();
    if (!item) return;
    // Moves the entry back into the field for editing; setText runs checkTypedEntry on it.
    txtFilterName_->setText(item->text());
    delete item;
}

void ConditionWindow::okClick() {
    if (accountMode()) {
        const auto ticked = tickedAccounts().size();
        // At least one account, but not every one, must be ticked: with three accounts, zero or
        // three ticked is refused, and one or two is accepted.
        if (ticked == 0 || ticked == static_cast<std::size_t>(lstAccounts_->count())) {
            ProgSound(sound::kRefused);
            return;
        }
    } else {
        // Text still in the field is added first; if addClick refused it, the text stays in the
        // field and the next test refuses OK.
        if (!txtFilterName_->text().isEmpty()) addClick();
        if (lstFilterEntrys_->count() == 0 || !txtFilterName_->text().isEmpty()) {
            ProgSound(sound::kRefused);
            return;
        }
    }
    ProgSound(sound::kClick);
    hide();
    accept();
}

void ConditionWindow::cancelClick() {
    ProgSound(sound::kClick);
    tag_ = QStringLiteral("0");
    hide();
    reject();
}

bool ConditionWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled here; every other event goes to the base filter unchanged.
    if (event->type() != QEvent::KeyPress) return ThemedDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == txtFilterName_) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            addClick();
            return true;
        }
        // With address completion on, every other key of the field goes to AutoCompleteKey, and
        // its result decides whether the field still sees the key.
        if (textAddress_) return AutoCompleteKey(txtFilterName_, key);
    }
    // Delete in the list removes its current entry, as the Delete button does.
    if (watched == lstFilterEntrys_ && key->key() == Qt::Key_Delete) {
        deleteClick();
        return true;
    }
    return ThemedDialog::eventFilter(watched, event);
}

}  // namespace orv::ui
