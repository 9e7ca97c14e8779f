/*
 * Relays PostgreSQL traffic between the program and the test server on the proxy's own thread, and
 * can cut one connection at a commit. Each accepted client gets a TPair whose two sockets forward
 * to each other. Bytes are buffered per direction and passed on only as whole messages, so each
 * one can be inspected. The test thread shares the proxy's atomic fields: m_refusing is read at
 * each accept, and m_armed is read per message and cleared by drop.
 */
#include "support/PgDropProxy.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// A client sends these codes in place of a startup message to ask for SSL or GSS encryption; each
// draws a one-byte answer from the server.
constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssRequest = 80877104;

// One relayed connection: the program's socket and the server's, with what each has sent that is not
// yet a whole message.
struct TPair
{
    QTcpSocket* Client = nullptr;
    QTcpSocket* Server = nullptr;
    QByteArray FromClient;
    QByteArray FromServer;
    bool Started = false;      // the client's startup message has passed; typed messages follow
    int PendingOneByte = 0;    // answers to SSL or GSS requests: one untyped byte each
    bool Dropped = false;
};

} // namespace

class TPgDropRelay : public QObject
{
public:
    TPgDropRelay(TPgDropProxy& owner, QString host, int port) : m_owner(owner), m_host(std::move(host)), m_port(port) {}

    int Listen()
    {
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = m_server->nextPendingConnection()) {
                if (m_owner.m_refusing) {
                    client->abort();
                    client->deleteLater();
                    continue;
                }
                relay(client);
            }
        });
        return m_server->serverPort();
    }

private:
    void relay(QTcpSocket* client)
    {
        // The lambdas below share the pair, which lives as long as any of them; both sockets are
        // children of the relay and go with it.
        auto pair = std::make_shared<TPair>();
        pair->Client = client;
        pair->Server = new QTcpSocket(this);
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, [this, pair] {
            pair->FromClient += pair->Client->readAll();
            fromClient(*pair);
        });
        connect(pair->Server, &QTcpSocket::readyRead, this, [this, pair] {
            pair->FromServer += pair->Server->readAll();
            fromServer(*pair);
        });
        connect(client, &QTcpSocket::disconnected, this, [pair] { pair->Server->disconnectFromHost(); });
        connect(pair->Server, &QTcpSocket::disconnected, this, [pair] { pair->Client->disconnectFromHost(); });
        pair->Server->connectToHost(m_host, quint16(m_port));
        pair->Server->waitForConnected(5000);
    }

    static quint32 int32At(const QByteArray& data, qsizetype at)
    {
        return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(data.constData() + at));
    }

    // Disarms first, so one Arm breaks only one commit, then aborts both sockets so that neither
    // side gets a clean close.
    void drop(TPair& pair)
    {
        pair.Dropped = true;
        m_owner.m_armed = int(TPgDropProxy::TDrop::None);
        ++m_owner.m_drops;
        pair.Client->abort();
        pair.Server->abort();
    }

    void fromClient(TPair& pair)
    {
        while (!pair.Dropped) {
            QByteArray& data = pair.FromClient;
            // Before startup, a message is a 4-byte length that counts itself, then a 4-byte code.
            // An 8-byte SSL or GSS request leaves the pair unstarted and awaits one byte back;
            // anything else is the startup message.
            if (!pair.Started) {
                if (data.size() < 8)
                    return;
                const quint32 length = int32At(data, 0);
                if (quint32(data.size()) < length)
                    return;
                const quint32 code = int32At(data, 4);
                if (length == 8 && (code == kSslRequest || code == kGssRequest))
                    ++pair.PendingOneByte;
                else
                    pair.Started = true;
                pair.Server->write(data.left(length));
                data.remove(0, length);
                continue;
            }
            if (data.size() < 5)
                return;
            // A typed message's length, at offset 1, counts itself but not the type byte; a length
            // of 11 means 12 bytes.
            const quint32 length = int32At(data, 1);
            if (quint32(data.size()) < length + 1)
                return;
            const QByteArray message = data.left(length + 1);
            // A simple query ('Q') that is just commit is held back, so the server never sees it
            // and rolls back when the connection breaks.
            if (message.at(0) == 'Q' && m_owner.m_armed == int(TPgDropProxy::TDrop::BeforeCommit) &&
                isCommit(message.mid(5))) {
                drop(pair);
                return;
            }
            pair.Server->write(message);
            data.remove(0, length + 1);
        }
    }

    void fromServer(TPair& pair)
    {
        while (!pair.Dropped) {
            QByteArray& data = pair.FromServer;
            if (pair.PendingOneByte > 0) {
                if (data.isEmpty())
                    return;
                --pair.PendingOneByte;
                pair.Client->write(data.left(1));
                data.remove(0, 1);
                continue;
            }
            if (data.size() < 5)
                return;
            const quint32 length = int32At(data, 1);
            if (quint32(data.size()) < length + 1)
                return;
            const QByteArray message = data.left(length + 1);
            // CommandComplete "COMMIT": the server has committed; its answer never arrives
            if (message.at(0) == 'C' && m_owner.m_armed == int(TPgDropProxy::TDrop::AfterCommit) &&
                message.mid(5).startsWith("COMMIT")) {
                drop(pair);
                return;
            }
            pair.Client->write(message);
            data.remove(0, length + 1);
        }
    }

    // The NUL that ends the query text, semicolons and blanks are stripped, so "COMMIT;" and "
    // commit " both match.
    static bool isCommit(const QByteArray& query)
    {
        return QString::fromUtf8(query).remove(QChar(u'\0')).trimmed().remove(u';').trimmed().compare(
                   u"commit"_s, Qt::CaseInsensitive) == 0;
    }

    TPgDropProxy& m_owner;
    QString m_host;
    int m_port;
    QTcpServer* m_server = nullptr;
};

// Listen runs on the relay's thread while this constructor blocks on it, so Port is 0 only if
// listening failed.
TPgDropProxy::TPgDropProxy(const QString& host, int port) : m_thread(std::make_unique<QThread>())
{
    m_relay = new TPgDropRelay(*this, host, port);
    m_relay->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_relay, &QObject::deleteLater);
    m_thread->start();
    int listening = 0;
    QMetaObject::invokeMethod(m_relay, [this, &listening] { listening = m_relay->Listen(); },
                              Qt::BlockingQueuedConnection);
    m_port = listening;
}

TPgDropProxy::~TPgDropProxy()
{
    m_thread->quit();
    m_thread->wait();
}

QString TPgDropProxy::Through(const QString& connection, int port)
{
    QStringList parts = connection.split(u';');
    for (QString& part : parts) {
        if (part.startsWith(u"Data Source="_s, Qt::CaseInsensitive))
            part = u"Data Source=127.0.0.1"_s;
        else if (part.startsWith(u"Port="_s, Qt::CaseInsensitive))
            part = u"Port=%1"_s.arg(port);
    }
    return parts.join(u';');
}
