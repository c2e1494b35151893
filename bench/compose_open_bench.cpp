// From a click to the compose window, with the animations off: the real main window on the
// offscreen platform, a message selected in the Inbox, and a left click on "New Msg", on
// "Reply" and on "Forward" of the message frame. Each measures until the compose window is
// shown; the goal is 150 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <cstdio>
#include <memory>

#include "bench_home.h"
#include "core/accounts/accounts.h"
#include "core/settings/registry.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "core/startup.h"
#include "core/version.h"
#include "message/mail_headers.h"
#include "store/message_store.h"
#include "ui/compose/compose_window.h"
#include "ui/desktop/qt_desktop.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_top_bar.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"
#include "ui/message_view/message_frame.h"
#include "ui/theme/bar_button.h"

namespace {

using namespace orv;

// Prepares the data folder that the BenchHome of ClickToCompose points at. It writes one standard
// account "k0000", turns animations and sound off, and saves a single message to the Inbox. The
// "Introduced" key is built with %d.%02d, so a version 3.7 would write "Introduced3.07".
// ReadStartupValues runs last, after every value has been written.
void PrepareHome() {
    WriteAccountValue("k0000", account_item::kName, "Home");
    WriteAccountValue("k0000", account_item::kMailAddress, "me@home.example");
    WriteAccountValue("k0000", account_item::kStandard, "1");
    SetKeyValue(AccountsKey(), "", "1");
    WriteSetting(setting::kAniSpeed, kAnimationsOff);
    WriteSetting(setting::kSound, false);
    char introduced[32];
    std::snprintf(introduced, sizeof introduced, "Introduced%d.%02d", kVersionMajor, kVersionMinor);
    WriteSetting(introduced, "1");
    const std::string source =
        "From: Ann <ann@x.org>\r\nTo: me@home.example\r\nSubject: Plans\r\n"
        "Date: Mon, 7 Dec 2026 10:00:00 +0000\r\n\r\nHello,\r\nsee you at ten.\r\n";
    MailMessage headers = GetMailHeaders(source);
    // RDate is the Date header in YYYYMMDDhhmm form: 7 Dec 2026 10:00 gives 202612071000.
    headers.RDate = "202612071000";
    SaveMsg(headers, source, "Inbox");
    ReadStartupValues();
}

// Returns the first visible ComposeWindow among the top-level widgets. It returns nullptr until
// one is shown, and the timed loop polls for exactly that.
ui::ComposeWindow* ShownComposeWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<ui::ComposeWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// A window may take another with it, so each is deleted only while it still lives.
void CloseComposeWindows() {
    // The windows are collected as QPointers before any is deleted. A QPointer turns null once its
    // widget is destroyed, and deleting null does nothing, so a window that went with another one
    // is skipped.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<ui::ComposeWindow*>(widget)) windows.append(widget);
    for (const QPointer<QWidget>& window : windows) delete window.data();
}

// The main window loaded and shown, its frame open on the selected message.
std::unique_ptr<ui::MainWindow> ReadyWindow() {
    // The steps run in order: load, select the Inbox node, show the folder, make row 0 current,
    // then open the message frame. Row 0 is the only message PrepareHome saved, so Reply and
    // Forward act on it.
    auto window = std::make_unique<ui::MainWindow>();
    window->load({});
    window->folderPanel()->selectNode("Inbox");
    window->showFolder("Inbox");
    window->listPanel()->view()->selectionModel()->setCurrentIndex(
        window->listPanel()->model()->index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    window->openMsgFrame();
    return window;
}

// buttonOf picks the button from the ready window, and all setup stays outside the timed loop.
// home is declared before window, so the window is destroyed before the temporary data folder is
// removed.
template <typename ButtonOf>
void ClickToCompose(benchmark::State& state, ButtonOf buttonOf) {
    bench::BenchHome home;
    PrepareHome();
    auto window = ReadyWindow();
    ui::BarButton* button = buttonOf(*window);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // The click lands at (5, 5), inside the button's own area.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        while (!ShownComposeWindow()) QApplication::processEvents();
        // Manual time in seconds: 120,000,000 ns gives 0.12 s, which is reported as 120 ms.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // Closing the compose windows and letting their deletion settle are kept out of the
        // measured time. This way each click starts with no compose window shown, and the poll
        // cannot find the previous one.
        state.PauseTiming();
        CloseComposeWindows();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_NewMsgToCompose(benchmark::State& state) {
    ClickToCompose(
        state, [](ui::MainWindow& w) { return w.topBar()->button(ui::MainWindowTopBar::NewMsg); });
}
// With UseManualTime, only the SetIterationTime values count. Iterations(10) fixes the number of
// clicks.
BENCHMARK(BM_NewMsgToCompose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReplyToCompose(benchmark::State& state) {
    ClickToCompose(state, [](ui::MainWindow& w) { return w.messageFrame()->replyButton(); });
}
BENCHMARK(BM_ReplyToCompose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ForwardToCompose(benchmark::State& state) {
    ClickToCompose(state, [](ui::MainWindow& w) { return w.messageFrame()->forwardButton(); });
}
BENCHMARK(BM_ForwardToCompose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    // Overwrite flag 0: a platform already set in the environment is kept. The QApplication and
    // QtDesktop exist before any benchmark builds a widget.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    orv::ui::QtDesktop desktop;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
