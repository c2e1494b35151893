// The rule editor windows: a rule made through the settings window's rule list is stored as
// the engine reads it, refusals keep the window open, a refused regular expression is shown
// while it is typed, and the rule can be tried on and applied to a stored folder.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include "core/settings/registry.h"
#include "message/mail_headers.h"
#include "rules/rule_editing.h"
#include "rules/rule_engine.h"
#include "store/folder_props.h"
#include "store/folder_reader.h"
#include "store/message_store.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/dialogs/mail_folder_picker.h"
#include "ui/rules/condition_window.h"
#include "ui/rules/rule_window.h"
#include "ui/settings/settings_window.h"
#include "ui/theme/bar_button.h"

using orv::ui::ConditionWindow;
using orv::ui::MailFolderPicker;
using orv::ui::RuleWindow;
using orv::ui::ThemedDialog;
namespace rules = orv::rules;

// init and cleanup run around every test function, so each test gets a fresh home, a fresh desktop
// and the two empty folders.
class RuleWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void ruleMadeInTheWindowRoutesMessages();
    void cancelledNewRuleIsOfferedForDeletion();
    void cancelledNewRuleNeverDeletesARuleOfTheSameName();
    void editShowsTheStoredRuleAndRenames();
    void refusalsKeepTheWindowOpen();
    void moveAndDeleteExcludeEachOther();
    void refusedRegularExpressionIsShownWhileTyped();
    void addressBookEntriesBecomeAddressPatterns();
    void accountConditionNeedsSomeButNotEveryAccount();
    void tryingAndRunningOnAFolder();

  private:
    // Held by pointers so that cleanup can end them in a set order: the desktop first, then the
    // home, the reverse of their creation.
    std::unique_ptr<orv::test::TempHome> home_;
    std::unique_ptr<orv::test::ScriptedDesktop> desk_;
};

void RuleWindowsTest::init() {
    home_ = std::make_unique<orv::test::TempHome>();
    desk_ = std::make_unique<orv::test::ScriptedDesktop>();
    // Both folders exist before each test, so a move action has a target and routing can end in
    // either folder.
    orv::CreateNewDataFile("Inbox");
    orv::CreateNewDataFile("Inbox-Offers");
}

void RuleWindowsTest::cleanup() {
    desk_.reset();
    home_.reset();
}

namespace {

// Sender, recipient, date and body are fixed; only the subject changes between messages.
std::string Source(const std::string& subject) {
    return "From: ann@example.com\r\nTo: me@example.org\r\nSubject: " + subject +
           "\r\nDate: Mon, 12 Jan 2004 10:20:30 +0100\r\n\r\nHello\r\n";
}

// The rule set is loaded again from storage on each call, so it sees whatever the settings window
// stored just before. The result is the folder key the rules choose: "Inbox" when no rule matches
// and "Inbox-Offers" after a move.
std::string Route(const std::string& subject) {
    const std::string mail = Source(subject);
    orv::MailMessage headers = orv::GetMailHeaders(mail);
    return rules::UseRules(rules::RuleSet::Load(), headers, mail, "k0001");
}

// Answers the dialogs the rule window opens: the condition window gets the patterns and
// "OK", the folder picker the folder and "OK".
void AnswerDialogs(RuleWindow& window, const QStringList& patterns, const std::string& folder) {
    // runDialog takes the place of showing each dialog modally. The patterns and the folder are
    // captured by value because the hook outlives this call.
    window.runDialog = [=](ThemedDialog& dialog) {
        if (auto* condition = qobject_cast<ConditionWindow*>(&dialog)) {
            for (const QString& pattern : patterns) {
                condition->inputBox()->setText(pattern);
                condition->addClick();
            }
            // The "and" link is always chosen. A failing QVERIFY in this lambda returns from the
            // lambda only.
            condition->andOption()->setChecked(true);
            condition->okClick();
        } else if (auto* picker = qobject_cast<MailFolderPicker*>(&dialog)) {
            QVERIFY(picker->selectNode(folder));
            picker->okClick();
        }
    };
}

// A rule "Offers": subject contains "offer" or "deal", moved to Inbox\Offers.
void MakeOfferRule(RuleWindow& window) {
    AnswerDialogs(window, {"offer", "[deal"}, "Inbox-Offers");
    window.nameBox()->setText(QStringLiteral("Offers"));
    // Ticking the condition opens the condition window and ticking the move action opens the
    // folder picker. Both are answered through the runDialog hook set just above.
    window.setConditionTicked(rules::kSubjectCondition, true);
    window.setActionTicked(rules::kMoveAction, true);
}

void SaveMessage(const std::string& folder, const std::string& subject) {
    const std::string mail = Source(subject);
    orv::MailMessage headers = orv::GetMailHeaders(mail);
    QCOMPARE(orv::SaveMsg(headers, mail, folder), std::string());
}

int Live(const std::string& folder) {
    return orv::ReadFolder(folder).live();
}

}  // namespace

void RuleWindowsTest::ruleMadeInTheWindowRoutesMessages() {
    orv::ui::SettingsWindow settings;
    // The settings window hands each rule window to this hook instead of running it modally, so
    // the checks run while the window is still open.
    settings.runRuleWindow = [](RuleWindow& window) {
        MakeOfferRule(window);
        QCOMPARE(window.conditionList()->item(rules::kSubjectCondition)->text(),
                 QStringLiteral("If subject contains \"[deal\" and \"offer\""));
        QVERIFY(window.summaryBox()->toPlainText().startsWith(
            QStringLiteral("If subject contains \"[deal\" and \"offer\"\nTHEN\nmove mail to "
                           "folder \"Inbox\\Offers\".")));
        window.okClick();
        QVERIFY(window.stored());
    };
    settings.button(QStringLiteral("cmdAddFilter"))->clicked();
    QListWidget* list = settings.list(QStringLiteral("lstFilters"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Offers"));
    QVERIFY(settings.closeClick());

    // The first rule made lands in key k0000. Cond1Entry ends each pattern with a tab, so two
    // patterns give two tabs.
    const std::string key = rules::RuleListKeyPath() + "\\k0000";
    QCOMPARE(orv::QueryValue(key, "Cond1Entry"), std::string("[deal\toffer\t"));
    // "And" was chosen: both patterns must match.
    QCOMPARE(Route("Special offer"), std::string("Inbox"));
    QCOMPARE(Route("deal or no deal"), std::string("Inbox"));
    QCOMPARE(Route("deals on offer"), std::string("Inbox-Offers"));
}

void RuleWindowsTest::cancelledNewRuleIsOfferedForDeletion() {
    // These keys hold names but no list entries: after the first add the list shows only one rule.
    // They do occupy key numbers 0 and 2.
    orv::SetKeyValue(rules::RuleListKeyPath() + "\\k0000", "", "first");
    orv::SetKeyValue(rules::RuleListKeyPath() + "\\k0002", "", "third");
    orv::ui::SettingsWindow settings;
    settings.runRuleWindow = [](RuleWindow& window) { window.cancelClick(); };
    QListWidget* list = settings.list(QStringLiteral("lstFilters"));

    desk_->boxAnswers = {"1;"};  // "No": the placeholder rule stays
    settings.button(QStringLiteral("cmdAddFilter"))->clicked();
    QCOMPARE(desk_->boxes.back().prompt,
             std::string("Do you really want to delete mail filtering rule \"Filterregel 1\"?"));
    QCOMPARE(desk_->boxes.back().title, std::string("Delete rule?"));
    QCOMPARE(list->count(), 1);
    // The placeholder takes the first free key, k0001, and its name carries that number. The next
    // add skips the occupied k0002 and uses k0003.
    QCOMPARE(rules::StoredRuleName(1), std::string("Filterregel 1"));

    desk_->boxAnswers = {"2;"};  // "Yes": the next placeholder leaves no key
    settings.button(QStringLiteral("cmdAddFilter"))->clicked();
    QCOMPARE(desk_->boxes.back().prompt,
             std::string("Do you really want to delete mail filtering rule \"Filterregel 3\"?"));
    QCOMPARE(list->count(), 1);
    // Only the second placeholder is gone; the first one, kept with "No", is still the single list
    // entry.
    QCOMPARE(rules::StoredRuleName(3), std::string());
    QCOMPARE(rules::FindRuleKeyByName("Filterregel 3"), std::nullopt);
}

// A rule the user named "Filterregel 1" in key k0000 makes the next new rule's placeholder
// read the same: deleting the cancelled new rule removes its own key, not the user's rule.
void RuleWindowsTest::cancelledNewRuleNeverDeletesARuleOfTheSameName() {
    orv::SetKeyValue(rules::RuleListKeyPath() + "\\k0000", "", "Filterregel 1");
    orv::ui::SettingsWindow settings;
    settings.runRuleWindow = [](RuleWindow& window) { window.cancelClick(); };
    desk_->boxAnswers = {"2;"};
    settings.button(QStringLiteral("cmdAddFilter"))->clicked();
    // The user's rule keeps its name in k0000, and the placeholder's own key, k0001, is left
    // without a name.
    QCOMPARE(rules::StoredRuleName(0), std::string("Filterregel 1"));
    QCOMPARE(rules::StoredRuleName(1), std::string());
}

void RuleWindowsTest::editShowsTheStoredRuleAndRenames() {
    rules::EditedRule rule;
    rule.name = "spam";
    rule.conditions[rules::kFromCondition] = {true, true, {"offers@"}};
    rule.actions[rules::kDeleteAction] = {true, ""};
    // The rule stores an enabled From condition with one pattern and an enabled delete action.
    rules::StoreEditedRule(0, rule);
    // With RuleAnd removed, the window has to fall back on its default link. The list count and
    // entry "0" are written by hand so the settings list shows the rule.
    orv::RegDelValue(rules::RuleListKeyPath() + "\\k0000", "RuleAnd");
    orv::SetKeyValue(rules::RuleListKeyPath(), "", "1");
    orv::SetKeyValue(rules::RuleListKeyPath(), "0", "spam");

    orv::ui::SettingsWindow settings;
    QListWidget* list = settings.list(QStringLiteral("lstFilters"));
    list->setCurrentRow(0);
    // `this` is captured so the checks can read the recorded boxes.
    settings.runRuleWindow = [this](RuleWindow& window) {
        QVERIFY(window.andOption()->isChecked());  // no RuleAnd value reads as "And"
        QCOMPARE(window.conditionList()->item(0)->checkState(), Qt::Checked);
        QCOMPARE(window.conditionList()->item(0)->text(),
                 QStringLiteral("If sender (From) contains \"offers@\""));
        // The condition window opens with the stored link chosen.
        bool openedWithAnd = false;
        window.runDialog = [&](ThemedDialog& dialog) {
            auto* condition = qobject_cast<ConditionWindow*>(&dialog);
            openedWithAnd = condition->andOption()->isChecked();
            condition->okClick();
        };
        window.conditionList()->setCurrentRow(rules::kFromCondition);
        window.editClick();
        QVERIFY(openedWithAnd);
        QVERIFY(window.editedRule().conditions[rules::kFromCondition].allEntries);
        // The duplicate check also counts the rule's own stored name, "spam", so a change in case
        // alone is refused and nothing is stored.
        window.nameBox()->setText(QStringLiteral("Spam"));  // only the case differs
        window.okClick();
        QVERIFY(!window.stored());
        QCOMPARE(desk_->boxes.back().prompt,
                 std::string("You have entered a rule name that is already existing. Please "
                             "give another name."));
        window.nameBox()->setText(QStringLiteral("Junk"));
        window.okClick();
        QVERIFY(window.stored());
    };
    settings.button(QStringLiteral("cmdEditFilter"))->clicked();
    QCOMPARE(list->item(0)->text(), QStringLiteral("Junk"));

    desk_->boxAnswers = {"2;"};
    // Answered with "2;", the deletion removes both the list row and the stored name of key 0.
    settings.button(QStringLiteral("cmdDeleteFilter"))->clicked();
    QCOMPARE(list->count(), 0);
    QCOMPARE(rules::StoredRuleName(0), std::string());
    desk_->sounds.clear();
    // With the list empty, "Edit" opens no window and only plays sound "05".
    settings.button(QStringLiteral("cmdEditFilter"))->clicked();
    QCOMPARE(desk_->sounds, std::vector<std::string>{"05"});
}

void RuleWindowsTest::refusalsKeepTheWindowOpen() {
    RuleWindow window(0, false);
    // An empty name is refused with a box, and the window stays usable.
    window.okClick();
    QCOMPARE(desk_->boxes.back().prompt, std::string("You have to enter a Filter Rule name."));
    window.nameBox()->setText(QStringLiteral("Empty"));
    // Ticking a condition without patterns opens the condition window; cancelling it unticks.
    window.runDialog = [](ThemedDialog& dialog) {
        qobject_cast<ConditionWindow*>(&dialog)->cancelClick();
    };
    window.setConditionTicked(rules::kBodyCondition, true);
    QCOMPARE(window.conditionList()->item(rules::kBodyCondition)->checkState(), Qt::Unchecked);
    // An action with no condition is refused under the title "No condition/order", and nothing is
    // stored.
    window.setActionTicked(rules::kMarkReadAction, true);
    window.okClick();
    QCOMPARE(desk_->boxes.back().title, std::string("No condition/order"));
    QVERIFY(!window.stored());
    QCOMPARE(rules::StoredRuleName(0), std::string());
}

void RuleWindowsTest::moveAndDeleteExcludeEachOther() {
    RuleWindow window(0, false);
    // No patterns are given, so only the folder picker's answer is used here.
    AnswerDialogs(window, {}, "Inbox-Offers");
    QListWidget* actions = window.actionList();
    window.setActionTicked(rules::kMoveAction, true);
    QCOMPARE(actions->item(rules::kMoveAction)->text(),
             QStringLiteral("move mail to folder \"Inbox\\Offers\""));
    // Ticking delete unticks move, and ticking move unticks delete. The edited rule follows the
    // list's tick states.
    window.setActionTicked(rules::kDeleteAction, true);
    QCOMPARE(actions->item(rules::kMoveAction)->checkState(), Qt::Unchecked);
    window.setActionTicked(rules::kMoveAction, true);
    QCOMPARE(actions->item(rules::kDeleteAction)->checkState(), Qt::Unchecked);
    QVERIFY(window.editedRule().actions[rules::kMoveAction].enabled);
    QVERIFY(!window.editedRule().actions[rules::kDeleteAction].enabled);

    // A forward address without a "." after the "@" needs a "Yes".
    desk_->boxAnswers = {"1;bob@localhost", "2;"};
    window.setActionTicked(rules::kForwardAction, true);
    QCOMPARE(desk_->boxes.back().title, std::string("Invalid address"));
    QCOMPARE(actions->item(rules::kForwardAction)->checkState(), Qt::Unchecked);
    desk_->boxAnswers = {"1;bob@localhost", "1;"};
    window.setActionTicked(rules::kForwardAction, true);
    QCOMPARE(actions->item(rules::kForwardAction)->text(),
             QStringLiteral("forward mail to bob@localhost"));
}

void RuleWindowsTest::refusedRegularExpressionIsShownWhileTyped() {
    ConditionWindow window;
    // The pattern is checked on each text change. A refused one sets a problem text and a red
    // style at once, before any click.
    window.inputBox()->setText(QStringLiteral("/(unclosed/"));
    QVERIFY(!window.shownProblem().isEmpty());
    QVERIFY(window.inputBox()->styleSheet().contains(QStringLiteral("#ff0000")));
    desk_->sounds.clear();
    // Adding a refused pattern plays sound "05" and adds no entry. After a valid pattern is typed,
    // both the problem text and the style are cleared.
    window.addClick();
    QCOMPARE(desk_->sounds, std::vector<std::string>{"05"});
    QCOMPARE(window.entryList()->count(), 0);
    window.inputBox()->setText(QStringLiteral("/offers?/i"));
    QVERIFY(window.shownProblem().isEmpty());
    QVERIFY(window.inputBox()->styleSheet().isEmpty());
    window.addClick();
    QCOMPARE(window.entries(), std::vector<std::string>{"/offers?/i"});
}

void RuleWindowsTest::addressBookEntriesBecomeAddressPatterns() {
    ConditionWindow window;
    QVERIFY(window.findChild<orv::ui::BarButton*>(QStringLiteral("cmdAddressBook"))->isHidden());
    // The address book button is hidden until the condition is switched to addresses.
    window.setTextAddress(true);
    QVERIFY(!window.findChild<orv::ui::BarButton*>(QStringLiteral("cmdAddressBook"))->isHidden());
    window.setEntries({"ann@example.com"});
    window.AddRecipients(orv::ui::RecipientTarget::Field::To,
                         {"\"Ann\" <ann@example.com>", "\"Bob Jones\" <bob@example.org>"});
    QCOMPARE(window.entries(), (std::vector<std::string>{"ann@example.com", "bob@example.org"}));
}

void RuleWindowsTest::accountConditionNeedsSomeButNotEveryAccount() {
    RuleWindow rule(0, false);
    // With no accounts set up, ticking the account condition shows a box and leaves it unticked.
    rule.setConditionTicked(rules::kAccountCondition, true);
    QCOMPARE(desk_->boxes.back().prompt, std::string("Please set up accounts first."));
    QCOMPARE(desk_->boxes.back().title, std::string("No accounts"));
    QCOMPARE(rule.conditionList()->item(rules::kAccountCondition)->checkState(), Qt::Unchecked);

    ConditionWindow window;
    // Each account is a key with a name; the second list argument gives the keys that start
    // ticked, here k0002.
    window.showAccounts({{"k0001", "Work"}, {"k0002", "Home"}}, {"k0002"});
    QListWidget* accounts = window.accountList();
    QCOMPARE(accounts->item(1)->checkState(), Qt::Checked);
    // With every account ticked, OK is refused with sound "05". With none ticked it is refused the
    // same way, which gives the two sounds.
    accounts->item(0)->setCheckState(Qt::Checked);  // every account
    desk_->sounds.clear();
    window.okClick();
    accounts->item(0)->setCheckState(Qt::Unchecked);
    accounts->item(1)->setCheckState(Qt::Unchecked);  // none
    window.okClick();
    QCOMPARE(desk_->sounds, (std::vector<std::string>{"05", "05"}));
    accounts->item(0)->setCheckState(Qt::Checked);
    // With one of the two accounts ticked, OK is accepted and the ticked keys are read back.
    window.okClick();
    QCOMPARE(window.tickedAccounts(), std::vector<std::string>{"k0001"});
    QCOMPARE(window.tag(), QString());
}

void RuleWindowsTest::tryingAndRunningOnAFolder() {
    SaveMessage("Inbox", "Special offer");
    SaveMessage("Inbox", "Lunch");
    SaveMessage("Inbox", "deal: offer inside");
    RuleWindow window(0, false);
    AnswerDialogs(window, {"offer"}, "Inbox-Offers");
    window.nameBox()->setText(QStringLiteral("Offers"));
    window.setConditionTicked(rules::kSubjectCondition, true);
    window.setActionTicked(rules::kMoveAction, true);

    // Testing only lists the matches: two subjects contain "offer", and the folder still holds all
    // three messages.
    window.testAgainstFolder("Inbox");
    QCOMPARE(window.matchList()->count(), 2);
    QVERIFY(window.matchList()->item(0)->text().contains(QStringLiteral("Special offer")));
    QVERIFY(window.matchList()->item(1)->text().contains(QStringLiteral("deal: offer inside")));
    QCOMPARE(Live("Inbox"), 3);

    window.okClick();
    // OK stores the rule at k0000. As in the edit test, the list count and entry are written by
    // hand so the stored rule is listed.
    orv::SetKeyValue(rules::RuleListKeyPath(), "", "1");
    orv::SetKeyValue(rules::RuleListKeyPath(), "0", "Offers");
    window.runNowOnFolder("Inbox");
    // Running the rule moves the two matches and reports the count in the progress line.
    QCOMPARE(window.progressLine()->text(), QStringLiteral("2 message(s) moved."));
    QCOMPARE(Live("Inbox"), 1);
    QCOMPARE(Live("Inbox-Offers"), 2);
    // Undo brings both messages back to the Inbox. All three messages were saved unread, so the
    // Inbox's unread count is 3 again and Inbox-Offers' is 0.
    window.undoRunClick();
    QCOMPARE(Live("Inbox"), 3);
    QCOMPARE(Live("Inbox-Offers"), 0);
    QCOMPARE(orv::GetFolderProp("Inbox", "Unread"), 3);
    QCOMPARE(orv::GetFolderProp("Inbox-Offers", "Unread"), 0);
}

// As above, QTEST_MAIN runs the slots, and the .moc include belongs to the Q_OBJECT class declared
// in this file.
QTEST_MAIN(RuleWindowsTest)
#include "rule_windows_test.moc"
