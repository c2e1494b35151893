#include "ui/desktop/web_engine_start.h"

#include <unistd.h>

#include <QByteArray>
#include <utility>

#include "core/activity_log.h"

namespace orv::ui {
namespace {

// WebRTC may use neither UDP (STUN, the default-route probe) nor a connection of its own.
constexpr char kEngineSwitches[] = "--force-webrtc-ip-handling-policy=disable_non_proxied_udp";

void AddEngineSwitches() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains(kEngineSwitches)) return;
    if (!flags.isEmpty()) flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + kEngineSwitches);
}

}  // namespace

void StartWebEngine() {
    static bool started = false;
    if (std::exchange(started, true)) return;
    AddEngineSwitches();
    if (geteuid() != 0) return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    LogLine(kNoSandboxLogLine);
}

}  // namespace orv::ui
