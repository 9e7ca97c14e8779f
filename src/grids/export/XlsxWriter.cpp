#include "grids/export/XlsxWriter.h"

#include "data/sets/LwDataSet.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// Excel keeps at most this many characters in a cell.
constexpr qsizetype kMaxCellText = 32767;
// Column widths, in characters, that show a typed cell whole: Excel shows "####" instead of a
// number or a date that does not fit, where text would run on into the next cell.
constexpr double kNumberWidth = 12;
constexpr double kDateWidth = 11;
constexpr double kDateTimeWidth = 19;

QByteArray cellText(const QString& text)
{
    return text.size() > kMaxCellText ? text.left(kMaxCellText).toUtf8() : text.toUtf8();
}

// The spreadsheet number format for a number field's display format: the same digits, except
// that optional decimals ("0.##") read as the general format (Excel would show "148." for a whole
// number), and a trailing percent sign is a literal: our values are already multiplied by 100.
QByteArray numberFormat(const TField& field)
{
    QString format = field.NumberFormat();
    if (format.isEmpty())
        return field.Type == TFieldType::Integer ? "0" : QByteArray();
    if (format.contains(u'#') && !format.contains(u','))
        return QByteArray();
    QString suffix;
    if (format.endsWith(u'%')) {
        format.chop(1);
        suffix = u"\"%\""_s;
    }
    static const QRegularExpression digits(u"^[0#,]*0(\\.0+)?$"_s);
    if (!digits.match(format).hasMatch())
        return field.Type == TFieldType::Integer ? "0" : QByteArray();
    return (format + suffix).toLatin1();
}

// The spreadsheet date format for a date field's display format; empty when the program's own
// choice applies (whole dates without a time) or the format holds more than digits of a date.
QByteArray dateFormat(const TField& field)
{
    static const QRegularExpression plain(u"^[yMdHhms\\-/:. ]+$"_s);
    if (field.DisplayFormat.isEmpty() || !plain.match(field.DisplayFormat).hasMatch())
        return QByteArray();
    return field.DisplayFormat.toLower().toLatin1();
}

// How one column is written: text cells, number cells or date cells, and their formats.
struct TColumnStyle
{
    enum class TKind {
        Text,
        Number,
        Date,
    };
    TKind Kind = TKind::Text;
    lxw_format* Format = nullptr;   // text, number, or a declared date format
    lxw_format* WithTime = nullptr; // dates without a declared format: those that carry a time
};

bool inSheetRange(const QDateTime& moment)
{
    // spreadsheet dates start with 1900 and end with 9999
    return moment.isValid() && moment.date().year() >= 1900 && moment.date().year() <= 9999;
}

} // namespace

bool TXlsxWriter::Write(QIODevice* device, const TLwDataSet& set, const RExportColumns& columns)
{
    const int rows = set.RecordCount();
    if (rows + 1 > MaxRows) {
        setError(u"记录数 %1 超过了 Excel 电子表格的行数上限."_s.arg(rows));
        return false;
    }
    // The library writes only to a named file; build the workbook in a private folder and copy it.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        setError(folder.errorString());
        return false;
    }
    const QByteArray path = QFile::encodeName(folder.filePath(u"export.xlsx"_s));
    const QByteArray tmp = QFile::encodeName(folder.path());
    lxw_workbook_options options{};
    options.constant_memory = rows >= m_streamFrom ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = const_cast<char*>(tmp.constData());
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
    if (!workbook) {
        setError(u"无法建立 Excel 文件."_s);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    QHash<QByteArray, lxw_format*> formats;
    auto formatOf = [&](const QByteArray& code) {
        lxw_format*& format = formats[code];
        if (!format) {
            format = workbook_add_format(workbook);
            if (!code.isEmpty())
                format_set_num_format(format, code.constData());
        }
        return format;
    };
    lxw_format* text = formatOf("@");

    // The kind of each column follows its field's declared type, never the look of a value: a
    // text column of codes such as 0012 or ISBNs stays text, a money column is numbers a librarian
    // can add up, shown with two decimals.
    const QList<TField> fields = PlainFields(set, columns);
    QList<TColumnStyle> styles;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const TField& field = set.Field(columns.at(c).Field);
        TColumnStyle style;
        double width = LXW_DEF_COL_WIDTH;
        switch (field.Type) {
        case TFieldType::Integer:
        case TFieldType::Float:
            style.Kind = TColumnStyle::TKind::Number;
            style.Format = formatOf(numberFormat(field));
            width = kNumberWidth;
            break;
        case TFieldType::DateTime:
            style.Kind = TColumnStyle::TKind::Date;
            if (const QByteArray declared = dateFormat(field); !declared.isEmpty()) {
                style.Format = style.WithTime = formatOf(declared);
                width = declared.contains('h') ? kDateTimeWidth : kDateWidth;
            } else {
                style.Format = formatOf("yyyy-mm-dd");
                style.WithTime = formatOf("yyyy-mm-dd hh:mm:ss");
                width = kDateTimeWidth;
            }
            break;
        default:
            style.Format = text;
        }
        styles.append(style);
        // (Only the written columns: a format on all 16,384 columns is walked again for every
        // streamed row.)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, style.Format);
    }

    lxw_error status = LXW_NO_ERROR;
    for (qsizetype c = 0; c < columns.size() && status == LXW_NO_ERROR; ++c)
        status = worksheet_write_string(sheet, 0, lxw_col_t(c), cellText(columns.at(c).Caption).constData(), text);
    for (int row = 0; row < rows && status == LXW_NO_ERROR; ++row)
        for (qsizetype c = 0; c < columns.size() && status == LXW_NO_ERROR; ++c) {
            const lxw_row_t r = lxw_row_t(row + 1);
            const lxw_col_t col = lxw_col_t(c);
            const TColumnStyle& style = styles.at(c);
            const QVariant value = set.CellValue(row, columns.at(c).Field);
            if (value.isNull() || !value.isValid()) {
                status = worksheet_write_blank(sheet, r, col, style.Format);
                continue;
            }
            if (style.Kind == TColumnStyle::TKind::Number) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (ok && std::isfinite(number)) {
                    status = worksheet_write_number(sheet, r, col, number, style.Format);
                    continue;
                }
            } else if (style.Kind == TColumnStyle::TKind::Date) {
                const QDateTime moment = value.toDateTime();
                if (inSheetRange(moment)) {
                    const QDate d = moment.date();
                    const QTime t = moment.time();
                    lxw_datetime when{d.year(), d.month(),  d.day(),
                                      t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
                    // whole dates show without a time, as everywhere in the program
                    status = worksheet_write_datetime(sheet, r, col, &when,
                                                      t == QTime(0, 0) ? style.Format : style.WithTime);
                    continue;
                }
            }
            // what no number or date cell can hold is written as the program shows it
            const QByteArray shown = cellText(TLwDataSet::DisplayText(fields.at(c), value));
            status = worksheet_write_string(sheet, r, col, shown.constData(), text);
        }
    const lxw_error closed = workbook_close(workbook);
    if (status == LXW_NO_ERROR)
        status = closed;
    if (status != LXW_NO_ERROR) {
        setError(QString::fromUtf8(lxw_strerror(status)));
        return false;
    }

    QFile built(QFile::decodeName(path));
    if (!built.open(QIODevice::ReadOnly)) {
        setError(built.errorString());
        return false;
    }
    TBlockOutput out(device);
    while (!built.atEnd()) {
        const QByteArray block = built.read(1 << 20);
        if (block.isEmpty() && built.error() != QFileDevice::NoError) {
            setError(built.errorString());
            return false;
        }
        if (!out.PutBytes(block))
            break;
    }
    if (!out.Flush()) {
        setError(out.ErrorString());
        return false;
    }
    return true;
}
