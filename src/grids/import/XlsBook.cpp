#include "grids/import/XlsBook.h"

#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QTemporaryFile>
#include <freexl.h>

using namespace Qt::StringLiterals;

namespace {

// Closes the workbook however the reading ends.
struct THandle
{
    const void* Handle = nullptr;
    ~THandle()
    {
        if (Handle)
            freexl_close(Handle);
    }
};

QVariant cellValue(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return qlonglong(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        const QString text = QString::fromUtf8(cell.value.text_value);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(cell.value.text_value), u"yyyy-MM-dd"_s);
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(cell.value.text_value), u"yyyy-MM-dd hh:mm:ss"_s);
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(cell.value.text_value), u"hh:mm:ss"_s);
    default:
        return {};
    }
}

} // namespace

bool TXlsBook::Read(QIODevice& device, QList<TSourceSheet>& sheets, QString& error)
{
    // FreeXL reads from a path only.
    if (auto* file = qobject_cast<QFile*>(&device); file && !file->fileName().isEmpty())
        return Read(file->fileName(), sheets, error);
    QTemporaryFile copy;
    if (!copy.open() || copy.write(device.readAll()) < 0 || !copy.flush()) {
        error = u"无法读取该工作簿: 临时文件写入失败."_s;
        return false;
    }
    return Read(copy.fileName(), sheets, error);
}

bool TXlsBook::Read(const QString& fileName, QList<TSourceSheet>& sheets, QString& error)
{
    THandle book;
    const QByteArray path = QFile::encodeName(fileName);
    if (freexl_open(path.constData(), &book.Handle) != FREEXL_OK) {
        error = u"无法读取该 Excel 工作簿, 文件可能已损坏或设有密码保护."_s;
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(book.Handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        error = u"该 Excel 工作簿设有密码保护, 请先在电子表格程序中取消密码再导入."_s;
        return false;
    }
    unsigned int count = 0;
    if (freexl_get_info(book.Handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        error = u"无法读取该 Excel 工作簿的工作表."_s;
        return false;
    }
    for (unsigned short index = 0; index < count; ++index) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(book.Handle, index, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(book.Handle, index) != FREEXL_OK ||
            freexl_worksheet_dimensions(book.Handle, &rows, &columns) != FREEXL_OK) {
            error = u"无法读取该 Excel 工作簿的第 %1 个工作表."_s.arg(index + 1);
            return false;
        }
        QList<QVariantList> values;
        values.reserve(rows);
        for (unsigned int r = 0; r < rows; ++r) {
            QVariantList row;
            row.reserve(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                row.append(freexl_get_cell_value(book.Handle, r, c, &cell) == FREEXL_OK ? cellValue(cell) : QVariant());
            }
            values.append(row);
        }
        sheets.append(TSourceBook::MakeSheet(QString::fromUtf8(name), std::move(values)));
    }
    return true;
}
