// The main window's periodic send/receive (its minute timer `tmSaR`) without the timer: the
// window calls MinuteTick() once a minute while the check is enabled, and starts a run when
// it says so. A run re-arms it from the settings when it starts.
#pragma once

namespace orv::sendreceive {

enum class PeriodicAction {
    None,
    StartRun,        // as a left click on the download button
    StartHiddenRun,  // the same, holding Shift: the run works without its window
};

class PeriodicCheck {
  public:
    // Reads `CheckForNewMail` and `CFNMInterval`: enabled with the interval's minutes to go,
    // or disabled.
    void Rearm();

    // One minute has passed.
    PeriodicAction MinuteTick();

    bool enabled() const { return enabled_; }
    // The minutes still to count down before the next run is requested.
    long minutesLeft() const { return minutesLeft_; }

  private:
    bool enabled_ = false;
    long minutesLeft_ = 0;
};

}  // namespace orv::sendreceive
