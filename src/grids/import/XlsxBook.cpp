/*
 * Reads an .xlsx workbook held fully in memory into one TSourceSheet per listed worksheet.
 * TArchive opens libzip on the device's bytes and serves entries by name. Read first maps relation
 * ids to entry names, then takes the sheet names and the 1904 flag from workbook.xml, builds the
 * shared string list and the per-style date flags once, and hands each worksheet entry to
 * sheetRows. A bad archive or malformed workbook or sheet XML sets `error` and returns false.
 */
#include "grids/import/XlsxBook.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <cmath>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// The entries of a zip archive held in memory.
class TArchive
{
public:
    explicit TArchive(const QByteArray& bytes) : m_bytes(bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        // With a free flag of 0 the buffer source reads m_bytes in place, so the member copy must
        // outlive m_zip.
        zip_source_t* source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
        if (source) {
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
            // A source that opened is owned by the archive and freed by zip_close; only a failed
            // open leaves it for us to free.
            if (!m_zip)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~TArchive()
    {
        if (m_zip)
            zip_close(m_zip);
    }
    // A copy would share m_zip and close it twice.
    TArchive(const TArchive&) = delete;
    TArchive& operator=(const TArchive&) = delete;

    bool IsOpen() const { return m_zip != nullptr; }
    bool Has(const QString& name) const
    {
        // Lookups ignore case, so "XL/Workbook.xml" also matches.
        return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }
    // The entry's bytes; empty when it is missing or cannot be read.
    QByteArray Entry(const QString& name) const
    {
        if (!m_zip)
            return {};
        const QByteArray entry = name.toUtf8();
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The size from zip_stat sets the buffer; an entry without a known size reads as empty.
        if (zip_stat(m_zip, entry.constData(), ZIP_FL_NOCASE, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return {};
        zip_file_t* file = zip_fopen(m_zip, entry.constData(), ZIP_FL_NOCASE);
        if (!file)
            return {};
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        // A short read shrinks the buffer and a failed one (-1) empties it.
        bytes.resize(read < 0 ? 0 : qsizetype(read));
        return bytes;
    }

private:
    QByteArray m_bytes;
    zip_t* m_zip = nullptr;
};

// "AB12" -> column 27 (0-based); -1 without letters.
int columnOf(QStringView ref)
{
    int column = 0;
    bool any = false;
    for (const QChar c : ref) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        // Base-26 with A=1: "AB" gives 1*26+2 = 28, less one gives 27; lower case is accepted, and
        // the digits end the scan.
        column = column * 26 + (u - u'A' + 1);
        any = true;
    }
    return any ? column - 1 : -1;
}

// A relation's target as an entry name: relative to "xl/", or absolute from the archive's root.
QString entryOf(const QString& target)
{
    // "/xl/worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml"; "worksheets/sheet1.xml" gets
    // "xl/" put in front.
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString path = target;
    while (path.startsWith(u"./"_s))
        path = path.mid(2);
    return path.startsWith(u"xl/"_s) ? path : u"xl/"_s + path;
}

// The text of a string item: every <t> run, but not the phonetic guide (<rPh>) of East Asian text.
QString readStringItem(QXmlStreamReader& xml)
{
    QString text;
    // The reader stands on the item's own start element (si or is); its name marks where the item
    // ends.
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        // readElementText consumes the end of each <t>, so the end branch only sees rPh, the
        // item's end and other elements.
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList sharedStrings(const QByteArray& bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        // List position is the shared string index a type "s" cell names; a missing entry gives
        // empty bytes and an empty list.
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(readStringItem(xml));
    }
    return strings;
}

// Per cell style (the index a cell's "s" names): whether it shows a date.
QList<bool> dateStyles(const QByteArray& bytes)
{
    QHash<int, QString> codes;
    QList<bool> styles;
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                // numFmt codes are gathered as met; a built-in id has none, so codes.value gives
                // an empty code.
                codes.insert(xml.attributes().value(u"numFmtId"_s).toInt(), xml.attributes().value(u"formatCode"_s).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = xml.attributes().value(u"numFmtId"_s).toInt();
                styles.append(TXlsxBook::IsDateFormat(id, codes.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return styles;
}

QList<QVariantList> sheetRows(const QByteArray& bytes, const QStringList& strings, const QList<bool>& styles,
                              bool date1904, QString& error)
{
    QList<QVariantList> rows;
    QXmlStreamReader xml(bytes);
    int nextRow = 0;
    QVariantList* row = nullptr;
    int nextColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const int number = xml.attributes().value(u"r"_s).toInt();
            // r is 1-based; a row without r follows the previous one.
            const int index = number > 0 ? number - 1 : nextRow;
            // rows a sparse sheet leaves out are empty rows
            while (rows.size() <= index)
                rows.append(QVariantList());
            // The pointer stays valid because rows only grows at the next <row>, where it is taken
            // again.
            row = &rows[index];
            nextRow = index + 1;
            nextColumn = 0;
        } else if (xml.name() == u"c" && row) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const int placed = columnOf(attributes.value(u"r"_s));
            const int column = placed >= 0 ? placed : nextColumn;
            nextColumn = column + 1;
            const QString type = attributes.value(u"t"_s).toString();
            // A cell without s reads as style 0, the first cellXfs entry.
            const int style = attributes.value(u"s"_s).toInt();
            QString value;
            QString inlineText;
            bool hasInline = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    // A formula's <f> is skipped; <v> holds its last result.
                    if (xml.name() == u"v") {
                        value = xml.readElementText();
                    } else if (xml.name() == u"is") {
                        inlineText = readStringItem(xml);
                        hasInline = true;
                    }
                } else if (xml.isEndElement() && xml.name() == u"c") {
                    break;
                }
            }
            QVariant cell;
            if (type == u"s") {
                const int index = value.toInt();
                if (!value.isEmpty() && index >= 0 && index < strings.size())
                    cell = strings.at(index);
            } else if (type == u"inlineStr" || hasInline) {
                cell = inlineText;
            } else if (type == u"str" || type == u"e") {
                cell = value;
            } else if (type == u"b") {
                cell = value == u"1" ? u"TRUE"_s : u"FALSE"_s;
            } else if (!value.isEmpty()) {
                bool number = false;
                const double d = value.toDouble(&number);
                // A value that will not parse as a number is kept as its text.
                if (!number)
                    cell = value;
                else if (style >= 0 && style < styles.size() && styles.at(style))
                    cell = TXlsxBook::FromSerial(d, date1904);
                else
                    cell = d;
            }
            // Empty text counts as no value, and empty cells are never stored, so a row only
            // reaches its last filled column; "C5" with "x" fills indexes 0 to 1 with null and
            // puts "x" at 2.
            if (cell.typeId() == QMetaType::QString && cell.toString().isEmpty())
                cell = QVariant();
            if (!cell.isNull()) {
                while (row->size() <= column)
                    row->append(QVariant());
                (*row)[column] = cell;
            }
        }
    }
    if (xml.hasError()) {
        // Returns an empty list; the caller tells failure apart by `error` being set.
        error = u"工作表内容有误: %1"_s.arg(xml.errorString());
        return {};
    }
    return rows;
}

} // namespace

QVariant TXlsxBook::FromSerial(double serial, bool date1904)
{
    // The 1900 system counts a 29 February 1900 that never was: serials from 61 on are one day ahead.
    const QDate base = date1904 ? QDate(1904, 1, 1) : serial < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // 1.5 gives whole 1 and 43200000 ms, so 1900-01-01 12:00 as a QDateTime; 0.25 in the 1900
    // system gives the QTime 06:00.
    const double whole = std::floor(serial);
    const qint64 msecs = qint64(std::llround((serial - whole) * 86400000.0));
    const QDate day = base.addDays(qint64(whole));
    // A fraction rounding up to a full day, such as 0.9999999999, becomes midnight of the next
    // day.
    if (msecs >= 86400000)
        return QDateTime(day.addDays(1), QTime(0, 0));
    if (msecs == 0)
        return day;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs));
    // In the 1904 system a serial below 1 stays a QDateTime on 1904-01-01.
    if (serial < 1 && !date1904)
        return time;
    return QDateTime(day, time);
}

bool TXlsxBook::IsDateFormat(int id, const QString& code)
{
    // The built-in date and time formats, the East Asian ones among them.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // A custom format shows a date when it holds date or time letters outside quotes, brackets and
    // escapes ("[Red]" and "\"元\"" are no dates).
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // A backslash escapes, an underscore pads by, and a star fills with, the next
            // character, which is therefore skipped.
            ++i;
        } else if (c == u'[') {
            // Other brackets such as [Red] or a locale tag are passed over whole.
            const qsizetype close = code.indexOf(u']', i);
            // elapsed-time brackets such as [h] are times
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            if (inside == u"h"_s || inside == u"hh"_s || inside == u"m"_s || inside == u"mm"_s || inside == u"s"_s ||
                inside == u"ss"_s)
                return true;
            // An unclosed bracket ends the scan, so the rest never counts as a date.
            if (close < 0)
                break;
            i = close;
        } else {
            const QChar l = c.toLower();
            // "yyyy-mm-dd" stops at the first y; "0.00" and "#,##0" find no letter and give false.
            if (l == u'y' || l == u'd' || l == u'h' || l == u's' || l == u'm' || c == u'年' || c == u'月' ||
                c == u'日')
                return true;
        }
    }
    return false;
}

bool TXlsxBook::Read(QIODevice& device, QList<TSourceSheet>& sheets, QString& error)
{
    // The whole device is read into memory and the archive works on that copy.
    const TArchive archive(device.readAll());
    if (!archive.IsOpen() || !archive.Has(u"xl/workbook.xml"_s)) {
        error = u"无法读取该 .xlsx 工作簿, 文件可能已损坏."_s;
        return false;
    }
    // relation id -> entry
    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(archive.Entry(u"xl/_rels/workbook.xml.rels"_s));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship")
                targets.insert(xml.attributes().value(u"Id"_s).toString(),
                               entryOf(xml.attributes().value(u"Target"_s).toString()));
        }
    }
    bool date1904 = false;
    QList<std::pair<QString, QString>> listed; // name, entry
    {
        QXmlStreamReader xml(archive.Entry(u"xl/workbook.xml"_s));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookPr") {
                const QString flag = xml.attributes().value(u"date1904"_s).toString().toLower();
                date1904 = flag == u"1"_s || flag == u"true"_s;
            } else if (xml.name() == u"sheet") {
                QString id;
                // The sheet's relation id is a prefixed attribute (usually r:id); matching the
                // local name finds it whatever the prefix.
                for (const QXmlStreamAttribute& attribute : xml.attributes())
                    if (attribute.name() == u"id")
                        id = attribute.value().toString();
                // A sheet whose relation is unknown gets an empty entry and is skipped below.
                listed.append({xml.attributes().value(u"name"_s).toString(), targets.value(id)});
            }
        }
        if (xml.hasError()) {
            error = u"工作簿内容有误: %1"_s.arg(xml.errorString());
            return false;
        }
    }
    const QStringList strings = sharedStrings(archive.Entry(u"xl/sharedStrings.xml"_s));
    const QList<bool> styles = dateStyles(archive.Entry(u"xl/styles.xml"_s));
    // Sheets come out in the workbook's listing order.
    for (const auto& [name, entry] : std::as_const(listed)) {
        // a chart sheet or a missing part is no table
        if (entry.isEmpty() || !entry.contains(u"worksheets/"_s) || !archive.Has(entry))
            continue;
        QList<QVariantList> rows = sheetRows(archive.Entry(entry), strings, styles, date1904, error);
        // Sheets already appended stay in `sheets` when a later one fails.
        if (!error.isEmpty())
            return false;
        sheets.append(TSourceBook::MakeSheet(name, std::move(rows)));
    }
    return true;
}
