#pragma once

#include "data/sets/FieldType.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// Reads a date in the form the program stores it, "yyyy-MM-dd" optionally followed by " hh:mm", ":ss"
// and ".zzz" ("T" for the space too), digit by digit. False for anything else or an impossible date.
bool ReadStoredDateTime(QStringView text, QDate* date, QTime* time);
bool ReadStoredDateTime(QByteArrayView text, QDate* date, QTime* time);

class TRowCursor;

// The values of one field in every stored row of a data set, kept as the field's type: whole numbers
// as ints, amounts as doubles, dates as their local date and time in milliseconds, and texts one after
// another in chunks of characters. A row of QVariants cost 32 bytes a cell plus a separate allocation
// for every text; kept by column a number or a date costs 4 or 8 bytes and a text 8 bytes besides its
// characters, so a text that repeats down the column costs no more than its few characters each time
// and is not looked up to be shared. A date is read from its stored text without making a QDateTime,
// whose local-time arithmetic cost more than the rest of a load: the QDateTime is made when the value
// is asked for, and the text a grid shows needs none.
class TValueColumn
{
public:
    explicit TValueColumn(TFieldType type = TFieldType::WideString);
    TValueColumn(TValueColumn&&) = default;
    TValueColumn& operator=(TValueColumn&&) = default;

    TFieldType Type() const { return m_type; }
    qsizetype Size() const { return qsizetype(m_null.size()); }
    void Reserve(qsizetype rows);
    // Ends a load: gives back what growing left unused.
    void Squeeze();

    // `value` is of the column's type or null, as TLwDataSet::Convert gives it.
    void Append(const QVariant& value);
    void Set(qsizetype row, const QVariant& value);
    void Remove(qsizetype row);
    // Appends a value as the driver gave it, converted to the column's type.
    void AppendRaw(const QVariant& raw);
    // The same for a cell of the cursor's current row, read as what the engine says it holds where the
    // column keeps that as it is (a whole number, a number, a text, a stored date).
    void AppendCell(const TRowCursor& rows, int column);

    QVariant At(qsizetype row) const;
    bool IsNull(qsizetype row) const { return m_null[size_t(row)]; }
    // Typed reads of a cell that is not null, for sorting and locating without a QVariant.
    int Int(qsizetype row) const { return m_ints.at(row); }
    double Real(qsizetype row) const { return m_reals.at(row); }
    // A date as local milliseconds counted from the start of the Julian calendar: orders as the dates do.
    qint64 Moment(qsizetype row) const { return m_moments.at(row); }
    // A date column's cell as its date and time of day, as written: no time zone is reckoned, which a
    // QDateTime in local time does for every one it makes. False when the cell is null.
    bool When(qsizetype row, QDate* date, QTime* time) const;
    QStringView Text(qsizetype row) const;
    // A date as the grid shows it: "yyyy-MM-dd", with " hh:mm:ss" when the time is not midnight.
    QString DateText(qsizetype row) const;

private:
    enum class TStore
    {
        Int,
        Bool,
        Real,
        When,
        Text,
        Bytes,
    };
    // A text's place: its chunk and where in the chunk (packed, see taken), and its length.
    struct TSpan
    {
        quint32 Where = 0;
        quint32 Length = 0;
    };

    void appendDefault();
    void store(qsizetype row, const QVariant& value);
    TSpan addText(QStringView text);
    TSpan addUtf8(QByteArrayView bytes);
    // Room for up to `length` characters in the chunk being filled (a new chunk when it has too little);
    // taken() then keeps the first `used` of them.
    char16_t* room(qsizetype length);
    TSpan taken(qsizetype used);
    // Appends a value that is not null to the list of the column's store.
    template <typename T> void put(QList<T>& values, T value);
    // Appends the date a stored date text reads as; false, appending nothing, when it is not one.
    template <typename TText> bool putStoredDate(TText text);

    TFieldType m_type;
    TStore m_store;
    std::vector<bool> m_null;
    QList<int> m_ints;       // Integer, Boolean
    QList<double> m_reals;   // Float
    QList<qint64> m_moments; // DateTime
    // Texts are written one after another into chunks that never move: growing one block by copying
    // it cost more than all the rest of a large load.
    QList<TSpan> m_spans;
    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    int m_current = -1; // the chunk being filled
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
    QList<QByteArray> m_bytes; // Blob
};
