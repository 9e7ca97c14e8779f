#pragma once

#include "data/RowCursor.h"

#include <QVariantList>
#include <QtSql/QSqlDatabase>
#include <memory>

// Selects run on the SQLite connection's own handle, past the Qt driver. The driver turns every cell
// into a QVariant and every text into UTF-16 inside the engine before handing it over; a data set
// loading tens of thousands of rows spent more time there than the engine spent finding them.
namespace SqliteRows {

// Whether the driver of `connection` runs on the very SQLite library this program links, so its
// handle may be used here. A driver built with a copy of its own must not be handed ours.
bool SharesLibrary(const QSqlDatabase& connection);

// Prepares `sql` (with '?' placeholders) on the connection, binds `values` in order as the Qt driver
// binds them and returns the rows. Raises EDatabaseError with the engine's message and `shownSql`.
std::unique_ptr<TRowCursor> Open(const QSqlDatabase& connection, const QString& sql, const QVariantList& values,
                                 const QString& shownSql);

} // namespace SqliteRows
