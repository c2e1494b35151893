// Message search through the main window on real folder files: the search window, searching
// the shown folder downward from the selection, F3, the progress in the list's place, and the
// search over all folders with its results window.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <set>

#include "message/mail_headers.h"
#include "store/message_store.h"
#include "support/loaded_main_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/search/search_results_model.h"
#include "ui/search/search_results_window.h"
#include "ui/search/search_window.h"
#include "ui/theme/bar_button.h"

using namespace orv;
using ui::MainWindow;
using ui::SearchWindow;

namespace {

struct Mail {
    std::string from;
    std::string subject;
};

// Stores the messages in the folder, each received a minute after the one before, so the
// list (newest first) shows them in the reverse order.
void Store(const std::string& folder, const std::vector<Mail>& mails) {
    int minute = 0;
    for (const Mail& mail : mails) {
        const std::string source =
            "From: " + mail.from + "\r\nTo: you@example.org\r\nSubject: " + mail.subject +
            "\r\nDate: Mon, 7 Dec 2026 10:00:00 +0000\r\n\r\nBody of " + mail.subject + "\r\n";
        MailMessage headers = GetMailHeaders(source);
        headers.RDate = "2026120710" + std::string(minute < 10 ? "0" : "") + std::to_string(minute);
        ++minute;
        headers.Read = 1;
        QCOMPARE(SaveMsg(headers, source, folder), std::string());
    }
}

// The Inbox as the list shows it, newest first (row: sender, subject).
void StoreInbox() {
    Store("Inbox", {
                       {"boss@corp.example", "Re: final"},            // row 6
                       {"Boss <BOSS@corp.example>", "re: again"},     // row 5
                       {"someone@example.org", "Re: not from them"},  // row 4
                       {"bigboss@corp.example", "Re: budget"},        // row 3
                       {"boss@corp.example", "Weekly Re: report"},    // row 2
                       {"alice@example.org", "Re: lunch"},            // row 1
                       {"boss@corp.example", "Re: plan"},             // row 0
                   });
}

void ShowFolder(MainWindow& window, const std::string& key) {
    window.folderPanel()->selectNode(key);
    window.showFolder(key);
}

std::string SubjectAt(MainWindow& window, int row) {
    return window.listPanel()->model()->item(row).text;
}

// Runs `act` on the search window once it is shown modally.
void WhenSearchWindowShows(std::function<void(SearchWindow&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        QTRY_VERIFY(qobject_cast<SearchWindow*>(QApplication::activeModalWidget()) != nullptr);
        act(*qobject_cast<SearchWindow*>(QApplication::activeModalWidget()));
    });
}

void Type(SearchWindow& window, const QString& from, const QString& subject,
          const QString& message = {}) {
    window.fromBox()->setText(from);
    window.subjectBox()->setText(subject);
    window.messageBox()->setText(message);
}

void PressF3(MainWindow& window) {
    QTest::keyClick(window.listPanel()->view(), Qt::Key_F3);
}

bool SawNotFound(const test::ScriptedDesktop& desk) {
    for (const test::RecordedBox& box : desk.boxes)
        if (box.prompt == "No more message found." && box.title == "Not found" &&
            box.buttons == "OK")
            return true;
    return false;
}

}  // namespace

class SearchTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { ui::MainWindowAnimations::setInstant(true); }

    // "Search" refuses an empty search and stays; "Cancel" closes with the tag "0" and searches
    // nothing; the folder shows with "\" for "-"; the criteria stay for the next opening.
    void searchWindowRefusesEmptyCriteriaAndKeepsWhatWasTyped() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        Store("Inbox-Work", {{"a@example.org", "One"}});
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox-Work");
        bool stayedOpen = false;
        WhenSearchWindowShows([&](SearchWindow& search) {
            QCOMPARE(search.objectName(), QStringLiteral("frmSearch"));
            QCOMPARE(search.folderBox()->text(), QStringLiteral("Inbox\\Work"));
            QVERIFY(search.folderBox()->isReadOnly());
            QTest::keyClick(search.fromBox(), Qt::Key_Return);
            stayedOpen = search.isVisible();
            search.subjectBox()->setText(QStringLiteral("kept"));
            QTest::keyClick(search.fromBox(), Qt::Key_Escape);
        });
        window->searchForClick();
        QVERIFY(stayedOpen);
        QCOMPARE(desk.boxes.size(), std::size_t(1));
        QCOMPARE(desk.boxes[0].prompt, std::string("Please give at least one search criteria."));
        QCOMPARE(desk.boxes[0].title, std::string("Cannot search"));
        QCOMPARE(desk.boxes[0].buttons, std::string("OK"));
        SearchWindow* search = window->madeSearchWindow();
        QVERIFY(search != nullptr && !search->isVisible());
        QVERIFY(search->cancelled());
        QCOMPARE(window->listPanel()->currentRow(), 0);
        WhenSearchWindowShows([](SearchWindow& again) {
            QCOMPARE(again.subjectBox()->text(), QStringLiteral("kept"));
            again.cancelClick();
        });
        window->searchForClick();
    }

    // With the list empty the "Search" button is grey: the refusal sound, no window.
    void greySearchButtonRefuses() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Sent");
        QVERIFY(!window->listPanel()->searchButton()->isCaptionEnabled());
        desk.sounds.clear();
        window->searchForClick();
        PressF3(*window);
        QCOMPARE(desk.sounds, (std::vector<std::string>{"05", "05"}));
        QVERIFY(window->madeSearchWindow() == nullptr);
    }

    // From *boss* and Subject *[Re:*: the next message below the selection from a sender
    // containing "boss" whose subject begins with "Re:" (without case) is selected and shown;
    // F3 finds the next ones; below the last hit nothing is found and the selection stays.
    void searchSelectsTheNextMatchAndF3FindsTheFollowingOnes() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreInbox();
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox");
        QCOMPARE(window->listPanel()->currentRow(), 0);
        WhenSearchWindowShows([](SearchWindow& search) {
            Type(search, QStringLiteral("boss"), QStringLiteral("[Re:"));
            QTest::keyClick(search.subjectBox(), Qt::Key_Return);
        });
        window->searchForClick();
        QCOMPARE(window->listPanel()->currentRow(), 3);
        QCOMPARE(window->listPanel()->selectedRows(), std::vector<int>{3});
        // "RefreshListview" loaded the hit although the frame is closed.
        QCOMPARE(window->display().currMail.Subject, std::string("Re: budget"));
        PressF3(*window);
        QCOMPARE(SubjectAt(*window, window->listPanel()->currentRow()), std::string("re: again"));
        PressF3(*window);
        QCOMPARE(window->listPanel()->currentRow(), 6);
        QVERIFY(!SawNotFound(desk));
        PressF3(*window);
        QVERIFY(SawNotFound(desk));
        QCOMPARE(window->listPanel()->currentRow(), 6);
        QCOMPARE(window->listPanel()->selectedRows(), std::vector<int>{6});
    }

    // A search that finds nothing below the selection says so and keeps the selection, also
    // when the selected message is a match itself.
    void nothingBelowKeepsTheSelection() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreInbox();
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox");
        window->listPanel()->selectOnly(2);
        WhenSearchWindowShows([](SearchWindow& search) {
            Type(search, {}, QStringLiteral("Weekly"));
            search.okClick();
        });
        window->searchForClick();
        QVERIFY(SawNotFound(desk));
        QCOMPARE(window->listPanel()->currentRow(), 2);
        QCOMPARE(window->listPanel()->selectedRows(), std::vector<int>{2});
    }

    // F3 before any criteria were given opens the search window instead.
    void f3WithoutCriteriaOpensTheSearchWindow() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreInbox();
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox");
        bool opened = false;
        WhenSearchWindowShows([&](SearchWindow& search) {
            opened = true;
            Type(search, {}, QStringLiteral("Re: lunch"));
            search.okClick();
        });
        PressF3(*window);
        QVERIFY(opened);
        QCOMPARE(window->listPanel()->currentRow(), 1);
    }

    // A slow search hides the list and shows "Searching for messages (p%)..." in its place,
    // p counting the messages passed below the selection; the list comes back afterwards.
    void slowSearchShowsItsProgressInTheListsPlace() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreInbox();
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox");
        WhenSearchWindowShows([](SearchWindow& search) {
            Type(search, QStringLiteral("bigboss"), {});
            search.okClick();
        });
        desk.tickStep = 400;
        std::set<QString> texts;
        bool listHidden = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            const QString text = window->listPanel()->progressLabel()->text();
            if (!text.isEmpty()) texts.insert(text);
            listHidden = listHidden || window->listPanel()->view()->isHidden();
        });
        watch.start(0);
        window->searchForClick();
        watch.stop();
        QCOMPARE(window->listPanel()->currentRow(), 3);
        QVERIFY(listHidden);
        QCOMPARE(texts, (std::set<QString>{QStringLiteral("Searching for messages (0%)..."),
                                           QStringLiteral("Searching for messages (17%)..."),
                                           QStringLiteral("Searching for messages (33%)...")}));
        QVERIFY(!window->listPanel()->view()->isHidden());
        QVERIFY(window->listPanel()->progressLabel()->text().isEmpty());
    }

    // "All folders" lists the hits of every folder; Enter on one shows it in its folder:
    // the folder selected in the tree and shown, the message selected and in the frame.
    void allFolderSearchListsHitsAndShowsOneInItsFolder() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreInbox();
        Store("Inbox-Work", {{"boss@corp.example", "Re: work one"},
                             {"carol@example.org", "Re: not this"},
                             {"boss@corp.example", "Re: work two"}});
        Store("Sent", {{"you@example.org", "Re: mine"}});
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Sent");
        WhenSearchWindowShows([](SearchWindow& search) {
            Type(search, QStringLiteral("boss"), QStringLiteral("[Re: w"));
            search.allFoldersBox()->setChecked(true);
            search.okClick();
        });
        window->searchForClick();
        ui::SearchResultsWindow* results = window->searchResults();
        QVERIFY(results != nullptr && results->isVisible());
        QVERIFY(!results->running());
        ui::SearchResultsModel* model = results->model();
        QCOMPARE(model->rowCount(), 2);
        std::set<std::pair<std::string, std::string>> hits;
        for (int row = 0; row < model->rowCount(); ++row)
            hits.insert({model->hit(row).folder, model->hit(row).subject});
        QCOMPARE(hits, (std::set<std::pair<std::string, std::string>>{
                           {"Inbox-Work", "Re: work one"}, {"Inbox-Work", "Re: work two"}}));
        const int two = model->hit(0).subject == "Re: work two" ? 0 : 1;
        QCOMPARE(model->data(model->index(two, ui::SearchResultsModel::Folder), Qt::DisplayRole)
                     .toString(),
                 QStringLiteral("Inbox\\Work"));
        results->view()->setCurrentIndex(model->index(two, 0));
        QTest::keyClick(results->view(), Qt::Key_Return);
        QCOMPARE(window->folderPanel()->selectedKey(), std::string("Inbox-Work"));
        QCOMPARE(window->shownFolder(), std::string("Inbox-Work"));
        const int row = window->listPanel()->currentRow();
        QCOMPARE(window->listPanel()->model()->item(row).number, model->hit(two).number);
        QCOMPARE(SubjectAt(*window, row), std::string("Re: work two"));
        QVERIFY(window->msgFrameOpen());
        QCOMPARE(window->display().currMail.Subject, std::string("Re: work two"));
        QTest::keyClick(results->view(), Qt::Key_Escape);
        QVERIFY(!results->isVisible());
    }

    // "Stop" ends a running search at once: what was found stays listed, the window says the
    // search was stopped, and the button reads "Close" again.
    void stopEndsARunningAllFolderSearch() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreInbox();
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox");
        bool stopShown = false;
        // Escape as soon as the results window runs: its first progress lets events run.
        const auto stop = [&] {
            ui::SearchResultsWindow* results = window->searchResults();
            QVERIFY(results != nullptr && results->running());
            stopShown = results->closeButton()->caption() == QStringLiteral("Stop");
            QTest::keyClick(results->view(), Qt::Key_Escape);
        };
        WhenSearchWindowShows([&](SearchWindow& search) {
            Type(search, QStringLiteral("boss"), {});
            search.allFoldersBox()->setChecked(true);
            search.okClick();
            QTimer::singleShot(0, stop);
        });
        window->searchForClick();
        ui::SearchResultsWindow* results = window->searchResults();
        QVERIFY(stopShown);
        QCOMPARE(results->model()->rowCount(), 0);
        QCOMPARE(results->progressLabel()->text(),
                 QStringLiteral("No message found. The search was stopped."));
        QCOMPARE(results->closeButton()->caption(), QStringLiteral("Close"));
        QVERIFY(results->isVisible());
    }

    // Hits in several folders, and a second search through the same window starts afresh.
    void allFolderSearchCoversSeveralFolders() {
        test::TempHome home;
        test::ScriptedDesktop desk;
        StoreInbox();
        Store("Inbox-Work", {{"boss@corp.example", "Re: work"}});
        Store("Sent", {{"you@example.org", "to the boss"}});
        auto window = test::LoadedMainWindow();
        ShowFolder(*window, "Inbox");
        for (int round = 0; round < 2; ++round) {
            WhenSearchWindowShows([](SearchWindow& search) {
                Type(search, {}, QStringLiteral("[Re: w"));
                search.allFoldersBox()->setChecked(true);
                search.okClick();
            });
            window->searchForClick();
            QCOMPARE(window->searchResults()->model()->rowCount(), 1);
        }
        WhenSearchWindowShows([](SearchWindow& search) {
            Type(search, {}, QStringLiteral("e"));
            search.okClick();
        });
        window->searchForClick();
        std::set<std::string> folders;
        const ui::SearchResultsModel* model = window->searchResults()->model();
        for (int row = 0; row < model->rowCount(); ++row) folders.insert(model->hit(row).folder);
        QCOMPARE(folders, (std::set<std::string>{"Inbox", "Inbox-Work", "Sent"}));
        QCOMPARE(window->searchResults()->progressLabel()->text(),
                 QStringLiteral("%1 messages found.").arg(model->rowCount()));
    }
};

QTEST_MAIN(SearchTest)
#include "search_test.moc"
