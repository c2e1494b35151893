// The small desktop services: the notification icon through a recording backend (offscreen
// there is no notification area), the logo animation's frames and timer, the typing effect,
// temporary file names, the help page and shortcut resolution on real files.
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "support/temp_home.h"
#include "ui/desktop/help_page.h"
#include "ui/desktop/logo_animation.h"
#include "ui/desktop/shell_link.h"
#include "ui/desktop/temp_file_name.h"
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
    explicit RecordingTray(QStringList& calls, bool available = true)
        : calls_(calls), available_(available) {}
    bool available() const override { return available_; }
    void add(const QIcon&, const QString& tip) override { calls_ << "add:" + tip; }
    void modify(const QIcon&, const QString& tip) override { calls_ << "modify:" + tip; }
    void balloon(const QString& title, const QString& text, int flags, int timeout) override {
        calls_ << QStringLiteral("balloon:%1|%2|%3|%4").arg(title, text).arg(flags).arg(timeout);
    }
    void remove() override { calls_ << "remove"; }

  private:
    QStringList& calls_;
    bool available_;
};

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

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
    void tempFileNameReservesAStemInTheDataFolder();
    void helpPageIsTheShippedIndexWhateverThePage();
    void linkTargets_data();
    void linkTargets();
    void desktopEntryFieldsAreRead();
    void windowsAreKeptInsideTheWorkArea();
};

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
    tray.TrayAdd(QIcon(), QString(130, 'x'));
    QCOMPARE(tray.tip().size(), 127);
    tray.TrayBalloon(QString(70, 't'), QString(300, 'b'), 0, 100);
    QCOMPARE(calls.last(),
             QStringLiteral("balloon:%1|%2|0|100").arg(QString(63, 't'), QString(255, 'b')));
}

void DesktopServicesTest::trayReportsClicksFromTheBackend() {
    QStringList calls;
    auto backend = std::make_unique<RecordingTray>(calls);
    RecordingTray* raw = backend.get();
    TrayIcon tray(std::move(backend));
    QSignalSpy spy(&tray, &TrayIcon::notified);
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
    QCOMPARE(seen, (QStringList{"H", "Hi", "Hin", "Hint"}));
}

void DesktopServicesTest::tempFileNameReservesAStemInTheDataFolder() {
    orv::test::TempHome home;
    const std::string first = orv::TempFileName("OV_", "html");
    const std::string second = orv::TempFileName("OV_", "html");
    QVERIFY(first != second);
    const fs::path path(first);
    QCOMPARE(path.parent_path().string() + "/", home.path());
    QVERIFY(path.filename().string().rfind("~OV", 0) == 0);
    QCOMPARE(path.extension().string(), std::string(".html"));
    QVERIFY(!fs::exists(path));
    fs::path reserved = path;
    reserved.replace_extension(".tmp");
    QVERIFY(fs::is_regular_file(reserved));
    QCOMPARE(fs::file_size(reserved), std::uintmax_t{0});
}

void DesktopServicesTest::helpPageIsTheShippedIndexWhateverThePage() {
    const std::string path = orv::ui::HelpPagePath();
    QVERIFY(!path.empty());
    QCOMPARE(fs::path(path).filename().string(), std::string("0-index.html"));
    QVERIFY(fs::is_regular_file(path));
}

void DesktopServicesTest::linkTargets_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("symbolic link") << "symlink" << true;
    QTest::newRow("symbolic link, target gone") << "symlink" << false;
    QTest::newRow("desktop link entry") << "link" << true;
    QTest::newRow("desktop link entry, target gone") << "link" << false;
    QTest::newRow("plain file") << "plain" << true;
}

void DesktopServicesTest::linkTargets() {
    QFETCH(QString, kind);
    QFETCH(bool, targetExists);
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path target = root / "my report.txt";
    if (targetExists) WriteText(target, "report");
    fs::path link;
    if (kind == "symlink") {
        link = root / "report-link";
        fs::create_symlink("my report.txt", link);
    } else if (kind == "link") {
        link = root / "report.desktop";
        WriteText(link, "[Desktop Entry]\nType=Link\nName=Report\nURL=file://" +
                            (root / "my%20report.txt").string() + "\n");
    } else {
        link = target;
    }
    const std::string expected = targetExists && kind != "plain" ? target.string() : "";
    QCOMPARE(orv::GetLinkTarget(link.string()), expected);
    QCOMPARE(orv::IsShellLink(link.string()), kind != "plain");
}

void DesktopServicesTest::desktopEntryFieldsAreRead() {
    QTemporaryDir dir;
    const fs::path entry = fs::path(dir.path().toStdString()) / "editor.desktop";
    WriteText(entry,
              "[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\n"
              "Exec=sh -c \"echo hi\" %F\nPath=/tmp\nIcon=accessories-text-editor\n"
              "[Desktop Action New]\nExec=other\n");
    orv::ShellLinkInfo info;
    QVERIFY(!orv::GetShellLinkInfo("", info));
    QVERIFY(orv::GetShellLinkInfo(entry.string(), info));
    QVERIFY(fs::path(info.exeFile).is_absolute());
    QCOMPARE(fs::path(info.exeFile).filename().string(), std::string("sh"));
    QCOMPARE(info.exeArgs, std::string("-c echo hi"));
    QCOMPARE(info.workDir, std::string("/tmp"));
    QCOMPARE(info.iconFile, std::string("accessories-text-editor"));
    QCOMPARE(orv::GetLinkTarget(entry.string()), info.exeFile);
}

// A window asked for beside another, partly off the screen, is moved (and a too large one
// shrunk) into the work area when it is shown.
void DesktopServicesTest::windowsAreKeptInsideTheWorkArea() {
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
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(work.right() - 100, work.top() + 10, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(work.contains(window.frameGeometry()));
    qApp->removeEventFilter(&keeper);
}

QTEST_MAIN(DesktopServicesTest)
#include "desktop_services_test.moc"
