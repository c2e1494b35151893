/*
 * Keeps one running copy per user and data folder over a named local socket. A later start calls
 * HandOver, which writes its text as one QDataStream byte array and waits for the running copy to
 * close the connection. The running copy calls listen and, for each connection, reads the byte
 * array whole, disconnects and emits received. listen takes over a channel already in use only
 * after a probe connection to it fails.
 */
#include "ui/desktop/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

#include "core/paths.h"
#include "ui/desktop/qt_text.h"

namespace orv::ui {

namespace {
// Each wait in HandOver (the connect, each write, the final disconnect) gets up to this long.
constexpr int kHandOverTimeoutMs = 5000;
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    // UserAccessOption limits the socket to the current user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

QString SingleInstance::ChannelName() {
    QByteArray folder = QByteArray::fromStdString(DataFolder());
    QByteArray digest =
        QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("orvan-mail-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool SingleInstance::HandOver(const QByteArray& text) {
    QLocalSocket socket;
    socket.connectToServer(ChannelName());
    if (!socket.waitForConnected(kHandOverTimeoutMs)) return false;
    QDataStream out(&socket);
    out << text;
    socket.flush();
    // Writes until the buffer drains; a failed or timed-out write ends the loop, and HandOver
    // still returns true.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kHandOverTimeoutMs)) {
    }
    // The running copy closes the connection once it has the whole text.
    socket.waitForDisconnected(kHandOverTimeoutMs);
    return true;
}

bool SingleInstance::listen() {
    if (server_->listen(ChannelName())) return true;
    // A channel left behind by a copy that crashed answers nobody: take it over.
    if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
    QLocalSocket probe;
    probe.connectToServer(ChannelName());
    // Something answered, so another copy is running and keeps its channel.
    if (probe.waitForConnected(1000)) return false;
    QLocalServer::removeServer(ChannelName());
    return server_->listen(ChannelName());
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            // The transaction rolls back while only part of the byte array has arrived, so the
            // next readyRead reads again from the start.
            in.startTransaction();
            QByteArray text;
            in >> text;
            if (!in.commitTransaction()) return;
            // The disconnect tells HandOver that the text arrived; the disconnected signal then
            // deletes the socket.
            socket->disconnectFromServer();
            emit received(text);
        });
    }
}

}  // namespace orv::ui
