#pragma once

#include "reports/model/ReportTemplate.h"

#include <QByteArray>
#include <QString>

// Our template document: the XML kept in report.Fr3File and in .qrt files. The root carries the
// format version, so a later program can read older documents and this one refuses newer ones
// instead of misreading them.
class TTemplateXml
{
public:
    static constexpr int FormatVersion = 1;
    static inline const QString RootName = QStringLiteral("quorin-report");

    static QByteArray Write(const TReportTemplate& report);
    // Reads `data` into `report`. False with the reason in `error` (in the operator's words) when the
    // document is not ours, newer than this program or damaged; `report` is then left empty.
    static bool Read(const QByteArray& data, TReportTemplate& report, QString* error = nullptr);

    // The names the document uses for bands and bar codes.
    static QString BandName(TBandKind kind);
    static QString BarcodeName(TBarcodeType type);
};
