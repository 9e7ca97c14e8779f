#include "circulation/CirculationFixture.h"
#include "circulation/CirculationInvariants.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <cstdio>

using namespace CirculationFixture;

namespace {

// How often the desk is killed: a few times in every test command, many on request.
int kills()
{
    return qEnvironmentVariableIsSet("QUORIN_RELIABILITY_LONG") ? 30 : 4;
}

// The desk in a process of its own: lends and takes back as fast as it can and prints, after each save
// the database acknowledged, the running totals "lent returned". It runs until it is killed.
int runDesk(const QString& connection)
{
    if (!Database().TryConnect(connection))
        return 2;
    CurrentOperator().LoginId = Operator;
    Clock::SetFixed(At(3));
    int lent = 0;
    int returned = 0;
    for (int i = 0;; ++i) {
        const int reader = 1 + i % 3;
        if (i % 3 == 2) {
            TBookReturnSet list;
            ListReturns(list, reader);
            RBookReturns rows;
            list.GetRows(rows);
            if (!rows.isEmpty()) {
                TBookReturnSet::SetPayment(rows, 1, QString());
                QString message;
                if (TBookReturnSet::SaveRows(rows, message))
                    returned += int(rows.size());
            }
        } else if (LendBooks({1 + i % 5, 1 + (i + 2) % 5}, reader, 0)) {
            lent += 2;
        }
        std::printf("%d %d\n", lent, returned);
        std::fflush(stdout);
    }
}

} // namespace

// The embedded database with the desk killed (SIGKILL) in the middle of its saves, again and again:
// after each kill the file is intact, every save the desk was told had been made is there, at most the
// one in flight is missing, and every counter agrees with its rows.
class tst_KilledSaves : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::SetFixed({}); }

    void killedMidSave()
    {
        QVERIFY(Open(TTestDatabase::SQLite));
        const auto before = CirculationInvariants::Take();
        const QString connection = TTestDatabase::LastConnectionString();
        int lentBefore = 0;
        int returnedBefore = 0;
        int acknowledged = 0;
        for (int kill = 0; kill < kills(); ++kill) {
            // the test's own connection lets go, so the desk is alone on the file as at a real desk
            Database().Release();
            QProcess desk;
            desk.start(QCoreApplication::applicationFilePath(), {u"--desk"_s, connection});
            QVERIFY(desk.waitForStarted());
            // let it get going, then kill it wherever it is
            QTRY_VERIFY_WITH_TIMEOUT(desk.bytesAvailable() > 0 || desk.state() != QProcess::Running, 20000);
            QTest::qWait(30 + int(QRandomGenerator::global()->bounded(250)));
            desk.kill();
            QVERIFY(desk.waitForFinished());
            const QList<QByteArray> lines = desk.readAllStandardOutput().split('\n');
            int lent = 0;
            int returned = 0;
            for (const QByteArray& line : lines) {
                const QList<QByteArray> totals = line.trimmed().split(' ');
                if (totals.size() == 2) {
                    lent = totals.at(0).toInt();
                    returned = totals.at(1).toInt();
                }
            }
            acknowledged += lent + returned;

            QVERIFY(Database().TryConnect(connection));
            QCOMPARE(Value(u"pragma integrity_check"_s).toString(), u"ok"_s);
            const int loans = Count(u"loans"_s);
            const int closed = Value(u"select count(*) from loans where not (ReturnDate is null)"_s).toInt();
            // nothing acknowledged is lost; the save in flight (two loans, or one return list) may or
            // may not have been made, but never half of it
            QVERIFY2(loans == lentBefore + lent || loans == lentBefore + lent + 2,
                     qPrintable(u"loans %1, acknowledged %2"_s.arg(loans).arg(lentBefore + lent)));
            QVERIFY2(closed >= returnedBefore + returned, qPrintable(u"returned %1, acknowledged %2"_s.arg(closed).arg(
                                                              returnedBefore + returned)));
            QCOMPARE(CirculationInvariants::Broken(before), QString());
            lentBefore = loans;
            returnedBefore = closed;
        }
        qInfo("%d kills; %d loans and returns acknowledged before them: lost 0, half-made 0", kills(), acknowledged);
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--desk") == 0) {
        QCoreApplication app(argc, argv);
        return runDesk(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    tst_KilledSaves test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedsaves.moc"
