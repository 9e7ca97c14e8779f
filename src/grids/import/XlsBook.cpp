#include "grids/import/XlsBook.h"

#include "grids/import/XlsxBook.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Every number in both layers of the file is little-endian; callers check the bounds first.
quint16 u16(const char* p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

quint32 u32(const char* p)
{
    return quint32(u16(p)) | quint32(u16(p + 2)) << 16;
}

quint64 u64(const char* p)
{
    return quint64(u32(p)) | quint64(u32(p + 4)) << 32;
}

double f64(const char* p)
{
    const quint64 bits = u64(p);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString damaged(const QString& reason)
{
    return u"无法读取该 Excel 工作簿, 文件可能已损坏 (%1)."_s.arg(reason);
}

// ---- the container ------------------------------------------------------------------------------

// The compound file that holds the workbook: a small file system of fixed-size sectors, chained by a
// sector table (FAT); streams below a cutoff size live in 64-byte sectors of a "mini stream" chained
// by a mini table of their own.

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr qsizetype HeaderDifatEntries = 109;
constexpr qsizetype DirectoryEntrySize = 128;
constexpr quint32 NoEntry = 0xFFFFFFFF;

class TCompoundFile
{
public:
    explicit TCompoundFile(const QByteArray& bytes) : m_bytes(bytes) {}

    bool Open(QString& error)
    {
        if (m_bytes.size() < 512 || !m_bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
            error = damaged(u"文件头无效"_s);
            return false;
        }
        const char* h = m_bytes.constData();
        const quint16 sectorShift = u16(h + 0x1E);
        const quint16 miniShift = u16(h + 0x20);
        if (u16(h + 0x1C) != 0xFFFE || (sectorShift != 9 && sectorShift != 12) || miniShift != 6) {
            error = damaged(u"文件头无效"_s);
            return false;
        }
        m_sectorSize = qsizetype(1) << sectorShift;
        m_miniCutoff = u32(h + 0x38);
        // The header fills sector -1, so a file of n whole sectors past it has sectors 0 .. n-1; a last
        // sector some writers leave short still counts.
        m_sectors = quint32((m_bytes.size() - 1) / m_sectorSize);
        if (!ReadFat() || !ReadDirectory() || !ReadMini()) {
            error = damaged(m_reason);
            return false;
        }
        return true;
    }

    // The stream named `name` (in any letter case) directly inside the root storage.
    enum class EFound { Yes, No, Damaged };
    EFound Stream(const QString& name, QByteArray& stream, QString& error) const
    {
        const qsizetype count = m_directory.size() / DirectoryEntrySize;
        // The root's children form a tree through their left and right siblings. Each entry is seen
        // at most once, so a tree that points back on itself (or at the root, as some writers do
        // with 0 for "none") still ends; a link out of the directory only matters if the stream is
        // then not found.
        QList<bool> seen(count, false);
        seen[0] = true;
        bool broken = false;
        QList<quint32> pending{u32(Entry(0) + 0x4C)};
        while (!pending.isEmpty()) {
            const quint32 id = pending.takeLast();
            if (id == NoEntry || (id < quint32(count) && seen.at(id)))
                continue;
            if (id >= quint32(count)) {
                broken = true;
                continue;
            }
            seen[id] = true;
            const char* entry = Entry(id);
            pending.append(u32(entry + 0x44));
            pending.append(u32(entry + 0x48));
            if (entry[0x42] != 2 || EntryName(entry).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            quint64 size = u64(entry + 0x78);
            // version 3 files may leave junk in the size's high half
            if (m_sectorSize == 512)
                size &= 0xFFFFFFFF;
            if (size > quint64(m_bytes.size()) ||
                !(size < m_miniCutoff ? Gather(m_miniFat, m_mini, 64, 0, u32(entry + 0x74), qsizetype(size), stream)
                                      : Gather(m_fat, m_bytes, m_sectorSize, m_sectorSize, u32(entry + 0x74),
                                               qsizetype(size), stream))) {
                error = damaged(u"数据流 %1 的扇区链有误"_s.arg(name));
                return EFound::Damaged;
            }
            return EFound::Yes;
        }
        if (broken) {
            error = damaged(u"目录有误"_s);
            return EFound::Damaged;
        }
        return EFound::No;
    }

private:
    const char* Entry(quint32 id) const { return m_directory.constData() + qsizetype(id) * DirectoryEntrySize; }

    static QString EntryName(const char* entry)
    {
        const int length = std::min<int>(u16(entry + 0x40) / 2, 32);
        QString name;
        for (int i = 0; i + 1 < length; ++i)
            name.append(QChar(u16(entry + 2 * i)));
        return name;
    }

    // The sectors of the chain from `start` in `table`, `limit` at most (all when negative). A link
    // outside the table or the data, or back to a sector already in the chain, is damage: a stream
    // read from a looping chain would repeat its data.
    static bool Chain(const QList<quint32>& table, quint32 start, quint32 sectors, qsizetype limit,
                      QList<quint32>& links)
    {
        links.clear();
        const quint32 usable = quint32(std::min<qsizetype>(table.size(), sectors));
        QList<bool> taken(usable, false);
        for (quint32 s = start; s != EndOfChain && (limit < 0 || links.size() < limit); s = table.at(s)) {
            if (s >= usable || taken.at(s))
                return false;
            taken[s] = true;
            links.append(s);
        }
        return true;
    }

    // The first `size` bytes of the chain from `start` (all its sectors when `size` is negative), with
    // sector n at `base` + n * `sectorSize` in `source`.
    static bool Gather(const QList<quint32>& table, const QByteArray& source, qsizetype sectorSize, qsizetype base,
                       quint32 start, qsizetype size, QByteArray& out)
    {
        out.clear();
        if (size == 0)
            return true;
        const quint32 sectors = quint32(std::max<qsizetype>(0, (source.size() - base + sectorSize - 1) / sectorSize));
        QList<quint32> links;
        if (!Chain(table, start, sectors, size < 0 ? -1 : (size + sectorSize - 1) / sectorSize, links))
            return false;
        out.reserve(size < 0 ? links.size() * sectorSize : size);
        for (const quint32 s : std::as_const(links)) {
            const qsizetype offset = base + qsizetype(s) * sectorSize;
            out.append(source.constData() + offset, std::min(sectorSize, source.size() - offset));
        }
        if (size < 0)
            return true;
        if (out.size() < size)
            return false;
        out.truncate(size);
        return true;
    }

    bool Fail(const QString& reason)
    {
        m_reason = reason;
        return false;
    }

    bool ReadFat()
    {
        const char* h = m_bytes.constData();
        const quint32 fatSectors = u32(h + 0x2C);
        if (fatSectors > m_sectors)
            return Fail(u"扇区表有误"_s);
        // The first 109 sectors of the table are named in the header, the rest in a chain of DIFAT
        // sectors whose last entry names the next one.
        QList<quint32> fatChain;
        for (qsizetype i = 0; i < HeaderDifatEntries && fatChain.size() < qsizetype(fatSectors); ++i)
            fatChain.append(u32(h + 0x4C + 4 * i));
        const qsizetype perDifat = m_sectorSize / 4 - 1;
        quint32 difat = u32(h + 0x44);
        for (quint32 hops = 0; fatChain.size() < qsizetype(fatSectors); ++hops) {
            if (difat >= m_sectors || hops >= m_sectors)
                return Fail(u"扇区表有误"_s);
            const char* sector = h + (qsizetype(difat) + 1) * m_sectorSize;
            if ((qsizetype(difat) + 2) * m_sectorSize > m_bytes.size())
                return Fail(u"扇区表有误"_s);
            for (qsizetype i = 0; i < perDifat && fatChain.size() < qsizetype(fatSectors); ++i)
                fatChain.append(u32(sector + 4 * i));
            difat = u32(sector + 4 * perDifat);
        }
        m_fat.reserve(fatChain.size() * (m_sectorSize / 4));
        for (const quint32 s : std::as_const(fatChain)) {
            if (s >= m_sectors)
                return Fail(u"扇区表有误"_s);
            const qsizetype offset = (qsizetype(s) + 1) * m_sectorSize;
            for (qsizetype i = 0; i < m_sectorSize / 4; ++i)
                m_fat.append(offset + 4 * i + 4 <= m_bytes.size() ? u32(h + offset + 4 * i) : FreeSector);
        }
        return true;
    }

    bool ReadDirectory()
    {
        if (!Gather(m_fat, m_bytes, m_sectorSize, m_sectorSize, u32(m_bytes.constData() + 0x30), -1, m_directory) ||
            m_directory.size() < DirectoryEntrySize || Entry(0)[0x42] != 5)
            return Fail(u"目录有误"_s);
        m_directory.truncate(m_directory.size() / DirectoryEntrySize * DirectoryEntrySize);
        return true;
    }

    bool ReadMini()
    {
        // The mini stream is the root entry's stream, chained in the regular table.
        const char* root = Entry(0);
        const quint64 miniSize = u32(root + 0x78);
        if (miniSize > quint64(m_bytes.size()) ||
            !Gather(m_fat, m_bytes, m_sectorSize, m_sectorSize, u32(root + 0x74), qsizetype(miniSize), m_mini))
            return Fail(u"迷你数据流有误"_s);
        QByteArray table;
        const char* h = m_bytes.constData();
        if (!Gather(m_fat, m_bytes, m_sectorSize, m_sectorSize, u32(h + 0x3C),
                    std::min<qsizetype>(qsizetype(u32(h + 0x40)), m_sectors) * m_sectorSize, table))
            return Fail(u"迷你扇区表有误"_s);
        m_miniFat.reserve(table.size() / 4);
        for (qsizetype i = 0; i + 4 <= table.size(); i += 4)
            m_miniFat.append(u32(table.constData() + i));
        return true;
    }

    const QByteArray& m_bytes;
    qsizetype m_sectorSize = 512;
    quint32 m_sectors = 0;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_mini;
    QString m_reason;
};

// ---- the workbook stream ------------------------------------------------------------------------

// The workbook stream: records of a 2-byte type and a 2-byte length. Records too long for one go on
// in CONTINUE records.

namespace Rec {
enum : quint16 {
    Formula = 0x0006,
    Eof = 0x000A,
    FilePass = 0x002F,
    DateMode = 0x0022,
    Continue = 0x003C,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    RString = 0x00D6,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Rk = 0x027E,
    Format = 0x041E,
    Bof = 0x0809,
};
} // namespace Rec

struct TRecord
{
    quint16 Type = 0;
    QByteArrayView Data;
};

class TRecords
{
public:
    TRecords(const QByteArray& stream, qsizetype position) : m_stream(stream), m_position(position) {}

    // The next record; false at the end of the stream or at a record that runs past it.
    bool Next(TRecord& record)
    {
        if (m_position + 4 > m_stream.size())
            return false;
        const char* p = m_stream.constData() + m_position;
        const qsizetype length = u16(p + 2);
        if (m_position + 4 + length > m_stream.size())
            return false;
        record.Type = u16(p);
        record.Data = QByteArrayView(p + 4, length);
        m_position += 4 + length;
        return true;
    }
    // The record's data followed by that of the CONTINUE records right after it.
    QList<QByteArrayView> WithContinues(const TRecord& record)
    {
        QList<QByteArrayView> parts{record.Data};
        while (m_position + 4 <= m_stream.size() && u16(m_stream.constData() + m_position) == Rec::Continue) {
            TRecord next;
            if (!Next(next))
                break;
            parts.append(next.Data);
        }
        return parts;
    }

private:
    const QByteArray& m_stream;
    qsizetype m_position = 0;
};

// A record with its CONTINUE records read as one run of bytes, save that a string's characters split
// across records go on after a byte of their own that says whether they are stored in one byte (the
// low bytes of UTF-16) or two: one string can change between the two at each record.
class TParts
{
public:
    explicit TParts(QList<QByteArrayView> parts) : m_parts(std::move(parts)) {}

    bool AtEnd()
    {
        SkipEmpty();
        return m_part >= m_parts.size();
    }
    bool U8(quint8& value)
    {
        char b = 0;
        if (!Read(&b, 1))
            return false;
        value = quint8(b);
        return true;
    }
    bool U16(quint16& value)
    {
        char b[2];
        if (!Read(b, 2))
            return false;
        value = u16(b);
        return true;
    }
    bool U32(quint32& value)
    {
        char b[4];
        if (!Read(b, 4))
            return false;
        value = u32(b);
        return true;
    }
    bool Skip(quint64 count)
    {
        while (count > 0) {
            SkipEmpty();
            if (m_part >= m_parts.size())
                return false;
            const qsizetype take = qsizetype(std::min<quint64>(count, quint64(Left())));
            m_offset += take;
            count -= quint64(take);
        }
        return true;
    }
    // `count` characters, starting `wide` (two bytes each) or not.
    bool Chars(qsizetype count, bool wide, QString& text)
    {
        text.reserve(text.size() + count);
        while (count > 0) {
            if (m_part < m_parts.size() && Left() == 0) {
                if (++m_part >= m_parts.size())
                    return false;
                m_offset = 0;
                quint8 flag = 0;
                if (!U8(flag))
                    return false;
                wide = flag & 0x01;
            }
            if (m_part >= m_parts.size())
                return false;
            const char* p = m_parts.at(m_part).data() + m_offset;
            const qsizetype take = std::min(count, Left() / (wide ? 2 : 1));
            if (take == 0)
                return false;
            for (qsizetype i = 0; i < take; ++i)
                text.append(wide ? QChar(u16(p + 2 * i)) : QChar(char16_t(quint8(p[i]))));
            m_offset += take * (wide ? 2 : 1);
            count -= take;
        }
        return true;
    }

private:
    qsizetype Left() const { return m_parts.at(m_part).size() - m_offset; }
    void SkipEmpty()
    {
        while (m_part < m_parts.size() && Left() == 0) {
            ++m_part;
            m_offset = 0;
        }
    }
    bool Read(char* out, qsizetype count)
    {
        for (qsizetype i = 0; i < count; ++i) {
            SkipEmpty();
            if (m_part >= m_parts.size())
                return false;
            out[i] = m_parts.at(m_part).at(m_offset++);
        }
        return true;
    }

    QList<QByteArrayView> m_parts;
    qsizetype m_part = 0;
    qsizetype m_offset = 0;
};

// A string with a 2-byte count (a cell's text, a formula's text result, a number format).
bool readString(TParts& parts, QString& text)
{
    quint16 count = 0;
    quint8 flags = 0;
    text.clear();
    return parts.U16(count) && parts.U8(flags) && parts.Chars(count, flags & 0x01, text);
}

// A shared string: its characters, then formatting runs and East Asian phonetic data, both skipped.
bool readSharedString(TParts& parts, QString& text)
{
    quint16 count = 0;
    quint8 flags = 0;
    quint16 runs = 0;
    quint32 phonetic = 0;
    text.clear();
    return parts.U16(count) && parts.U8(flags) && (!(flags & 0x08) || parts.U16(runs)) &&
           (!(flags & 0x04) || parts.U32(phonetic)) && parts.Chars(count, flags & 0x01, text) &&
           parts.Skip(quint64(runs) * 4) && parts.Skip(phonetic);
}

// A formula's text result (a STRING record and its CONTINUE records). Some writers go on in the
// CONTINUE records with the bare bytes of the text, without the width flag and even splitting a
// character in two; that reading is taken when the flagged one does not come out even.
bool readResultString(const QList<QByteArrayView>& records, QString& text)
{
    TParts flagged(records);
    if (readString(flagged, text) && flagged.AtEnd())
        return true;
    QByteArray joined;
    for (const QByteArrayView record : records)
        joined.append(record);
    TParts bare({QByteArrayView(joined)});
    return readString(bare, text) && bare.AtEnd();
}

// What the workbook's first part says about all its sheets.
struct TGlobals
{
    struct TSheet
    {
        QString Name;
        qsizetype Position = 0;
    };
    QList<TSheet> Sheets;
    QStringList Strings;
    QList<bool> DateStyles; // per cell style: whether its number format shows a date or time
    bool Date1904 = false;
};

// Excel 5.0/95 and older wrote text in the computer's code page and kept no shared strings; such
// files are rare now and any spreadsheet program turns them into one this reader takes.
QString oldFormat()
{
    return u"该工作簿是 Excel 5.0/95 或更早的格式, 无法直接导入. 请在电子表格程序中将它另存为 "
           u"Excel 97-2003 工作簿 (.xls) 或 Excel 工作簿 (.xlsx) 后再导入."_s;
}

bool readGlobals(const QByteArray& stream, TGlobals& globals, QString& error)
{
    TRecords records(stream, 0);
    TRecord record;
    if (!records.Next(record) || record.Type != Rec::Bof || record.Data.size() < 4) {
        // BIFF2 to BIFF4 begin with BOF records of other types
        const bool old = record.Type == 0x0009 || record.Type == 0x0209 || record.Type == 0x0409;
        error = old ? oldFormat() : damaged(u"工作簿开头无效"_s);
        return false;
    }
    if (u16(record.Data.data()) != 0x0600) {
        error = oldFormat();
        return false;
    }
    QHash<int, QString> formatCodes;
    QList<int> styleFormats;
    while (records.Next(record)) {
        const char* d = record.Data.data();
        const qsizetype size = record.Data.size();
        switch (record.Type) {
        case Rec::Eof: {
            for (const int id : std::as_const(styleFormats))
                globals.DateStyles.append(TXlsxBook::IsDateFormat(id, formatCodes.value(id)));
            return true;
        }
        case Rec::FilePass:
            // What follows is encrypted.
            error = u"该 Excel 工作簿设有密码保护, 请先在电子表格程序中取消密码再导入."_s;
            return false;
        case Rec::DateMode:
            if (size >= 2)
                globals.Date1904 = u16(d) == 1;
            break;
        case Rec::BoundSheet: {
            TParts parts({record.Data});
            quint32 position = 0;
            quint8 state = 0;
            quint8 kind = 0;
            quint8 count = 0;
            quint8 flags = 0;
            QString name;
            if (!parts.U32(position) || !parts.U8(state) || !parts.U8(kind) || !parts.U8(count) || !parts.U8(flags) ||
                !parts.Chars(count, flags & 0x01, name)) {
                error = damaged(u"工作表目录有误"_s);
                return false;
            }
            // chart sheets, macro sheets and code modules hold no table
            if (kind == 0)
                globals.Sheets.append({name, qsizetype(position)});
            break;
        }
        case Rec::Format: {
            TParts parts({record.Data});
            quint16 id = 0;
            QString code;
            if (parts.U16(id) && readString(parts, code))
                formatCodes.insert(id, code);
            break;
        }
        case Rec::Xf:
            if (size >= 4)
                styleFormats.append(u16(d + 2));
            break;
        case Rec::Sst: {
            TParts parts(records.WithContinues(record));
            quint32 total = 0;
            quint32 unique = 0;
            if (!parts.U32(total) || !parts.U32(unique)) {
                error = damaged(u"共享字符串表有误"_s);
                return false;
            }
            // Some writers count more strings than they write; a cell that names a missing one is
            // refused when it is read.
            for (quint32 i = 0; i < unique && !parts.AtEnd(); ++i) {
                QString text;
                if (!readSharedString(parts, text)) {
                    error = damaged(u"共享字符串表有误"_s);
                    return false;
                }
                globals.Strings.append(text);
            }
            break;
        }
        default:
            break;
        }
    }
    error = damaged(u"工作簿数据不完整"_s);
    return false;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return u"#NULL!"_s;
    case 0x07:
        return u"#DIV/0!"_s;
    case 0x0F:
        return u"#VALUE!"_s;
    case 0x17:
        return u"#REF!"_s;
    case 0x1D:
        return u"#NAME?"_s;
    case 0x24:
        return u"#NUM!"_s;
    case 0x2A:
        return u"#N/A"_s;
    default:
        return u"#GETTING_DATA"_s;
    }
}

// A number packed in 30 bits: an integer or the high bits of a double, perhaps a hundredth of it.
double fromRk(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100 : value;
}

class TSheetReader
{
public:
    explicit TSheetReader(const TGlobals& globals) : m_globals(globals) {}

    bool Read(const QByteArray& stream, const TGlobals::TSheet& sheet, QList<QVariantList>& rows, QString& error)
    {
        TRecords records(stream, sheet.Position);
        TRecord record;
        if (!records.Next(record) || record.Type != Rec::Bof || record.Data.size() < 4) {
            error = damaged(u"找不到工作表 \"%1\""_s.arg(sheet.Name));
            return false;
        }
        // a chart or macro sheet that the directory called a worksheet holds no table
        if (u16(record.Data.data() + 2) != 0x0010)
            return true;
        // Embedded charts are substreams of their own, BOF to EOF, inside the sheet's.
        int depth = 1;
        bool pendingString = false;
        quint16 pendingRow = 0;
        quint16 pendingColumn = 0;
        while (records.Next(record)) {
            if (record.Type == Rec::Bof) {
                ++depth;
                continue;
            }
            if (record.Type == Rec::Eof && --depth == 0)
                return true;
            if (depth > 1)
                continue;
            const char* d = record.Data.data();
            const qsizetype size = record.Data.size();
            if (record.Type == Rec::String) {
                // the text a formula just before gave
                QString text;
                if (!readResultString(records.WithContinues(record), text)) {
                    error = damaged(u"工作表 \"%1\" 中的公式结果有误"_s.arg(sheet.Name));
                    return false;
                }
                if (pendingString && !Put(rows, pendingRow, pendingColumn, text, error))
                    return false;
                pendingString = false;
                continue;
            }
            if (record.Type != Rec::Formula && record.Type != Rec::Number && record.Type != Rec::Rk &&
                record.Type != Rec::MulRk && record.Type != Rec::LabelSst && record.Type != Rec::Label &&
                record.Type != Rec::RString && record.Type != Rec::BoolErr)
                continue;
            if (size < 6) {
                error = damaged(u"工作表 \"%1\" 中的单元格有误"_s.arg(sheet.Name));
                return false;
            }
            const quint16 row = u16(d);
            const quint16 column = u16(d + 2);
            const quint16 style = u16(d + 4);
            QVariant value;
            bool valid = true;
            switch (record.Type) {
            case Rec::Number:
                valid = size >= 14;
                if (valid)
                    value = NumberOf(f64(d + 6), style);
                break;
            case Rec::Rk:
                valid = size >= 10;
                if (valid)
                    value = NumberOf(fromRk(u32(d + 6)), style);
                break;
            case Rec::MulRk: {
                // the cells of one row from the record's column on, each with its style
                valid = size >= 12;
                if (!valid)
                    break;
                const qsizetype count = (size - 6) / 6;
                for (qsizetype i = 0; i < count; ++i) {
                    const char* cell = d + 4 + 6 * i;
                    if (!Put(rows, row, int(column + i), NumberOf(fromRk(u32(cell + 2)), u16(cell)), error))
                        return false;
                }
                continue;
            }
            case Rec::LabelSst: {
                valid = size >= 10;
                const quint32 index = valid ? u32(d + 6) : 0;
                if (valid && index >= quint32(m_globals.Strings.size())) {
                    error = damaged(u"工作表 \"%1\" 的单元格 %2%3 引用了不存在的共享字符串"_s.arg(
                        sheet.Name, TSourceBook::ColumnName(column), QString::number(row + 1)));
                    return false;
                }
                if (valid)
                    value = m_globals.Strings.at(index);
                break;
            }
            case Rec::Label:
            case Rec::RString: {
                TParts parts({record.Data.sliced(6)});
                QString text;
                valid = readString(parts, text);
                value = text;
                break;
            }
            case Rec::BoolErr:
                valid = size >= 8;
                if (valid)
                    value = d[7] ? errorText(quint8(d[6])) : d[6] ? u"TRUE"_s : u"FALSE"_s;
                break;
            case Rec::Formula:
                valid = size >= 14;
                if (!valid)
                    break;
                // the last computed result: a double, or a marker and the kind of a result that is none
                if (u16(d + 12) != 0xFFFF) {
                    value = NumberOf(f64(d + 6), style);
                } else if (d[6] == 0) {
                    pendingString = true;
                    pendingRow = row;
                    pendingColumn = column;
                } else if (d[6] == 1) {
                    value = d[8] ? u"TRUE"_s : u"FALSE"_s;
                } else if (d[6] == 2) {
                    value = errorText(quint8(d[8]));
                }
                break;
            default:
                break;
            }
            if (!valid) {
                error = damaged(u"工作表 \"%1\" 中的单元格有误"_s.arg(sheet.Name));
                return false;
            }
            if (!Put(rows, row, column, value, error))
                return false;
        }
        error = damaged(u"工作表 \"%1\" 不完整"_s.arg(sheet.Name));
        return false;
    }

private:
    QVariant NumberOf(double value, quint16 style) const
    {
        // Serials past 9999-12-31 or below zero show as "####" under a date format; they stay numbers.
        if (style < m_globals.DateStyles.size() && m_globals.DateStyles.at(style) && value >= 0 && value < 2958466)
            return TXlsxBook::FromSerial(value, m_globals.Date1904);
        return value;
    }

    static bool Put(QList<QVariantList>& rows, int row, int column, QVariant value, QString& error)
    {
        // A sheet of this format has 256 columns; a cell beyond is damage, and would cost memory for
        // every row.
        if (column > 255) {
            error = damaged(u"单元格位置超出工作表范围"_s);
            return false;
        }
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
            return true;
        while (rows.size() <= row)
            rows.append(QVariantList());
        QVariantList& cells = rows[row];
        while (cells.size() <= column)
            cells.append(QVariant());
        cells[column] = std::move(value);
        return true;
    }

    const TGlobals& m_globals;
};

} // namespace

bool TXlsBook::Read(QIODevice& device, QList<TSourceSheet>& sheets, QString& error)
{
    const QByteArray bytes = device.readAll();
    TCompoundFile file(bytes);
    if (!file.Open(error))
        return false;
    QByteArray stream;
    switch (file.Stream(u"Workbook"_s, stream, error)) {
    case TCompoundFile::EFound::Damaged:
        return false;
    case TCompoundFile::EFound::No:
        // Excel 5.0 and 95 named the stream "Book"
        if (file.Stream(u"Book"_s, stream, error) == TCompoundFile::EFound::Yes)
            error = oldFormat();
        else if (error.isEmpty())
            error = u"该文件不是 Excel 工作簿: 其中没有工作簿数据."_s;
        return false;
    case TCompoundFile::EFound::Yes:
        break;
    }
    TGlobals globals;
    if (!readGlobals(stream, globals, error))
        return false;
    // all sheets or none: a book read in part would import in part
    TSheetReader reader(globals);
    QList<TSourceSheet> read;
    for (const TGlobals::TSheet& sheet : std::as_const(globals.Sheets)) {
        QList<QVariantList> rows;
        if (!reader.Read(stream, sheet, rows, error))
            return false;
        read.append(TSourceBook::MakeSheet(sheet.Name, std::move(rows)));
    }
    sheets.append(read);
    return true;
}

bool TXlsBook::Read(const QString& fileName, QList<TSourceSheet>& sheets, QString& error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = u"无法打开文件 %1: %2"_s.arg(fileName, file.errorString());
        return false;
    }
    return Read(file, sheets, error);
}
