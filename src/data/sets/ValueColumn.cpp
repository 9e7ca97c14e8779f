#include "data/sets/ValueColumn.h"

#include "data/DbError.h"
#include "data/sets/LwDataSet.h"

#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// How many distinct texts a column remembers while loading, and after how many it gives up when
// fewer than half of its texts repeat (titles, codes: remembering them would only cost).
constexpr qsizetype kMemoLimit = 65536;
constexpr int kMemoTrial = 256;

} // namespace

TValueColumn::TValueColumn(TFieldType type) : m_type(type)
{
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
        m_whens.reserve(rows);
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
    m_seenTexts = {};
    m_seenDates = {};
    m_memoOff = true;
    m_null.shrink_to_fit();
    m_ints.squeeze();
    m_reals.squeeze();
    m_whens.squeeze();
    m_spans.squeeze();
    m_chars.squeeze();
    m_bytes.squeeze();
}

void TValueColumn::appendDefault()
{
    switch (m_store) {
    case TStore::Int:
    case TStore::Bool:
        m_ints.append(0);
        break;
    case TStore::Real:
        m_reals.append(0.0);
        break;
    case TStore::When:
        m_whens.append(QDateTime());
        break;
    case TStore::Text:
        m_spans.append(TSpan{});
        break;
    case TStore::Bytes:
        m_bytes.append(QByteArray());
        break;
    }
}

TValueColumn::TSpan TValueColumn::addText(QStringView text)
{
    const qsizetype start = m_chars.size();
    if (quint64(start) + quint64(text.size()) > std::numeric_limits<quint32>::max())
        throw EDatabaseError(u"数据集中的文字太多, 无法全部载入内存."_s);
    m_chars.resize(start + text.size());
    if (!text.isEmpty())
        std::memcpy(m_chars.data() + start, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return TSpan{quint32(start), quint32(text.size())};
}

void TValueColumn::store(qsizetype row, const QVariant& value)
{
    const bool null = value.isNull() || !value.isValid();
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
        m_whens[row] = null ? QDateTime() : value.toDateTime();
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
        m_whens.removeAt(row);
        break;
    case TStore::Text:
        m_spans.removeAt(row);
        break;
    case TStore::Bytes:
        m_bytes.removeAt(row);
        break;
    }
}

void TValueColumn::countMemo(bool hit)
{
    if (hit) {
        ++m_memoHits;
        return;
    }
    if (++m_memoMisses == kMemoTrial && m_memoHits < m_memoMisses) {
        m_memoOff = true;
        m_seenTexts = {};
        m_seenDates = {};
    }
}

void TValueColumn::AppendRaw(const QVariant& raw)
{
    if (raw.isNull() || !raw.isValid()) {
        Append(QVariant());
        return;
    }
    if (raw.typeId() == QMetaType::QString && !m_memoOff) {
        const QString text = raw.toString();
        if (m_store == TStore::Text) {
            TSpan span;
            if (const auto found = m_seenTexts.constFind(text); found != m_seenTexts.cend()) {
                span = *found;
                countMemo(true);
            } else {
                span = addText(text);
                countMemo(false);
                if (!m_memoOff && m_seenTexts.size() < kMemoLimit)
                    m_seenTexts.insert(text, span);
            }
            m_null.push_back(false);
            m_spans.append(span);
            return;
        }
        if (m_store == TStore::When) {
            QDateTime when;
            if (const auto found = m_seenDates.constFind(text); found != m_seenDates.cend()) {
                when = *found;
                countMemo(true);
            } else {
                when = TLwDataSet::Convert(m_type, raw).toDateTime();
                countMemo(false);
                if (!m_memoOff && m_seenDates.size() < kMemoLimit)
                    m_seenDates.insert(text, when);
            }
            Append(when.isValid() ? QVariant(when) : QVariant());
            return;
        }
    }
    if (m_store == TStore::Text && raw.typeId() == QMetaType::QString) {
        m_null.push_back(false);
        m_spans.append(addText(raw.toString()));
        return;
    }
    Append(TLwDataSet::Convert(m_type, raw));
}

QStringView TValueColumn::Text(qsizetype row) const
{
    const TSpan span = m_spans.at(row);
    if (span.Length == 0)
        return QStringView(u"");
    return QStringView(m_chars.constData() + span.Start, span.Length);
}

QVariant TValueColumn::At(qsizetype row) const
{
    if (m_null[size_t(row)])
        return QVariant();
    switch (m_store) {
    case TStore::Int:
        return m_ints.at(row);
    case TStore::Bool:
        return m_ints.at(row) != 0;
    case TStore::Real:
        return m_reals.at(row);
    case TStore::When:
        return m_whens.at(row);
    case TStore::Text:
        return Text(row).toString();
    case TStore::Bytes:
        return m_bytes.at(row);
    }
    return QVariant();
}
