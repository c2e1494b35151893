#include "ui/rules/rule_list_commands.h"

#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <optional>
#include <string>

#include "core/desktop.h"
#include "core/helpers.h"
#include "core/sound_ids.h"
#include "rules/rule_editing.h"
#include "ui/desktop/qt_text.h"
#include "ui/rules/rule_window.h"

namespace orv::ui {

namespace {

constexpr int kYesButton = 2;

std::string SelectedName(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item ? ToUtf8(item->text()) : std::string();
}

// The window covers the settings window, as the rule list's owner.
void PlaceOver(RuleWindow& window, QWidget* owner) {
    if (owner) window.setGeometry(owner->window()->geometry());
}

// Deletes the selected row and its rule key after asking; the key is looked up by the row's
// name unless the caller knows it.
void AskAndDeleteSelected(QListWidget* list, std::optional<int> key = std::nullopt) {
    const std::string name = SelectedName(list);
    const std::string answer =
        OrvMsgBox("Do you really want to delete mail filtering rule \"" + name + "\"?", "No;Yes",
                  "Delete rule?");
    if (ValLong(answer.substr(0, answer.find(';'))) != kYesButton) return;
    if (!key) key = rules::FindRuleKeyByName(name);
    if (key) rules::DeleteRuleKey(*key);
    const int row = list->currentRow();
    delete list->takeItem(row);
    if (list->count() > 0) list->setCurrentRow(std::max(0, row - 1));
}

}  // namespace

void RunRuleWindowModally(RuleWindow& window) {
    window.exec();
}

void AddRuleClick(QListWidget* list, QWidget* owner, const RuleWindowRun& run) {
    ProgSound(sound::kClick);
    const int number = rules::FirstFreeRuleKey();
    list->addItem(FromUtf8("Filterregel " + std::to_string(number)));
    list->setCurrentRow(list->count() - 1);
    RuleWindow window(number, false, owner);
    PlaceOver(window, owner);
    run(window);
    const std::string name = rules::StoredRuleName(number);
    if (!name.empty()) {
        list->currentItem()->setText(FromUtf8(name));
        return;
    }
    // The placeholder name may also be the name of an older rule; the question is about this
    // new rule's own key.
    rules::StoreRuleName(number, SelectedName(list));
    ProgSound(sound::kClick);
    AskAndDeleteSelected(list, number);
}

void EditRuleClick(QListWidget* list, QWidget* owner, const RuleWindowRun& run) {
    const std::string name = SelectedName(list);
    const auto key = name.empty() ? std::nullopt : rules::FindRuleKeyByName(name);
    if (!key) {
        ProgSound(sound::kRefused);
        return;
    }
    ProgSound(sound::kClick);
    RuleWindow window(*key, true, owner);
    window.nameBox()->setText(FromUtf8(name));
    PlaceOver(window, owner);
    run(window);
    list->currentItem()->setText(FromUtf8(rules::StoredRuleName(*key)));
}

void DeleteRuleClick(QListWidget* list) {
    if (!list->currentItem()) {
        ProgSound(sound::kRefused);
        return;
    }
    ProgSound(sound::kClick);
    AskAndDeleteSelected(list);
}

}  // namespace orv::ui
