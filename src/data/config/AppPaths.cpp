/*
 * Resolves the config file, preferring one beside the program, and the embedded database file in
 * the per-user data folder.
 */
#include "data/config/AppPaths.h"

#include "app/Product.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace AppPaths {

QString ConfigFilePath()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    if (!programDir.isEmpty()) {
        const QString beside = QDir(programDir).filePath(ConfigFileName);
        // A cfg.ini beside the program is used only if its folder is also writable; otherwise the
        // per-user path is returned, whether or not that file exists.
        if (QFileInfo(programDir).isWritable() && QFileInfo(beside).isFile())
            return beside;
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(ConfigFileName);
}

QString DefaultDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(Product::Id + u".db"_s);
}

} // namespace AppPaths
