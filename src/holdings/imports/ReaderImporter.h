#pragma once

#include "grids/import/DataImporter.h"

// Readers from a workbook: the kind found by its name (a reader is never stored without one, its
// limits would all be 0), and an opening deposit written as a top-up so every balance stays the sum
// of its top-ups and fines.
class TReaderImporter : public TDataImporter
{
public:
    TReaderImporter();
    QString SampleName() const override { return QStringLiteral("readers.xlsx"); }
    QList<QStringList> SampleRows() const override;

protected:
    QHash<QString, std::pair<QVariant, QString>> loadLookup() const override;
    QList<std::pair<QString, QVariant>> fixedColumns() const override;
    bool afterInsert(int id, int row, QString& message) override;
};
