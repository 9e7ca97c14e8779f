/*
 * Serves canned HTTP answers to a test on a free loopback port. Each connection's bytes are
 * gathered per socket until a whole request is in; the request is then counted, its head and body
 * are kept for the test to inspect, and the set status and body go back before the connection
 * closes. Answer and StaySilent change what later requests get.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// An HTTP server on the loopback interface that answers every request with one status and body, or
// never answers.
class TFormServer : public QObject
{
public:
    TFormServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    void Answer(int status, const QByteArray& body)
    {
        m_status = status;
        m_body = body;
    }
    void StaySilent() { m_silent = true; }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/feedback").arg(m_server.serverPort()); }
    int Requests() const { return m_requests; }
    const QByteArray& LastBody() const { return m_lastBody; }
    const QByteArray& LastHead() const { return m_lastHead; }

private:
    // Waits for the blank line that ends the head, plus as many body bytes as Content-Length
    // gives; a head without that header counts as having no body.
    void read(QTcpSocket* socket)
    {
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        qsizetype length = 0;
        // Header names match regardless of case; 15 is the length of "content-length:".
        for (const QByteArray& line : request.left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // For example, a head ending at offset 100 with Content-Length 20 needs 124 bytes before
        // the request counts.
        if (request.size() < headEnd + 4 + length)
            return;
        ++m_requests;
        m_lastHead = request.left(headEnd);
        m_lastBody = request.mid(headEnd + 4, length);
        // A silent server still records the request, so a test can see that it arrived while the
        // client waits.
        if (m_silent)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(m_status) +
                      " Status\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QByteArray m_body = "ok";
    QByteArray m_lastBody;
    QByteArray m_lastHead;
    int m_status = 200;
    int m_requests = 0;
    bool m_silent = false;
};
