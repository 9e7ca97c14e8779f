/*
 * Turns a laid-out report into a word-processing document of its texts. Build walks each page's
 * placed objects, splits them into bands by their top, keeps only text and bar code objects, and
 * lays out runs of bands with matching columns as tables and lone texts as paragraphs. Write
 * builds that document and sends it as OpenDocument through a memory buffer to the device.
 */
#include "reports/outputs/ReportOdtWriter.h"

#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportPainter.h"

#include <QBuffer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One text of a placed band, with its left edge and width in millimetres and the object that
// supplies its font and alignment.
struct TCell
{
    double X;
    double Width;
    const RReportObject* Object;
    QString Text;
};

// The texts of one placed band, left to right.
QList<TCell> bandCells(const QList<RPlacedObject>& objects, qsizetype begin, qsizetype end)
{
    QList<TCell> cells;
    for (qsizetype i = begin; i < end; ++i) {
        const RPlacedObject& o = objects.at(i);
        if (o.Object->Kind == TObjectKind::Text || o.Object->Kind == TObjectKind::Barcode)
            cells.append({o.Rect.x(), o.Rect.width(), o.Object, o.Text});
    }
    // stable_sort keeps objects that share an X in their page order.
    std::stable_sort(cells.begin(), cells.end(), [](const TCell& a, const TCell& b) { return a.X < b.X; });
    return cells;
}

bool sameColumns(const QList<TCell>& a, const QList<TCell>& b)
{
    // Fewer than two cells never match, so single texts never join a table; otherwise each
    // column's X and width must agree within 0.05 mm.
    if (a.size() != b.size() || a.size() < 2)
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(a.at(i).X - b.at(i).X) > 0.05 || std::abs(a.at(i).Width - b.at(i).Width) > 0.05)
            return false;
    return true;
}

QTextCharFormat charFormat(const RReportObject& object)
{
    QTextCharFormat format;
    // The object's own family, when it has one, goes first, with a fixed list of fallback families
    // after it.
    QStringList families{u"宋体"_s, u"SimSun"_s, u"Noto Serif CJK SC"_s, u"Noto Sans CJK SC"_s};
    if (!object.FontFamily.isEmpty())
        families.prepend(object.FontFamily);
    format.setFontFamilies(families);
    format.setFontPointSize(object.FontSize);
    format.setFontWeight(object.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(object.Italic);
    return format;
}

Qt::Alignment horizontal(const RReportObject& object)
{
    const Qt::Alignment h = object.Alignment & Qt::AlignHorizontal_Mask;
    return h ? h : Qt::AlignLeft;
}

} // namespace

void TReportOdtWriter::Build(const TReportDocument& document, QTextDocument& text)
{
    text.clear();
    QTextCursor cursor(&text);
    bool firstBlock = true;
    const double printable = document.Template().Page.PrintableWidth();
    for (int page = 0; page < document.PageCount(); ++page) {
        const QList<RPlacedObject> objects = document.PageObjects(page);
        // the objects come band by band; split them where a band's top changes
        QList<QList<TCell>> bands;
        qsizetype begin = 0;
        // A run ends where the top moves: objects at tops 10, 10 and 18 mm give the runs [0, 2)
        // and [2, 3). The 1 + y form keeps qFuzzyCompare usable for a top of 0.
        for (qsizetype i = 1; i <= objects.size(); ++i) {
            if (i == objects.size() || objects.at(i).Rect.y() < objects.at(i - 1).Rect.y() - 0.001 ||
                !qFuzzyCompare(1 + objects.at(i).Rect.y(), 1 + objects.at(begin).Rect.y())) {
                const QList<TCell> cells = bandCells(objects, begin, i);
                // Runs with only lines, rectangles or pictures leave nothing to write and are
                // dropped.
                if (!cells.isEmpty())
                    bands.append(cells);
                begin = i;
            }
        }
        // Each page after the first starts on a new page, set on its first table or paragraph
        // only.
        bool pageBreak = page > 0;
        for (qsizetype b = 0; b < bands.size();) {
            qsizetype end = b + 1;
            // Consecutive bands with the same columns become the rows of one table; five data rows
            // of three columns give a 5 x 3 table.
            while (end < bands.size() && sameColumns(bands.at(b), bands.at(end)))
                ++end;
            if (end - b > 1 || bands.at(b).size() > 1) {
                const QList<TCell>& columns = bands.at(b);
                QTextTableFormat format;
                format.setCellPadding(2);
                format.setCellSpacing(0);
                format.setBorder(0.5);
                format.setBorderCollapse(true);
                QList<QTextLength> widths;
                for (const TCell& cell : columns)
                    widths << QTextLength(QTextLength::PercentageLength, 100.0 * cell.Width / printable);
                format.setColumnWidthConstraints(widths);
                if (pageBreak)
                    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                pageBreak = false;
                // The empty document already has a block, so only later tables need one inserted
                // before them.
                if (!firstBlock)
                    cursor.insertBlock();
                QTextTable* table = cursor.insertTable(int(end - b), int(columns.size()), format);
                for (qsizetype r = b; r < end; ++r)
                    for (qsizetype c = 0; c < columns.size(); ++c) {
                        const TCell& cell = bands.at(r).at(c);
                        QTextCursor at = table->cellAt(int(r - b), int(c)).firstCursorPosition();
                        QTextBlockFormat block;
                        block.setAlignment(horizontal(*cell.Object));
                        at.setBlockFormat(block);
                        at.insertText(cell.Text, charFormat(*cell.Object));
                    }
                // Moves the outer cursor past the table so the next band goes below it.
                cursor.movePosition(QTextCursor::End);
                firstBlock = false;
            } else {
                const TCell& cell = bands.at(b).first();
                QTextBlockFormat block;
                block.setAlignment(horizontal(*cell.Object));
                if (pageBreak)
                    block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                pageBreak = false;
                // The first paragraph reuses the document's empty block, so no blank line is left
                // at the top.
                if (firstBlock)
                    cursor.setBlockFormat(block);
                else
                    cursor.insertBlock(block);
                cursor.insertText(cell.Text, charFormat(*cell.Object));
                firstBlock = false;
            }
            b = end;
        }
    }
}

bool TReportOdtWriter::Write(const TReportDocument& document, QIODevice* device, QString* error)
{
    QTextDocument text;
    Build(document, text);
    // Qt's writer closes the device it writes to, which a save file must not be: it goes through a
    // buffer of its own
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "ODF");
    // A short write to `device` fails just as a failed conversion does, and both give the same
    // message.
    if (!writer.write(&text) || device->write(bytes) != bytes.size()) {
        if (error)
            *error = u"无法写入OpenDocument文件."_s;
        return false;
    }
    return true;
}
