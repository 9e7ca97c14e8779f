#pragma once

#include "grids/import/SourceBook.h"

// Tables saved as text: comma-, tab- or semicolon-separated values with quoted fields, and HTML
// tables (older programs save both under a ".xls" name). The encoding is found from the bytes: a
// byte-order mark (UTF-8, UTF-16), else text that is valid UTF-8, else GB18030 (which covers GBK
// and GB2312); an HTML page's declared charset is honoured when there is no mark.
class TTextBook
{
public:
    static bool Read(QIODevice& device, const QString& name, QList<TSourceSheet>& sheets, QString& error);

    static QString Decode(const QByteArray& bytes);
    // The rows of delimited text; the delimiter is the one of tab, comma and semicolon that the first
    // line holds most often outside quotes.
    static QList<QVariantList> ParseDelimited(const QString& text);
    // The rows of the first table of an HTML page, cell texts with their markup removed.
    static QList<QVariantList> ParseHtmlTable(const QString& html);
};
