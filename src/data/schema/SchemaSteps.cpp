#include "data/schema/SchemaSteps.h"

#include "data/Database.h"
#include "data/DbError.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString engineFolder(TEngine engine)
{
    switch (engine) {
    case TEngine::SQLite:
        return u"sqlite"_s;
    case TEngine::PostgreSQL:
        return u"postgresql"_s;
    case TEngine::None:
        break;
    }
    throw EDatabaseError(u"数据库没有连接."_s);
}

// The scripts end every statement with ";" at the end of a line and keep their comments on lines
// of their own, so no SQL parsing is needed to cut them apart.
QStringList splitStatements(const QString& script)
{
    QStringList statements;
    QString current;
    const QStringList lines = script.split(u'\n');
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u"--"_s))
            continue;
        if (!current.isEmpty())
            current += u'\n';
        current += trimmed;
        if (trimmed.endsWith(u';')) {
            current.chop(1);
            statements.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        statements.append(current);
    return statements;
}

// The keyword search asks whether any of five columns contains a text. A B-tree index cannot serve
// "contains", so on a server the titles are read whole for every keyword; trigram indexes serve it
// for keywords of three characters and more. They need the pg_trgm extension, which the database's
// owner may add but other roles may not: without it the search works as before, only without the
// indexes, so its absence is noted and the step goes on.
void addKeywordIndexes(TDatabase& db)
{
    db.Execute(u"savepoint keyword_indexes"_s);
    try {
        db.Execute(u"create extension if not exists pg_trgm schema public"_s);
        for (const QString& table : {u"books"_s, u"journals"_s})
            for (const QString& column : TitleKeywordColumns(table))
                db.Execute(u"create index ix_%1_%2_trgm on %1 using gin ((%2::text) public.gin_trgm_ops)"_s.arg(
                    table, column.toLower()));
        db.Execute(u"release savepoint keyword_indexes"_s);
    } catch (const EDatabaseError& error) {
        db.Execute(u"rollback to savepoint keyword_indexes"_s);
        qWarning("keyword search without trigram indexes: %s", qPrintable(error.Message()));
    }
}

void renewalsAndKeywords(TDatabase& db)
{
    ScriptStep(5).Apply(db);
    if (db.Engine() == TEngine::PostgreSQL)
        addKeywordIndexes(db);
}

// SQLite gives a column declared "datetime" numeric affinity, so every comparison of a stored date
// with a date value first tries to read the text as a number: on the loan lists that doubled the
// engine's work. Dates are text and compare as text, so the tables holding them are built again with
// their date columns declared text, keeping every row, default, constraint and index. SQLite cannot
// change a column's type in place; a server's columns are real timestamps and need nothing.
void textDates(TDatabase& db)
{
    if (db.Engine() != TEngine::SQLite)
        return;
    static const QRegularExpression declaredDatetime(uR"(\bdatetime\b(?!\s*\())"_s,
                                                     QRegularExpression::CaseInsensitiveOption);
    QList<QPair<QString, QString>> tables;
    QSqlQuery found = db.Select(u"select name, sql from sqlite_master where type='table' and sql like '%datetime%'"_s);
    while (found.next())
        if (found.value(1).toString().contains(declaredDatetime))
            tables.append({found.value(0).toString(), found.value(1).toString()});
    for (const auto& [table, sql] : std::as_const(tables)) {
        QStringList indexes;
        QSqlQuery own = db.Select(u"select sql from sqlite_master where type='index' and tbl_name=:Name and sql is not null"_s,
                                  {MakeParam(u"Name"_s, table)});
        while (own.next())
            indexes.append(own.value(0).toString());
        // the column list as stored, constraints included, with only the declared date types changed
        QString columns = sql.mid(sql.indexOf(u'('));
        columns.replace(declaredDatetime, u"text"_s);
        const QString rebuilt = table + u"_textdates"_s;
        db.Execute(u"create table %1 %2"_s.arg(rebuilt, columns));
        db.Execute(u"insert into %1 select * from %2"_s.arg(rebuilt, table));
        db.Execute(u"drop table %1"_s.arg(table));
        db.Execute(u"alter table %1 rename to %2"_s.arg(rebuilt, table));
        for (const QString& index : std::as_const(indexes))
            db.Execute(index);
    }
}

} // namespace

QStringList TitleKeywordColumns(const QString& table)
{
    if (table == u"journals"_s)
        return {u"Code"_s, u"Name"_s, u"ISSN"_s, u"Ping"_s, u"Editor"_s};
    return {u"Code"_s, u"Name"_s, u"ISBN"_s, u"Ping"_s, u"Author"_s};
}

void RunSchemaScript(TDatabase& db, const QString& resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(u"无法读取数据库结构脚本 %1."_s.arg(resourcePath));
    const QStringList statements = splitStatements(QString::fromUtf8(file.readAll()));
    for (const QString& statement : statements)
        db.Execute(statement);
}

TSchemaStep ScriptStep(int version)
{
    return {version, [version](TDatabase& db) {
                RunSchemaScript(db, u":/schema/steps/%1/%2.sql"_s.arg(engineFolder(db.Engine())).arg(version));
            }};
}

const std::vector<TSchemaStep>& SchemaSteps()
{
    // Version 1 is the whole schema of resources/schema/; each later version is one line here, in
    // order, e.g. ScriptStep(2).
    static const std::vector<TSchemaStep> steps = {
        ScriptStep(2), // committokens: the outcome of a commit whose connection broke
        ScriptStep(3), // one write-off per loan; unpaid fines by pay type
        ScriptStep(4), // the statistics: loans by item or reader and date; titles and readers by the day added
        {5, renewalsAndKeywords}, // the today lists: loans by the day renewed; keyword search on a server
        ScriptStep(6), // circulation rules: renewals counted per loan, the rules and the closed days
        {7, textDates}, // SQLite: dates declared as the text they are
    };
    return steps;
}
