/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Qt signal requested through a socket pair. The handler
 * writes one byte into one end, a QSocketNotifier on the other end wakes the event loop, and
 * readSignal reads the byte and emits. The destructor puts the default actions back before it
 * closes the sockets.
 */
#include "app/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace orv::app {
namespace {

// The handler only writes one byte; everything else happens in the event loop.
int signalSockets[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // If the pair cannot be made, no notifier and no handlers are installed, and the signals keep
    // their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0) return;
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls the signal interrupts are restarted instead of failing.
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
    // notifier_ is set only after socketpair succeeded, so the sockets are closed only when they
    // exist.
    if (notifier_) {
        ::close(signalSockets[0]);
        ::close(signalSockets[1]);
    }
}

void TerminationSignals::readSignal() {
    char byte = 0;
    if (::read(signalSockets[1], &byte, 1) == 1) emit requested();
}

}  // namespace orv::app
