// How a POP3 or SMTP session ends. Both sessions stop the same way: wherever a session finds
// that its order cannot go on (a refusal, a lost connection, a cancel), it throws SessionStop;
// its entry point catches it, closes what is open and turns it into the session's outcome.
// Deep inside a conversation every reply can end it, so no step has to pass a flag upward.
#pragma once

#include <string>

namespace orv::transport {

enum class SessionEnd {
    Finished,  // text is the order's result text
    Failed,    // text is the error for the run's error box; the run goes on
    Canceled,  // the user cancelled a receive order: the run ends
};

// Thrown inside a session only, never out of its entry point.
struct SessionStop {
    SessionEnd end = SessionEnd::Failed;
    std::string text;
};

}  // namespace orv::transport
