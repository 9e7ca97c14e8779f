#include "circulation/rules/CirculationPolicy.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/schema/Schema.h"
#include "data/schema/SchemaSteps.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString raisedMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return QString();
}

QStringList column(const QString& sql)
{
    QSqlQuery query = Database().Select(sql);
    QStringList values;
    while (query.next())
        values.append(query.value(0).isNull() ? u"<null>"_s : query.value(0).toString());
    return values;
}

// The names of the indexes of the tables the statistics read, in lower case.
QStringList indexNames()
{
    const QString sql = Database().Engine() == TEngine::SQLite
                            ? u"select name from sqlite_master where type='index' and tbl_name in "
                              u"('loans', 'books', 'journals', 'readers')"_s
                            : u"select indexname from pg_indexes where schemaname=current_schema() and tablename in "
                              u"('loans', 'books', 'journals', 'readers')"_s;
    QStringList names;
    for (const QString& name : column(sql))
        names.append(name.toLower());
    return names;
}

bool tableExists(const QString& table)
{
    return raisedMessage([&] { Database().Select(u"select count(*) from %1"_s.arg(table)); }).isEmpty();
}

TSchemaStep statements(int version, const QStringList& sql)
{
    return {version, [sql](TDatabase& db) {
                for (const QString& statement : sql)
                    db.Execute(statement);
            }};
}

// Two steps of the kind later versions bring: a new column filled from the rows already there, and a
// new table with a fixed row.
std::vector<TSchemaStep> twoSteps()
{
    return {
        statements(2, {u"alter table readers add Nickname varchar(20)"_s,
                       u"update readers set Nickname = Code"_s}),
        statements(3, {u"create table stepnotes (Id integer not null primary key, Note varchar(40))"_s,
                       u"insert into stepnotes (Id, Note) values (1, '三')"_s}),
    };
}

// A version-1 database with rows a library would have: readers, a title, an open loan, a loan
// written off with its unpaid compensation, and two shelf copies written off.
void fillVersion1()
{
    TDatabase& db = Database();
    db.Execute(u"insert into loans(Id, ReaderId, BookId, LoanDate, ShldretDate) values(2, 2, 1, :Loan, :Due)"_s,
               {MakeParam(u"Loan"_s, QDateTime(QDate(2026, 10, 2), QTime(9, 30))),
                MakeParam(u"Due"_s, QDateTime(QDate(2026, 11, 2), QTime(9, 30)))});
    db.Execute(u"insert into writeoffs(Id, Offdate, BookId, LoanId, Reason) values(1, :Day, 1, 2, '遗失')"_s,
               {MakeParam(u"Day"_s, QDate(2026, 11, 20))});
    db.Execute(u"insert into writeoffs(Id, Offdate, BookId, Reason) values(2, :Day, 1, '破损')"_s,
               {MakeParam(u"Day"_s, QDate(2026, 11, 21))});
    db.Execute(u"insert into writeoffs(Id, Offdate, BookId, Reason) values(3, :Day, 1, '破损')"_s,
               {MakeParam(u"Day"_s, QDate(2026, 11, 22))});
    db.Execute(u"insert into fines(Id, OffId, Finefund, PaytypeId) values(1, 1, 25.5, 1)"_s);
    db.Execute(u"insert into readers(Id, Code, Name) values(1, 'R1', '李四')"_s);
    db.Execute(u"insert into readers(Id, Code, Name) values(2, 'R2', '王五')"_s);
    db.Execute(u"insert into books(Id, Code, Name, QtyLib, QtyOff, QtyLoan, TimesLoan) values(1, 'B1', '编目', 1, 0, 1, 1)"_s);
    db.Execute(u"insert into loans(Id, ReaderId, BookId, LoanDate, ShldretDate) values(1, 1, 1, :Loan, :Due)"_s,
               {MakeParam(u"Loan"_s, QDateTime(QDate(2026, 11, 2), QTime(9, 30))),
                MakeParam(u"Due"_s, QDateTime(QDate(2026, 12, 2), QTime(9, 30)))});
}

void verifyVersion1Rows()
{
    QCOMPARE(column(u"select Name from readers order by Id"_s), (QStringList{u"李四"_s, u"王五"_s}));
    QCOMPARE(column(u"select QtyLoan from books"_s), QStringList{u"1"_s});
    QCOMPARE(column(u"select Id from loans where ReturnDate is null order by Id"_s), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(column(u"select Reason from writeoffs order by Id"_s), (QStringList{u"遗失"_s, u"破损"_s, u"破损"_s}));
    QCOMPARE(column(u"select Finefund from fines where PaytypeId=1"_s), QStringList{u"25.5"_s});
    QCOMPARE(column(u"select count(*) from readerstate"_s), QStringList{u"3"_s});
}

} // namespace

// Bringing an existing database forward: each step commits with its version, a failing step leaves the
// version before it, and a new database ends where an upgraded one does.
class tst_SchemaSteps : public QObject
{
    Q_OBJECT

private slots:
    void upgradeKeepsEveryRow_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void upgradeKeepsEveryRow()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        TSchema::Create(Database(), false, {});
        QCOMPARE(TSchema::StoredVersion(Database()), 1);
        fillVersion1();

        TSchema::Migrate(Database(), twoSteps());

        QCOMPARE(TSchema::StoredVersion(Database()), 3);
        QCOMPARE(column(u"select Version from schemaversion"_s), QStringList{u"3"_s});
        verifyVersion1Rows();
        QCOMPARE(column(u"select Nickname from readers order by Id"_s), (QStringList{u"R1"_s, u"R2"_s}));
        QCOMPARE(column(u"select Note from stepnotes"_s), QStringList{u"三"_s});
        // at the last version there is nothing left to do
        TSchema::Migrate(Database(), twoSteps());
        QCOMPARE(TSchema::StoredVersion(Database()), 3);
    }

    void newDatabaseTakesEveryStep_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void newDatabaseTakesEveryStep()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        TSchema::Create(Database(), false, twoSteps());
        QCOMPARE(TSchema::StoredVersion(Database()), 3);
        QCOMPARE(column(u"select Note from stepnotes"_s), QStringList{u"三"_s});
        Database().Execute(u"insert into readers(Id, Code, Name, Nickname) values(1, 'R1', '李四', '小李')"_s);
        QCOMPARE(column(u"select Nickname from readers"_s), QStringList{u"小李"_s});
    }

    void failedStepKeepsTheVersionBefore_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void failedStepKeepsTheVersionBefore()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        TSchema::Create(Database(), false, {});
        fillVersion1();
        std::vector<TSchemaStep> steps = twoSteps();
        // step 3 makes its table, then fails on its second statement
        steps[1] = statements(3, {u"create table stepnotes (Id integer not null primary key, Note varchar(40))"_s,
                                  u"insert into nosuchtable (Id) values (1)"_s});

        QVERIFY(!raisedMessage([&] { TSchema::Migrate(Database(), steps); }).isEmpty());
        QVERIFY(!Database().InTransaction());
        QCOMPARE(TSchema::StoredVersion(Database()), 2);
        QVERIFY(!tableExists(u"stepnotes"_s));
        QCOMPARE(column(u"select Nickname from readers order by Id"_s), (QStringList{u"R1"_s, u"R2"_s}));
        verifyVersion1Rows();

        // the mended build resumes at the step that failed
        TSchema::Migrate(Database(), twoSteps());
        QCOMPARE(TSchema::StoredVersion(Database()), 3);
        QCOMPARE(column(u"select Note from stepnotes"_s), QStringList{u"三"_s});
    }

    void failedCreateStepLeavesNothing_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void failedCreateStepLeavesNothing()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        const std::vector<TSchemaStep> steps{statements(2, {u"alter table nosuchtable add Note varchar(4)"_s})};
        QVERIFY(!raisedMessage([&] { TSchema::Create(Database(), false, steps); }).isEmpty());
        QCOMPARE(TSchema::StoredVersion(Database()), 0);
        QVERIFY(!tableExists(u"readers"_s));
    }

    // A build whose list of steps skips or repeats a version refuses before touching the database.
    void stepsOutOfOrderRefused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QList<int>>("versions");
        QTest::addColumn<QString>("message");
        for (const QString& engine : TTestDatabase::Engines()) {
            const QByteArray e = engine.toUtf8();
            QTest::newRow(e + " starts at 3") << engine << QList<int>{3} << u"数据库结构升级步骤有误: 版本 1 之后是 3."_s;
            QTest::newRow(e + " repeats 2") << engine << QList<int>{2, 2} << u"数据库结构升级步骤有误: 版本 2 之后是 2."_s;
            QTest::newRow(e + " goes back") << engine << QList<int>{2, 3, 1} << u"数据库结构升级步骤有误: 版本 3 之后是 1."_s;
        }
    }
    void stepsOutOfOrderRefused()
    {
        QFETCH(QString, engine);
        QFETCH(QList<int>, versions);
        QFETCH(QString, message);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        TSchema::Create(Database(), false, {});
        std::vector<TSchemaStep> steps;
        for (int version : versions)
            steps.push_back(statements(version, {u"alter table readers add Step%1 integer"_s.arg(steps.size())}));

        QCOMPARE(raisedMessage([&] { TSchema::Migrate(Database(), steps); }), message);
        QCOMPARE(TSchema::StoredVersion(Database()), 1);
        QVERIFY(raisedMessage([] { Database().Select(u"select Step0 from readers"_s); }).size() > 0);
    }

    // Two workstations started at the same moment on an old database: the step runs once and both
    // start on the new version.
    void twoWorkstationsUpgradeOnce_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void twoWorkstationsUpgradeOnce()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        TSchema::Create(Database(), false, {});
        fillVersion1();
        const QString connection = TTestDatabase::LastConnectionString();
        const std::vector<TSchemaStep> steps = twoSteps();

        const QStringList errors =
            AtTheSameMoment(connection, 2, [&steps](int) { TSchema::Migrate(Database(), steps); });
        QCOMPARE(errors, QStringList(2));
        QCOMPARE(TSchema::StoredVersion(Database()), 3);
        QCOMPARE(column(u"select Note from stepnotes"_s), QStringList{u"三"_s});
        QCOMPARE(column(u"select Nickname from readers order by Id"_s), (QStringList{u"R1"_s, u"R2"_s}));
    }

    // This build's own steps, on a version-1 database holding rows.
    void thisBuildUpgradesAFilledVersion1Database_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void thisBuildUpgradesAFilledVersion1Database()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenEmpty(engine));
        TSchema::Create(Database(), false, {});
        fillVersion1();

        TSchema::Migrate(Database());

        QCOMPARE(TSchema::CurrentVersion(), 1 + int(SchemaSteps().size()));
        QCOMPARE(TSchema::StoredVersion(Database()), TSchema::CurrentVersion());
        verifyVersion1Rows();
        // version 2: commit tokens, none yet
        QCOMPARE(column(u"select count(*) from committokens"_s), QStringList{u"0"_s});
        Database().Execute(u"insert into committokens (Token, Made) values ('t', :Made)"_s,
                           {MakeParam(u"Made"_s, QDateTime(QDate(2026, 12, 1), QTime(8, 0)))});
        QVERIFY(!raisedMessage([] { Database().Execute(u"insert into committokens (Token) values ('t')"_s); }).isEmpty());
        // version 3: a loan is written off once; shelf copies, which have no loan, any number of times
        QVERIFY(!raisedMessage([] {
                     Database().Execute(u"insert into writeoffs(Id, BookId, LoanId) values(4, 1, 2)"_s);
                 }).isEmpty());
        Database().Execute(u"insert into writeoffs(Id, BookId) values(5, 1)"_s);
        QCOMPARE(column(u"select count(*) from writeoffs where LoanId is null"_s), QStringList{u"3"_s});
        // version 4: the loans by item or reader and date, by date with the items and reader, and by return
        // and due date replace the single-column indexes; titles and readers are found by the day added
        const QStringList indexes = indexNames();
        for (const QString& name :
             {u"ix_loans_bookid_loandate"_s, u"ix_loans_jourid_loandate"_s, u"ix_loans_readerid_loandate"_s,
              u"ix_loans_loandate_items"_s, u"ix_loans_returndate_shldretdate"_s, u"ix_books_getdate"_s,
              u"ix_journals_getdate"_s, u"ix_readers_adddate"_s})
            QVERIFY2(indexes.contains(name), qPrintable(name));
        for (const QString& name : {u"ix_loans_bookid"_s, u"ix_loans_jourid"_s, u"ix_loans_readerid"_s,
                                    u"ix_loans_loandate"_s, u"ix_loans_returndate"_s})
            QVERIFY2(!indexes.contains(name), qPrintable(name));
        // version 5: the loans renewed on a day; on a server whose owner may add trigrams (the test
        // server's may), the keyword columns of titles
        QVERIFY(indexes.contains(u"ix_loans_renewdate"_s));
        const bool server = Database().Engine() == TEngine::PostgreSQL;
        for (const QString& name : {u"ix_books_name_trgm"_s, u"ix_books_author_trgm"_s, u"ix_journals_editor_trgm"_s})
            QCOMPARE(indexes.contains(name), server);
        // version 6: the loans already there were never renewed as far as the count knows; no rule and
        // no closed day is stored, so the rules read as their defaults; a new loan counts from 0 too
        QCOMPARE(column(u"select RenewCount from loans order by Id"_s), (QStringList{u"0"_s, u"0"_s}));
        QCOMPARE(column(u"select count(*) from circrules"_s), QStringList{u"0"_s});
        QCOMPARE(column(u"select count(*) from closeddays"_s), QStringList{u"0"_s});
        QVERIFY(TCirculationPolicy::Load().Rules() == RCirculationRules());
        Database().Execute(u"insert into loans(Id, ReaderId, BookId) values(3, 1, 1)"_s);
        QCOMPARE(column(u"select RenewCount from loans where Id=3"_s), QStringList{u"0"_s});
        Database().Execute(u"insert into closeddays(Day) values('2027-01-01')"_s);
        QVERIFY(!raisedMessage([] {
                     Database().Execute(u"insert into closeddays(Day) values('2027-01-01')"_s);
                 }).isEmpty());
    }

    // Version 7 builds SQLite's tables again with their dates declared text. Everything else about
    // them must come through: the rows and their dates, the defaults, the unique keys and the indexes.
    void textDatesKeepTablesWhole()
    {
        QVERIFY(TTestDatabase::OpenEmpty(u"sqlite"_s));
        std::vector<TSchemaStep> steps = SchemaSteps();
        steps.pop_back();
        TSchema::Create(Database(), false, steps);
        fillVersion1();
        const auto schemaOf = [] {
            return column(u"select type || ' ' || name || ' ' || tbl_name from sqlite_master"
                          u" where name not like 'sqlite_%' order by type, name"_s);
        };
        const QStringList before = schemaOf();

        TSchema::Migrate(Database());

        QCOMPARE(TSchema::StoredVersion(Database()), 7);
        QCOMPARE(schemaOf(), before);
        QCOMPARE(column(u"select count(*) from sqlite_master where sql like '%datetime%'"_s), QStringList{u"0"_s});
        QCOMPARE(column(u"select lower(type) from pragma_table_info('loans') where name in ('LoanDate', 'ShldretDate',"
                        u" 'ReturnDate', 'RenewDate') order by cid"_s),
                 (QStringList{u"text"_s, u"text"_s, u"text"_s, u"text"_s}));
        verifyVersion1Rows();
        QCOMPARE(column(u"select LoanDate || '|' || ShldretDate from loans order by Id"_s),
                 (QStringList{u"2026-11-02 09:30:00|2026-12-02 09:30:00"_s, u"2026-10-02 09:30:00|2026-11-02 09:30:00"_s}));
        QSqlQuery due = Database().Select(u"select Id from loans where ShldretDate < :Day"_s,
                                          {MakeParam(u"Day"_s, QDateTime(QDate(2026, 12, 1), QTime(0, 0)))});
        QVERIFY(due.next());
        QCOMPARE(due.value(0).toInt(), 2);
        QVERIFY(!due.next());
        Database().Execute(u"insert into loans(Id, ReaderId, BookId) values(3, 1, 1)"_s);
        QCOMPARE(column(u"select RenewCount from loans where Id=3"_s), QStringList{u"0"_s});
        QVERIFY(!raisedMessage([] {
                     Database().Execute(u"insert into loans(Id, ReaderId, BookId) values(3, 2, 1)"_s);
                 }).isEmpty());
        QVERIFY(!raisedMessage([] {
                     Database().Execute(u"insert into writeoffs(Id, BookId, LoanId) values(9, 1, 2)"_s);
                 }).isEmpty());
        QCOMPARE(column(u"pragma integrity_check"_s), QStringList{u"ok"_s});
    }
};

QTEST_GUILESS_MAIN(tst_SchemaSteps)
#include "tst_schemasteps.moc"
