// Automatic drafts of the compose window, the timer driven by hand: one copy per window with
// the latest text, nothing for a window without changes, no copy left behind by sending,
// keeping as draft or discarding, and a stored draft being edited kept until sent or kept.
#include "ui/compose/compose_autosave.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include "core/accounts/accounts.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "support/compose_windows.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "ui/compose/compose_window.h"
#include "ui/compose/stored_draft.h"
#include "ui/main_window/main_window_animations.h"
#include "ui/theme/rich_text_box.h"

using namespace orv;
using namespace orv::ui;

namespace {

FolderListing Listing(const std::string& folder) {
    return ReadFolder(folder);
}

// The one live message of the folder, parsed back; empty when there is not exactly one.
StoredDraft OnlyMessage(const std::string& folder) {
    const FolderListing listing = Listing(folder);
    if (listing.live() != 1) return {};
    const int number = listing.messages[0].number;
    SaveMail record;
    if (!ReadRecord(IndexPath(folder), number, record)) return {};
    return ReadStoredDraft(ReadMessageSource(folder, number, record));
}

// A window with a recipient and a subject whose text was typed.
ComposeWindow* ChangedWindow(const std::string& text) {
    ComposeWindow* window = NewMessage(test::ComposeArgs("Plan", "a@example.org"));
    window->textBox()->setText(text);
    return window;
}

void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

class ComposeAutosaveTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { MainWindowAnimations::setInstant(true); }

    void init() {
        home_ = std::make_unique<test::TempHome>();
        desktop_ = std::make_unique<test::ScriptedDesktop>();
        WriteAccountValue("k0000", account_item::kName, "Home");
        WriteAccountValue("k0000", account_item::kUserFullName, "Jörg Müller");
        WriteAccountValue("k0000", account_item::kMailAddress, "joerg@example.net");
        WriteAccountValue("k0000", account_item::kStandard, "1");
        ComposeWindowHooks().messageStored = [this] { ++messagesStored_; };
        messagesStored_ = 0;
    }

    void cleanup() {
        ComposeWindowHooks().messageStored = nullptr;
        test::CloseComposeWindows();
        desktop_.reset();
        home_.reset();
    }

    // Two periods with typing between them leave one copy with the latest text; a period
    // without a new change stores nothing. The copy is made without a sound, a box or the
    // focus moving to the main window, and the window still asks before it is discarded.
    void changedWindowKeepsOneLatestCopy() {
        QPointer<ComposeWindow> window = ChangedWindow("first words");
        ComposeAutosave* autosave = window->autosave();
        QCOMPARE(autosave->timer()->interval(), 60 * 1000);
        QVERIFY(autosave->timer()->isActive());
        desktop_->sounds.clear();

        autosave->tick();
        QCOMPARE(OnlyMessage("Drafts").text, std::string("first words"));
        window->textBox()->setText("second words");
        autosave->tick();
        autosave->tick();
        QCOMPARE(OnlyMessage("Drafts").text, std::string("second words"));
        QCOMPARE(OnlyMessage("Drafts").headers.Subject, std::string("Plan"));
        QCOMPARE(Listing("Drafts").records, 2);
        QCOMPARE(autosave->copyNumber(), Listing("Drafts").messages[0].number);
        QVERIFY(desktop_->sounds.empty());
        QVERIFY(desktop_->boxes.empty());
        QCOMPARE(messagesStored_, 0);
        QVERIFY(window->modified());

        desktop_->boxAnswers.push_back("2;");
        window->cancelClick();
        QCOMPARE(desktop_->boxes.back().title, std::string("Discard mail?"));
        QCOMPARE(Listing("Drafts").live(), 1);
        desktop_->boxAnswers.push_back("1;");
        window->cancelClick();
        Settle();
        QVERIFY(!window);
        QCOMPARE(Listing("Drafts").live(), 0);
    }

    void unchangedWindowSavesNothing() {
        ComposeWindow* window = NewMessage(test::ComposeArgs("Plan", "a@example.org"));
        window->autosave()->tick();
        QCOMPARE(Listing("Drafts").records, 0);
        QCOMPARE(window->autosave()->copyNumber(), 0);
    }

    // Sending puts the message into the Outbox, keeping it as draft into Drafts; either way
    // the automatic copy is gone and only the stored message is left.
    void storingTheMessageRemovesTheCopy_data() {
        QTest::addColumn<bool>("rightButton");
        QTest::addColumn<int>("inOutbox");
        QTest::addColumn<int>("inDrafts");
        QTest::newRow("send") << false << 1 << 0;
        QTest::newRow("keep as draft") << true << 0 << 1;
    }
    void storingTheMessageRemovesTheCopy() {
        QFETCH(bool, rightButton);
        QFETCH(int, inOutbox);
        QFETCH(int, inDrafts);
        QPointer<ComposeWindow> window = ChangedWindow("early words");
        window->autosave()->tick();
        window->textBox()->setText("final words");
        window->sendClick(rightButton);
        Settle();
        QVERIFY(!window);
        QCOMPARE(Listing("Outbox").live(), inOutbox);
        QCOMPARE(Listing("Drafts").live(), inDrafts);
        const StoredDraft stored = OnlyMessage(rightButton ? "Drafts" : "Outbox");
        QCOMPARE(stored.text, std::string("final words"));
    }

    // A stored draft opened for editing stays until the window is sent or kept: an automatic
    // copy lies beside it, a discard removes only the copy, and sending removes both.
    void editedDraftStaysUntilSentOrKept() {
        ChangedWindow("stored words")->sendClick(true);
        Settle();
        const int stored = Listing("Drafts").messages.at(0).number;

        ComposeWindow* discarded = NewMessage({}, MakeEditTag(stored, "Drafts"));
        discarded->textBox()->setText("dropped words");
        discarded->autosave()->tick();
        QCOMPARE(Listing("Drafts").live(), 2);
        discarded->cancelClick();
        Settle();
        QCOMPARE(OnlyMessage("Drafts").text, std::string("stored words"));

        QPointer<ComposeWindow> edit = NewMessage({}, MakeEditTag(stored, "Drafts"));
        edit->textBox()->setText("edited words");
        edit->autosave()->tick();
        QCOMPARE(Listing("Drafts").live(), 2);
        edit->sendClick(false);
        Settle();
        QCOMPARE(Listing("Drafts").live(), 0);
        QCOMPARE(OnlyMessage("Outbox").text, std::string("edited words"));
    }

    // The questions Send would ask are not shown: without a recipient nothing is stored yet,
    // and an empty subject is stored as Send stores it after "Yes".
    void questionsAreNotAsked() {
        ComposeWindow* window = NewMessage({});
        window->textBox()->setText("no address yet");
        window->autosave()->tick();
        QCOMPARE(Listing("Drafts").records, 0);
        window->toBox()->setText(QStringLiteral("a@example.org"));
        window->autosave()->tick();
        QCOMPARE(OnlyMessage("Drafts").headers.Subject, std::string("(No subject)"));
        QVERIFY(desktop_->boxes.empty());
    }

  private:
    std::unique_ptr<test::TempHome> home_;
    std::unique_ptr<test::ScriptedDesktop> desktop_;
    int messagesStored_ = 0;
};

QTEST_MAIN(ComposeAutosaveTest)
#include "compose_autosave_test.moc"
