// The main window on a full data folder, driven offscreen as a person would: start-up with 200
// folders of 1,000 messages each, opening a folder of 32,766 messages, and sorting it by
// sender and by date. A timer ticking every millisecond records how long the event loop went
// without a tick (a stall); each step runs from the event loop, so its own time is a stall too.
// Prints one line per figure: NAME<TAB>VALUE<TAB>GOAL.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_home.h"
#include "core/settings/settings.h"
#include "core/version.h"
#include "full_folder.h"
#include "store/folder_files.h"
#include "ui/main_window/folder_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/message_list_model.h"
#include "ui/main_window/message_list_panel.h"

namespace {

constexpr int kFolders = 200;
constexpr int kMessagesPerFolder = 1000;
const std::string kFullFolder = "Inbox-Full";

// The longest time between two ticks of a 1 ms timer since the last reset.
class StallWatch {
  public:
    StallWatch() {
        clock_.start();
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    void reset() {
        last_ = clock_.elapsed();
        longest_ = 0;
    }
    qint64 longest() const { return longest_; }
    qint64 now() const { return clock_.elapsed(); }

  private:
    void tick() {
        const qint64 t = clock_.elapsed();
        longest_ = std::max(longest_, t - last_);
        last_ = t;
    }
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// The resident memory of this process in MB, from the kernel's own accounting.
double MemoryMb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024;
    }
    return 0;
}

void Print(const std::string& name, const std::string& value, const std::string& goal) {
    std::printf("%s\t%s\t%s\n", name.c_str(), value.c_str(), goal.c_str());
    std::fflush(stdout);
}

std::string Ms(qint64 ms) {
    return std::to_string(ms) + " ms";
}

// Runs the steps one after another from the event loop, each after the previous one's
// events settled, and quits after the last.
void RunSteps(std::vector<std::function<void()>> steps) {
    auto queue = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    auto next = std::make_shared<std::function<void(std::size_t)>>();
    *next = [queue, next](std::size_t i) {
        if (i == queue->size()) return QApplication::quit();
        (*queue)[i]();
        QTimer::singleShot(200, [next, i] { (*next)(i + 1); });
    };
    QTimer::singleShot(200, [next] { (*next)(0); });
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    orv::bench::BenchHome home;
    for (int i = 0; i < kFolders; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Inbox-Folder%03d", i + 1);
        orv::bench::WriteFolder(name, kMessagesPerFolder);
    }
    orv::bench::WriteFolder(kFullFolder, orv::bench::kFullFolder);
    const double indexMb =
        static_cast<double>(orv::FileSizeOrZero(orv::IndexPath(kFullFolder))) / (1024 * 1024);
    char introduced[32];
    std::snprintf(introduced, sizeof introduced, "Introduced%d.%02d", orv::kVersionMajor,
                  orv::kVersionMinor);
    orv::WriteSetting(introduced, "1");

    QApplication app(argc, argv);
    StallWatch watch;
    std::unique_ptr<orv::ui::MainWindow> window;
    qint64 clicked = 0;
    qint64 listed = -1;
    RunSteps({
        [&] {
            watch.reset();
            const qint64 start = watch.now();
            window = std::make_unique<orv::ui::MainWindow>();
            window->load({});
            window->show();
            QTimer::singleShot(0, [&, start] {
                Print("window: start-up to the shown window, 200 folders x 1,000",
                      Ms(watch.now() - start), "-");
            });
        },
        [&] {
            Print("window: longest stall during start-up", Ms(watch.longest()), "<= 100 ms");
            watch.reset();
            clicked = watch.now();
            window->folderPanel()->selectNode(kFullFolder);
            window->showFolder(kFullFolder);
            QTimer::singleShot(0, [&] {
                if (window->listPanel()->itemCount() == orv::bench::kFullFolder)
                    listed = watch.now() - clicked;
            });
        },
        [&] {
            Print("window: longest stall opening the 32,766 folder", Ms(watch.longest()),
                  "<= 100 ms");
            Print("window: click to the shown list of 32,766",
                  listed < 0 ? "not shown" : Ms(listed), "<= 300 ms");
            char memory[64];
            std::snprintf(memory, sizeof memory, "%.0f MB (index %.0f MB)", MemoryMb("VmRSS:"),
                          indexMb);
            char goal[64];
            std::snprintf(goal, sizeof goal, "<= %.0f MB", 2 * indexMb + 100);
            Print("window: memory with the 32,766 folder open", memory, goal);
            watch.reset();
            window->sortByColumn(orv::ui::MessageListModel::Author);
        },
        [&] {
            Print("window: longest stall sorting by sender", Ms(watch.longest()), "<= 100 ms");
            watch.reset();
            window->sortByColumn(orv::ui::MessageListModel::RDate);
        },
        [&] {
            Print("window: longest stall sorting by date", Ms(watch.longest()), "<= 100 ms");
            window.reset();
        },
    });
    return app.exec();
}
