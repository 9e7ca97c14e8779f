/*
 * Keeps named data sets, variables and picture lookups in insertion order, and finds each of them
 * with a linear search that ignores letter case.
 */
#include "reports/engine/ReportData.h"

using namespace Qt::StringLiterals;

void TReportData::AddDataSet(const QString& name, const TLwDataSet* set)
{
    // Adding a name again, in any letter case, replaces the set in place, so "D0" after "d0"
    // leaves one entry under the spelling "d0".
    for (auto& entry : m_sets)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = set;
            return;
        }
    m_sets.append({name, set});
}

const TLwDataSet* TReportData::DataSet(const QString& name) const
{
    for (const auto& [setName, set] : m_sets)
        if (setName.compare(name, Qt::CaseInsensitive) == 0)
            return set;
    return nullptr;
}

QStringList TReportData::DataSetNames() const
{
    QStringList names;
    for (const auto& entry : m_sets)
        names << entry.first;
    return names;
}

void TReportData::AddVariable(const QString& name, const QString& value)
{
    if (name.isEmpty())
        return;
    // Names are not deduplicated: adding the same name twice keeps both entries, and Variable
    // returns the first one.
    m_variables.append({name, value.isEmpty() ? u" "_s : value});
}

std::optional<QString> TReportData::Variable(const QString& name) const
{
    for (const auto& [varName, value] : m_variables)
        if (varName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

void TReportData::AddPictureSource(const QString& name, TPictureSource source)
{
    m_pictures.append({name, std::move(source)});
}

QImage TReportData::Picture(const QString& source, const QVariant& key) const
{
    // The first source with a matching name answers; if its function is empty, the result is a
    // null image.
    for (const auto& [name, lookup] : m_pictures)
        if (name.compare(source, Qt::CaseInsensitive) == 0)
            return lookup ? lookup(key) : QImage();
    return QImage();
}

int TReportData::CurrentRow(const TLwDataSet& set)
{
    if (set.RecordCount() == 0)
        return -1;
    // RecNo counts from 1: RecNo 3 gives row 2, and a RecNo of 0 or less gives row 0.
    return set.RecNo() > 0 ? set.RecNo() - 1 : 0;
}
