/*
 * Runs the statistics selects so that a database error is shown with its statement and driver
 * message, then becomes EAbort. TControlsOff disables a data set's controls from construction
 * until destruction.
 */
#include "stats/StatsQuery.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/RowCursor.h"
#include "data/Notifier.h"
#include "data/sets/LwDataSet.h"

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void report(const QString& sql, const EDatabaseError& error)
{
    Notifier().Info(u"SQL语句错误,原文如下:\r\n"_s + sql + u"\r\n\r\n错误提示:\r\n"_s + error.DriverMessage());
    // StatsFrm's busy catches EAbort without showing anything more, since the message is already
    // out.
    throw EAbort();
}

} // namespace

QSqlQuery StatsQuery::Select(const QString& sql, const TDBParameters& params)
{
    try {
        return Database().Select(sql, params);
    } catch (const EDatabaseError& error) {
        report(sql, error);
    }
}

void StatsQuery::Load(TLwDataSet& set, const QString& sql, const TDBParameters& params)
{
    // Closed first, and again after a partial load, so a failure leaves the set closed.
    set.Close();
    try {
        const std::unique_ptr<TRowCursor> rows = Database().SelectRows(sql, params);
        set.Load(*rows);
    } catch (const EDatabaseError& error) {
        set.Close();
        report(sql, error);
    }
}

TControlsOff::TControlsOff(TLwDataSet& set) : m_set(set)
{
    m_set.DisableControls();
}

TControlsOff::~TControlsOff()
{
    m_set.EnableControls();
}
