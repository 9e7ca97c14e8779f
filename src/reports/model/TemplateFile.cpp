/*
 * Loads a template by reading the whole file into the XML reader, and saves one by writing the XML
 * through a save file.
 */
#include "reports/model/TemplateFile.h"

#include "reports/model/TemplateXml.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

bool TTemplateFile::Load(const QString& path, TReportTemplate& report, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"无法打开文件 %1: %2"_s.arg(path, file.errorString());
        return false;
    }
    return TTemplateXml::Read(file.readAll(), report, error);
}

bool TTemplateFile::Save(const QString& path, const TReportTemplate& report, QString* error)
{
    QSaveFile file(path);
    // The save file replaces the target only on commit, so a failed open, write or commit leaves
    // any earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(TTemplateXml::Write(report)) < 0 || !file.commit()) {
        if (error)
            *error = u"无法写入文件 %1: %2"_s.arg(path, file.errorString());
        return false;
    }
    return true;
}
