// The rule list of the settings window: "Add...", "Edit" and "Delete" of its rows, each row a
// rule name. The new order of the rows is stored by the settings window when it closes.
#pragma once

#include <functional>

class QListWidget;
class QWidget;

namespace orv::ui {

class RuleWindow;

// Shows the rule window modally; tests replace it to fill the window and press its buttons.
using RuleWindowRun = std::function<void(RuleWindow&)>;
void RunRuleWindowModally(RuleWindow& window);

// A new rule in the first unnamed rule key, listed as "Filterregel n" while it is edited; a
// cancelled new rule is offered for deletion.
void AddRuleClick(QListWidget* list, QWidget* owner, const RuleWindowRun& run);
// The selected rule in the rule window; the row shows its name afterwards.
void EditRuleClick(QListWidget* list, QWidget* owner, const RuleWindowRun& run);
// Deletes the selected rule's key after asking.
void DeleteRuleClick(QListWidget* list);

}  // namespace orv::ui
