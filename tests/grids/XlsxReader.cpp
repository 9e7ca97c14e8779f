/*
 * Reads back an .xlsx file held in memory, so tests can check what an export wrote. Entry pulls
 * one member out of the zip bytes with libzip. readSheet walks the first worksheet's XML, starting
 * a row at each row element and putting each cell at the column its reference names, padding gaps
 * with empty cells. Shared-string indices are resolved and _xHHHH_ escapes decoded along the way.
 * Cells returns the texts alone, while TypedCells also looks up each cell's number format through
 * its style index in styles.xml and sorts it into a kind from the cell's type attribute.
 */
#include "XlsxReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace XlsxReader {

QByteArray Entry(const QByteArray& zip, const QString& name)
{
    zip_error_t error;
    zip_error_init(&error);
    // The source is created without taking ownership of the bytes, so `zip` must outlive the
    // archive; it does, because both are released before this function returns.
    zip_source_t* source = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    if (!source)
        return {};
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    // When the open fails, the source still belongs to the caller and is freed here. Once the open
    // succeeds, the archive owns the source and zip_close releases it.
    if (!archive) {
        zip_source_free(source);
        return {};
    }
    QByteArray bytes;
    const QByteArray entryName = name.toUtf8();
    zip_stat_t stat;
    // A missing member, or one that cannot be opened, yields empty bytes. An XML reader over empty
    // bytes finds no elements, so the callers then return empty lists.
    if (zip_stat(archive, entryName.constData(), 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(archive, entryName.constData(), 0)) {
            bytes.resize(qsizetype(stat.size));
            const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
            // Shrinks the buffer to the bytes actually read, or to nothing if the read failed.
            bytes.resize(read < 0 ? 0 : qsizetype(read));
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return bytes;
}

namespace {

QString decode(QString text)
{
    static const QRegularExpression escape(u"_x([0-9A-Fa-f]{4})_"_s);
    QString out;
    qsizetype at = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(at, match.capturedStart() - at);
        // Each _xHHHH_ escape becomes the single UTF-16 unit it names, so "a_x0009_b" becomes "a",
        // a tab and "b".
        out += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        at = match.capturedEnd();
    }
    return out + text.mid(at);
}

// "B12" -> column 1
int columnOf(const QString& ref)
{
    int column = 0;
    for (const QChar c : ref) {
        if (!c.isLetter())
            break;
        // Letters count in base 26 from A = 1, so "AB3" gives 1·26 + 2 = 28, and the function
        // returns 27. A reference with no leading letter gives -1.
        column = column * 26 + (c.toUpper().unicode() - u'A' + 1);
    }
    return column - 1;
}

QStringList sharedStrings(const QByteArray& xlsx)
{
    QStringList shared;
    QXmlStreamReader strings(Entry(xlsx, u"xl/sharedStrings.xml"_s));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"si"_s) {
            QString text;
            // An <si> may hold several <t> runs in a rich-text string. They are joined before the
            // escapes are decoded, and the list index is the number a cell of type "s" holds.
            while (!(strings.readNext() == QXmlStreamReader::EndElement && strings.name() == u"si"_s) &&
                   !strings.atEnd())
                if (strings.isStartElement() && strings.name() == u"t"_s)
                    text += strings.readElementText();
            shared.append(decode(text));
        }
    }
    return shared;
}

// The format codes Excel knows by number without writing them down.
QString builtInFormat(int id)
{
    static const QHash<int, QString> codes = {
        {0, u"General"_s}, {1, u"0"_s},      {2, u"0.00"_s},      {3, u"#,##0"_s},        {4, u"#,##0.00"_s},
        {9, u"0%"_s},      {10, u"0.00%"_s}, {14, u"mm-dd-yy"_s}, {22, u"m/d/yy h:mm"_s}, {49, u"@"_s},
    };
    // An id outside the table comes back as "#" followed by the id, so a test still sees which id
    // was written.
    return codes.value(id, u"#%1"_s.arg(id));
}

// "yyyy\-mm\-dd" and "yyyy\-mm\-dd\ hh:mm:ss" as a spreadsheet program may write them read
// as "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss".
QString unescaped(const QString& code)
{
    QString out;
    for (qsizetype i = 0; i < code.size(); ++i) {
        // A backslash is dropped and the character after it kept as it is. A backslash at the very
        // end is kept.
        if (code.at(i) == u'\\' && i + 1 < code.size())
            ++i;
        out += code.at(i);
    }
    return out;
}

// The number format of each cell style (the "s" attribute of a cell), in style order.
QStringList styleFormats(const QByteArray& xlsx)
{
    QHash<int, QString> custom;
    QStringList formats;
    QXmlStreamReader styles(Entry(xlsx, u"xl/styles.xml"_s));
    // <xf> elements also appear under cellStyleXfs. Counting only those inside cellXfs makes the
    // list index equal to a cell's "s" attribute.
    bool inCellXfs = false;
    while (!styles.atEnd()) {
        styles.readNext();
        if (styles.isEndElement() && styles.name() == u"cellXfs"_s)
            inCellXfs = false;
        if (!styles.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = styles.attributes();
        if (styles.name() == u"numFmt"_s) {
            custom.insert(attributes.value(u"numFmtId"_s).toInt(),
                          unescaped(attributes.value(u"formatCode"_s).toString()));
        } else if (styles.name() == u"cellXfs"_s) {
            inCellXfs = true;
        } else if (inCellXfs && styles.name() == u"xf"_s) {
            const int id = attributes.value(u"numFmtId"_s).toInt();
            // A custom code declared in numFmts takes the place of the built-in code with the same
            // id.
            formats.append(custom.contains(id) ? custom.value(id) : builtInFormat(id));
        }
    }
    return formats;
}

template <typename TCell, typename TMake> QList<QList<TCell>> readSheet(const QByteArray& xlsx, TMake make)
{
    const QStringList shared = sharedStrings(xlsx);
    QList<QList<TCell>> rows;
    QXmlStreamReader sheet(Entry(xlsx, u"xl/worksheets/sheet1.xml"_s));
    QString type;
    int style = 0;
    int column = 0;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == u"row"_s) {
            rows.append(QList<TCell>());
        } else if (sheet.name() == u"c"_s) {
            type = sheet.attributes().value(u"t"_s).toString();
            style = sheet.attributes().value(u"s"_s).toInt();
            column = columnOf(sheet.attributes().value(u"r"_s).toString());
            if (!rows.isEmpty()) {
                QList<TCell>& row = rows.last();
                while (row.size() <= column)
                    row.append(TCell());
                row[column] = make(QString(), QString(), style);
            }
        } else if ((sheet.name() == u"v"_s || sheet.name() == u"t"_s) && !rows.isEmpty()) {
            const QString value = sheet.readElementText();
            rows.last()[column] = make(type == u"s"_s ? shared.value(value.toInt()) : decode(value), type, style);
        }
    }
    return rows;
}

} // namespace

QList<QStringList> Cells(const QByteArray& xlsx)
{
    // Type and style are ignored here, so only the text survives.
    const auto text = [](const QString& value, const QString&, int) { return value; };
    QList<QStringList> rows;
    for (const QStringList& row : readSheet<QString>(xlsx, text))
        rows.append(row);
    return rows;
}

RCells TypedCells(const QByteArray& xlsx)
{
    const QStringList formats = styleFormats(xlsx);
    return readSheet<RCell>(xlsx, [&formats](const QString& text, const QString& type, int style) {
        RCell cell;
        cell.Text = text;
        // A style index beyond the list reads as "General".
        cell.Format = formats.value(style, u"General"_s);
        // Text, boolean and error follow the cell's type attribute. A cell with no such type
        // counts as a number only when it holds text, so an empty styled cell keeps the Type an
        // RCell starts with.
        if (type == u"s"_s || type == u"str"_s || type == u"inlineStr"_s)
            cell.Type = u"text"_s;
        else if (type == u"b"_s)
            cell.Type = u"boolean"_s;
        else if (type == u"e"_s)
            cell.Type = u"error"_s;
        else if (!text.isEmpty())
            cell.Type = u"number"_s;
        return cell;
    });
}

} // namespace XlsxReader
