// A pause of the interface's own thread that keeps the windows alive: what the animations and
// the hints wait with.
#pragma once

namespace orv::ui {

// Lets window events run for the time given, sleeping briefly between rounds rather than
// spinning.
void PauseWithEvents(int milliseconds);

}  // namespace orv::ui
