/*
 * Exports the master data set of a prepared report as an Excel workbook through TDataWriter.
 * Columns keeps only the master band's texts whose whole expression is a single master field,
 * orders them by their left edge, and falls back to the visible fields when none qualify.
 * WriteFile refuses a report without master data and hands those columns to the workbook writer.
 */
#include "reports/outputs/ReportXlsxExport.h"

#include "reports/engine/ReportData.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportExpression.h"

#include <algorithm>

using namespace Qt::StringLiterals;

RExportColumns TReportXlsxExport::Columns(const TReportDocument& document)
{
    const TLwDataSet* master = document.Data().DataSet(TReportData::Master);
    if (!master)
        return {};
    const RReportBand* band = document.Template().Band(TBandKind::MasterData);
    QList<std::pair<double, int>> fields;
    if (band) {
        for (const RReportObject& object : band->Objects) {
            if (object.Kind != TObjectKind::Text)
                continue;
            const TReportExpression expression(object.Text);
            // A text that mixes literal words with a field, or holds two fields, is not one
            // column, so it is skipped.
            if (expression.Parts().size() != 1)
                continue;
            const RExpressionPart& part = expression.Parts().first();
            if (part.Kind != RExpressionPart::TKind::Field ||
                part.DataSet.compare(TReportData::Master, Qt::CaseInsensitive) != 0)
                continue;
            const int field = master->FieldIndex(part.Field);
            // Field names the data set does not know are dropped; the text's x is kept only to
            // order the columns.
            if (field >= 0)
                fields.append({object.Rect.x(), field});
        }
    }
    // The sort is stable, so texts at the same x keep the band's order: x 40, 10, 40 gives 10
    // first, then the two at 40 as they stood.
    std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    RExportColumns columns;
    for (const auto& [x, field] : fields)
        columns.append({field, master->Field(field).Title()});
    // With no master band, or no single-field texts, the columns fall back to the visible fields.
    if (columns.isEmpty())
        columns = TDataWriter::VisibleFieldColumns(*master);
    return columns;
}

bool TReportXlsxExport::WriteFile(const TReportDocument& document, const QString& path, QString* error)
{
    const TLwDataSet* master = document.Data().DataSet(TReportData::Master);
    if (!master) {
        if (error)
            *error = u"报表没有主数据, 无法导出."_s;
        return false;
    }
    return TDataWriter::WriteFile(TExportFormat::Excel, path, *master, Columns(document), error);
}
