#pragma once

#include "data/sets/FieldType.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

// The values of one field in every stored row of a data set, kept as the field's type: whole numbers
// as ints, amounts as doubles, dates as dates, and texts one after another in one block of characters.
// A row of QVariants cost 32 bytes a cell plus a separate allocation for every text; kept by column a
// number costs 4 or 8 bytes and a text 8 bytes besides its characters. A text that repeats down the
// column while it loads (a day, a reader's kind, an operator) is kept once and shared.
class TValueColumn
{
public:
    explicit TValueColumn(TFieldType type = TFieldType::WideString);

    TFieldType Type() const { return m_type; }
    qsizetype Size() const { return qsizetype(m_null.size()); }
    void Reserve(qsizetype rows);
    // Ends a load: forgets the shared texts and gives back what growing left unused.
    void Squeeze();

    // `value` is of the column's type or null, as TLwDataSet::Convert gives it.
    void Append(const QVariant& value);
    void Set(qsizetype row, const QVariant& value);
    void Remove(qsizetype row);
    // Appends a value as the driver gave it, converted to the column's type.
    void AppendRaw(const QVariant& raw);

    QVariant At(qsizetype row) const;
    bool IsNull(qsizetype row) const { return m_null[size_t(row)]; }
    // Typed reads of a cell that is not null, for sorting and locating without a QVariant.
    int Int(qsizetype row) const { return m_ints.at(row); }
    double Real(qsizetype row) const { return m_reals.at(row); }
    const QDateTime& When(qsizetype row) const { return m_whens.at(row); }
    QStringView Text(qsizetype row) const;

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
    struct TSpan
    {
        quint32 Start = 0;
        quint32 Length = 0;
    };

    void appendDefault();
    void store(qsizetype row, const QVariant& value);
    TSpan addText(QStringView text);
    bool remembering() const { return !m_memoOff; }
    void countMemo(bool hit);

    TFieldType m_type;
    TStore m_store;
    std::vector<bool> m_null;
    QList<int> m_ints;      // Integer, Boolean
    QList<double> m_reals;  // Float
    QList<QDateTime> m_whens; // DateTime
    QList<TSpan> m_spans;   // texts: where in m_chars
    QList<char16_t> m_chars;
    QList<QByteArray> m_bytes; // Blob

    // While loading: the texts seen so far and where they are kept (or the date each one reads as).
    QHash<QString, TSpan> m_seenTexts;
    QHash<QString, QDateTime> m_seenDates;
    int m_memoHits = 0;
    int m_memoMisses = 0;
    bool m_memoOff = false;
};
