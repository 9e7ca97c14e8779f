/*
 * Stores one field's value for every row in a typed list chosen by the field type, with a null
 * flag per row beside it. Integers and booleans share one int list, dates are kept as milliseconds
 * counted from the Julian day, and texts live in shared character chunks addressed by a packed
 * TSpan. Rows are added by Append, AppendRaw, or AppendCell; AppendCell reads a row cursor without
 * building variants where it can. At, Text, When and DateText read the values back. Squeeze trims
 * spare capacity and closes the chunk being filled.
 */
#include "data/sets/ValueColumn.h"

#include "data/DbError.h"
#include "data/RowCursor.h"
#include "data/sets/LwDataSet.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The number of milliseconds in one day, the unit that splits a stored moment back into a day and
// a time.
constexpr qint64 kDay = 86400000;
// Texts go into chunks of up to 32768 characters (a chunk's first 15 bits of TSpan::Where are the
// place in it, the rest the chunk); the first chunks are small so a small set stays small. A longer
// text has a chunk of its own.
constexpr int kPlaceBits = 15;
constexpr qsizetype kChunkChars = qsizetype(1) << kPlaceBits;
constexpr qsizetype kFirstChunkChars = 256;
// Where has 32 bits and the place takes 15 of them, so at most 2^17 = 131072 chunks can be
// addressed.
constexpr qsizetype kMostChunks = qsizetype(1) << (32 - kPlaceBits);

qint64 momentOf(const QDate& date, const QTime& time)
{
    // For example, Julian day d at 01:00 gives d × 86400000 + 3600000.
    return date.toJulianDay() * kDay + time.msecsSinceStartOfDay();
}

template <typename TChar> bool readStored(const TChar* text, qsizetype size, QDate* date, QTime* time)
{
    // Reads exactly `count` decimal digits at `at`, and returns false when the text ends first or
    // when any of them is not a digit.
    auto digits = [&](qsizetype at, int count, int& out) {
        if (at + count > size)
            return false;
        int value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const auto c = char16_t(text[i]);
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        out = value;
        return true;
    };
    auto is = [&](qsizetype at, char16_t c) { return at < size && char16_t(text[at]) == c; };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    // The accepted form is yyyy-MM-dd, then optionally a space or T with hh:mm, then :ss, then
    // .zzz, which must end the text. Each part must be complete.
    if (!digits(0, 4, year) || size < 10 || !is(4, u'-') || !digits(5, 2, month) || !is(7, u'-') || !digits(8, 2, day))
        return false;
    qsizetype at = 10;
    // Anything after the 10-character date must be a time: 16 characters give a date and hh:mm, 19
    // add the seconds and 23 add the milliseconds.
    if (at < size) {
        if ((!is(at, u' ') && !is(at, u'T')) || !digits(at + 1, 2, hour) || !is(at + 3, u':') ||
            !digits(at + 4, 2, minute))
            return false;
        at += 6;
        if (at < size) {
            if (!is(at, u':') || !digits(at + 1, 2, second))
                return false;
            at += 3;
            if (at < size) {
                // The at + 4 != size test rejects trailing characters. The shorter forms need no
                // such test, because any extra character must open the next part.
                if (!is(at, u'.') || !digits(at + 1, 3, msec) || at + 4 != size)
                    return false;
            }
        }
    }
    *date = QDate(year, month, day);
    *time = QTime(hour, minute, second, msec);
    // QDate and QTime reject out-of-range parts, such as month 13 or minute 60, through isValid.
    return date->isValid() && time->isValid();
}

} // namespace

bool ReadStoredDateTime(QStringView text, QDate* date, QTime* time)
{
    return readStored(text.utf16(), text.size(), date, time);
}

bool ReadStoredDateTime(QByteArrayView text, QDate* date, QTime* time)
{
    // a stored date is plain ASCII; a byte of a longer UTF-8 character is never a digit or a mark
    return readStored(reinterpret_cast<const unsigned char*>(text.data()), text.size(), date, time);
}

TValueColumn::TValueColumn(TFieldType type) : m_type(type)
{
    // Booleans share the int list as 0 or 1, and the three text types share the chunked text
    // store.
    switch (type) {
    case TFieldType::Integer:
        m_store = TStore::Int;
        break;
    case TFieldType::Boolean:
        m_store = TStore::Bool;
        break;
    case TFieldType::Float:
        m_store = TStore::Real;
        break;
    case TFieldType::DateTime:
        m_store = TStore::When;
        break;
    case TFieldType::Blob:
        m_store = TStore::Bytes;
        break;
    case TFieldType::String:
    case TFieldType::WideString:
    case TFieldType::Memo:
        m_store = TStore::Text;
        break;
    }
}

void TValueColumn::Reserve(qsizetype rows)
{
    // Only the list of this column's store is reserved, together with the null flags.
    m_null.reserve(size_t(rows));
    switch (m_store) {
    case TStore::Int:
    case TStore::Bool:
        m_ints.reserve(rows);
        break;
    case TStore::Real:
        m_reals.reserve(rows);
        break;
    case TStore::When:
        m_moments.reserve(rows);
        break;
    case TStore::Text:
        m_spans.reserve(rows);
        break;
    case TStore::Bytes:
        m_bytes.reserve(rows);
        break;
    }
}

void TValueColumn::Squeeze()
{
    m_null.shrink_to_fit();
    m_ints.squeeze();
    m_reals.squeeze();
    m_moments.squeeze();
    m_spans.squeeze();
    // the chunk being filled gives back what it did not use
    if (m_current >= 0 && m_used < m_capacity) {
        // The copy holds exactly the characters used, and at least one. Spans stay valid because
        // the chunk keeps its index in m_chunks.
        auto fitted = std::make_unique_for_overwrite<char16_t[]>(size_t(std::max<qsizetype>(m_used, 1)));
        std::memcpy(fitted.get(), m_chunks[size_t(m_current)].get(), size_t(m_used) * sizeof(char16_t));
        m_chunks[size_t(m_current)] = std::move(fitted);
    }
    // With no current chunk, the next text opens a new chunk instead of writing into the fitted
    // copy, which has no spare room.
    m_current = -1;
    m_bytes.squeeze();
}

void TValueColumn::appendDefault()
{
    // Every store gets a placeholder, so each list keeps one entry per row, in step with m_null.
    switch (m_store) {
    case TStore::Int:
    case TStore::Bool:
        m_ints.append(0);
        break;
    case TStore::Real:
        m_reals.append(0.0);
        break;
    case TStore::When:
        m_moments.append(0);
        break;
    case TStore::Text:
        m_spans.append(TSpan{});
        break;
    case TStore::Bytes:
        m_bytes.append(QByteArray());
        break;
    }
}

char16_t* TValueColumn::room(qsizetype length)
{
    // A new chunk starts when none is open or when the text does not fit; the unused tail of the
    // old chunk stays empty.
    if (m_current < 0 || m_used + length > m_capacity) {
        // This limit keeps the chunk index within the 17 bits that Where leaves above the place.
        if (qsizetype(m_chunks.size()) + 1 >= kMostChunks)
            throw EDatabaseError(u"数据集中的文字太多, 无法全部载入内存."_s);
        // each new chunk twice the last, up to the largest
        m_capacity = std::min(kChunkChars, std::max({kFirstChunkChars, m_capacity * 2, length}));
        m_chunks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(m_capacity)));
        m_current = int(m_chunks.size() - 1);
        m_used = 0;
    }
    return m_chunks[size_t(m_current)].get() + m_used;
}

TValueColumn::TSpan TValueColumn::taken(qsizetype used)
{
    // Where packs the chunk index above the place: chunk 2 at place 100 gives 2 × 32768 + 100 =
    // 65636.
    const TSpan span{(quint32(m_current) << kPlaceBits) | quint32(m_used), quint32(used)};
    m_used += used;
    return span;
}

TValueColumn::TSpan TValueColumn::addText(QStringView text)
{
    const qsizetype length = text.size();
    // An empty text needs no characters: TSpan{} has length 0, and Text never reads a chunk for
    // it.
    if (length == 0)
        return TSpan{};
    // More than 32768 characters cannot fit in any shared chunk, whose places only reach 32767.
    if (length > kChunkChars) {
        if (length > std::numeric_limits<quint32>::max() || qsizetype(m_chunks.size()) + 1 >= kMostChunks)
            throw EDatabaseError(u"数据集中的文字太多, 无法全部载入内存."_s);
        // a long text has a chunk of its own
        auto own = std::make_unique_for_overwrite<char16_t[]>(size_t(length));
        std::memcpy(own.get(), text.utf16(), size_t(length) * sizeof(char16_t));
        m_chunks.push_back(std::move(own));
        // The place is 0 here, so Where holds only the chunk index.
        return TSpan{quint32(m_chunks.size() - 1) << kPlaceBits, quint32(length)};
    }
    std::memcpy(room(length), text.utf16(), size_t(length) * sizeof(char16_t));
    return taken(length);
}

TValueColumn::TSpan TValueColumn::addUtf8(QByteArrayView bytes)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes characters, so room for the bytes is enough
    const qsizetype most = bytes.size();
    if (most == 0)
        return TSpan{};
    // A long byte run is decoded first, so its exact length in characters decides whether a shared
    // chunk is used.
    if (most > kChunkChars)
        return addText(QString::fromUtf8(bytes));
    // a mark at the start stays a character, as it does in a QString made of the same bytes
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // Room for `most` characters is claimed, but taken counts only the characters decoded, so the
    // rest stays free for the next text.
    char16_t* to = room(most);
    const QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(to), bytes);
    return taken(qsizetype(reinterpret_cast<const char16_t*>(end) - to));
}

void TValueColumn::store(qsizetype row, const QVariant& value)
{
    // A null variant and an invalid variant both count as null; the typed slot then holds 0, false
    // or an empty value.
    bool null = value.isNull() || !value.isValid();
    QDateTime when;
    if (m_store == TStore::When && !null) {
        // kept as the local time it shows; a time given in another zone is the same moment here
        when = value.toDateTime();
        // For example, a UTC time is converted to the local clock time before its date and time of
        // day are kept.
        if (when.isValid() && when.timeSpec() != Qt::LocalTime)
            when = when.toLocalTime();
        null = !when.isValid();
    }
    m_null[size_t(row)] = null;
    switch (m_store) {
    case TStore::Int:
        m_ints[row] = null ? 0 : value.toInt();
        break;
    case TStore::Bool:
        m_ints[row] = !null && value.toBool() ? 1 : 0;
        break;
    case TStore::Real:
        m_reals[row] = null ? 0.0 : value.toDouble();
        break;
    case TStore::When:
        m_moments[row] = null ? 0 : momentOf(when.date(), when.time());
        break;
    case TStore::Text:
        // a changed text goes to the end: the old characters may be shared with other rows
        m_spans[row] = null ? TSpan{} : addText(value.toString());
        break;
    case TStore::Bytes:
        m_bytes[row] = null ? QByteArray() : value.toByteArray();
        break;
    }
}

void TValueColumn::Append(const QVariant& value)
{
    // The row starts as null with a default slot, so store can write to it by index, as it does
    // for Set.
    m_null.push_back(true);
    appendDefault();
    store(Size() - 1, value);
}

void TValueColumn::Set(qsizetype row, const QVariant& value)
{
    store(row, value);
}

void TValueColumn::Remove(qsizetype row)
{
    // The text characters of a removed row stay in their chunk; only the span is removed.
    m_null.erase(m_null.begin() + row);
    switch (m_store) {
    case TStore::Int:
    case TStore::Bool:
        m_ints.removeAt(row);
        break;
    case TStore::Real:
        m_reals.removeAt(row);
        break;
    case TStore::When:
        m_moments.removeAt(row);
        break;
    case TStore::Text:
        m_spans.removeAt(row);
        break;
    case TStore::Bytes:
        m_bytes.removeAt(row);
        break;
    }
}

template <typename T> void TValueColumn::put(QList<T>& values, T value)
{
    // A value put here is never null, and put keeps the flag list and the value list the same
    // length.
    m_null.push_back(false);
    values.append(value);
}

template <typename TText> bool TValueColumn::putStoredDate(TText text)
{
    QDate date;
    QTime time;
    if (!ReadStoredDateTime(text, &date, &time))
        return false;
    // Only a date that parses is put. On false the column is left unchanged, so the caller can
    // fall back to another path.
    put(m_moments, momentOf(date, time));
    return true;
}

void TValueColumn::AppendRaw(const QVariant& raw)
{
    if (raw.isNull() || !raw.isValid()) {
        Append(QVariant());
        return;
    }
    // The driver's usual types are read straight out of the variant: a load does this for every cell,
    // and the general conversion costs more than keeping the value.
    const int typeId = raw.typeId();
    if (typeId == QMetaType::QString) {
        // The QString is read in place, through a reference into the variant.
        const QString& text = *static_cast<const QString*>(raw.constData());
        if (m_store == TStore::Text) {
            put(m_spans, addText(text));
            return;
        }
        // A text that does not read as a stored date falls through to the general conversion
        // below.
        if (m_store == TStore::When && putStoredDate(QStringView(text)))
            return;
    } else if (m_store == TStore::Int && (typeId == QMetaType::LongLong || typeId == QMetaType::Int)) {
        // A LongLong value is cast to int.
        put(m_ints, typeId == QMetaType::Int ? *static_cast<const int*>(raw.constData())
                                             : int(*static_cast<const qlonglong*>(raw.constData())));
        return;
    } else if (m_store == TStore::Real && typeId == QMetaType::Double) {
        put(m_reals, *static_cast<const double*>(raw.constData()));
        return;
    }
    // Any other pairing goes through Convert and then Append, which stores null for a null or
    // invalid result.
    Append(TLwDataSet::Convert(m_type, raw));
}

void TValueColumn::AppendCell(const TRowCursor& rows, int column)
{
    using TCell = TRowCursor::TCell;
    // Each case either puts the cell directly and returns, or breaks to the variant path at the
    // end.
    switch (rows.Kind(column)) {
    case TCell::Null:
        m_null.push_back(true);
        appendDefault();
        return;
    case TCell::Integer:
        if (m_store == TStore::Int) {
            put(m_ints, int(rows.Integer(column)));
            return;
        }
        if (m_store == TStore::Real) {
            // an amount that happens to be whole is stored as an integer
            put(m_reals, double(rows.Integer(column)));
            return;
        }
        break;
    case TCell::Real:
        if (m_store == TStore::Real) {
            put(m_reals, rows.Real(column));
            return;
        }
        break;
    case TCell::Text:
        if (m_store == TStore::Text) {
            // The text is decoded from UTF-8 straight into the chunks, with no QString in between.
            put(m_spans, addUtf8(rows.Utf8(column)));
            return;
        }
        // A text cell in a column that is not text is tried next as a stored date.
        [[fallthrough]];
    case TCell::Date:
        // a moment's column reads a written date; a date into a column of another type takes what the
        // driver makes of it, as it always has
        if (m_store == TStore::When && putStoredDate(rows.Utf8(column)))
            return;
        break;
    case TCell::Other:
        break;
    }
    // rows.Value gives the variant the driver makes, so the fast paths in AppendRaw and Convert
    // still apply to it.
    AppendRaw(rows.Value(column));
}

QStringView TValueColumn::Text(qsizetype row) const
{
    const TSpan span = m_spans.at(row);
    if (span.Length == 0)
        return QStringView(u"");
    // Where splits into the chunk index in the high bits and the place in the low 15 bits: Where
    // 65636 reads chunk 2 at place 100.
    const char16_t* chunk = m_chunks[span.Where >> kPlaceBits].get();
    return QStringView(chunk + (span.Where & (kChunkChars - 1)), qsizetype(span.Length));
}

QVariant TValueColumn::At(qsizetype row) const
{
    if (m_null[size_t(row)])
        return QVariant();
    switch (m_store) {
    case TStore::Int:
        return m_ints.at(row);
    case TStore::Bool:
        // Booleans are read back from the shared int list as bool.
        return m_ints.at(row) != 0;
    case TStore::Real:
        return m_reals.at(row);
    case TStore::When: {
        QDate date;
        QTime time;
        When(row, &date, &time);
        // The QDateTime is built from the local date and time that store kept.
        return QDateTime(date, time);
    }
    case TStore::Text:
        return Text(row).toString();
    case TStore::Bytes:
        return m_bytes.at(row);
    }
    return QVariant();
}

bool TValueColumn::When(qsizetype row, QDate* date, QTime* time) const
{
    // Returns false for a null row and leaves date and time untouched.
    if (m_null[size_t(row)])
        return false;
    const qint64 moment = m_moments.at(row);
    *date = QDate::fromJulianDay(moment / kDay);
    *time = QTime::fromMSecsSinceStartOfDay(int(moment % kDay));
    return true;
}

QString TValueColumn::DateText(qsizetype row) const
{
    if (m_null[size_t(row)])
        return QString();
    const qint64 moment = m_moments.at(row);
    const QDate date = QDate::fromJulianDay(moment / kDay);
    const int msecs = int(moment % kDay);
    // Years with other than four digits don't fit the fixed-width fast path, so they go through
    // QDateTime formatting.
    if (date.year() < 1000 || date.year() > 9999)
        return At(row).toDateTime().toString(msecs == 0 ? u"yyyy-MM-dd"_s : u"yyyy-MM-dd hh:mm:ss"_s);
    // The text has 10 characters for yyyy-MM-dd, or 19 when a time follows. A time of exactly
    // midnight shows the date alone.
    QString text(msecs == 0 ? 10 : 19, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    // Writes `value` as `width` digits from the right, padded with zeros: month 3 at width 2 gives
    // 03.
    auto put = [&out](int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[i] = char16_t(u'0' + value % 10);
            value /= 10;
        }
        out += width;
    };
    put(date.year(), 4);
    *out++ = u'-';
    put(date.month(), 2);
    *out++ = u'-';
    put(date.day(), 2);
    if (msecs != 0) {
        // Milliseconds are dropped: 52,200,500 ms gives 52,200 s, written as 14:30:00.
        const int seconds = msecs / 1000;
        *out++ = u' ';
        put(seconds / 3600, 2);
        *out++ = u':';
        put(seconds / 60 % 60, 2);
        *out++ = u':';
        put(seconds % 60, 2);
    }
    return text;
}
