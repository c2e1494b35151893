// Views kept up to date by a library (the main window's folder tree and message list, the
// progress window's order list) are abstract interfaces declared by that library. The window
// that shows them attaches itself to a ViewSlot; the library notifies through the slot and
// does nothing while no view is attached, so every rule stays testable without a window.
#pragma once

#include <utility>

namespace orv {

template <class View>
class ViewSlot {
  public:
    void attach(View* view) { view_ = view; }
    void detach(View* view) {
        if (view_ == view) view_ = nullptr;
    }
    View* get() const { return view_; }
    explicit operator bool() const { return view_ != nullptr; }

    // Calls fn(view) when a view is attached.
    template <class Fn>
    void notify(Fn&& fn) const {
        if (view_) std::forward<Fn>(fn)(*view_);
    }

  private:
    View* view_ = nullptr;
};

}  // namespace orv
