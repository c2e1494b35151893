/*
 * Builds the rule window for one rule key and keeps a working copy of the rule in rule_, loaded
 * from the store or left at its defaults. The condition and action check lists only mirror rule_:
 * refreshRows writes every row's text and tick from it while updating_ is set, and the itemChanged
 * handlers turn a click into a change of rule_. A click can then open the condition window or ask
 * for the action's folder, address or file. rebuildSummary rewrites the read-only text after each
 * change. "OK" has the rule checked by rules::CheckRuleForStore and stores it only when nothing is
 * refused.
 */
#include "ui/rules/rule_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <string_view>

#include "core/accounts/accounts.h"
#include "core/desktop.h"
#include "core/helpers.h"
#include "core/sound_ids.h"
#include "rules/rule_engine.h"
#include "ui/desktop/help_page.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/dialogs/mail_folder_picker.h"
#include "ui/rules/condition_window.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/list_icons.h"
#include "ui/theme/theme_font.h"
#include "ui/theme/theme_palette.h"
#include "ui/theme/theme_widgets.h"

namespace orv::ui {

using rules::kConditionCount;

namespace {

using namespace std::string_view_literals;

// The kind decides which prompt a row opens and whether it has a parameter at all; None rows show
// only their caption and never open a prompt.
enum class Kind { TextPatterns, AddressPatterns, Accounts, Folder, File, Address, None };

// One row's kind and keyword; fileTypes is only read for File actions, as the filter passed to
// chooseFile.
struct Item {
    Kind kind;
    const char* keyword;
    std::string_view fileTypes = {};
};

// Indexed by the same condition number n as rules::ConditionText(n) and rule_.conditions[n], so
// the order here decides which prompt each condition row opens.
const std::array<Item, rules::kConditionCount> kConditions{{
    {Kind::AddressPatterns, "from"},
    {Kind::TextPatterns, "subject"},
    {Kind::TextPatterns, "body"},
    {Kind::TextPatterns, "header"},
    {Kind::AddressPatterns, "to"},
    {Kind::AddressPatterns, "cc"},
    {Kind::Accounts, "account"},
    {Kind::None, "attachment"},
}};

// The "sv" literals keep the embedded '\0' between the two reply filters; built from a plain const
// char*, the view would end at that first null.
const std::array<Item, rules::kActionCount> kActions{{
    {Kind::Folder, "move"},
    {Kind::None, "delete"},
    {Kind::Address, "forward"},
    {Kind::File, "reply", "Text files (*.txt)\0E-Mail files (*.eml)"sv},
    {Kind::None, "mark read"},
    {Kind::File, "play sound", "Sound files (*.wav)"sv},
    {Kind::None, "do not use other rules"},
}};

// Appended to a caption when a condition has no entries or an action has no parameter yet.
const std::string kNotYetSet = "[...]";
constexpr int kWideButtonWidth = 180;
constexpr char kHelpPage[] = "III-rcvrule";

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Captions are joined directly to their values, so trailing blanks are cut before a ":" is put
// after a caption.
std::string WithoutTrailingBlank(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A forward address looks usable when it holds "@" with a "." somewhere after it.
bool LooksLikeAddress(const std::string& text) {
    const std::size_t at = text.find('@');
    return at != std::string::npos && text.find('.', at + 1) != std::string::npos;
}

// The text after the pressed button's number in a message box answer ("1;text").
std::string AnswerText(const std::string& answer) {
    const std::size_t separator = answer.find(';');
    return separator == std::string::npos ? std::string() : answer.substr(separator + 1);
}

// For "2;x" the text before ";" is "2"; without a ";", find gives npos and the whole answer is
// read.
int AnswerButton(const std::string& answer) {
    return static_cast<int>(ValLong(answer.substr(0, answer.find(';'))));
}

BarButton* Button(QWidget* parent, const char* name, const QString& caption) {
    BarButton* button = MakeDialogButton(parent, caption);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QListWidget* CheckList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

void Click() {
    ProgSound(sound::kClick);
}

}  // namespace

RuleWindow::RuleWindow(int keyNumber, bool loadStored, QWidget* parent)
    : ThemedDialog(parent), keyNumber_(keyNumber) {
    setObjectName(QStringLiteral("frmFilters"));
    setWindowTitle(QStringLiteral("Mail filtering Rule"));
    setStyleSheet(ThemeFieldStyleSheet() +
                  QStringLiteral(" QRadioButton { color: %1; }").arg(palette::link.name()));
    // Both hooks are set before anything runs and can be replaced after construction, before the
    // window is shown.
    runDialog = [](ThemedDialog& dialog) { dialog.showModalCentered(); };
    chooseFile = [this](const std::string& title, const std::string& types) {
        return OrvChooseFile(title, types, this, fdtLoadFile,
                             "Please choose the file you want to use with the rule.");
    };
    buildControls();
    fillLists();
    if (loadStored) loadStoredRule();
    refreshRows();
    lstConditions_->setCurrentRow(0);
    lstOrders_->setCurrentRow(0);
    rebuildSummary();
    // The handlers are connected only after fillLists and refreshRows have set the ticks, so the
    // initial setCheckState calls never reach them.
    connect(lstConditions_, &QListWidget::itemChanged, this, &RuleWindow::conditionRowChanged);
    connect(lstOrders_, &QListWidget::itemChanged, this, &RuleWindow::actionRowChanged);
    // toggled also fires when "And" is switched off, so ruleAnd follows either choice; it is
    // connected after loadStoredRule, so the stored choice does not trigger it.
    connect(optAnd_, &QRadioButton::toggled, this, [this](bool on) {
        rule_.ruleAnd = on;
        rebuildSummary();
    });
}

void RuleWindow::buildControls() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 16);
    QLabel* title = MakeThemeLabel(this, palette::redOrange, 14, windowTitle());
    addDragArea(title);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(MakeThemeLabel(this, palette::link, 11, QStringLiteral("Rule name:")), 1, 0);
    txtFilterName_ = new QLineEdit(this);
    txtFilterName_->setObjectName(QStringLiteral("txtFilterName"));
    UseFieldFonts(txtFilterName_, 11);
    grid->addWidget(txtFilterName_, 1, 1, 1, 3);
    lstConditions_ = CheckList(this, "lstConditions");
    lstOrders_ = CheckList(this, "lstOrders");
    grid->addWidget(lstConditions_, 2, 0, 1, 2);
    grid->addWidget(lstOrders_, 2, 2, 1, 2);
    optAnd_ = new QRadioButton(QStringLiteral("And"), this);
    optAnd_->setObjectName(QStringLiteral("optAndOr0"));
    optOr_ = new QRadioButton(QStringLiteral("Or"), this);
    optOr_->setObjectName(QStringLiteral("optAndOr1"));
    // "Or" is the default, and ruleAnd is set to match before loadStoredRule may replace both.
    optOr_->setChecked(true);
    rule_.ruleAnd = false;
    BarButton* edit = Button(this, "cmdEdit", QStringLiteral("Edit..."));
    connect(edit, &BarButton::clicked, this, &RuleWindow::editClick);
    auto* options = new QHBoxLayout;
    options->addWidget(optAnd_);
    options->addWidget(optOr_);
    options->addWidget(edit);
    grid->addLayout(options, 3, 0, 1, 2);
    txtFilterText_ = new QPlainTextEdit(this);
    txtFilterText_->setObjectName(QStringLiteral("txtFilterText"));
    txtFilterText_->setReadOnly(true);
    grid->addWidget(txtFilterText_, 4, 0, 1, 4);

    BarButton* test = Button(this, "cmdTestFolder", QStringLiteral("Test against a folder"));
    BarButton* run = Button(this, "cmdRunFolder", QStringLiteral("Run now on a folder"));
    cmdUndoRun_ = Button(this, "cmdUndoRun", QStringLiteral("Undo run"));
    cmdUndoRun_->setEnabled(false);
    // The width is fixed and the current height is kept.
    for (BarButton* wide : {test, run}) wide->setFixedSize(kWideButtonWidth, wide->height());
    connect(test, &BarButton::clicked, this, [this] {
        Click();
        const std::string folder = pickFolder(QStringLiteral("Test against a folder"));
        if (!folder.empty()) testAgainstFolder(folder);
    });
    connect(run, &BarButton::clicked, this, [this] {
        Click();
        const std::string folder = pickFolder(QStringLiteral("Run now on a folder"));
        if (!folder.empty()) runNowOnFolder(folder);
    });
    connect(cmdUndoRun_, &BarButton::clicked, this, &RuleWindow::undoRunClick);
    auto* tryRow = new QHBoxLayout;
    for (QWidget* button : std::initializer_list<QWidget*>{test, run, cmdUndoRun_})
        tryRow->addWidget(button);
    grid->addLayout(tryRow, 5, 0, 1, 4);
    lblProgress_ = MakeThemeLabel(this, palette::link, 10);
    lblProgress_->setObjectName(QStringLiteral("lblProgress"));
    grid->addWidget(lblProgress_, 6, 0, 1, 4);
    lstMatches_ = CheckList(this, "lstMatches");
    grid->addWidget(lstMatches_, 7, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Each bottom button is paired with its slot, so one loop both connects and places them.
    const std::array<std::pair<BarButton*, void (RuleWindow::*)()>, 3> bottom{{
        {Button(this, "cmdOK", QStringLiteral("OK")), &RuleWindow::okClick},
        {Button(this, "cmdCancel", QStringLiteral("Cancel")), &RuleWindow::cancelClick},
        {Button(this, "cmdHelp", QStringLiteral("Help")), &RuleWindow::helpClick},
    }};
    for (const auto& [button, slot] : bottom) {
        connect(button, &BarButton::clicked, this, slot);
        buttons->addWidget(button);
    }
    grid->addLayout(buttons, 8, 0, 1, 4);
}

// One checkable, unticked row without text per condition and per action; the row index is the
// condition or action number, and refreshRows writes the texts.
void RuleWindow::fillLists() {
    for (int n = 0; n < kConditionCount; ++n) {
        auto* item = new QListWidgetItem(lstConditions_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    for (int m = 0; m < rules::kActionCount; ++m) {
        auto* item = new QListWidgetItem(lstOrders_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void RuleWindow::loadStoredRule() {
    rule_ = rules::LoadEditedRule(keyNumber_);
    txtFilterName_->setText(FromUtf8(rule_.name));
    (rule_.ruleAnd ? optAnd_ : optOr_)->setChecked(true);
}

// With entries {"a","b"} and allEntries set, the row reads caption + "\"a\" and \"b\""; the
// account condition always joins with " or " and shows the value AccountValue returns for each
// key's name item.
QString RuleWindow::conditionRowText(int n) const {
    const std::string& caption = rules::ConditionText(n);
    const rules::EditedCondition& condition = rule_.conditions[n];
    if (kConditions[n].kind == Kind::None) return FromUtf8(caption);
    if (condition.entries.empty()) return FromUtf8(caption + kNotYetSet);
    const bool accounts = kConditions[n].kind == Kind::Accounts;
    const std::string link = condition.allEntries && !accounts ? " and " : " or ";
    std::string summary;
    for (const std::string& entry : condition.entries) {
        if (!summary.empty()) summary += link;
        summary += Quoted(accounts ? AccountValue(entry, account_item::kName, entry) : entry);
    }
    return FromUtf8(caption + summary);
}

QString RuleWindow::actionRowText(int m) const {
    const std::string& caption = rules::ActionText(m);
    const std::string& parameter = rule_.actions[m].parameter;
    if (kActions[m].kind == Kind::None) return FromUtf8(caption);
    if (parameter.empty()) return FromUtf8(caption + kNotYetSet);
    // Only an address accepted by askForwardAddress is shown without quotes; a stored address
    // loaded for editing keeps them.
    if (m == rules::kForwardAction && forwardTyped_) return FromUtf8(caption + parameter);
    return FromUtf8(caption + Quoted(parameter));
}

// Writes every row's text and tick from the working copy.
void RuleWindow::refreshRows() {
    // std::exchange keeps the previous flag, so a nested call does not clear it early; while it is
    // set, both itemChanged handlers return at once.
    const bool wasUpdating = std::exchange(updating_, true);
    for (int n = 0; n < kConditionCount; ++n) {
        QListWidgetItem* item = lstConditions_->item(n);
        item->setText(conditionRowText(n));
        item->setCheckState(rule_.conditions[n].enabled ? Qt::Checked : Qt::Unchecked);
    }
    for (int m = 0; m < rules::kActionCount; ++m) {
        QListWidgetItem* item = lstOrders_->item(m);
        item->setText(actionRowText(m));
        item->setCheckState(rule_.actions[m].enabled ? Qt::Checked : Qt::Unchecked);
    }
    updating_ = wasUpdating;
}

// With conditions 0 and 1 enabled under "Or", the text is row0 + "\n or " + row1 + "\nTHEN", then
// one line per enabled action, from the second on prefixed " and ", and a final "." only when at
// least one action is enabled.
void RuleWindow::rebuildSummary() {
    const std::string link = rule_.ruleAnd ? " and " : " or ";
    std::string text;
    for (int n = 0; n < kConditionCount; ++n) {
        if (!rule_.conditions[n].enabled) continue;
        text += (text.empty() ? std::string() : "\n" + link) + ToUtf8(conditionRowText(n));
    }
    text += "\nTHEN";
    bool first = true;
    for (int m = 0; m < rules::kActionCount; ++m) {
        const rules::EditedAction& action = rule_.actions[m];
        if (!action.enabled) continue;
        text += std::string("\n") + (first ? "" : " and ") + rules::ActionText(m);
        // Unlike actionRowText, the summary always quotes the parameter, the forward address
        // included.
        if (kActions[m].kind != Kind::None) text += Quoted(action.parameter);
        first = false;
    }
    if (!first) text += ".";
    txtFilterText_->setPlainText(FromUtf8(text));
}

// Reads the tick shown in the list, which may differ from rule_ while an action is being handled.
bool RuleWindow::rowTicked(QListWidget* list, int row) const {
    return list->item(row)->checkState() == Qt::Checked;
}

// Changes a tick without running the handlers; the caller must bring rule_ in line itself.
void RuleWindow::tickRow(QListWidget* list, int row, bool ticked) {
    const bool wasUpdating = std::exchange(updating_, true);
    list->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    updating_ = wasUpdating;
}

// Not guarded by updating_, so itemChanged runs conditionRowChanged just as a user click does.
void RuleWindow::setConditionTicked(int n, bool ticked) {
    lstConditions_->setCurrentRow(n);
    lstConditions_->item(n)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void RuleWindow::setActionTicked(int m, bool ticked) {
    lstOrders_->setCurrentRow(m);
    lstOrders_->item(m)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Ticking a condition that has no entries yet opens its condition window at once.
void RuleWindow::conditionRowChanged(QListWidgetItem* item) {
    if (updating_) return;
    const int n = lstConditions_->row(item);
    lstConditions_->setCurrentRow(n);
    rule_.conditions[n].enabled = item->checkState() == Qt::Checked;
    rebuildSummary();
    if (rule_.conditions[n].enabled && rule_.conditions[n].entries.empty()) editCondition(n);
}

void RuleWindow::editClick() {
    Click();
    const int n = lstConditions_->currentRow();
    if (n >= 0) editCondition(n);
}

// A condition that is unticked and empty is ticked instead: the tick runs conditionRowChanged,
// which enables it and calls back here, and this time the window opens.
void RuleWindow::editCondition(int n) {
    const Item& item = kConditions[n];
    rules::EditedCondition& condition = rule_.conditions[n];
    if (item.kind == Kind::None) return;
    if (condition.entries.empty() && !condition.enabled) {
        setConditionTicked(n, true);
        return;
    }
    ConditionWindow window(this);
    window.setTitle(QString::fromLatin1(item.keyword) + QStringLiteral(" rule"));
    window.setIntroduction(
        FromUtf8("This rule shall apply " + WithoutTrailingBlank(rules::ConditionText(n)) + ":"));
    if (item.kind == Kind::Accounts) {
        // Without accounts nothing can be chosen, so a condition with no entries is disabled again
        // and its tick removed by refreshRows.
        if (AccountKeys().empty()) {
            OrvMsgBox("Please set up accounts first.", "OK", "No accounts");
            if (condition.entries.empty()) condition.enabled = false;
            refreshRows();
            rebuildSummary();
            return;
        }
        setUpAccounts(window, n);
    } else {
        window.setEntries(condition.entries);
        // The stored link is chosen, so that "OK" keeps it unless the user changes it.
        window.setAllEntries(condition.allEntries);
        window.setTextAddress(item.kind == Kind::AddressPatterns);
    }
    runDialog(window);
    // tag() "0" means the window was cancelled; a condition that still has no entries is switched
    // off instead of staying ticked and empty.
    if (window.tag() == QStringLiteral("0")) {
        if (condition.entries.empty()) condition.enabled = false;
    } else {
        takeConditionWindow(window, n);
    }
    refreshRows();
    rebuildSummary();
}

void RuleWindow::setUpAccounts(ConditionWindow& window, int n) {
    std::vector<std::pair<std::string, std::string>> accounts;
    for (const std::string& key : AccountKeys())
        accounts.emplace_back(key, AccountValue(key, account_item::kName, key));
    window.showAccounts(accounts, rule_.conditions[n].entries);
}

// Accepting always enables the condition; the account condition always uses "or", and its entries
// become the ticked account keys.
void RuleWindow::takeConditionWindow(const ConditionWindow& window, int n) {
    rules::EditedCondition& condition = rule_.conditions[n];
    condition.enabled = true;
    if (kConditions[n].kind == Kind::Accounts) {
        condition.allEntries = false;
        condition.entries = window.tickedAccounts();
    } else {
        condition.allEntries = window.allEntries();
        condition.entries = window.entries();
    }
}

void RuleWindow::actionRowChanged(QListWidgetItem* item) {
    if (updating_) return;
    const int m = lstOrders_->row(item);
    lstOrders_->setCurrentRow(m);
    actionTicked(m, item->checkState() == Qt::Checked);
}

// A move and a delete exclude each other: ticking one unticks the other.
void RuleWindow::actionTicked(int m, bool ticked) {
    using rules::kDeleteAction;
    using rules::kMoveAction;
    // Ticking delete while move is ticked unticks move in both the list and rule_ before anything
    // else.
    if (m == kDeleteAction && ticked && rowTicked(lstOrders_, kMoveAction)) {
        tickRow(lstOrders_, kMoveAction, false);
        rule_.actions[kMoveAction].enabled = false;
    }
    rules::EditedAction& action = rule_.actions[m];
    // No change in rule_ means nothing to ask or redraw; this also covers ticks made through
    // tickRow.
    if (ticked == action.enabled) return;
    action.enabled = ticked;
    rebuildSummary();
    // Unticking needs no prompt.
    if (!ticked) return;
    switch (kActions[m].kind) {
        case Kind::Address:
            askForwardAddress();
            break;
        case Kind::File:
            askFile(m);
            break;
        case Kind::Folder:
            askFolder();
            break;
        default:
            break;
    }
    // Once a folder has been chosen and move is still ticked, delete is unticked so the two never
    // stay ticked together.
    if (m == kMoveAction && rowTicked(lstOrders_, kMoveAction) &&
        rowTicked(lstOrders_, kDeleteAction)) {
        tickRow(lstOrders_, kDeleteAction, false);
        rule_.actions[kDeleteAction].enabled = false;
    }
    // The ask functions untick the row when they are cancelled and no parameter exists yet, so the
    // enabled flag is read back from the list.
    action.enabled = rowTicked(lstOrders_, m);
    refreshRows();
    rebuildSummary();
}

// The input line starts with the current address; button 1 is "OK" in the first box and "Yes" in
// the warning box.
void RuleWindow::askForwardAddress() {
    const int m = rules::kForwardAction;
    rules::EditedAction& action = rule_.actions[m];
    const std::string answer =
        OrvMsgBox("If conditions are fulfilled, " + rules::ActionText(m), "OK;Cancel",
                  kActions[m].keyword, ExtraControl::InputLine, action.parameter);
    std::string address = AnswerText(answer);
    bool accepted = AnswerButton(answer) == 1;
    if (accepted && !LooksLikeAddress(address)) {
        accepted = AnswerButton(OrvMsgBox(Quoted(address) +
                                              " does not seem to be a valid e-mail address. Do "
                                              "you want to use it nevertheless?",
                                          "Yes;No", "Invalid address")) == 1;
    }
    if (accepted) {
        action.parameter = address;
        forwardTyped_ = true;
    } else if (action.parameter.empty()) {
        tickRow(lstOrders_, m, false);
    }
}

void RuleWindow::askFile(int m) {
    rules::EditedAction& action = rule_.actions[m];
    // The '\0' is added as a one-character string, as appending a "\0" literal would add nothing;
    // for sound the filter becomes "Sound files (*.wav)", '\0', "All files (*.*)".
    const std::string types =
        std::string(kActions[m].fileTypes) + std::string(1, '\0') + "All files (*.*)";
    const std::string chosen = chooseFile(std::string(kActions[m].keyword) + " rule", types);
    if (!chosen.empty())
        action.parameter = chosen;
    else if (action.parameter.empty())
        tickRow(lstOrders_, m, false);
}

void RuleWindow::askFolder() {
    rules::EditedAction& action = rule_.actions[rules::kMoveAction];
    // Picker keys use "-" where the stored parameter uses "\\", so a parameter "a\\b" selects node
    // "a-b" and a chosen "a-b" is stored as "a\\b".
    MailFolderPicker picker("", ListImage, this);
    picker.captionLabel()->setText(QStringLiteral("move rule"));
    picker.introLabel()->setText(
        FromUtf8("If all conditions are fulfilled, " +
                 WithoutTrailingBlank(rules::ActionText(rules::kMoveAction)) + ":"));
    if (!action.parameter.empty()) picker.selectNode(ReplaceChars(action.parameter, "\\", "-"));
    runDialog(picker);
    if (!picker.cancelled() && !picker.selectedKey().empty())
        action.parameter = ReplaceChars(picker.selectedKey(), "-", "\\");
    // A parameter shorter than two characters, the empty one included, leaves the move row
    // unticked.
    if (action.parameter.size() < 2) tickRow(lstOrders_, rules::kMoveAction, false);
}

// The window stays open after a refusal; stored_ is set only after the rule key has been written.
void RuleWindow::okClick() {
    Click();
    rule_.name = ToUtf8(txtFilterName_->text());
    // On a refusal its message is shown, and focus goes to the name box when the name is empty.
    if (const auto refusal = rules::CheckRuleForStore(keyNumber_, rule_)) {
        OrvMsgBox(refusal->prompt, "OK", refusal->title);
        if (rule_.name.empty()) txtFilterName_->setFocus();
        return;
    }
    rules::StoreEditedRule(keyNumber_, rule_);
    stored_ = true;
    hide();
    accept();
}

void RuleWindow::cancelClick() {
    Click();
    hide();
    reject();
}

// Opens the help page kHelpPage.
void RuleWindow::helpClick() {
    Click();
    OpenHelpPage(kHelpPage);
}

}  // namespace orv::ui
