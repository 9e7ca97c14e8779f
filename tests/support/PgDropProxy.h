#pragma once

#include <QString>
#include <atomic>
#include <memory>

class QThread;
class TPgDropRelay;

// A relay between the program and the PostgreSQL test server that can break the connection at the
// commit, as a network that fails at the worst moment would: just before the client's "commit"
// reaches the server (the server rolls back), or just after the server has committed, before its
// answer reaches the client. It reads the protocol only to find those two messages. Runs on a thread
// of its own, since the client waits for the server synchronously.
class TPgDropProxy
{
public:
    enum class TDrop { None, BeforeCommit, AfterCommit };

    // Listens on a free loopback port and relays to `host`:`port`.
    TPgDropProxy(const QString& host, int port);
    ~TPgDropProxy();
    TPgDropProxy(const TPgDropProxy&) = delete;
    TPgDropProxy& operator=(const TPgDropProxy&) = delete;

    int Port() const { return m_port; }
    // The next commit through the relay breaks its connection as `drop` says; later ones pass.
    void Arm(TDrop drop) { m_armed = int(drop); }
    // While refusing, a new connection is closed at once, as a server that is down would do.
    void SetRefusing(bool refusing) { m_refusing = refusing; }
    // How many connections the relay broke so far.
    int Drops() const { return m_drops; }

    // The connection string `connection` (a PostgreSQL one) pointed at the relay instead.
    static QString Through(const QString& connection, int port);

private:
    friend class TPgDropRelay;
    std::unique_ptr<QThread> m_thread;
    TPgDropRelay* m_relay = nullptr;
    int m_port = 0;
    std::atomic<int> m_armed{0};
    std::atomic<int> m_drops{0};
    std::atomic<bool> m_refusing{false};
};
