#pragma once

#include <QList>
#include <QString>

// One piece of a text object's text: plain text, or one bracketed expression.
struct RExpressionPart
{
    enum class TKind {
        Literal,    // Text as written
        Field,      // [d0.Name]: DataSet and Field
        Variable,   // [u.u_Company] or [u_Company]: Field holds the name
        Page,       // [Page#]
        TotalPages, // [TotalPages#]
        Date,       // [Date]
        Time,       // [Time]
        Line,       // [Line#]: the row's number within its group
        Aggregate,  // [SUM(d0.Price)], [COUNT(d0)], [AVG(...)], [MIN(...)], [MAX(...)]
        Unknown,    // prints as written
    };
    enum class TAggregate {
        Sum,
        Count,
        Avg,
        Min,
        Max,
    };

    TKind Kind = TKind::Literal;
    QString Text; // the literal, or the expression as written with its brackets
    QString DataSet;
    QString Field;
    TAggregate Function = TAggregate::Sum;
    QString Format; // "[Date|yyyy年m月d日]": the format after "|", ahead of the object's own

    // Resolved on first use against the data set it reads (the field's position there).
    mutable const void* ResolvedFor = nullptr;
    mutable int ResolvedField = -1;
};

// A text with its bracketed expressions, parsed once and evaluated for every row it prints on.
// An opening bracket without its closing one is plain text.
class TReportExpression
{
public:
    TReportExpression() = default;
    explicit TReportExpression(const QString& text);

    const QList<RExpressionPart>& Parts() const { return m_parts; }
    const QString& Source() const { return m_source; }
    // Nothing but plain text.
    bool IsConstant() const { return m_constant; }
    // Reads the page count or sums: known only once every page is laid out.
    bool NeedsTotals() const { return m_needsTotals; }

    // One bracketed expression, without its brackets.
    static RExpressionPart ParseOne(const QString& inside);

private:
    QString m_source;
    QList<RExpressionPart> m_parts;
    bool m_constant = true;
    bool m_needsTotals = false;
};
