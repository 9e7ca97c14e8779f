#include "data/schema/SchemaSteps.h"

#include "data/Database.h"
#include "data/DbError.h"

#include <QFile>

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

} // namespace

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
        ScriptStep(5), // the today lists: loans by the day renewed
        ScriptStep(6), // circulation rules: renewals counted per loan, the rules and the closed days
    };
    return steps;
}
