#pragma once

#include "reports/model/ReportTemplate.h"

// The label sheets the program brings along: spine and bar-code labels for titles, and reader
// cards. Both print the rows the operator selected in the list, or every row when none is selected.
class TLabelTemplates
{
public:
    // 3 x 8 labels of 63 x 33 mm on an A4 sheet: the library, the code as a Code 128 bar code, the
    // class mark and the title.
    static TReportTemplate SpineLabels();
    // 2 x 4 cards of 85.6 x 54 mm (the size of a bank card) on an A4 sheet: the library, the photo,
    // name, kind and code, and the code as a bar code.
    static TReportTemplate ReaderCards();
};
