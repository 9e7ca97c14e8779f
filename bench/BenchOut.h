// What every benchmark shares: where its human lines go, one machine-readable line per figure, the
// median, and the direct side's reading of a result (every column of every row kept, as a data set
// keeps them).
//
// With --json a benchmark prints one JSON object per figure on stdout and its human table on stderr,
// so bench/run can collect the figures and still show the progress.
#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Bench {

inline bool& JsonFlag()
{
    static bool json = false;
    return json;
}

inline QString& Name()
{
    static QString name;
    return name;
}

// Adds --json to `parser`; call Setup after parser.process().
inline void AddJsonOption(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("json"),
                      QStringLiteral("One JSON object per figure on stdout; the human table goes to stderr.")});
}

inline void Setup(const QCommandLineParser& parser, const QString& bench)
{
    JsonFlag() = parser.isSet(QStringLiteral("json"));
    Name() = bench;
}

// Where the human lines go: stdout normally, stderr when the figures go out as JSON.
inline FILE* Out()
{
    return JsonFlag() ? stderr : stdout;
}

inline double Median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

inline QString JsonText(const QString& text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            quoted += u'\\';
            quoted += c;
        } else if (c.unicode() < 0x20) {
            quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            quoted += c;
        }
    }
    quoted += u'"';
    return quoted;
}

inline QString JsonNumber(double value, int decimals)
{
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : QStringLiteral("null");
}

// The engine names bench/run groups by; "none" for work that reads no database (grids, reports).
inline QString EngineName(bool postgres)
{
    return postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

// One figure as a JSON line (only with --json). A direct value below zero means there is no direct
// side for this figure; rows below zero means the figure has no row count. Figures are times in
// milliseconds unless `unit` says otherwise (the fields keep their names: ours_ms is then our value).
inline void Figure(const QString& op, const QString& engine, double oursMs, double directMs, qint64 rows,
                   const QString& unit = QStringLiteral("ms"))
{
    if (!JsonFlag())
        return;
    const bool hasDirect = directMs >= 0;
    const QString line =
        QStringLiteral("{\"bench\":%1,\"op\":%2,\"engine\":%3,\"ours_ms\":%4,\"direct_ms\":%5,\"ratio\":%6,"
                       "\"rows\":%7,\"unit\":%8}")
            .arg(JsonText(Name()), JsonText(op), JsonText(engine), JsonNumber(oursMs, 3),
                 hasDirect ? JsonNumber(directMs, 3) : QStringLiteral("null"),
                 hasDirect && directMs > 0 ? JsonNumber(oursMs / directMs, 3) : QStringLiteral("null"),
                 rows >= 0 ? QString::number(rows) : QStringLiteral("null"), JsonText(unit));
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// A figure from its runs, ours and the engine's directly: the human line (the label padded to
// `width`) and, with --json, the JSON one.
inline void Report(const QString& what, const QString& engine, const QList<double>& ours, const QList<double>& direct,
                   qint64 rows, int width = 44)
{
    const double a = Median(ours);
    const double b = Median(direct);
    std::fprintf(Out(), "  %-*s %8.2f ms   engine directly %8.2f ms   ratio %5.2f\n", width, qPrintable(what), a, b,
                 b > 0 ? a / b : 0.0);
    std::fflush(Out());
    Figure(what, engine, a, b, rows);
}

// The faster way each Qt driver reads a result, the one our data layer takes too: SQLite's driver
// keeps a copy of every row unless the query only moves forward, while PostgreSQL's reads a
// forward-only result row by row from the server and the whole result at once otherwise.
inline void SetReadMode(QSqlQuery& query, bool postgres)
{
    query.setForwardOnly(!postgres);
}

// Reads the whole result of `query` the way a data set does: every column of every row, kept in
// memory until the next read. Returns the rows read.
inline int KeepAll(QSqlQuery& query, QList<QVariantList>& rows)
{
    rows.clear();
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c)
            values.append(query.value(c));
        rows.append(std::move(values));
    }
    return int(rows.size());
}

inline int KeepAll(QSqlQuery& query)
{
    QList<QVariantList> rows;
    return KeepAll(query, rows);
}

} // namespace Bench
