/*
 * Turns raw sheet cells into text and checks text as a date, an amount or a count. Each check
 * returns true with an empty result for blank text, and false with a reason for text it cannot
 * read.
 */
#include "grids/import/ImportValue.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ImportValue {

QString Text(const QVariant& cell)
{
    switch (cell.typeId()) {
    case QMetaType::Double: {
        const double d = cell.toDouble();
        // A whole double under 10^15 prints without decimals, so 12.0 becomes "12"; other values
        // keep 15 significant digits.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(cell.toLongLong());
    case QMetaType::QDate:
        return cell.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QDateTime: {
        const QDateTime moment = cell.toDateTime();
        // A date-time at midnight is shown as its date alone.
        return moment.time() == QTime(0, 0) ? moment.date().toString(u"yyyy-MM-dd"_s)
                                            : moment.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    }
    case QMetaType::QTime:
        return cell.toTime().toString(u"hh:mm:ss"_s);
    default:
        return cell.toString().trimmed();
    }
}

bool Date(const QString& text, QDate& date, QString& reason)
{
    date = QDate();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    // Accepts year, month and day separated by -, / or . or written with 年, 月 and 日, optionally
    // followed by a time that is matched but dropped. Eight digits in a row are also accepted.
    static const QRegularExpression separated(
        u"^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[ T]+\\d{1,2}:\\d{2}(?::\\d{2})?)?$"_s);
    static const QRegularExpression compact(u"^(\\d{4})(\\d{2})(\\d{2})$"_s);
    QRegularExpressionMatch match = separated.match(t);
    if (!match.hasMatch())
        match = compact.match(t);
    if (match.hasMatch()) {
        date = QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        // Digits that form no real day, such as month 13, fall through to the reason.
        if (date.isValid())
            return true;
    }
    reason = u"\"%1\" 不是有效的日期"_s.arg(t);
    return false;
}

bool Money(const QString& text, double& amount, bool& given, QString& reason)
{
    amount = 0;
    QString t = text.trimmed();
    given = !t.isEmpty();
    if (!given)
        return true;
    // Strips a currency mark in front and one behind, in any letter case, then thousands commas:
    // "RMB 1,234.5" gives 1234.5. Negative amounts are refused.
    static const QRegularExpression currency(u"^(?:¥|￥|RMB|CNY)\\s*|\\s*(?:元|圆|RMB|CNY)$"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    t.remove(currency);
    t.remove(u',');
    bool ok = false;
    amount = t.toDouble(&ok);
    if (ok && std::isfinite(amount) && amount >= 0)
        return true;
    reason = u"\"%1\" 不是有效的金额"_s.arg(text.trimmed());
    return false;
}

bool Count(const QString& text, int& count, bool& given, QString& reason)
{
    count = 0;
    const QString t = text.trimmed();
    given = !t.isEmpty();
    if (!given)
        return true;
    bool ok = false;
    // The counting words 册 and 本 are removed. The number must be whole, at least 0 and below
    // 1,000,000, so "3.0" gives 3 but "2.5" fails.
    const double d = QString(t).remove(u"册"_s).remove(u"本"_s).trimmed().toDouble(&ok);
    if (ok && d >= 0 && d == std::trunc(d) && d < 1000000) {
        count = int(d);
        return true;
    }
    reason = u"\"%1\" 不是有效的数量"_s.arg(t);
    return false;
}

} // namespace ImportValue
