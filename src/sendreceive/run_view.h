// The progress window's view of a send/receive run. The run reports data changes only (an
// order's icon and text, the status text, text added to the error box, the animation, the
// end of the run); the window decides how to show them. Without an attached view the run
// works as a hidden one: no questions, no sounds.
#pragma once

#include <cstddef>
#include <string>

#include "sendreceive/orders.h"

namespace orv::sendreceive {

// The small icon of an order in the order list.
enum class OrderIcon { None, Working, Ok, Canceled };

class RunView {
  public:
    virtual ~RunView() = default;

    virtual void OrderAdded(std::size_t index, const Order& order) = 0;
    virtual void OrderChanged(std::size_t index, OrderIcon icon, const std::string& text) = 0;
    virtual void StatusChanged(const std::string& text) = 0;
    // Text appended to the error box exactly as given (line ends included).
    virtual void ErrorAdded(const std::string& text) = 0;
    // The logo animation runs while an order talks to a server.
    virtual void AnimationChanged(bool running) = 0;

    // Whether the window is shown: a hidden run asks nothing and plays no sound.
    virtual bool Visible() const = 0;
    virtual void Show() = 0;
    virtual void BringToFront() = 0;
    // The desktop's bell, for the first new mail of a run while the program's own sounds are
    // switched off.
    virtual void MailBeep() = 0;

    // The run is over: the status reads "Finished." and Cancel becomes Close. keepOpen: errors
    // were collected, so the order list gives way to the error box and the window stays until
    // Close; otherwise the window closes.
    virtual void RunEnded(bool keepOpen) = 0;
};

}  // namespace orv::sendreceive
