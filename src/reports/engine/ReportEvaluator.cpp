/*
 * Turns parsed expression parts into values or text against the report's data and the context of
 * one placed band. Value returns a raw QVariant for a single part that is not literal; Text
 * formats each part and joins the results. Field parts read "d0" at the context's row and any
 * other data set at its current row. Aggregates run over a range of rows. resolve stores the
 * column it finds on the part itself, so repeated evaluations skip the name lookup.
 */
#include "reports/engine/ReportEvaluator.h"

#include "reports/engine/ValueFormat.h"

using namespace Qt::StringLiterals;

namespace {
using TKind = RExpressionPart::TKind;
using TAggregate = RExpressionPart::TAggregate;
} // namespace

// The stored column is valid only for the data set it was found in: a different set, or a column
// not found before, triggers FieldIndex again. The result is false when the set is missing or the
// named field is not in it. A part with no field name succeeds with column -1.
bool TReportEvaluator::resolve(const RExpressionPart& part, const TLwDataSet*& set, int& field) const
{
    set = m_data.DataSet(part.DataSet);
    if (!set)
        return false;
    if (part.ResolvedFor != set || part.ResolvedField < 0) {
        part.ResolvedFor = set;
        part.ResolvedField = part.Field.isEmpty() ? -1 : set->FieldIndex(part.Field);
    }
    field = part.ResolvedField;
    return part.Field.isEmpty() || field >= 0;
}

QVariant TReportEvaluator::aggregate(const RExpressionPart& part, const REvalContext& context,
                                     const TField** field) const
{
    const TLwDataSet* set = nullptr;
    int column = -1;
    if (!resolve(part, set, column))
        return QVariant();
    // The master data set counts the rows the report prints in the stretch the band covers; any
    // other data set counts all its rows.
    const bool master = part.DataSet.compare(TReportData::Master, Qt::CaseInsensitive) == 0 && context.Rows;
    // For "d0" with a range of 4 to 9, rows Rows()[4] to Rows()[8] are read; any other set is read
    // from 0 to RecordCount.
    const int begin = master ? context.RangeBegin : 0;
    const int end = master ? context.RangeEnd : set->RecordCount();
    const auto rowAt = [&](int i) { return master ? context.Rows->at(i) : i; };

    if (part.Function == TAggregate::Count) {
        // With no field, Count is the number of rows in the range; with a field, it is the number
        // of cells that are not null.
        if (column < 0)
            return std::max(0, end - begin);
        int count = 0;
        for (int i = begin; i < end; ++i)
            if (!set->CellValue(rowAt(i), column).isNull())
                ++count;
        return count;
    }
    const TField& declared = set->Field(column);
    if (field)
        *field = &declared;
    double total = 0;
    int count = 0;
    QVariant best;
    for (int i = begin; i < end; ++i) {
        const QVariant value = set->CellValue(rowAt(i), column);
        // Every function skips nulls, so Avg divides only by the non-null cells: 2, null and 4
        // give 3.
        if (value.isNull())
            continue;
        ++count;
        if (part.Function == TAggregate::Min || part.Function == TAggregate::Max) {
            // Integer and Float fields compare as doubles. Other types use QVariant::compare,
            // where any result other than Less counts as greater.
            const bool numeric = declared.Type == TFieldType::Integer || declared.Type == TFieldType::Float;
            bool better = !best.isValid();
            if (!better && numeric)
                better = part.Function == TAggregate::Min ? value.toDouble() < best.toDouble()
                                                          : value.toDouble() > best.toDouble();
            else if (!better) {
                const int order = QVariant::compare(value, best) == QPartialOrdering::Less ? -1 : 1;
                better = part.Function == TAggregate::Min ? order < 0 : order > 0;
            }
            if (better)
                best = value;
        } else {
            total += value.toDouble();
        }
    }
    switch (part.Function) {
    case TAggregate::Sum:
        // A Sum over an Integer field comes back as qlonglong and any other as a double; an empty
        // range sums to 0.
        if (declared.Type == TFieldType::Integer)
            return qlonglong(total);
        return total;
    case TAggregate::Avg:
        return count == 0 ? QVariant() : QVariant(total / count);
    default:
        // Min and Max stay an invalid QVariant when every cell is null.
        return best;
    }
}

QVariant TReportEvaluator::partValue(const RExpressionPart& part, const REvalContext& context,
                                     const TField** field) const
{
    switch (part.Kind) {
    case TKind::Literal:
        return part.Text;
    case TKind::Field: {
        const TLwDataSet* set = nullptr;
        int column = -1;
        if (!resolve(part, set, column))
            return part.Text;
        const bool master = part.DataSet.compare(TReportData::Master, Qt::CaseInsensitive) == 0;
        // A band showing no row (-1) and a row past the end both give an empty value.
        const int row = master ? context.Row : TReportData::CurrentRow(*set);
        if (row < 0 || row >= set->RecordCount())
            return QVariant();
        if (field)
            *field = &set->Field(column);
        return set->CellValue(row, column);
    }
    case TKind::Variable:
        // an unknown variable prints its own name, so a misspelt one shows on the page
        return m_data.Variable(part.Field).value_or(part.Field);
    case TKind::Page:
        return context.Page;
    case TKind::TotalPages:
        return context.TotalPages;
    case TKind::Date:
        return context.Now.date();
    case TKind::Time:
        return context.Now.time();
    case TKind::Line:
        return context.Line;
    case TKind::Aggregate:
        return aggregate(part, context, field);
    case TKind::Unknown:
        break;
    }
    return part.Text;
}

QString TReportEvaluator::partText(const RExpressionPart& part, const REvalContext& context,
                                   const QString& format) const
{
    if (part.Kind == TKind::Literal)
        return part.Text;
    const TField* field = nullptr;
    const QVariant value = partValue(part, context, &field);
    // A format on the part itself wins over the object's format.
    const QString shownFormat = part.Format.isEmpty() ? format : part.Format;
    switch (part.Kind) {
    case TKind::Date:
        return value.toDate().toString(
            TValueFormat::QtDateFormat(shownFormat.isEmpty() ? u"yyyy-mm-dd"_s : shownFormat));
    case TKind::Time:
        return value.toTime().toString(TValueFormat::QtDateFormat(shownFormat.isEmpty() ? u"hh:nn:ss"_s : shownFormat));
    case TKind::Aggregate:
        // The average is formatted as a Float copy of the field's description; if that copy has no
        // number format, it gets the format "0.##".
        if (part.Function == TAggregate::Avg && field) {
            // an average is a fraction even of whole numbers
            TField average = *field;
            average.Type = TFieldType::Float;
            if (average.NumberFormat().isEmpty())
                average.DisplayFormat = u"0.##"_s;
            return TValueFormat::Text(value, &average, shownFormat);
        }
        // A count is formatted without the field's description, because it is not a value of that
        // field.
        if (part.Function == TAggregate::Count)
            return TValueFormat::Text(value, nullptr, shownFormat);
        return TValueFormat::Text(value, field, shownFormat);
    default:
        return TValueFormat::Text(value, field, shownFormat);
    }
}

QString TReportEvaluator::Text(const TReportExpression& expression, const REvalContext& context,
                               const QString& format) const
{
    const QList<RExpressionPart>& parts = expression.Parts();
    // A single part is returned as it is, without building a joined string.
    if (parts.size() == 1)
        return partText(parts.first(), context, format);
    QString text;
    for (const RExpressionPart& part : parts)
        text += partText(part, context, format);
    return text;
}

QVariant TReportEvaluator::Value(const TReportExpression& expression, const REvalContext& context) const
{
    const QList<RExpressionPart>& parts = expression.Parts();
    // A single part that is not literal keeps its raw value, such as a picture's bytes or key; any
    // other expression becomes its joined text.
    if (parts.size() == 1 && parts.first().Kind != TKind::Literal)
        return partValue(parts.first(), context, nullptr);
    return Text(expression, context);
}
