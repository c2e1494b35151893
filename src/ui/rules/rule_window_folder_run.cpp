// The rule window's work on stored mail: the edited rule tried on a folder (nothing changes),
// the stored rule list applied to a folder, and the one-step undo of that run's moves.
#include <QApplication>
#include <QLabel>
#include <QListWidget>

#include "core/desktop.h"
#include "core/error_convention.h"
#include "core/sound_ids.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/mail_folder_picker.h"
#include "ui/rules/rule_window.h"
#include "ui/theme/bar_button.h"
#include "ui/theme/list_icons.h"

namespace orv::ui {

namespace {

// Appends each error after the line, one space before each, and returns the line unchanged when
// there are no errors; for example "3 message(s) moved." with {"A", "B"} gives "3 message(s)
// moved. A B".
std::string WithErrors(std::string line, const std::vector<std::string>& errors) {
    for (const std::string& error : errors) line += " " + error;
    return line;
}

}  // namespace

// Runs the folder picker with the given caption and returns an empty string when it was cancelled,
// else the key the picker marked, so callers must treat an empty result as no folder.
std::string RuleWindow::pickFolder(const QString& purpose) {
    MailFolderPicker picker("", ListImage, this);
    picker.captionLabel()->setText(purpose);
    picker.introLabel()->setText(QStringLiteral("Please mark the folder."));
    runDialog(picker);
    return picker.cancelled() ? std::string() : picker.selectedKey();
}

// The list is cleared first so rows from an earlier test never mix with this one; the test uses a
// one-rule set made from the edited rule under its key number, not the stored rule list.
void RuleWindow::testAgainstFolder(const std::string& folder) {
    lstMatches_->clear();
    rules::RuleSet single;
    single.add(rules::ToEngineRule(keyNumber_, rule_));
    std::vector<rules::FolderMatch> matches;
    Procedure proc;
    // matches is assigned only inside the step; if that assignment does not happen it stays empty,
    // so no rows are added and the count reads 0.
    proc.run([&] { proc.step([&] { matches = rules::MatchStoredMessages(single, folder); }); });
    for (const rules::FolderMatch& match : matches) {
        // Each row reads "from  subject  -> destination" and carries the match's explanation as
        // its tooltip; passing lstMatches_ to the constructor puts the row into that list.
        auto* row = new QListWidgetItem(
            FromUtf8(match.from + "  " + match.subject + "  -> " + match.destination), lstMatches_);
        row->setToolTip(FromUtf8(match.explanation));
    }
    // The count line also carries the problems the one-rule set reports.
    lblProgress_->setText(FromUtf8(
        WithErrors(std::to_string(matches.size()) + " message(s) in " + folder + " match the rule.",
                   single.problems())));
}

void RuleWindow::runNowOnFolder(const std::string& folder) {
    // The run uses the rule list as loaded from storage, so unsaved edits in the window take no
    // part in it.
    const rules::RuleSet ruleSet = rules::RuleSet::Load();
    rules::FolderRunResult result;
    Procedure proc;
    proc.run([&] {
        proc.step([&] {
            result = rules::ApplyRulesToFolder(ruleSet, folder, [this](int done, int total) {
                lblProgress_->setText(FromUtf8("Applying the rules: " + std::to_string(done) +
                                               " of " + std::to_string(total)));
                // Processing events while excluding user input lets the progress label repaint
                // during the run while clicks and keys wait until it is over.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        });
    });
    // Each run replaces the moves kept for undo, so undo only ever covers the latest run, and its
    // button is enabled only when that run moved something.
    lastRun_ = result.moves;
    cmdUndoRun_->setEnabled(!lastRun_.empty());
    lblProgress_->setText(FromUtf8(
        WithErrors(std::to_string(lastRun_.size()) + " message(s) moved.", result.errors)));
}

void RuleWindow::undoRunClick() {
    // With nothing kept to undo, the click only sounds a refusal.
    if (lastRun_.empty()) {
        ProgSound(sound::kRefused);
        return;
    }
    ProgSound(sound::kClick);
    const auto errors = rules::UndoRuleMoves(lastRun_);
    lblProgress_->setText(
        FromUtf8(WithErrors(std::to_string(lastRun_.size()) + " move(s) undone.", errors)));
    // The moves are cleared only after the report has used their count; clearing them here makes a
    // second click a refusal.
    lastRun_.clear();
    cmdUndoRun_->setEnabled(false);
}

}  // namespace orv::ui
