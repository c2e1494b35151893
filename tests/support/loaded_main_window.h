// The main window as the window tests start it: loaded on the folders of the current data
// folder (a TempHome), without the welcome question of a first start. For the interface's
// tests only; the libraries' tests never include it.
#pragma once

#include <cstdio>
#include <memory>

#include "core/settings/settings.h"
#include "core/version.h"
#include "ui/main_window/main_window.h"

namespace orv::test {

inline std::unique_ptr<ui::MainWindow> LoadedMainWindow() {
    char introduced[32];
    std::snprintf(introduced, sizeof introduced, "Introduced%d.%02d", kVersionMajor, kVersionMinor);
    WriteSetting(introduced, "1");
    auto window = std::make_unique<ui::MainWindow>();
    window->load({});
    return window;
}

}  // namespace orv::test
