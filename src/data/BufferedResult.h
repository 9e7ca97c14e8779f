#pragma once

#include <QList>
#include <QVariant>
#include <QtSql/QSqlRecord>
#include <QtSql/QSqlResult>

// The rows of an executed select, copied out of it so the statement that produced them can run again
// while a caller still reads them. A server select is prepared on the server, and preparing it again
// for each call costs two extra round trips (prepare, then release); a copied result lets the
// prepared statement be kept and reused. Meant for small results: a large one costs more to copy
// than to prepare. Scrollable; the values are the driver's own, converted once.
class TBufferedResult : public QSqlResult
{
public:
    // Reads every row of `query`, which must be an active select, and leaves it positioned after the last.
    static QSqlQuery CopyOf(QSqlQuery& query);

protected:
    explicit TBufferedResult(const QSqlDriver* driver);

    QVariant data(int field) override;
    bool isNull(int field) override;
    bool reset(const QString& query) override;
    bool fetch(int index) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;

private:
    QSqlRecord m_record; // names and types, no values
    QList<QVariantList> m_rows;
};
