// The plans of the program's searches over loans, titles and readers. Each search runs through its
// own class, the statement it sends is caught on its way to the engine, and the engine is asked how it
// would run it: a table read whole where an index serves the condition fails the test. Both engines
// plan without statistics here (SQLite has none; PostgreSQL is told not to prefer a whole read), so
// the plan says whether an index can serve the condition, not what a tiny table makes cheapest.

#include "circulation/queries/LoanQuery.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "holdings/readers/ReaderSet.h"
#include "holdings/titles/BookSet.h"
#include "holdings/titles/JournalSet.h"
#include "stats/today/TodayList.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct TCaught
{
    QString Sql;
    TDBParameters Params;
};

// The selects `search` sends.
QList<TCaught> caught(const std::function<void()>& search)
{
    QList<TCaught> statements;
    // The observer appends to this local list by reference, so it is unset on both ways out: after
    // the search returns and, before the exception is passed on, when the search throws. Left set,
    // it would write into a list that no longer exists on the next select.
    Database().SetSelectObserver([&statements](const QString& sql, const TDBParameters& params) {
        statements.append({sql, params});
    });
    try {
        search();
    } catch (...) {
        Database().SetSelectObserver(nullptr);
        throw;
    }
    Database().SetSelectObserver(nullptr);
    return statements;
}

// PostgreSQL cannot prepare an EXPLAIN, so the values go into its text as constants.
QString withConstants(QString sql, const TDBParameters& params)
{
    // Matches a named parameter such as ":w_1" in "b.Code=:w_1" and captures "w_1". The
    // look-behind skips the second colon of a "::" cast and a colon that follows a word character,
    // as in "10:20", so neither is taken for a parameter.
    static const QRegularExpression name(u"(?<![:\\w]):([A-Za-z_]\\w*)"_s);
    QString out;
    qsizetype last = 0;
    for (auto it = name.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The text between the previous name and this one is copied unchanged, and `last` moves
        // past the name so that the name itself is left out.
        out += sql.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        // Names are compared without regard to case, and each value passes through ToDb so the
        // literal matches what binding would have sent. A name with no parameter leaves `value`
        // null. If two parameters share a name, the later one wins.
        QVariant value;
        for (const TDBParameter& p : params)
            if (p.Name.compare(m.captured(1), Qt::CaseInsensitive) == 0)
                value = Database().ToDb(p.Value);
        // Strings are quoted with inner quotes doubled, so O'Brien becomes 'O''Brien'. Booleans
        // become true or false, a null becomes the keyword null, and any other value is written in
        // its toString form.
        if (value.isNull())
            out += u"null"_s;
        else if (value.typeId() == QMetaType::QString)
            out += u"'"_s + value.toString().replace(u"'"_s, u"''"_s) + u"'"_s;
        else if (value.typeId() == QMetaType::Bool)
            out += value.toBool() ? u"true"_s : u"false"_s;
        else
            out += value.toString();
    }
    // Adds the tail after the last name, or the whole statement when it has no parameters.
    return out + sql.mid(last);
}

QStringList planOf(const TCaught& statement)
{
    QStringList lines;
    // SQLite can explain the statement with its parameters bound. Column 3 of EXPLAIN QUERY PLAN
    // holds the detail text, such as "SCAN l" or "SEARCH l USING INDEX ...".
    if (Database().Engine() == TEngine::SQLite) {
        QSqlQuery plan = Database().Select(u"explain query plan "_s + statement.Sql, statement.Params);
        while (plan.next())
            lines << plan.value(3).toString();
    } else {
        // PostgreSQL returns one text column, one plan node per row, with indentation and "->"
        // markers. Trimming only tidies the lines for the failure message, because the scan
        // pattern below is not anchored.
        QSqlQuery plan = Database().Select(u"explain "_s + withConstants(statement.Sql, statement.Params));
        while (plan.next())
            lines << plan.value(0).toString().trimmed();
    }
    return lines;
}

// The guarded tables a plan reads whole. SQLite names a table by its alias ("SCAN l") or, in a
// sub-select without one, by its name; PostgreSQL always by its name.
QStringList wholeReads(const TCaught& statement, const QStringList& plan)
{
    static const QStringList guarded = {u"loans"_s, u"books"_s, u"journals"_s, u"readers"_s};
    // Maps each name a plan may print to its guarded table. It is seeded with each table mapped to
    // itself, so a scan named by the table rather than by an alias still counts.
    QHash<QString, QString> tableOf;
    for (const QString& table : guarded)
        tableOf.insert(table, table);
    // Takes the word after a guarded table as its alias, so "from loans l left join books b" adds
    // l→loans and b→books. The keyword list keeps "loans where" or "books left join" from turning
    // "where" or "left" into an alias.
    static const QRegularExpression alias(u"\\b(loans|books|journals|readers)\\s+([a-z]\\w*)\\b"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    static const QStringList keywords = {u"on"_s, u"where"_s, u"left"_s, u"inner"_s, u"join"_s, u"set"_s,
                                         u"group"_s, u"order"_s, u"union"_s, u"limit"_s};
    for (auto it = alias.globalMatch(statement.Sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!keywords.contains(m.captured(2).toLower()))
            tableOf.insert(m.captured(2).toLower(), m.captured(1).toLower());
    }
    // Only a whole read matches. SQLite prints "SEARCH ..." and PostgreSQL prints "Index Scan" or
    // "Bitmap Heap Scan" when an index serves, and neither of these matches.
    static const QRegularExpression sqliteScan(u"^SCAN (\\w+)"_s);
    static const QRegularExpression pgScan(u"Seq Scan on (\\w+)"_s);
    QStringList tables;
    for (const QString& line : plan) {
        const QRegularExpressionMatch m =
            Database().Engine() == TEngine::SQLite ? sqliteScan.match(line) : pgScan.match(line);
        // A scan of a table outside the guarded four, or of anything else SQLite names after SCAN,
        // finds no entry here and is ignored.
        if (m.hasMatch() && tableOf.contains(m.captured(1).toLower()))
            tables << tableOf.value(m.captured(1).toLower());
    }
    // A table read whole in two sub-selects is reported once.
    tables.removeDuplicates();
    return tables;
}

using TSearch = std::function<void()>;

TSearch bookLoans(const QString& field, const QVariant& value)
{
    // Captures by value because the search runs later, inside caught(). Clear drops whatever
    // conditions the query starts with, so the only condition in the statement is the one under
    // test.
    return [field, value] {
        TBookLoanQuery query;
        query.Where()->Clear();
        query.Where()->SetCondition(field, value);
        query.Search();
    };
}

TSearch journalLoans(const QString& field, const QVariant& value)
{
    return [field, value] {
        TJourLoanQuery query;
        query.Where()->Clear();
        query.Where()->SetCondition(field, value);
        query.Search();
    };
}

TSearch books(const QString& field, const QVariant& value)
{
    return [field, value] {
        TBookSet set;
        set.Where()->Clear();
        set.Where()->SetCondition(field, value);
        set.Search();
    };
}

TSearch today(TTodayKind kind)
{
    // A fixed day keeps the statements the same whatever day the test runs.
    return [kind] { TTodayList(kind).Compute(QDate(2026, 12, 1)); };
}

} // namespace

// QTest data columns need a registered metatype, so without this the TSearch column could not be
// added or fetched.
Q_DECLARE_METATYPE(TSearch)

class tst_QueryPlans : public QObject
{
    Q_OBJECT

private slots:
    void searchesUseTheirIndexes_data();
    void searchesUseTheirIndexes();
};

void tst_QueryPlans::searchesUseTheirIndexes_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<TSearch>("search");
    // Tables the search may read whole: a "contains" condition reads the titles or readers it looks in.
    QTest::addColumn<QStringList>("mayRead");

    // Midnight value used for every date condition below.
    const QDateTime day(QDate(2026, 11, 1), QTime(0, 0));
    struct TCase
    {
        const char* Name;
        TSearch Search;
        QStringList MayRead;
    };
    const QList<TCase> cases = {
        {"loan by id", bookLoans(u"Id"_s, 7), {}},
        {"loans of a reader", bookLoans(u"ReaderId"_s, 7), {}},
        {"loans lent from a day", bookLoans(u"LoanDate1"_s, day), {}},
        {"loans lent up to a day", bookLoans(u"LoanDate2"_s, day), {}},
        {"loans renewed from a day", bookLoans(u"RenewDate1"_s, day), {}},
        {"loans overdue", bookLoans(u"IsOver"_s, true), {}},
        {"loans of a day's business", bookLoans(u"TodayBiz"_s, day), {}},
        {"loans by book code", bookLoans(u"BookCode"_s, u"B00"_s), {u"books"_s}},
        {"loans by book name", bookLoans(u"BookName"_s, u"史"_s), {u"books"_s}},
        {"loans by reader code", bookLoans(u"ReaderCode"_s, u"R00"_s), {u"readers"_s}},
        {"loans by reader name", bookLoans(u"ReaderName"_s, u"王"_s), {u"readers"_s}},
        {"journal loans by code", journalLoans(u"JourCode"_s, u"J00"_s), {u"journals"_s}},
        {"journal loans overdue", journalLoans(u"IsOver"_s, true), {}},
        {"book by code", books(u"Code"_s, u"B0001"_s), {}},
        {"books of a class subtree", books(u"CataCode"_s, u"A."_s), {}},
        {"readers by code", [] {
             TReaderSet readers;
             readers.Where().SetCondition(u"Code"_s, u"R0001"_s);
             readers.Search();
         }, {}},
        {"today: books lent", today(TTodayKind::BookLoan), {}},
        {"today: journals lent", today(TTodayKind::JourLoan), {}},
        {"today: books returned", today(TTodayKind::BookReturn), {}},
        {"today: journals returned", today(TTodayKind::JourReturn), {}},
        {"today: books added", today(TTodayKind::BookAdd), {}},
        {"today: journals added", today(TTodayKind::JourAdd), {}},
        {"today: readers added", today(TTodayKind::ReaderAdd), {}},
        {"today: books due", today(TTodayKind::BookOver), {}},
        {"today: journals due", today(TTodayKind::JourOver), {}},
        {"today: books due in three days", today(TTodayKind::BookOver3), {}},
        {"today: journals due in three days", today(TTodayKind::JourOver3), {}},
        {"today: books written off", today(TTodayKind::BookOff), {}},
        {"today: journals written off", today(TTodayKind::JourOff), {}},
    };
    // Every case is added once for each engine, with a row name of the form "engine: case name".
    for (const QString& engine : TTestDatabase::Engines()) {
        for (const TCase& c : cases)
            QTest::addRow("%s: %s", qPrintable(engine), c.Name) << engine << c.Search << c.MayRead;
        // A keyword of three characters and more is found through the trigram indexes on a server;
        // SQLite has none and reads the titles.
        const QStringList titlesOnFile = engine == TTestDatabase::SQLite ? QStringList{u"books"_s} : QStringList();
        // Both keywords are at least three characters long, one in CJK script and one in Latin
        // letters, so both fall under the rule stated above.
        QTest::addRow("%s: books by keyword", qPrintable(engine)) << engine << books(u"Keyword"_s, u"数据库"_s)
                                                                  << titlesOnFile;
        QTest::addRow("%s: books by a latin keyword", qPrintable(engine))
            << engine << books(u"Keyword"_s, u"Brien"_s) << titlesOnFile;
    }
}

void tst_QueryPlans::searchesUseTheirIndexes()
{
    QFETCH(QString, engine);
    QFETCH(TSearch, search);
    QFETCH(QStringList, mayRead);
    TRecordingNotifier notifier;
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    // This setting only makes a sequential scan very costly to the planner. A plan that still
    // shows "Seq Scan" therefore had no index able to serve the condition.
    if (engine == TTestDatabase::PostgreSQL)
        Database().Execute(u"set enable_seqscan = off"_s);

    // Every select the search sends is explained, not only the first one, so a sub-query that
    // reads a table whole also fails the test.
    const QList<TCaught> statements = caught(search);
    // Without this check, a search that sent nothing would pass with no plan looked at.
    QVERIFY2(!statements.isEmpty(), "the search sent no select");
    for (const TCaught& statement : statements) {
        const QStringList plan = planOf(statement);
        // An empty plan would mean the explain returned nothing to judge, and that would also pass
        // silently.
        QVERIFY(!plan.isEmpty());
        QStringList unexpected = wholeReads(statement, plan);
        // The tables the case may read whole are taken out; anything left is a whole read the case
        // does not allow.
        for (const QString& table : mayRead)
            unexpected.removeAll(table);
        // The message carries the tables, the statement and the plan, so a failure can be read
        // without running the test again.
        QVERIFY2(unexpected.isEmpty(), qPrintable(u"reads %1 whole:\n%2\n%3"_s.arg(unexpected.join(u", "_s),
                                                                                    statement.Sql, plan.join(u"\n"_s))));
    }
}

QTEST_GUILESS_MAIN(tst_QueryPlans)
#include "tst_queryplans.moc"
