/*
 * Splits a text object's text into plain runs and bracketed expressions, and works out what each
 * expression asks for. The constructor scans left to right and gathers plain characters until a
 * bracket pair closes. It then hands the inside to ParseOne, which tries a fixed word, then an
 * aggregate call, then a "set.field" pair, then a bare name, and leaves anything else Unknown.
 * While scanning, it records whether the text holds any expression and whether one of them needs
 * the page count or sums.
 */
#include "reports/engine/ReportExpression.h"

#include "reports/engine/ReportData.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

using TKind = RExpressionPart::TKind;
using TAggregate = RExpressionPart::TAggregate;

// "d0.Name" into its data set and field; false when it is not of that form.
bool splitField(const QString& text, QString& set, QString& field)
{
    // The first dot splits, so "d0.a.b" gives set "d0" and field "a.b". A dot at either end, as in
    // ".x" or "d0.", fails before any trimming.
    const qsizetype dot = text.indexOf(u'.');
    if (dot <= 0 || dot == text.size() - 1)
        return false;
    set = text.left(dot).trimmed();
    field = text.mid(dot + 1).trimmed();
    // Both trimmed sides must be non-empty and free of inner spaces: " d0 . Price " is accepted,
    // "my set.Price" is not.
    return !set.isEmpty() && !field.isEmpty() && !set.contains(u' ') && !field.contains(u' ');
}

RExpressionPart literalPart(const QString& text)
{
    RExpressionPart part;
    part.Kind = TKind::Literal;
    part.Text = text;
    return part;
}

} // namespace

RExpressionPart TReportExpression::ParseOne(const QString& inside)
{
    RExpressionPart part;
    // Text keeps the expression as written, brackets included, so an Unknown part prints exactly
    // as typed.
    part.Text = u'[' + inside + u']';
    QString body = inside;
    // Everything after the first bar is the part's own format: "Date|yyyy" gives body "Date" and
    // Format "yyyy".
    if (const qsizetype bar = body.indexOf(u'|'); bar >= 0) {
        part.Format = body.mid(bar + 1).trimmed();
        body = body.left(bar);
    }
    body = body.trimmed();
    part.Kind = TKind::Unknown;
    if (body.isEmpty())
        return part;

    static const QList<std::pair<QString, TKind>> words{
        {u"Page#"_s, TKind::Page}, {u"TotalPages#"_s, TKind::TotalPages},
        {u"Date"_s, TKind::Date},  {u"Time"_s, TKind::Time},
        {u"Line#"_s, TKind::Line},
    };
    // A word must be the whole body, matched ignoring case, so "page#" matches but "Page# 2" does
    // not.
    for (const auto& [word, kind] : words)
        if (body.compare(word, Qt::CaseInsensitive) == 0) {
            part.Kind = kind;
            return part;
        }

    static const QRegularExpression call(u"^(SUM|COUNT|AVG|MIN|MAX)\\s*\\((.*)\\)$"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = call.match(body); match.hasMatch()) {
        static const QList<std::pair<QString, TAggregate>> functions{
            {u"SUM"_s, TAggregate::Sum}, {u"COUNT"_s, TAggregate::Count}, {u"AVG"_s, TAggregate::Avg},
            {u"MIN"_s, TAggregate::Min}, {u"MAX"_s, TAggregate::Max},
        };
        const QString name = match.captured(1).toUpper();
        // The regular expression already limits the name to these five, so one of them always
        // matches once uppercased.
        for (const auto& [function, aggregate] : functions)
            if (name == function)
                part.Function = aggregate;
        const QString argument = match.captured(2).trimmed();
        // Only COUNT may take a bare data-set name: "COUNT(d0)" gives DataSet "d0" and no Field,
        // while an empty or spaced argument stays Unknown.
        if (part.Function == TAggregate::Count && !argument.contains(u'.')) {
            if (argument.isEmpty() || argument.contains(u' '))
                return part;
            part.DataSet = argument;
        } else if (!splitField(argument, part.DataSet, part.Field)) {
            return part;
        }
        part.Kind = TKind::Aggregate;
        return part;
    }

    QString set, field;
    if (splitField(body, set, field)) {
        // A set named like the variables set, compared ignoring case, makes a variable that keeps
        // only the name.
        if (set.compare(TReportData::Variables, Qt::CaseInsensitive) == 0) {
            part.Kind = TKind::Variable;
            part.Field = field;
        } else {
            part.Kind = TKind::Field;
            part.DataSet = set;
            part.Field = field;
        }
        return part;
    }
    // A body with a space, or with a dot that splitField rejected, such as "d0.", stays Unknown.
    if (!body.contains(u' ') && !body.contains(u'.')) {
        // a bare name is a variable: [u_Company]
        part.Kind = TKind::Variable;
        part.Field = body;
    }
    return part;
}

TReportExpression::TReportExpression(const QString& text) : m_source(text)
{
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'[') {
            // The first closing bracket ends the expression, so brackets do not nest: "[a[b]c]"
            // gives the expression "a[b" followed by the text "c]".
            const qsizetype close = text.indexOf(u']', i + 1);
            if (close > i) {
                // Pending plain text is flushed first so the parts keep their source order.
                if (!literal.isEmpty()) {
                    m_parts.append(literalPart(literal));
                    literal.clear();
                }
                RExpressionPart part = ParseOne(text.mid(i + 1, close - i - 1));
                if (part.Kind == TKind::TotalPages || part.Kind == TKind::Aggregate)
                    m_needsTotals = true;
                m_parts.append(std::move(part));
                // Any bracket pair, even an Unknown one, makes the text non-constant.
                m_constant = false;
                i = close + 1;
                continue;
            }
        }
        literal += c;
        ++i;
    }
    if (!literal.isEmpty())
        m_parts.append(literalPart(literal));
}
