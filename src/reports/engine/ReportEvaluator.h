#pragma once

#include "reports/engine/ReportData.h"
#include "reports/engine/ReportExpression.h"

#include <QDateTime>
#include <QList>
#include <QVariant>

// Where a band is printed: the row it shows, its page, and the rows its sums cover.
struct REvalContext
{
    int Row = -1; // the row of "d0" in its shown order; -1 for none
    int Page = 0; // from 1
    int TotalPages = 0;
    int Line = 0; // the row's number within its group, from 1
    // The rows the report prints ("d0" in its shown order) and the stretch of them a sum covers:
    // the group in a group footer, the page in a page header or footer, all of them elsewhere.
    const QList<int>* Rows = nullptr;
    int RangeBegin = 0;
    int RangeEnd = 0;
    QDateTime Now;
};

// Gives text objects, pictures and bar codes their values from the report's data.
class TReportEvaluator
{
public:
    explicit TReportEvaluator(const TReportData& data) : m_data(data) {}

    // The text with every expression replaced; `format` is the object's display format.
    QString Text(const TReportExpression& expression, const REvalContext& context,
                 const QString& format = QString()) const;
    // The value of a text that is one expression (its raw value: bytes stay bytes), or its text.
    QVariant Value(const TReportExpression& expression, const REvalContext& context) const;

    const TReportData& Data() const { return m_data; }

private:
    QString partText(const RExpressionPart& part, const REvalContext& context, const QString& format) const;
    QVariant partValue(const RExpressionPart& part, const REvalContext& context, const TField** field) const;
    QVariant aggregate(const RExpressionPart& part, const REvalContext& context, const TField** field) const;
    // The data set and field position a part reads; false when either is missing.
    bool resolve(const RExpressionPart& part, const TLwDataSet*& set, int& field) const;

    const TReportData& m_data;
};
