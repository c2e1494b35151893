// One running copy per user and data folder: a later start hands its command line to the
// running copy over a local socket and ends.
#pragma once

#include <QByteArray>
#include <QObject>

class QLocalServer;

namespace orv::ui {

class SingleInstance : public QObject {
    Q_OBJECT

  public:
    explicit SingleInstance(QObject* parent = nullptr);

    // The channel's name: per user and per data folder, so test folders never meet.
    static QString ChannelName();
    // Delivers the text to a running copy; false when none is running.
    static bool HandOver(const QByteArray& text);
    // Becomes the running copy; false when the channel cannot be opened.
    bool listen();

  signals:
    // A text handed over by a later start.
    void received(const QByteArray& text);

  private:
    void acceptConnection();

    QLocalServer* server_;
};

}  // namespace orv::ui
