/*
 * Tests THttper, which posts its name and value lines as a URL-encoded form and is expected to
 * report success only on status 200 with the body ok. TFormServer is a local server that answers
 * as told, counts requests and keeps the last head and body. The tests cover that answer rule, the
 * form encoding, an empty address, unreachable or unusable addresses and a server that never
 * answers.
 */
#include "data/config/Httper.h"
#include "support/FormServer.h"

#include <QUrlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_Httper : public QObject
{
    Q_OBJECT

private slots:
    void answer_data();
    void answer();
    void postsLinesAsForm();
    void noAddressNoDefault();
    void unreachableServer();
    void silentServer();
};

// Only status 200 with the two bytes ok counts as success; capitals, a trailing space or newline,
// an empty body, other words or another status all fail.
void tst_Httper::answer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");

    QTest::newRow("ok") << 200 << "ok"_ba << true;
    QTest::newRow("OK with a space") << 200 << "OK "_ba << false;
    QTest::newRow("capital OK") << 200 << "OK"_ba << false;
    QTest::newRow("ok and a line break") << 200 << "ok\n"_ba << false;
    QTest::newRow("empty answer") << 200 << QByteArray() << false;
    QTest::newRow("another word") << 200 << "error: too long"_ba << false;
    QTest::newRow("ok from a failing server") << 500 << "ok"_ba << false;
    QTest::newRow("ok with not found") << 404 << "ok"_ba << false;
}

void tst_Httper::answer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, success);

    TFormServer server;
    server.Answer(status, body);
    THttper httper;
    httper.Add(u"content"_s, u"很好用"_s);
    QCOMPARE(httper.Post(server.Url()), success);
    QCOMPARE(server.Requests(), 1);
    // Response holds the body as text whatever the verdict, so failing rows still show what the
    // server said.
    QCOMPARE(httper.Response(), QString::fromUtf8(body));
}

void tst_Httper::postsLinesAsForm()
{
    TFormServer server;
    THttper httper;
    httper.Add(u"company"_s, u"第一中学图书馆"_s);
    httper.Add(u"content"_s, u"a=b&c+d\r\n第二行"_s);
    // Lines added directly: a line with no = arrives as a name with an empty value, and text after
    // = becomes the value.
    httper.Lines().append(u"bare"_s);
    httper.Lines().append(u"mail=x@y.cn"_s);
    QVERIFY(httper.Post(server.Url()));

    QVERIFY(server.LastHead().startsWith("POST /feedback "));
    QVERIFY(server.LastHead().toLower().contains("content-type: application/x-www-form-urlencoded"));
    // The order is kept and every value arrives as it was given.
    const QUrlQuery form(QString::fromLatin1(server.LastBody()));
    // FullyDecoded undoes the percent-encoding, so the &, +, = and CR LF inside a value must have
    // been escaped on the way out to arrive unchanged.
    const auto fields = form.queryItems(QUrl::FullyDecoded);
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields.at(0), (std::pair{u"company"_s, u"第一中学图书馆"_s}));
    QCOMPARE(fields.at(1), (std::pair{u"content"_s, u"a=b&c+d\r\n第二行"_s}));
    QCOMPARE(fields.at(2), (std::pair{u"bare"_s, QString()}));
    QCOMPARE(fields.at(3), (std::pair{u"mail"_s, u"x@y.cn"_s}));

    // Clear empties Lines, which held both the Add fields and the appended ones.
    httper.Clear();
    QVERIFY(httper.Lines().isEmpty());
}

void tst_Httper::noAddressNoDefault()
{
    // The program has no service of its own to fall back on.
    QVERIFY(THttper::DefaultAddress.isEmpty());
    THttper httper;
    httper.Add(u"content"_s, u"x"_s);
    // Post with no argument goes to DefaultAddress, which is empty, so it fails just like an
    // explicit empty address and Response stays empty.
    QVERIFY(!httper.Post());
    QVERIFY(!httper.Post(QString()));
    QVERIFY(httper.Response().isEmpty());
}

void tst_Httper::unreachableServer()
{
    // A port that was just free.
    quint16 port = 0;
    {
        // Listening on port 0 picks a free port; the probe closes at the end of the block, so
        // nothing listens there when Post tries it.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    THttper httper;
    httper.Add(u"content"_s, u"x"_s);
    QVERIFY(!httper.Post(u"http://127.0.0.1:%1/feedback"_s.arg(port)));
    QVERIFY(!httper.Post(u"not an address"_s));
    // A scheme other than http fails as well as text that is no address.
    QVERIFY(!httper.Post(u"file:///etc/passwd"_s));
}

void tst_Httper::silentServer()
{
    TFormServer server;
    server.StaySilent();
    THttper httper;
    // A short timeout keeps the test quick: the server takes the request but never answers, and
    // Post must give up and report failure.
    httper.SetTimeoutMs(300);
    httper.Add(u"content"_s, u"x"_s);
    QVERIFY(!httper.Post(server.Url()));
    QCOMPARE(server.Requests(), 1);
}

QTEST_MAIN(tst_Httper)
#include "tst_httper.moc"
