// The small desktop services: the notification icon through a recording backend (offscreen
// there is no notification area), the logo animation's frames and timer, the typing effect,
// the help page and the work area.
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "ui/desktop/help_page.h"
#include "ui/desktop/logo_animation.h"
#include "ui/desktop/tray_icon.h"
#include "ui/desktop/typing_effect.h"
#include "ui/desktop/work_area_keeper.h"

namespace fs = std::filesystem;
using orv::ui::TrayEvent;
using orv::ui::TrayIcon;

namespace {

// Records what the icon hands to the desktop.
class RecordingTray : public orv::ui::TrayBackend {
  public:
    // The call list belongs to the test and is held by reference, so it must outlive the tray that
    // owns this backend.
    explicit RecordingTray(QStringList& calls, bool available = true)
        : calls_(calls), available_(available) {}
    bool available() const override { return available_; }
    void add(const QIcon&, const QString& tip) override { calls_ << "add:" + tip; }
    void modify(const QIcon&, const QString& tip) override { calls_ << "modify:" + tip; }
    // Recorded as "balloon:title|text|flags|timeout", so one string comparison checks every
    // argument.
    void balloon(const QString& title, const QString& text, int flags, int timeout) override {
        calls_ << QStringLiteral("balloon:%1|%2|%3|%4").arg(title, text).arg(flags).arg(timeout);
    }
    void remove() override { calls_ << "remove"; }

  private:
    QStringList& calls_;
    bool available_;
};

}  // namespace

class DesktopServicesTest : public QObject {
    Q_OBJECT

  private slots:
    void trayOperationsReachTheDesktopOnlyWhileTheIconIsShown();
    void trayCutsTipAndBalloonTexts();
    void trayReportsClicksFromTheBackend();
    void logoRunsThroughTenFramesAndStopsOnTheFirst();
    void logoFramesDiffer();
    void enterTextTypesLetterByLetterIntoALockedBox();
    void helpPageIsTheShippedIndexWhateverThePage();
    void windowsAreKeptInsideTheWorkArea();
};

// Balloon, update and remove before TrayAdd record nothing. After adding, a changed tip reaches
// the desktop only on TrayUpdate, as a modify, and a second TrayRemove records nothing.
void DesktopServicesTest::trayOperationsReachTheDesktopOnlyWhileTheIconIsShown() {
    QStringList calls;
    TrayIcon tray(std::make_unique<RecordingTray>(calls));
    tray.TrayBalloon("New mail", "You have 1 new message(s).", 0, 5000);
    tray.TrayUpdate();
    tray.TrayRemove();
    QVERIFY(calls.isEmpty());

    tray.TrayAdd(QIcon(), "ORVAN Mail");
    QVERIFY(tray.shown());
    tray.TraySetTip("ORVAN Mail - 2 new message(s)");
    QCOMPARE(calls, QStringList{"add:ORVAN Mail"});  // setting the tip alone changes nothing
    tray.TrayUpdate();
    tray.TrayBalloon("New mail", "You have 2 new message(s).", 0, 5000);
    tray.TrayRemove();
    tray.TrayRemove();
    QVERIFY(!tray.shown());
    QCOMPARE(calls, (QStringList{"add:ORVAN Mail", "modify:ORVAN Mail - 2 new message(s)",
                                 "balloon:New mail|You have 2 new message(s).|0|5000", "remove"}));
}

void DesktopServicesTest::trayCutsTipAndBalloonTexts() {
    QStringList calls;
    TrayIcon tray(std::make_unique<RecordingTray>(calls));
    // The tip is cut from 130 to 127 characters. Below, the balloon title is cut from 70 to 63 and
    // its text from 300 to 255.
    tray.TrayAdd(QIcon(), QString(130, 'x'));
    QCOMPARE(tray.tip().size(), 127);
    tray.TrayBalloon(QString(70, 't'), QString(300, 'b'), 0, 100);
    QCOMPARE(calls.last(),
             QStringLiteral("balloon:%1|%2|0|100").arg(QString(63, 't'), QString(255, 'b')));
}

void DesktopServicesTest::trayReportsClicksFromTheBackend() {
    QStringList calls;
    auto backend = std::make_unique<RecordingTray>(calls);
    // A raw pointer is taken before ownership moves into the tray, so the test can still drive the
    // backend. It stays valid only while the tray lives.
    RecordingTray* raw = backend.get();
    TrayIcon tray(std::move(backend));
    QSignalSpy spy(&tray, &TrayIcon::notified);
    // notify comes from TrayBackend, not RecordingTray. Each call must emit one notified signal
    // carrying the event, in order.
    raw->notify(TrayEvent::RightButtonUp);
    raw->notify(TrayEvent::BalloonClicked);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).value<TrayEvent>(), TrayEvent::RightButtonUp);
    QCOMPARE(spy.at(1).at(0).value<TrayEvent>(), TrayEvent::BalloonClicked);
}

void DesktopServicesTest::logoRunsThroughTenFramesAndStopsOnTheFirst() {
    QWidget window;
    auto* logo = new orv::ui::LogoAnimation(&window);
    window.show();
    // The logo stays hidden until LoadAniUFP, which shows it on frame 0.
    QVERIFY(!logo->isVisible());
    logo->LoadAniUFP();
    QVERIFY(logo->isVisible());
    QCOMPARE(logo->frame(), 0);
    logo->StartAniUFP();
    QVERIFY(logo->running());
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(logo->frame(), 2, 2000);
    QVERIFY(clock.elapsed() >= 550);  // two ticks of 300 ms
    // After frame 9 comes frame 0 again.
    QTRY_COMPARE_WITH_TIMEOUT(logo->frame(), 9, 5000);
    // Reaching frame 0 and then 1 after frame 9 shows that the animation loops. StopAniUFP then
    // resets it to frame 0.
    QTRY_COMPARE_WITH_TIMEOUT(logo->frame(), 0, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(logo->frame(), 1, 1000);
    logo->StopAniUFP();
    QCOMPARE(logo->frame(), 0);
    QVERIFY(!logo->running());
    logo->UnLoadAniUFP();
    QVERIFY(!logo->isVisible());
}

void DesktopServicesTest::logoFramesDiffer() {
    QSet<QByteArray> seen;
    // Each frame is drawn at 48x48 and its raw pixel bytes go into a set. The set's size equals
    // kFrameCount only if no two frames are identical.
    for (int i = 0; i < orv::ui::LogoAnimation::kFrameCount; ++i) {
        QImage frame = orv::ui::LogoAnimation::Frame(i, {48, 48}).toImage();
        seen.insert(
            QByteArray(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes()));
    }
    QCOMPARE(seen.size(), orv::ui::LogoAnimation::kFrameCount);
}

void DesktopServicesTest::enterTextTypesLetterByLetterIntoALockedBox() {
    QLineEdit box;
    box.setText("old text");
    QStringList seen;
    bool lockedWhileTyping = true;
    QTimer watch;
    // The samples come from this timer, so EnterText must let events run while it types. A sample
    // is kept only when the text has changed, and the box must be read-only at every sample.
    connect(&watch, &QTimer::timeout, [&] {
        if (seen.isEmpty() || seen.last() != box.text()) seen << box.text();
        lockedWhileTyping = lockedWhileTyping && box.isReadOnly();
    });
    watch.start(5);
    orv::ui::EnterText(&box, "Hint", 40);
    watch.stop();
    QCOMPARE(box.text(), QStringLiteral("Hint"));
    QVERIFY(!box.isReadOnly());
    QVERIFY(lockedWhileTyping);
    // Neither "old text" nor an empty box is ever sampled, and each letter stays long enough to be
    // seen once.
    QCOMPARE(seen, (QStringList{"H", "Hi", "Hin", "Hint"}));
}

void DesktopServicesTest::helpPageIsTheShippedIndexWhateverThePage() {
    const std::string path = orv::ui::HelpPagePath();
    QVERIFY(!path.empty());
    // Whatever page is asked for, the path must end in 0-index.html and name an existing regular
    // file.
    QCOMPARE(fs::path(path).filename().string(), std::string("0-index.html"));
    QVERIFY(fs::is_regular_file(path));
}

// A window asked for beside another, partly off the screen, is moved (and a too large one
// shrunk) into the work area when it is shown.
void DesktopServicesTest::windowsAreKeptInsideTheWorkArea() {
    // The area runs from y 30 to 900. In the first case, 1250 + 640 = 1890 overhangs 1600, so x
    // becomes 1600 - 640 = 960. In the second, -50 becomes 0 and y 0 becomes 30.
    const QRect area(0, 30, 1600, 870);
    const struct {
        QRect frame;
        QRect fitted;
    } cases[] = {
        {{1250, 100, 640, 500}, {960, 100, 640, 500}},  // beside a window at the right edge
        {{-50, 0, 300, 200}, {0, 30, 300, 200}},        // above and left of the area
        {{100, 100, 2000, 1000}, {0, 30, 1600, 870}},   // larger than the area
        {{200, 200, 300, 200}, {200, 200, 300, 200}},   // inside already
    };
    for (const auto& c : cases) QCOMPARE(orv::ui::FitInsideWorkArea(c.frame, area), c.fitted);

    orv::ui::WorkAreaKeeper keeper;
    qApp->installEventFilter(&keeper);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // Being frameless, the window's frame geometry matches its own, and placed 100 px from the
    // right edge at 400 px wide it would overhang by 300. The filter is removed before the keeper
    // goes out of scope.
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(work.right() - 100, work.top() + 10, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(work.contains(window.frameGeometry()));
    qApp->removeEventFilter(&keeper);
}

QTEST_MAIN(DesktopServicesTest)
#include "desktop_services_test.moc"
