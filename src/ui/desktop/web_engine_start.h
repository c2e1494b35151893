// The web engine behind the HTML view and the HTML editor, prepared once before its first
// page. Chromium refuses to start inside its sandbox when the program runs as root and would
// end the whole program: as root it starts without the sandbox, and the activity log says so.
// WebRTC gets no path to the network in any frame: its UDP and its unproxied connections are
// switched off in the engine itself.
#pragma once

namespace orv::ui {

// Sets the engine's start-up switches; only the first call acts. Must run before the first
// web view, page or profile is made.
void StartWebEngine();

// The line of the activity log for a web engine started without its sandbox.
inline constexpr char kNoSandboxLogLine[] =
    "The web view runs without its sandbox, as the program runs as root.";

}  // namespace orv::ui
