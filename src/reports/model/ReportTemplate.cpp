/*
 * Computes a page's column width and finds and inserts the bands of a template. The position at
 * which a band is inserted follows the TBandKind order.
 */
#include "reports/model/ReportTemplate.h"

#include <algorithm>

double RReportPage::ColumnWidth() const
{
    // A Columns value below 1 counts as 1, so there is never a division by zero. For example, 195
    // mm with three columns and 2.5 mm gaps gives 63.3 mm.
    const int columns = std::max(1, Columns);
    return (PrintableWidth() - ColumnGap * (columns - 1)) / columns;
}

const RReportBand* TReportTemplate::Band(TBandKind kind) const
{
    const auto found =
        std::find_if(Bands.cbegin(), Bands.cend(), [kind](const RReportBand& b) { return b.Kind == kind; });
    return found == Bands.cend() ? nullptr : &*found;
}

RReportBand* TReportTemplate::Band(TBandKind kind)
{
    const auto found =
        std::find_if(Bands.begin(), Bands.end(), [kind](const RReportBand& b) { return b.Kind == kind; });
    return found == Bands.end() ? nullptr : &*found;
}

RReportBand& TReportTemplate::AddBand(TBandKind kind, double height)
{
    // The new band goes before the first band of a later kind, which puts it after any band of the
    // same kind. Adding ColumnHeader to [ReportTitle, Summary] places it between the two.
    const auto after = std::find_if(Bands.begin(), Bands.end(), [kind](const RReportBand& b) { return b.Kind > kind; });
    RReportBand band;
    band.Kind = kind;
    band.Height = height;
    return *Bands.insert(after, band);
}
