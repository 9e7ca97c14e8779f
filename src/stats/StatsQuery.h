#pragma once

#include "data/DBParameter.h"

#include <QString>
#include <QtSql/QSqlQuery>

class TLwDataSet;

// The selects of the statistics, run as every list runs its own: a failing statement tells the
// operator "SQL语句错误,原文如下:" with the statement and the driver's message, then raises EAbort so
// the command ends there.
namespace StatsQuery {

// Runs `sql` and returns the executed query.
QSqlQuery Select(const QString& sql, const TDBParameters& params = {});
// Replaces the rows of `set` with the result of `sql`; its declared fields bind by name. On failure
// the set is left closed.
void Load(TLwDataSet& set, const QString& sql, const TDBParameters& params = {});

} // namespace StatsQuery

// Keeps the views of a data set quiet while it is refilled, and tells them once at the end, also
// when the refill fails.
class TControlsOff
{
public:
    explicit TControlsOff(TLwDataSet& set);
    ~TControlsOff();
    TControlsOff(const TControlsOff&) = delete;
    TControlsOff& operator=(const TControlsOff&) = delete;

private:
    TLwDataSet& m_set;
};
