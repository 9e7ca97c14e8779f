/*
 * Keeps a table in memory column by column, with one TValueColumn per declared field and a serial
 * per stored row that serves as its bookmark. Rows reach the views through m_view, a list of
 * stored-row indices that passes the filter, in sort order. The current record is a position in
 * that list. Edits go through m_buffer in the Edit or Insert state and reach storage on Post. In
 * the Calc state, reads and writes go to the row being calculated. Fields must be declared before
 * CreateDataSet, or Load creates them. While controls are disabled, the begin and end model calls
 * are held back and one reset covers them all.
 */
#include "data/sets/LwDataSet.h"

#include "data/DbError.h"
#include "data/RowCursor.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Maps a driver column type to a field type. Any type not listed here, including text, becomes
// WideString, and a QDate column becomes DateTime.
TFieldType typeOfColumn(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TFieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return TFieldType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return TFieldType::DateTime;
    case QMetaType::Bool:
        return TFieldType::Boolean;
    case QMetaType::QByteArray:
        return TFieldType::Blob;
    default:
        return TFieldType::WideString;
    }
}

// The stored form of every SQLite date read digit by digit, where QDateTime::fromString would cost
// more than the rest of the load together.
QDateTime parseStoredDateTime(QStringView text)
{
    QDate date;
    QTime time;
    // An invalid result sends parseDateTime on to the slower list of formats. The fast path sees
    // the text untrimmed.
    if (!ReadStoredDateTime(text, &date, &time))
        return {};
    return QDateTime(date, time);
}

QDateTime parseDateTime(const QString& text)
{
    const QDateTime fast = parseStoredDateTime(text);
    if (fast.isValid())
        return fast;
    // The formats are tried in this order after the fast path fails, and the first valid parse
    // wins. ISO date is the last fallback, and an invalid QDateTime comes back when nothing
    // matches.
    static const QString formats[] = {u"yyyy-MM-dd hh:mm:ss"_s, u"yyyy-MM-dd"_s, u"yyyy-MM-ddThh:mm:ss"_s,
                                      u"yyyy-MM-dd hh:mm:ss.zzz"_s, u"yyyy-MM-dd hh:mm"_s};
    const QString trimmed = text.trimmed();
    for (const QString& format : formats) {
        QDateTime value = QDateTime::fromString(trimmed, format);
        if (value.isValid())
            return value;
    }
    return QDateTime::fromString(trimmed, Qt::ISODate);
}

// "0.00" and "#,##0.00" give fixed decimals, "0.##" up to that many. Text after the digits is written
// as it stands: "0.00%" shows 12.5 as 12.50% (the value is already a percentage).
QString formatNumber(double value, const QString& pattern)
{
    qsizetype end = pattern.size();
    // Walks back from the end past every character that is not one of 0 # . , to split off the
    // suffix. For "#,##0.00%" the walk stops after the last 0, so the format is "#,##0.00" and the
    // suffix is "%".
    while (end > 0 && !QStringView(u"0#.,").contains(pattern.at(end - 1)))
        --end;
    const QString format = pattern.left(end);
    const QString suffix = pattern.mid(end);
    const qsizetype dot = format.indexOf(u'.');
    const QString decimals = dot < 0 ? QString() : format.mid(dot + 1);
    // The number of characters after the dot sets the number of decimals. Any # there makes the
    // trailing zeros optional: with "0.##", 12.5 gives "12.50" then "12.5", and 1.0 gives "1.00"
    // then "1." then "1".
    const int places = int(decimals.size());
    const bool optional = decimals.contains(u'#');
    QString text = QString::number(value, 'f', places);
    if (optional && text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (format.contains(u',')) {
        const qsizetype point = text.indexOf(u'.');
        QString whole = point < 0 ? text : text.left(point);
        const QString rest = point < 0 ? QString() : text.mid(point);
        // The sign is taken off first so that the grouping loop cannot put a comma right after it.
        // Without this, -123456 would gain a comma after the minus sign.
        const bool negative = whole.startsWith(u'-');
        if (negative)
            whole.remove(0, 1);
        // Inserts a comma every three digits, counting from the right. For "1234567" a comma goes
        // in at 4 and then at 1, giving "1,234,567".
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
        text = (negative ? u"-"_s : QString()) + whole + rest;
    }
    return text + suffix;
}

// Compares two values for Locate. A null comes before any value and two nulls are equal. Integer
// and Boolean compare as 64-bit integers, Float as double, DateTime as QDateTime, and every other
// type as case-insensitive text.
int compareValues(const QVariant& a, const QVariant& b, TFieldType type)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    switch (type) {
    case TFieldType::Integer:
    case TFieldType::Boolean: {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TFieldType::Float: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TFieldType::DateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default:
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    }
}

} // namespace

TLwDataSet::TLwDataSet(QObject* parent) : QAbstractTableModel(parent) {}

TLwDataSet::~TLwDataSet() = default;

// ---- fields ---------------------------------------------------------------------------------

TField& TLwDataSet::AddField(TFieldType type, const QString& name, int size, bool visible, const QString& label)
{
    // Declaring a field by hand leaves automatic mode, so the next Load keeps the declared fields
    // instead of replacing them.
    m_autoFields = false;
    TField field;
    field.Name = name;
    field.Type = type;
    field.Size = size;
    field.Visible = visible;
    field.DisplayLabel = label;
    if (type == TFieldType::Integer || type == TFieldType::Float)
        field.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Columns exist and the views must be reset only while the set is open. On a closed set only
    // the field list changes.
    const bool structural = Active();
    // While controls are disabled, DisableControls has already begun the one reset, so none is
    // begun here.
    if (structural && !ControlsDisabled())
        beginResetModel();
    m_fields.append(field);
    // The index is keyed by the lower-cased name, so lookups ignore case. A second field whose
    // name differs only in case takes over the index entry.
    m_fieldIndex.insert(name.toLower(), int(m_fields.size()) - 1);
    // An added field on an open set starts out null in every row.
    if (structural) {
        TValueColumn column(type);
        column.Reserve(storedRows());
        for (int row = 0; row < storedRows(); ++row)
            column.Append(QVariant());
        m_columns.push_back(std::move(column));
    }
    // An edit in progress gets a null slot for the new field, so the buffer and the field list
    // keep the same length.
    if (m_state == TState::Edit || m_state == TState::Insert)
        m_buffer.append(QVariant());
    if (structural) {
        endReset();
    }
    // The reference points into m_fields and stays valid only until the field list changes again.
    return m_fields.last();
}

void TLwDataSet::ClearFields()
{
    // Closes first so that no value columns are left without their fields.
    Close();
    m_fields.clear();
    m_fieldIndex.clear();
    m_autoFields = false;
}

int TLwDataSet::FieldIndex(const QString& name) const
{
    // Returns -1 for an unknown name. requireField throws instead.
    return m_fieldIndex.value(name.toLower(), -1);
}

TField* TLwDataSet::FindField(const QString& name)
{
    const int index = FieldIndex(name);
    return index < 0 ? nullptr : &m_fields[index];
}

int TLwDataSet::requireField(const QString& name) const
{
    const int index = FieldIndex(name);
    // Throws EDatabaseError with the field name in the message.
    if (index < 0)
        throw EDatabaseError(u"没有找到字段 '%1'"_s.arg(name));
    return index;
}

void TLwDataSet::endReset()
{
    // with the controls disabled the views hear of it once, when they are enabled again
    if (ControlsDisabled())
        m_pendingReset = true;
    else
        endResetModel();
}

void TLwDataSet::requireActive() const
{
    if (!Active())
        throw EDatabaseError(u"数据集没有打开, 不能进行该操作."_s);
}

// ---- opening ----------------------------------------------------------------------------------

void TLwDataSet::CreateDataSet()
{
    // Opens the set with one empty column per declared field. With no rows, the current position
    // is -1 and both BOF and EOF are set.
    if (!ControlsDisabled())
        beginResetModel();
    resetColumns();
    m_view.clear();
    m_buffer.clear();
    m_state = TState::Browse;
    m_current = -1;
    m_eof = m_bof = true;
    endReset();
    emit CurrentChanged(0);
}

void TLwDataSet::Close()
{
    // Does nothing on a closed set, so no model reset is begun that has no matching end.
    if (!Active())
        return;
    if (!ControlsDisabled())
        beginResetModel();
    // The fields are kept and only the values go. Reopening needs CreateDataSet or Load.
    m_columns.clear();
    m_serials.clear();
    m_view.clear();
    m_buffer.clear();
    m_state = TState::Inactive;
    m_current = -1;
    m_eof = m_bof = true;
    endReset();
}

void TLwDataSet::resetColumns()
{
    m_columns.clear();
    // Columns are built in field order, so column f always matches field f. The row serials are
    // cleared along with the values.
    m_columns.reserve(m_fields.size());
    for (const TField& field : std::as_const(m_fields))
        m_columns.emplace_back(field.Type);
    m_serials.clear();
}

QVariantList TLwDataSet::rowValues(int row) const
{
    // Copies one stored row across all columns, in field order. The filter and Edit use this copy.
    QVariantList values;
    values.reserve(m_columns.size());
    for (const TValueColumn& column : m_columns)
        values.append(column.At(row));
    return values;
}

void TLwDataSet::storeRow(int row, const QVariantList& values)
{
    for (size_t f = 0; f < m_columns.size(); ++f)
        m_columns[f].Set(row, values.value(f));
}

void TLwDataSet::Load(TRowCursor& rows)
{
    // The first row is read before the fields are made: a column without a declared type is typed by
    // what it holds there, as the driver types it.
    bool onRow = rows.Next();
    QStringList names;
    for (int c = 0; c < rows.ColumnCount(); ++c)
        names.append(rows.ColumnName(c));
    QList<int> columnOf; // result column of each field, -1 for calculated fields
    // Without declared fields each result brings its own; they are not kept for the next query.
    if (m_fields.isEmpty() || m_autoFields) {
        m_fields.clear();
        m_fieldIndex.clear();
        for (int c = 0; c < names.size(); ++c)
            AddField(typeOfColumn(rows.ColumnType(c)), names.at(c), -1, true, QString());
        // Set after the loop because every AddField call clears the flag.
        m_autoFields = true;
    }
    columnOf.reserve(m_fields.size());
    for (const TField& field : std::as_const(m_fields)) {
        if (field.Calculated) {
            columnOf.append(-1);
            continue;
        }
        // An exact name match is tried first, then a case-insensitive scan. A declared field that
        // is missing throws before any data is touched, so the previous rows stay shown.
        int column = int(names.indexOf(field.Name));
        for (int c = 0; c < names.size() && column < 0; ++c)
            if (names.at(c).compare(field.Name, Qt::CaseInsensitive) == 0)
                column = c;
        if (column < 0)
            throw EDatabaseError(u"没有找到字段 '%1'"_s.arg(field.Name));
        columnOf.append(column);
    }

    if (!ControlsDisabled())
        beginResetModel();
    resetColumns();
    m_view.clear();
    m_buffer.clear();
    m_state = TState::Browse;
    const qsizetype fieldCount = m_fields.size();
    // Size() can report no size, 0 or less, and then nothing is reserved.
    if (const qsizetype size = rows.Size(); size > 0) {
        m_serials.reserve(size);
        for (TValueColumn& column : m_columns)
            column.Reserve(size);
    }
    try {
        for (; onRow; onRow = rows.Next()) {
            // Each loaded row takes a new serial from the running counter. A bookmark from an
            // earlier load therefore matches no row of this one.
            m_serials.append(m_nextSerial++);
            for (qsizetype f = 0; f < fieldCount; ++f) {
                const int column = columnOf.at(f);
                // Calculated fields start null and are filled by calcRow once all rows are in.
                if (column < 0)
                    m_columns[f].Append(QVariant());
                else
                    m_columns[f].AppendCell(rows, column);
            }
        }
    } catch (...) {
        // a result that failed part way is not shown as if it were whole: the set closes
        endReset();
        Close();
        throw;
    }
    for (TValueColumn& column : m_columns)
        column.Squeeze();
    m_serials.squeeze();
    // Runs the calculation for every stored row before the view is built, so the filter and the
    // sort see the calculated values.
    if (m_onCalc)
        for (int row = 0; row < storedRows(); ++row)
            calcRow(row);
    // No bookmark is kept, so the first visible row becomes current.
    rebuildView(0);
    m_current = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    endReset();
    emit CurrentChanged(RecNo());
}

// ---- conversion and display -------------------------------------------------------------------

QVariant TLwDataSet::Convert(TFieldType type, const QVariant& value)
{
    // Null or invalid input gives a null value for every type.
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (type) {
    case TFieldType::Integer: {
        if (value.typeId() == QMetaType::Int)
            return value;
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (ok)
            return int(number);
        // Text that is not a whole number is tried as a real number and truncated: "3.7" becomes
        // 3. Input that is not a number at all gives null.
        const double real = value.toDouble(&ok);
        return ok ? QVariant(int(real)) : QVariant();
    }
    case TFieldType::Float: {
        if (value.typeId() == QMetaType::Double)
            return value;
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case TFieldType::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().startOfDay();
        {
            const QDateTime parsed = parseDateTime(value.toString());
            return parsed.isValid() ? QVariant(parsed) : QVariant();
        }
    case TFieldType::Boolean:
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed().toLower();
            // Only "1", "true", "t" and "-1" count as true, after trimming and ignoring case.
            // Other text, "yes" among it, is false.
            return text == u"1"_s || text == u"true"_s || text == u"t"_s || text == u"-1"_s;
        }
        return value.toBool();
    case TFieldType::Blob:
        return value.toByteArray();
    case TFieldType::String:
    case TFieldType::WideString:
    case TFieldType::Memo:
        if (value.typeId() == QMetaType::QString)
            return value;
        // A date-time put into a text field is stored as the text DisplayText makes for it.
        if (value.typeId() == QMetaType::QDateTime)
            return DisplayText(TField{}, value);
        return value.toString();
    }
    return value;
}

QString TField::NumberFormat() const
{
    // A Money field without a format of its own shows two fixed decimals.
    if (DisplayFormat.isEmpty() && Money)
        return u"0.00"_s;
    return DisplayFormat;
}

QString TLwDataSet::DisplayText(const TField& field, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (field.Type) {
    case TFieldType::Float:
        if (const QString format = field.NumberFormat(); !format.isEmpty())
            return formatNumber(value.toDouble(), format);
        // Without a format, shows up to 15 significant digits, so 0.1 shows as "0.1" and not its
        // full binary expansion.
        return QString::number(value.toDouble(), 'g', 15);
    case TFieldType::Integer:
        // A format on an Integer field sends the value through formatNumber as a double, so "0.00"
        // shows 7 as "7.00".
        if (const QString format = field.NumberFormat(); !format.isEmpty())
            return formatNumber(value.toDouble(), format);
        return QString::number(value.toLongLong());
    case TFieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        if (!field.DisplayFormat.isEmpty())
            return dt.toString(field.DisplayFormat);
        // whole dates show without a time, as everywhere in the program
        if (dt.time() == QTime(0, 0))
            return dt.toString(u"yyyy-MM-dd"_s);
        return dt.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    }
    case TFieldType::Boolean:
        return value.toBool() ? u"是"_s : u"否"_s;
    case TFieldType::Blob:
        return u"(二进制数据)"_s;
    default:
        // A date-time held in a text-typed field is shown as a DateTime field would show it.
        if (value.typeId() == QMetaType::QDateTime) {
            TField asDate;
            asDate.Type = TFieldType::DateTime;
            return DisplayText(asDate, value);
        }
        return value.toString();
    }
}

// ---- view: filter and sort ------------------------------------------------------------------

bool TLwDataSet::rowVisible(int row) const
{
    // With no filter every stored row is visible. Otherwise the filter gets a fresh copy of the
    // row's values.
    return !m_filter || m_filter(*this, rowValues(row));
}

void TLwDataSet::rebuildView(TBookmark keep)
{
    // Rebuilds the view from storage order, then filters and sorts it. The row with serial keep
    // becomes current again if it is still visible, or else the first row. A keep of 0 means no
    // row to keep.
    m_view.clear();
    m_view.reserve(storedRows());
    for (int i = 0; i < storedRows(); ++i)
        if (rowVisible(i))
            m_view.append(i);
    if (!m_sortKeys.isEmpty())
        sortView();
    m_current = m_view.isEmpty() ? -1 : 0;
    if (keep) {
        for (int i = 0; i < m_view.size(); ++i)
            if (m_serials.at(m_view.at(i)) == keep) {
                m_current = i;
                break;
            }
    }
    // BOF is set when the position is at the first row or the view is empty.
    m_bof = m_current <= 0;
    m_eof = m_view.isEmpty();
}

namespace {

// One sort key read out of the rows once: numbers as numbers, texts case-folded, so a comparison
// costs no QVariant conversion. Orders exactly as compareValues does.
struct TSortColumn
{
    enum TKind
    {
        Whole,
        Real,
        Text,
    };
    TKind Kind = Text;
    bool Descending = false;
    // These vectors are indexed by stored row, not by view position, and sized for all stored
    // rows. Only rows in the view are filled.
    std::vector<char> Nulls;
    std::vector<qint64> Wholes;
    std::vector<double> Reals;
    QList<QString> Texts;

    int compare(int a, int b) const
    {
        // Nulls order before values, and two nulls compare equal.
        if (Nulls[a] || Nulls[b])
            return Nulls[a] == Nulls[b] ? 0 : (Nulls[a] ? -1 : 1);
        switch (Kind) {
        case Whole:
            return Wholes[a] < Wholes[b] ? -1 : (Wholes[a] > Wholes[b] ? 1 : 0);
        case Real:
            return Reals[a] < Reals[b] ? -1 : (Reals[a] > Reals[b] ? 1 : 0);
        case Text:
            // The texts were case-folded beforehand, so this case-sensitive compare orders them
            // without regard to case.
            return Texts.at(a).compare(Texts.at(b), Qt::CaseSensitive);
        }
        return 0;
    }
};

} // namespace

void TLwDataSet::sortView()
{
    const qsizetype count = storedRows();
    std::vector<TSortColumn> columns(m_sortKeys.size());
    for (qsizetype k = 0; k < m_sortKeys.size(); ++k) {
        const auto& [field, descending] = m_sortKeys.at(k);
        TSortColumn& column = columns[k];
        column.Descending = descending;
        column.Nulls.assign(count, 0);
        // The key kind comes from the stored column's type. DateTime sorts on the column's Moment
        // value as a whole number, and Boolean sorts on its Int value.
        switch (m_columns.at(field).Type()) {
        case TFieldType::Integer:
        case TFieldType::Boolean:
        case TFieldType::DateTime:
            column.Kind = TSortColumn::Whole;
            column.Wholes.assign(count, 0);
            break;
        case TFieldType::Float:
            column.Kind = TSortColumn::Real;
            column.Reals.assign(count, 0);
            break;
        default:
            column.Kind = TSortColumn::Text;
            column.Texts.resize(count);
        }
        const TValueColumn& values = m_columns.at(field);
        const bool isDate = values.Type() == TFieldType::DateTime;
        // Reads only the rows in the view, because rows outside it are never compared.
        for (const int row : std::as_const(m_view)) {
            if (values.IsNull(row)) {
                column.Nulls[row] = 1;
                continue;
            }
            switch (column.Kind) {
            case TSortColumn::Whole:
                column.Wholes[row] = isDate ? values.Moment(row) : values.Int(row);
                break;
            case TSortColumn::Real:
                column.Reals[row] = values.Real(row);
                break;
            case TSortColumn::Text:
                column.Texts[row] = values.Text(row).toString().toCaseFolded();
                break;
            }
        }
    }
    // A stable sort keeps rows with equal keys in storage order, which is load or append order.
    // The first key that differs decides. DESC inverts that key's result, so its nulls come last.
    std::stable_sort(m_view.begin(), m_view.end(), [&columns](int a, int b) {
        for (const TSortColumn& column : columns) {
            const int c = column.compare(a, b);
            if (c != 0)
                return column.Descending ? c > 0 : c < 0;
        }
        return false;
    });
}

void TLwDataSet::SetFilter(TFilter filter)
{
    if (!ControlsDisabled())
        beginResetModel();
    // Any earlier filter is replaced, and the filter text is cleared. The current record stays
    // current if it passes the new filter.
    m_filter = std::move(filter);
    m_filterText.clear();
    rebuildView(Bookmark());
    endReset();
    emit CurrentChanged(RecNo());
}

void TLwDataSet::ClearFilter()
{
    SetFilter(TFilter());
}

void TLwDataSet::SetKeywordFilter(const QString& fieldName, const QString& keyword)
{
    // An empty keyword removes the filter instead of matching every row.
    if (keyword.isEmpty()) {
        SetFilter(TFilter());
        return;
    }
    const int field = requireField(fieldName);
    // Matched as plain text: % _ and quotes in the keyword are letters, not patterns.
    SetFilter([field, keyword](const TLwDataSet& set, const QVariantList& values) {
        // Matches against the shown text, so a Boolean field matches on its yes or no word and a
        // Money field on text such as "12.50".
        return DisplayText(set.Field(field), values.at(field)).contains(keyword, Qt::CaseInsensitive);
    });
    // Set after SetFilter because SetFilter clears this text.
    m_filterText = u"%1 like '%%2%'"_s.arg(m_fields.at(field).Name, keyword);
}

void TLwDataSet::SetSort(const QString& sortText)
{
    QList<QPair<int, bool>> keys;
    // Parses items such as "Name DESC, Price". A last word of ASC or DESC, in any case, is removed
    // and the remaining words form the field name, so names with spaces work. A one-word item is
    // always taken as a name. Empty text clears the sort.
    const QStringList items = sortText.split(u',', Qt::SkipEmptyParts);
    for (const QString& item : items) {
        QStringList words = item.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool descending = false;
        if (words.size() > 1) {
            const QString direction = words.last().toUpper();
            if (direction == u"DESC"_s) {
                descending = true;
                words.removeLast();
            } else if (direction == u"ASC"_s) {
                words.removeLast();
            }
        }
        const int field = FieldIndex(words.join(u' '));
        if (field < 0)
            throw EDatabaseError(u"没有找到字段 '%1'"_s.arg(words.join(u' ')));
        keys.append({field, descending});
    }
    if (!ControlsDisabled())
        beginResetModel();
    m_sortText = sortText;
    m_sortKeys = keys;
    rebuildView(Bookmark());
    endReset();
    emit CurrentChanged(RecNo());
}

// ---- navigation -------------------------------------------------------------------------------

void TLwDataSet::setCurrent(int index)
{
    const int before = m_current;
    // Clamps the position into the view and signals only when it moves. An empty view gives -1.
    m_current = m_view.isEmpty() ? -1 : std::clamp(index, 0, int(m_view.size()) - 1);
    if (m_current != before)
        emit CurrentChanged(RecNo());
}

void TLwDataSet::SetRecNo(int recNo)
{
    m_bof = m_eof = false;
    // Record numbers start at 1 and are clamped, so 0 goes to the first row and 999 to the last.
    setCurrent(recNo - 1);
    if (m_view.isEmpty())
        m_bof = m_eof = true;
}

void TLwDataSet::First()
{
    setCurrent(0);
    m_bof = true;
    m_eof = m_view.isEmpty();
}

void TLwDataSet::Last()
{
    setCurrent(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.isEmpty();
}

void TLwDataSet::Next()
{
    // At the last row only EOF is set and the position stays, so a loop of Next until EOF visits
    // the last row once and then ends.
    if (m_current + 1 < m_view.size()) {
        setCurrent(m_current + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void TLwDataSet::Prior()
{
    // At the first row only BOF is set and the position stays.
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

bool TLwDataSet::Locate(const QString& fieldName, const QVariant& value, int options)
{
    const int field = FieldIndex(fieldName);
    // An unknown field gives false here instead of an exception.
    if (field < 0 || m_view.isEmpty())
        return false;
    const TFieldType type = m_fields.at(field).Type;
    // The key is converted to the field's type first, so "12" finds the Integer 12. A key that
    // cannot be converted becomes null and then matches the first null cell.
    const QVariant wanted = Convert(type, value);
    // The case option matters only to text fields.
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool textual = type == TFieldType::String || type == TFieldType::WideString || type == TFieldType::Memo;
    const QString wantedText = wanted.toString();
    // Keys are whole numbers nearly always: compare the stored ints without going through QVariant.
    if (type == TFieldType::Integer && wanted.typeId() == QMetaType::Int) {
        // Reading the int straight from the variant holds because its type id was checked as Int
        // above.
        const int key = *static_cast<const int*>(wanted.constData());
        const TValueColumn& column = m_columns.at(field);
        for (int i = 0; i < m_view.size(); ++i) {
            const int row = m_view.at(i);
            if (!column.IsNull(row) && column.Int(row) == key) {
                setCurrent(i);
                m_bof = m_eof = false;
                return true;
            }
        }
        return false;
    }
    for (int i = 0; i < m_view.size(); ++i) {
        const QVariant have = m_columns.at(field).At(m_view.at(i));
        bool match = false;
        if (wanted.isNull())
            match = have.isNull();
        else if (have.isNull())
            match = false;
        else if (textual)
            match = (options & PartialKey) ? have.toString().startsWith(wantedText, cs)
                                           : have.toString().compare(wantedText, cs) == 0;
        else
            match = compareValues(have, wanted, type) == 0;
        if (match) {
            setCurrent(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

TLwDataSet::TBookmark TLwDataSet::Bookmark() const
{
    // Gives 0 when there is no current row.
    if (m_current < 0 || m_current >= m_view.size())
        return 0;
    return m_serials.at(m_view.at(m_current));
}

TLwDataSet::TBookmark TLwDataSet::BookmarkAt(int row) const
{
    if (row < 0 || row >= m_view.size())
        return 0;
    return m_serials.at(m_view.at(row));
}

// A linear search through the view. It gives -1 when the row is filtered out or deleted.
int TLwDataSet::RowOfBookmark(TBookmark bookmark) const
{
    for (int i = 0; i < m_view.size(); ++i)
        if (m_serials.at(m_view.at(i)) == bookmark)
            return i;
    return -1;
}

bool TLwDataSet::GotoBookmark(TBookmark bookmark)
{
    // An unknown bookmark returns false and leaves the position as it was.
    for (int i = 0; i < m_view.size(); ++i)
        if (m_serials.at(m_view.at(i)) == bookmark) {
            setCurrent(i);
            m_bof = m_eof = false;
            return true;
        }
    return false;
}

// ---- values -----------------------------------------------------------------------------------

QVariant TLwDataSet::Value(int field) const
{
    if (field < 0 || field >= m_fields.size())
        return QVariant();
    // The row being calculated comes first, then the current stored row. While editing or
    // inserting, values come from the buffer.
    const int row = storedRowOfValue();
    if (row >= 0)
        return m_columns.at(field).At(row);
    if (m_state == TState::Edit || m_state == TState::Insert)
        return m_buffer.at(field);
    return QVariant();
}

int TLwDataSet::storedRowOfValue() const
{
    if (m_state == TState::Calc && m_calcRow >= 0)
        return m_calcRow;
    // Gives -1 in Edit and Insert, so that reads see the pending values and not the stored ones.
    if (m_state == TState::Edit || m_state == TState::Insert || m_current < 0 || m_current >= m_view.size())
        return -1;
    return m_view.at(m_current);
}

bool TLwDataSet::IsNull(int field) const
{
    const int row = storedRowOfValue();
    // Reads the null flag straight from the column when a stored row is in use, without building a
    // QVariant.
    if (row >= 0 && field >= 0 && field < m_fields.size())
        return m_columns.at(field).IsNull(row);
    return Value(field).isNull();
}

bool TLwDataSet::DateAndTime(int field, QDate* date, QTime* time) const
{
    const int row = storedRowOfValue();
    // A stored DateTime column gives its parts directly. Any other case converts through
    // QDateTime, and the fallback writes through both pointers.
    if (row >= 0 && field >= 0 && field < m_fields.size() && m_columns.at(field).Type() == TFieldType::DateTime)
        return m_columns.at(field).When(row, date, time);
    const QDateTime when = Convert(TFieldType::DateTime, Value(field)).toDateTime();
    if (!when.isValid())
        return false;
    *date = when.date();
    *time = when.time();
    return true;
}

QVariant TLwDataSet::Value(const QString& field) const
{
    return Value(requireField(field));
}

void TLwDataSet::SetValue(int field, const QVariant& value)
{
    if (field < 0 || field >= m_fields.size())
        throw EDatabaseError(u"没有找到字段 #%1"_s.arg(field));
    // The value is converted to the field's type first, so a value that cannot be converted is
    // stored as null.
    const QVariant converted = Convert(m_fields.at(field).Type, value);
    // During a calculation, the value goes straight into the stored row being calculated, and no
    // edit state is needed.
    if (m_state == TState::Calc && m_calcRow >= 0) {
        m_columns[field].Set(m_calcRow, converted);
        return;
    }
    if (m_state != TState::Edit && m_state != TState::Insert)
        throw EDatabaseError(u"数据集不在编辑状态, 不能修改字段 '%1'"_s.arg(m_fields.at(field).Name));
    m_buffer[field] = converted;
}

void TLwDataSet::SetValue(const QString& field, const QVariant& value)
{
    SetValue(requireField(field), value);
}

QString TLwDataSet::AsString(const QString& field) const
{
    const int index = requireField(field);
    const QVariant value = Value(index);
    if (value.isNull())
        return QString();
    const TFieldType type = m_fields.at(index).Type;
    // Only DateTime and Boolean use their display form. A Float comes back as plain toString,
    // without its DisplayFormat.
    if (type == TFieldType::DateTime || type == TFieldType::Boolean)
        return DisplayText(m_fields.at(index), value);
    return value.toString();
}

int TLwDataSet::AsInteger(const QString& field) const
{
    // A null value or a non-number gives 0.
    return Value(field).toInt();
}

double TLwDataSet::AsFloat(const QString& field) const
{
    return Value(field).toDouble();
}

QDateTime TLwDataSet::AsDateTime(const QString& field) const
{
    return Convert(TFieldType::DateTime, Value(field)).toDateTime();
}

bool TLwDataSet::AsBoolean(const QString& field) const
{
    return Value(field).toBool();
}

QVariant TLwDataSet::CellValue(int row, int field) const
{
    // The row is a view position, mapped here to the stored row.
    if (row < 0 || row >= m_view.size() || field < 0 || field >= m_fields.size())
        return QVariant();
    return m_columns.at(field).At(m_view.at(row));
}

QString TLwDataSet::CellText(int row, int field) const
{
    if (field < 0 || field >= m_fields.size())
        return QString();
    const TField& declared = m_fields.at(field);
    // a date in the usual form is written from its stored parts, without a QDateTime
    if (declared.Type == TFieldType::DateTime && declared.DisplayFormat.isEmpty() && row >= 0 && row < m_view.size() &&
        m_columns.at(field).Type() == TFieldType::DateTime)
        return m_columns.at(field).DateText(m_view.at(row));
    return DisplayText(declared, CellValue(row, field));
}

// ---- editing ----------------------------------------------------------------------------------

void TLwDataSet::calcRow(int row)
{
    if (!m_onCalc)
        return;
    // Sets the Calc state so that Value and SetValue in the handler address this stored row. The
    // previous state is restored even when the handler throws.
    const TState saved = m_state;
    m_state = TState::Calc;
    m_calcRow = row;
    try {
        m_onCalc(*this);
    } catch (...) {
        m_state = saved;
        m_calcRow = -1;
        throw;
    }
    m_state = saved;
    m_calcRow = -1;
}

void TLwDataSet::Append()
{
    requireActive();
    // A pending edit or insert is posted first. The new row exists only in the all-null buffer
    // until Post.
    if (m_state == TState::Edit || m_state == TState::Insert)
        Post();
    m_buffer = QVariantList(m_fields.size());
    m_state = TState::Insert;
}

void TLwDataSet::Edit()
{
    requireActive();
    // Calling Edit while already editing keeps the current buffer.
    if (m_state == TState::Edit || m_state == TState::Insert)
        return;
    if (m_current < 0)
        throw EDatabaseError(u"数据集为空, 不能编辑."_s);
    // The buffer is a copy of the current row, and storage changes only on Post.
    m_buffer = rowValues(m_view.at(m_current));
    m_state = TState::Edit;
}

void TLwDataSet::Cancel()
{
    // Drops only the buffer, so nothing in storage changes.
    if (m_state == TState::Edit || m_state == TState::Insert) {
        m_buffer.clear();
        m_state = TState::Browse;
    }
}

void TLwDataSet::Post()
{
    if (m_state == TState::Insert) {
        // The row is added to storage before calculation, so that the handler can read and write
        // it through calcRow.
        const int row = storedRows();
        for (size_t f = 0; f < m_columns.size(); ++f)
            m_columns[f].Append(m_buffer.value(f));
        m_serials.append(m_nextSerial++);
        try {
            calcRow(row);
        } catch (...) {
            // the row is not posted: the set stays as it was, still inserting
            for (TValueColumn& column : m_columns)
                column.Remove(row);
            m_serials.removeLast();
            throw;
        }
        m_buffer.clear();
        m_state = TState::Browse;
        // A row that the filter hides or that a sort must place forces a full rebuild. The rebuild
        // keeps the new row current if it is visible, and makes the first row current if it is
        // not.
        if (!rowVisible(row) || !m_sortKeys.isEmpty()) {
            // the new row's place depends on the filter or the sort: rebuild the order
            if (!ControlsDisabled())
                beginResetModel();
            rebuildView(m_serials.at(row));
            endReset();
        } else {
            // With no filter hiding it and no sort, the new row goes to the end of the view and
            // becomes current.
            const int at = int(m_view.size());
            if (!ControlsDisabled())
                beginInsertRows(QModelIndex(), at, at);
            m_view.append(row);
            m_current = at;
            if (ControlsDisabled())
                m_pendingReset = true;
            else
                endInsertRows();
        }
        m_bof = m_eof = false;
        emit CurrentChanged(RecNo());
        return;
    }
    if (m_state == TState::Edit) {
        const int row = m_view.at(m_current);
        storeRow(row, m_buffer);
        calcRow(row);
        m_buffer.clear();
        m_state = TState::Browse;
        // With a filter or a sort, the edited row may move or leave the view, so the view is
        // rebuilt around its bookmark.
        if (m_filter || !m_sortKeys.isEmpty()) {
            if (!ControlsDisabled())
                beginResetModel();
            rebuildView(m_serials.at(row));
            endReset();
            emit CurrentChanged(RecNo());
        } else if (ControlsDisabled()) {
            m_pendingReset = true;
        } else {
            // Otherwise only the edited row's cells are reported as changed.
            emit dataChanged(index(m_current, 0), index(m_current, int(m_fields.size()) - 1));
        }
    }
}

void TLwDataSet::Delete()
{
    requireActive();
    // In Insert the pending row was never stored, so deleting only discards it.
    if (m_state == TState::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (m_current < 0)
        return;
    const int at = m_current;
    const int storage = m_view.at(at);
    if (!ControlsDisabled())
        beginRemoveRows(QModelIndex(), at, at);
    for (TValueColumn& column : m_columns)
        column.Remove(storage);
    // The row's serial goes with it, so its bookmark no longer finds any row.
    m_serials.removeAt(storage);
    m_view.removeAt(at);
    // Stored-row indices above the removed one drop by one, so they stay aligned with the columns.
    for (int& index : m_view)
        if (index > storage)
            --index;
    if (ControlsDisabled())
        m_pendingReset = true;
    else
        endRemoveRows();
    // the row after the deleted one becomes current, or the new last row
    m_current = m_view.isEmpty() ? -1 : std::min(at, int(m_view.size()) - 1);
    m_eof = m_view.isEmpty();
    m_bof = m_current <= 0;
    emit CurrentChanged(RecNo());
}

// ---- controls ---------------------------------------------------------------------------------

void TLwDataSet::DisableControls()
{
    // Calls nest through a counter, and only the first one begins the single model reset.
    if (m_disableCount++ == 0)
        beginResetModel();
}

void TLwDataSet::EnableControls()
{
    // Extra Enable calls are ignored. The last one ends the reset and reports the current record,
    // whether or not anything changed.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        m_pendingReset = false;
        endResetModel();
        emit CurrentChanged(RecNo());
    }
}

// ---- model ------------------------------------------------------------------------------------

int TLwDataSet::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table that shows only the rows in the view.
    return parent.isValid() ? 0 : int(m_view.size());
}

int TLwDataSet::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TLwDataSet::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_view.size() || index.column() >= m_fields.size())
        return QVariant();
    const TField& field = m_fields.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // The display role gives formatted text and the edit role gives the raw stored value.
        return CellText(index.row(), index.column());
    case Qt::EditRole:
        return CellValue(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(field.Alignment);
    default:
        return QVariant();
    }
}

QVariant TLwDataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_fields.size())
            return QVariant();
        if (role == Qt::DisplayRole)
            return m_fields.at(section).Title();
        return QVariant();
    }
    // Row headers are 1-based view positions.
    if (role == Qt::DisplayRole)
        return section + 1;
    return QVariant();
}
