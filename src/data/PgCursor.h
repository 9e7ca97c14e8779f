#pragma once

#include "data/RowCursor.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <memory>

// Rows of a server select read from the result the Qt driver received, past its conversions. The
// driver hands each cell over as a QVariant parsed from the server's text (a moment through
// QDateTime's parser), and a list of tens of thousands of loans spent longer there than the server
// spent finding and sending it. Here whole numbers, amounts, texts and stored dates go to the data
// set straight from the server's text; every other cell still comes from the driver.
namespace PgRows {

// Whether the results the driver of `connection` keeps can be read with the libpq this program
// links: both must be one library, so a probe's result is read both ways and compared.
bool SharesLibrary(const QSqlDatabase& connection);

// The rows of an executed select. A query whose rows the driver no longer holds in a result of the
// server's own (a copied small result) is read through the driver.
std::unique_ptr<TRowCursor> Rows(QSqlQuery query);

} // namespace PgRows
