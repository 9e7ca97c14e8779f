/*
 * Fills benchmark tables fast by sending many rows per insert statement, within the engine's limit
 * on bound values per statement. TRowInserter splits a one-row insert into its head and its
 * parenthesized row, then collects the values row by row in one flat list. It sends a full batch
 * through a statement prepared once, and sends the remainder on Flush or on destruction through a
 * statement sized to fit. InsertAll and the Fill functions build rows from their number, and
 * FillDeskLibrary wraps its fill in one transaction and recomputes the loan counters afterwards.
 * Any failure prints and exits.
 */
#include "BenchLibrary.h"

#include "BenchOut.h"
#include "data/Database.h"

#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <QVersionNumber>
#include <QtSql/QSqlError>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace Bench {

namespace {

// Enough rows that the round trip and the statement's parse no longer dominate; more gains little
// and makes each statement's text and bound list large.
constexpr int kRowsPerStatement = 500;

// Only the first 400 characters of the query are printed, since a batched statement can repeat its
// row hundreds of times.
[[noreturn]] void fail(const QSqlQuery& query)
{
    std::fprintf(stderr, "fill: %s\n%s\n", qPrintable(query.lastError().text()),
                 qPrintable(query.lastQuery().left(400)));
    std::exit(1);
}

// Bound values one statement may carry: PostgreSQL counts them in 16 bits; SQLite allowed 999 before
// 3.32 and 32766 since.
int boundValueLimit()
{
    if (Database().Engine() == TEngine::PostgreSQL)
        return 65535;
    // The SQLite limit is worked out on the first call and then kept for the rest of the process.
    static const int sqliteLimit = [] {
        QSqlQuery query(Database().Connection());
        // If the version cannot be read, it falls back to the smaller limit of 999.
        if (!query.exec(u"select sqlite_version()"_s) || !query.next())
            return 999;
        return QVersionNumber::fromString(query.value(0).toString()) >= QVersionNumber(3, 32) ? 32766 : 999;
    }();
    return sqliteLimit;
}

} // namespace

// For "insert into t(A, B, C) values(?, ?, 'x')", m_head becomes "insert into t(A, B, C) values",
// m_row becomes "(?, ?, 'x')" and m_marks is 2. The search uses the last "values",
// case-insensitive.
TRowInserter::TRowInserter(const QString& sql, int maxRows) : m_full(Database().Connection())
{
    // the row's part starts at the parenthesis after the last "values"
    const qsizetype values = sql.lastIndexOf(u"values"_s, -1, Qt::CaseInsensitive);
    const qsizetype open = values < 0 ? -1 : sql.indexOf(u'(', values);
    if (open < 0) {
        std::fprintf(stderr, "fill: not a one-row insert: %s\n", qPrintable(sql));
        std::exit(1);
    }
    m_head = sql.left(values) + u"values"_s;
    m_row = sql.mid(open).trimmed();
    m_marks = int(m_row.count(u'?'));
    // With 2 marks on PostgreSQL, 65535 / 2 = 32767 is clamped down to 500 rows. With 20 marks on
    // SQLite before 3.32, 999 / 20 gives 49 rows.
    m_perStatement = RowsPerStatement(m_marks);
    if (maxRows > 0)
        m_perStatement = std::min(m_perStatement, maxRows);
    m_pending.reserve(qsizetype(m_perStatement) * std::max(1, m_marks));
}

// The destructor sends any rows still pending; if that fails, the program exits from inside the
// destructor.
TRowInserter::~TRowInserter()
{
    Flush();
}

int TRowInserter::RowsPerStatement(int marks)
{
    // A row with no marks gets the full 500, but Add never batches such rows.
    return marks <= 0 ? kRowsPerStatement : std::clamp(boundValueLimit() / marks, 1, kRowsPerStatement);
}

// With rows = 3 this gives the head followed by "(?, ?, 'x'),(?, ?, 'x'),(?, ?, 'x')".
QString TRowInserter::statement(int rows) const
{
    QString sql;
    sql.reserve(m_head.size() + qsizetype(rows) * (m_row.size() + 1));
    sql += m_head;
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            sql += u',';
        sql += m_row;
    }
    return sql;
}

void TRowInserter::Add(const QVariantList& values)
{
    if (values.size() != m_marks) {
        std::fprintf(stderr, "fill: %lld values for %d marks in %s\n", qlonglong(values.size()), m_marks,
                     qPrintable(m_head));
        std::exit(1);
    }
    if (m_marks == 0) {
        // a row of constants only: nothing to batch on
        QSqlQuery query(Database().Connection());
        if (!query.exec(m_head + m_row))
            fail(query);
        return;
    }
    // Values are kept flat across rows, so a full batch of 500 rows with 2 marks each is 1000
    // entries.
    m_pending.append(values);
    if (m_pending.size() < qsizetype(m_perStatement) * m_marks)
        return;
    // The full-size statement is prepared on the first full batch and reused for every later one.
    if (!m_fullPrepared) {
        if (!m_full.prepare(statement(m_perStatement)))
            fail(m_full);
        m_fullPrepared = true;
    }
    send(m_full);
    m_pending.clear();
}

void TRowInserter::Flush()
{
    if (m_pending.isEmpty())
        return;
    // the rest, fewer than a full batch: one statement made for their number
    const int rows = int(m_pending.size() / m_marks);
    QSqlQuery rest(Database().Connection());
    if (!rest.prepare(statement(rows)))
        fail(rest);
    send(rest);
    m_pending.clear();
}

void TRowInserter::send(QSqlQuery& query)
{
    // Bound by position across the whole flat list: row r's k-th mark is at index r × marks + k,
    // which is the order the repeated row text places the ? marks.
    for (qsizetype i = 0; i < m_pending.size(); ++i)
        query.bindValue(int(i), m_pending.at(i));
    if (!query.exec())
        fail(query);
}

// The inserter lives only for this call, so the last partial batch goes out when it is destroyed,
// before InsertAll returns.
void InsertAll(const QString& sql, int count, const std::function<QVariantList(int)>& row, int maxRows)
{
    TRowInserter insert(sql, maxRows);
    for (int i = 1; i <= count; ++i)
        insert.Add(row(i));
}

void FillReaderKinds()
{
    InsertAll(u"insert into readerskind(Id, Name, BookTop, BookDays, BookRelet, JourTop, JourDays, JourRelet) "
              u"values(?, ?, 5, 30, 15, 2, 10, 5)"_s,
              4, [](int i) {
                  return QVariantList{i, u"类别%1"_s.arg(i)};
              });
}

// The extras are spliced into the text as they are; they must begin with a comma to join the
// column and value lists. Kinds run 1..4, and join dates start on 2020-01-01 and move forward by
// id % 1500 days.
void FillReaders(int readers, const QString& extraColumns, const QString& extraValues)
{
    InsertAll(u"insert into readers(Id, Code, Name, Sex, KindId, Tel, Dept, Adddate, StateId, Deposit%1) "
              u"values(?, ?, ?, '女', ?, '5550123', ?, ?, 1, 20%2)"_s.arg(extraColumns, extraValues),
              readers, [](int id) {
                  return QVariantList{id,
                                      u"R%1"_s.arg(id, 6, 10, QLatin1Char('0')),
                                      u"读者%1"_s.arg(id),
                                      id % 4 + 1,
                                      u"部门%1"_s.arg(id % 30),
                                      Database().ToDb(QDateTime(QDate(2020, 1, 1).addDays(id % 1500), QTime(0, 0)))};
              });
}

void FillBooks(int books, const QString& extraColumns, const QString& extraValues)
{
    InsertAll(u"insert into books(Id, Code, Name, ISBN, Author, Publisher, Appendix, Price, QtyLib%1) "
              u"values(?, ?, ?, ?, '作者', '出版社', '', ?, 3%2)"_s.arg(extraColumns, extraValues),
              books, [](int id) {
                  // Prices run from 10.0 to 99.0, cycling every 90 ids.
                  return QVariantList{id, u"B%1"_s.arg(id, 7, 10, QLatin1Char('0')), u"图书%1"_s.arg(id),
                                      u"978-7-%1"_s.arg(id), 10.0 + id % 90};
              });
}

QSqlQuery Prepared(const QString& sql)
{
    QSqlQuery query(Database().Connection());
    // The read mode is set before prepare, so the statement is prepared forward-only on SQLite and
    // scrollable on PostgreSQL.
    SetReadMode(query, Database().Engine() == TEngine::PostgreSQL);
    if (!query.prepare(sql))
        fail(query);
    return query;
}

void FillDeskLibrary(int books, int readers, int loans, int bookTop, const QDate& today)
{
    // Dates are written as fixed "yyyy-MM-dd 00:00:00" text, not through ToDb.
    const auto stamp = [](const QDate& date) { return date.toString(u"yyyy-MM-dd 00:00:00"_s); };
    QSqlQuery q(Database().Connection());
    const auto run = [&q](const QString& sql) {
        if (!q.exec(sql))
            fail(q);
    };
    // The whole fill, counter updates included, runs in this one transaction.
    run(u"begin"_s);
    run(u"insert into readerskind(Id, Name, BookTop, BookDays, BookRelet, JourTop, JourDays, JourRelet) "
        u"values(1, '学生', %1, 15, 15, 2, 10, 5)"_s.arg(bookTop));
    InsertAll(u"insert into readers(Id, Code, Name, Ping, KindId, StateId, Loaning, Loanall, Loanover, Deposit) "
              u"values(?, ?, ?, ?, 1, 1, 0, 0, 0, 1000)"_s,
              readers, [](int id) {
                  return QVariantList{id, u"R%1"_s.arg(id, 6, 10, QChar(u'0')), u"读者%1"_s.arg(id), u"DZ%1"_s.arg(id)};
              });
    InsertAll(
        u"insert into books(Id, Code, Name, ISBN, Author, Price, Publisher, QtyLib, QtyLoan, QtyOff, "
        u"TimesLoan) values(?, ?, ?, ?, '作者', 20.5, '出版社', 1000, 0, 0, 0)"_s,
        books, [](int id) {
            return QVariantList{id, u"B%1"_s.arg(id, 7, 10, QChar(u'0')), u"图书%1"_s.arg(id), u"978-%1"_s.arg(id)};
        });
    // Nine loans in ten are back; the rest are open. Counters are set from the rows afterwards.
    QRandomGenerator random(42);
    InsertAll(u"insert into loans(Id, LoanDate, ReaderId, BookId, Loanman, ShldretDate, ReturnDate, Returnman, "
              u"OverDays, Overfund) values(?, ?, ?, ?, 'op', ?, ?, ?, ?, ?)"_s,
              loans, [&](int id) {
                  // bounded(1, 700) draws 1..699, so each loan date falls 1 to 699 days before
                  // today.
                  const QDate loanDate = today.addDays(-random.bounded(1, 700));
                  // One draw in ten, bounded(10) == 0, leaves the loan open; open loans get null
                  // return columns.
                  const bool open = random.bounded(10) == 0;
                  // the list's elements are evaluated in order, so the draws come as they always did
                  return QVariantList{id,
                                      stamp(loanDate),
                                      random.bounded(1, readers + 1),
                                      random.bounded(1, books + 1),
                                      stamp(loanDate.addDays(15)),
                                      open ? QVariant() : QVariant(stamp(loanDate.addDays(10))),
                                      open ? QVariant() : QVariant(u"op"_s),
                                      open ? QVariant() : QVariant(0),
                                      open ? QVariant() : QVariant(0.0)};
              });
    // QtyLoan is computed from the open loans only, so the counters agree with the rows that were
    // just drawn at random.
    run(u"update books set QtyLoan=(select count(*) from loans l where l.BookId=books.Id and "
        u"l.ReturnDate is null)"_s);
    run(u"update readers set Loaning=(select count(*) from loans l where l.ReaderId=readers.Id and "
        u"l.ReturnDate is null)"_s);
    run(u"commit"_s);
    // Analyze runs after the commit, so the planner's statistics reflect the committed rows.
    for (const QString& table : {u"loans"_s, u"books"_s, u"readers"_s})
        run(u"analyze "_s + table);
}

} // namespace Bench
