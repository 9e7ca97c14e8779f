#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDatabase;

// One forward step of the schema: what turns a database of version `Version - 1` into one of
// `Version`. `Apply` runs on the connected database inside the transaction that also stores the new
// version, so a step that fails leaves the database at the version before it.
struct TSchemaStep
{
    int Version = 0;
    std::function<void(TDatabase& db)> Apply;
};

// The steps after version 1, in order. A change to the schema adds one step at the end of this list
// (SchemaSteps.cpp) and, for a script step, its two scripts to resources/schema/steps/.
const std::vector<TSchemaStep>& SchemaSteps();

// A step that runs the engine's script `:/schema/steps/<engine>/<version>.sql`, written in the form
// of the version-1 scripts: one statement per ";" at the end of a line, comments on lines of their
// own.
TSchemaStep ScriptStep(int version);

// The five columns of a book or journal ("books", "journals") a keyword is looked for in.
QStringList TitleKeywordColumns(const QString& table);

// Runs every statement of a script in that form, in order; raises EDatabaseError.
void RunSchemaScript(TDatabase& db, const QString& resourcePath);
