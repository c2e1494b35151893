#include "ui/main_window/mark_read_timer.h"

namespace orv::ui {
namespace {

constexpr int kIntervalMs = 1000;
// Ticks counted before marking: the item is marked when the count read is above this.
constexpr int kTicksBeforeMarking = 3;

}  // namespace

MarkReadTimer::MarkReadTimer(QObject* parent) : QObject(parent) {
    timer_.setObjectName(QStringLiteral("tmMarkRead"));
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &MarkReadTimer::ticked);
}

bool MarkReadTimer::tick(const Shown& shown) {
    if (shown.key.empty() || !shown.frameOpen || !shown.unread) {
        tag_.clear();
        return false;
    }
    const std::size_t separator = tag_.find(';');
    if (separator == std::string::npos || tag_.substr(separator + 1) != shown.key) {
        tag_ = "0;" + shown.key;
        return false;
    }
    const int count = tag_[0] - '0';
    tag_ = std::to_string(count + 1) + ";" + shown.key;
    return count > kTicksBeforeMarking;
}

}  // namespace orv::ui
