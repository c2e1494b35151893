// A window's busy flag: set while a handler that must not run twice at once is at work (its
// pauses let window events run, which could start it again), and cleared when the handler
// ends, also through an early return or an exception.
#pragma once

namespace orv::ui {

class BusyFlag {
  public:
    // Holds the flag set while it lives and gives it back as it was.
    class Hold {
      public:
        explicit Hold(BusyFlag& flag) : flag_(flag), before_(flag.busy_) { flag_.busy_ = true; }
        ~Hold() { flag_.busy_ = before_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        BusyFlag& flag_;
        bool before_;
    };

    bool busy() const { return busy_; }
    [[nodiscard]] Hold hold() { return Hold(*this); }

  private:
    bool busy_ = false;
};

}  // namespace orv::ui
