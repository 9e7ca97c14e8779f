/*
 * Turns a connection string into one readable line: the file path for the file provider, or
 * otherwise the server followed by whichever of port, database and login name are set.
 */
#include "maintenance/about/DataAddress.h"

#include "data/Database.h"
#include "data/config/ConnectionString.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString DataAddress(const QString& connectionString)
{
    const auto value = [&connectionString](const QString& key) {
        return ConnectionString::Value(connectionString, key).trimmed();
    };
    const QString source = value(u"Data Source"_s);
    // The provider name is compared case-insensitively; a file database shows only its path.
    if (value(u"Provider"_s).compare(TDatabase::FileProvider, Qt::CaseInsensitive) == 0)
        return source.isEmpty() ? u"(未设置)"_s : QDir::toNativeSeparators(source);

    QString text = source.isEmpty() ? u"(未设置)"_s : source;
    // E.g. Data Source "db1", Port 5433 and Initial Catalog "lib" give "db1:5433  数据库 lib".
    if (!value(u"Port"_s).isEmpty())
        text += u':' + value(u"Port"_s);
    if (!value(u"Initial Catalog"_s).isEmpty())
        text += u"  数据库 "_s + value(u"Initial Catalog"_s);
    if (!value(u"User ID"_s).isEmpty())
        text += u"  登陆名 "_s + value(u"User ID"_s);
    return text;
}
