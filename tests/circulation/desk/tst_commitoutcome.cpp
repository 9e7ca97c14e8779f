#include "circulation/CirculationFixture.h"
#include "circulation/CirculationInvariants.h"
#include "support/PgDropProxy.h"

#include <QtTest>
#include <memory>

using namespace CirculationFixture;

namespace {

// The fixture's library on the PostgreSQL test server, with the program's connection running through
// a relay that can break it at the commit.
std::unique_ptr<TPgDropProxy> openThroughRelay()
{
    if (!Open(TTestDatabase::PostgreSQL))
        return nullptr;
    auto proxy = std::make_unique<TPgDropProxy>(Database().ConnectionValue(u"Data Source"_s),
                                                Database().ConnectionValue(u"Port"_s).toInt());
    if (proxy->Port() == 0 ||
        !Database().TryConnect(TPgDropProxy::Through(TTestDatabase::LastConnectionString(), proxy->Port())))
        return nullptr;
    return proxy;
}

const QString NotSaved = u"数据库连接在保存时中断. 重新连接后核对: 这次没有保存, 可以再保存一次."_s;
const QString Unknown =
    u"数据库连接在保存时中断, 暂时无法确认这次是否已经保存. 请在连接恢复后查询核对, 确认没有保存再重新保存."_s;

} // namespace

// A connection that breaks while a circulation step commits: the desk learns whether the step was saved
// instead of guessing, so the librarian neither loses it nor saves it twice.
class tst_CommitOutcome : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!TTestDatabase::Engines().contains(TTestDatabase::PostgreSQL))
            QSKIP("needs the PostgreSQL test server (QUORIN_TEST_PG)");
    }
    void cleanup() { Clock::SetFixed({}); }

    void lending_data()
    {
        QTest::addColumn<int>("drop");
        QTest::addColumn<bool>("saved");
        QTest::newRow("lost before the server committed") << int(TPgDropProxy::TDrop::BeforeCommit) << false;
        QTest::newRow("lost after the server committed") << int(TPgDropProxy::TDrop::AfterCommit) << true;
    }
    void lending()
    {
        QFETCH(int, drop);
        QFETCH(bool, saved);
        const auto proxy = openThroughRelay();
        QVERIFY(proxy);
        const auto before = CirculationInvariants::Take();

        proxy->Arm(TPgDropProxy::TDrop(drop));
        QString message;
        QVERIFY2(LendBooks({1, 2, 3}, 1, 0, &message) == saved, qPrintable(message));
        QCOMPARE(proxy->Drops(), 1);
        if (saved) {
            QCOMPARE(message, QString());
        } else {
            QVERIFY2(message.startsWith(NotSaved), qPrintable(message));
            QCOMPARE(Count(u"loans"_s), 0);
            // told it was not saved, the librarian saves the same list again
            QVERIFY2(LendBooks({1, 2, 3}, 1, 0, &message), qPrintable(message));
        }
        QCOMPARE(Count(u"loans"_s), 3);
        QCOMPARE(Value(u"select Loaning from readers where Id=1"_s).toInt(), 3);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // A return whose answer is lost counts as done; saving it again would have failed as "already returned".
    void returning()
    {
        const auto proxy = openThroughRelay();
        QVERIFY(proxy);
        QVERIFY(LendBooks({1, 2}, 1, 0));
        const auto before = CirculationInvariants::Take();
        proxy->Arm(TPgDropProxy::TDrop::AfterCommit);
        QString message;
        QVERIFY2(ReturnBooks(1, 1, QString(), &message), qPrintable(message));
        QCOMPARE(proxy->Drops(), 1);
        QCOMPARE(Value(u"select count(*) from loans where ReturnDate is null"_s).toInt(), 0);
        QCOMPARE(CirculationInvariants::Broken(before), QString());
    }

    // With the server out of reach after the break nothing can be known: the desk says so and keeps
    // the list, and the loans the server did commit are there once the connection is back.
    void outcomeUnknownWhileUnreachable()
    {
        const auto proxy = openThroughRelay();
        QVERIFY(proxy);
        proxy->Arm(TPgDropProxy::TDrop::AfterCommit);
        proxy->SetRefusing(true);
        QString message;
        QVERIFY(!LendBooks({4}, 2, 0, &message));
        QVERIFY2(message.startsWith(Unknown), qPrintable(message));

        proxy->SetRefusing(false);
        QVERIFY(Database().TryConnect(TTestDatabase::LastConnectionString()));
        QCOMPARE(Value(u"select count(*) from loans where ReaderId=2 and BookId=4"_s).toInt(), 1);
    }

    // Tokens are the only trace: one per verified commit, and none on a commit that did not happen.
    void tokensOnlyForCommittedSteps()
    {
        const auto proxy = openThroughRelay();
        QVERIFY(proxy);
        QVERIFY(LendBooks({1}, 1, 0));
        proxy->Arm(TPgDropProxy::TDrop::BeforeCommit);
        QVERIFY(!LendBooks({2}, 1, 0));
        QCOMPARE(Value(u"select count(*) from committokens"_s).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_CommitOutcome)
#include "tst_commitoutcome.moc"
