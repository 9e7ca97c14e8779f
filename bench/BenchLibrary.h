// Filling a benchmark's library fast: rows go to the engine many to a statement
// (insert ... values (...),(...),...) with bound values, so a fill of 600,000 rows on a server costs
// a few thousand round trips instead of 600,000. The rows, their values and their ids are the ones
// one statement per row would write; only the number of statements changes.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QtSql/QSqlQuery>
#include <functional>

namespace Bench {

// Collects the rows of one insert statement and sends them a batch at a time. `sql` is the statement
// for one row, as it would be prepared on its own: "insert into t(A, B, C) values(?, ?, 'x')"; each
// row gives the values of its ? marks in order. Rows reach the table when a batch is full, on Flush()
// and when the inserter goes away; a failure stops the program, as a fill has no way back.
// `maxRows` caps the rows of one statement below the usual few hundred, for rows of large values.
class TRowInserter
{
public:
    explicit TRowInserter(const QString& sql, int maxRows = 0);
    ~TRowInserter();
    TRowInserter(const TRowInserter&) = delete;
    TRowInserter& operator=(const TRowInserter&) = delete;

    void Add(const QVariantList& values);
    void Flush();

    // Rows per statement for a row of `marks` bound values on the connected engine: a few hundred,
    // fewer where the engine's limit on bound values per statement says so.
    static int RowsPerStatement(int marks);

private:
    void send(QSqlQuery& query);
    QString statement(int rows) const;

    QString m_head; // "insert into t(A, B, C) values"
    QString m_row;  // "(?, ?, 'x')"
    int m_marks = 0;
    int m_perStatement = 1;
    QVariantList m_pending;
    QSqlQuery m_full; // prepared once, for every full batch
    bool m_fullPrepared = false;
};

// `count` rows of `sql`, row i (from 1) given by row(i), in order.
void InsertAll(const QString& sql, int count, const std::function<QVariantList(int)>& row, int maxRows = 0);

// The four reader kinds most libraries are filled with: 类别1..类别4, five books for thirty days.
void FillReaderKinds();

// `readers` readers of the four kinds in thirty departments, joined from 2020 on, with a deposit of
// 20; and `books` titles of three copies each. `extraColumns` / `extraValues` add columns set to the
// same constants in every row (", Loaning, Loanover" and ", 5, 0").
void FillReaders(int readers, const QString& extraColumns = {}, const QString& extraValues = {});
void FillBooks(int books, const QString& extraColumns = {}, const QString& extraValues = {});

// `sql` prepared on the connection, read the way our data layer reads; a failure stops the program.
QSqlQuery Prepared(const QString& sql);

// The desk's library: one reader kind (学生, `bookTop` books for 15 days), `readers` readers with a
// deposit of 1000, `books` titles of 1000 copies each, and `loans` loans spread over the 700 days
// before `today`, nine in ten back; the loan counters match the rows. Analyzed afterwards.
void FillDeskLibrary(int books, int readers, int loans, int bookTop, const QDate& today);

} // namespace Bench
