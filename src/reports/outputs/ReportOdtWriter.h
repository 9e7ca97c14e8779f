#pragma once

#include <QString>

class QIODevice;
class QTextDocument;
class TReportDocument;

// A prepared report as an OpenDocument text, for editing in a word processor: each page in turn, the
// bands whose texts stand in the same columns (a list's header and rows) as one table, the other
// texts as paragraphs. Lines, pictures and bar codes stay in the PDF.
class TReportOdtWriter
{
public:
    static bool Write(const TReportDocument& document, QIODevice* device, QString* error = nullptr);
    // The text document written, for tests and for the other text formats Qt writes.
    static void Build(const TReportDocument& document, QTextDocument& text);
};
