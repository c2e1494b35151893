// The desktop ends programs with signals (SIGTERM at logout and system shutdown, SIGHUP when
// the terminal goes, SIGINT for Ctrl+C). They arrive here as a Qt signal in the event loop,
// so the program can close its main window as for any other close by the system.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace orv::app {

class TerminationSignals : public QObject {
    Q_OBJECT

  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

  signals:
    void requested();

  private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace orv::app
