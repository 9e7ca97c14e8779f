#pragma once

#include "grids/import/DataImporter.h"

// Books from a workbook: their class found by its mark, one copy in the library unless a quantity
// is given.
class TBookImporter : public TDataImporter
{
public:
    TBookImporter();
    QString SampleName() const override { return QStringLiteral("books.xlsx"); }
    QList<QStringList> SampleRows() const override;

protected:
    QHash<QString, std::pair<QVariant, QString>> loadLookup() const override;
    QList<std::pair<QString, QVariant>> fixedColumns() const override;
};

// Journals from a workbook: their class found by its mark, as for books.
class TJournalImporter : public TDataImporter
{
public:
    TJournalImporter();
    QString SampleName() const override { return QStringLiteral("journals.xlsx"); }
    QList<QStringList> SampleRows() const override;

protected:
    QHash<QString, std::pair<QVariant, QString>> loadLookup() const override;
    QList<std::pair<QString, QVariant>> fixedColumns() const override;
};
