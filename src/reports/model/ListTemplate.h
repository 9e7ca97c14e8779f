#pragma once

#include "reports/model/ReportTemplate.h"

class TLwDataSet;

// The list every print request can fall back on: the visible fields of "d0" as columns (their
// captions, widths and alignment), the library's name as title with the conditions of "d1" under
// it, the sums of the money columns at the end, the page numbers and the date in the footer.
class TListTemplate
{
public:
    // `conditions` may be nullptr. A list too wide for a portrait sheet is printed across.
    static TReportTemplate Make(const TLwDataSet* master, const TLwDataSet* conditions);

    // The conditions that take part, in words: "标签: 值" joined by blanks; empty when none.
    static QString ConditionsText(const TLwDataSet* conditions);
};
