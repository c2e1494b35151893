// The cancel request of one send/receive run. The run owns the token and hands it to its
// sessions and their channel: the Cancel command of the progress window requests it, every
// wait and connect of the channel ends at its next check, and the 60-second question of a
// wait requests it when the user cancels there, so the rest of the run stops too.
#pragma once

#include <string>

namespace orv::channel {

// What a connect returns when the run was cancelled before the connection was made.
inline const std::string kUserCanceled = "User canceled operation";

class CancelToken {
  public:
    CancelToken() = default;
    // Shared by reference: a copy would miss the request made on the original.
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    bool requested() const { return requested_; }
    void request() { requested_ = true; }
    // Makes the token usable for the next run.
    void reset() { requested_ = false; }

  private:
    bool requested_ = false;
};

}  // namespace orv::channel
