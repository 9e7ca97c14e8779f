#pragma once

#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

// The rows of an executed select, read forward one at a time. A data set loads its columns from one:
// where the engine can say what a cell holds (a whole number, a number with decimals, a text as UTF-8,
// a date in its written form) the cell goes into its column as it is, with no QVariant and no QString
// made for it; every other cell is read as the Qt driver gives it.
class TRowCursor
{
public:
    enum class TCell
    {
        Null,
        Integer,
        Real,
        Text,
        Date,  // a date or a moment as the engine writes it, "yyyy-MM-dd hh:mm:ss" and the like (Utf8)
        Other, // read it with Value
    };

    virtual ~TRowCursor() = default;

    virtual int ColumnCount() const = 0;
    virtual QString ColumnName(int column) const = 0;
    // The type the driver reports for a column, for a data set that takes its fields from the result.
    virtual QMetaType ColumnType(int column) const = 0;
    // The rows of the result when the engine knows them before they are read, else -1.
    virtual qsizetype Size() const { return -1; }
    // Moves to the next row; false after the last. Raises EDatabaseError when the engine fails on the way.
    virtual bool Next() = 0;

    // A cell of the current row.
    virtual TCell Kind(int column) const = 0;
    virtual qint64 Integer(int column) const;
    virtual double Real(int column) const;
    // A Text or Date cell's characters, valid until the next call on the cursor.
    virtual QByteArrayView Utf8(int column) const;
    // Any cell as a QVariant, as the Qt driver gives it.
    virtual QVariant Value(int column) const = 0;
};

// The rows of a QSqlQuery; every cell is read as a QVariant.
class TQueryCursor final : public TRowCursor
{
public:
    explicit TQueryCursor(QSqlQuery query);

    int ColumnCount() const override;
    QString ColumnName(int column) const override;
    QMetaType ColumnType(int column) const override;
    qsizetype Size() const override;
    bool Next() override;
    TCell Kind(int) const override { return TCell::Other; }
    QVariant Value(int column) const override;

private:
    QSqlQuery m_query;
    QSqlRecord m_record;
};
