#pragma once

#include "grids/export/DataWriter.h"

// A real Excel workbook (.xlsx) of one sheet: row 1 the captions, then one row per record. Cells
// are typed by their field's declared type: numbers (money with two decimals, integers "0"), dates
// ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" when a time is held) and text, which stays text even where
// it looks like a number.
class TXlsxWriter : public TDataWriter
{
public:
    // From `streamFrom` records on, rows go to disk as they are written and texts are stored in
    // their cells instead of the shared-strings table: memory stays flat and large sheets are
    // written about a third faster. Spreadsheet programs read both forms alike.
    explicit TXlsxWriter(int streamFrom = 10000) : m_streamFrom(streamFrom) {}

    bool Write(QIODevice* device, const TLwDataSet& set, const RExportColumns& columns) override;

    // The most rows a sheet takes, caption row included.
    static constexpr int MaxRows = 1048576;

private:
    int m_streamFrom;
};
