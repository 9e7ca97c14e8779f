/*
 * Writes a data set as a plain HTML table through a block output: first a row of escaped column
 * captions, then one row per record holding each cell's display text, escaped. The result rests
 * only on the final Flush; a failed Put just stops adding rows.
 */
#include "grids/export/HtmlWriter.h"

#include "data/sets/LwDataSet.h"

using namespace Qt::StringLiterals;

QString THtmlWriter::Escape(const QString& text)
{
    QString out;
    // The input length is only a lower bound, since each entity replaces one character with four
    // to six. Single quotes and every other character are copied unchanged.
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;"_s;
            break;
        case u'<':
            out += u"&lt;"_s;
            break;
        case u'>':
            out += u"&gt;"_s;
            break;
        case u'"':
            out += u"&quot;"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool THtmlWriter::Write(QIODevice* device, const TLwDataSet& set, const RExportColumns& columns)
{
    TBlockOutput out(device);
    out.Put(u"<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title></title>\r\n</head>\r\n<body>\r\n<table>\r\n"
            u"<tr>\r\n"_s);
    QString lines;
    for (const RExportColumn& column : columns)
        lines += u"<td nowrap>"_s + Escape(column.Caption) + u"&nbsp;</td>\r\n"_s;
    out.Put(lines + u"</tr>\r\n"_s);
    // One field per export column, read by the same index c below, so this list must line up with
    // `columns`.
    const QList<TField> fields = PlainFields(set, columns);
    const int rows = set.RecordCount();
    for (int row = 0; row < rows; ++row) {
        lines = u"<tr>\r\n"_s;
        for (qsizetype c = 0; c < columns.size(); ++c)
            lines += u"<td nowrap>"_s +
                     Escape(TLwDataSet::DisplayText(fields.at(c), set.CellValue(row, columns.at(c).Field))) +
                     u"&nbsp;</td>\r\n"_s;
        lines += u"</tr>\r\n"_s;
        // After the first failed Put no more rows are added, but the closing tags are still put
        // and Flush decides the result.
        if (!out.Put(lines))
            break;
    }
    out.Put(u"</table>\r\n</body>\r\n</html>\r\n"_s);
    if (!out.Flush()) {
        setError(out.ErrorString());
        return false;
    }
    return true;
}
