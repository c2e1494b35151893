// Listeners on 127.0.0.1 at free ports that count what reaches them, for the tests that prove
// a window sends nothing: an HTTP server that answers every request with a tiny picture and
// records the request lines, a raw TCP listener that counts connections and a UDP socket that
// counts datagrams. They serve from the test's own event loop. For the interface's tests only.
#pragma once

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

namespace orv::test {

class HttpListener : public QObject {
  public:
    HttpListener() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    int connections = 0;
    QStringList requests;  // "GET /path?query"

  private:
    void answer(QTcpSocket* socket) {
        const QByteArray head = socket->readAll();
        requests << QString::fromLatin1(head.left(head.indexOf(" HTTP/")));
        static const QByteArray gif =
            QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nConnection: close\r\n"
            "Content-Length: " +
            QByteArray::number(gif.size()) + "\r\n\r\n" + gif);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
};

class TcpListener : public QObject {
  public:
    TcpListener() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                socket->setParent(this);
            }
        });
    }
    quint16 port() const { return server_.serverPort(); }

    int connections = 0;

  private:
    QTcpServer server_;
};

class UdpListener : public QObject {
  public:
    UdpListener() {
        socket_.bind(QHostAddress::LocalHost, 0);
        connect(&socket_, &QUdpSocket::readyRead, this, [this] {
            while (socket_.hasPendingDatagrams()) {
                socket_.receiveDatagram();
                ++datagrams;
            }
        });
    }
    quint16 port() const { return socket_.localPort(); }

    int datagrams = 0;

  private:
    QUdpSocket socket_;
};

}  // namespace orv::test
