/*
 * Defines the two workbook importers for titles, books into the books table and journals into
 * journals, by giving TDataImporter a list of entries that pair each database field with its
 * Chinese workbook header and, where needed, a kind, a required flag and a default. Both importers
 * share the same two helpers. classMarks supplies the catalog marks against which the 中图分类号 cell
 * is matched. titleCounters sets the lent, written-off and loan-count columns of each imported
 * title to 0. SampleRows gives a header row and two example rows for the sample workbook.
 */
#include "holdings/imports/TitleImporters.h"

#include "data/Database.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

using K = TTargetKind;

// The classes by their marks, matched as the database matches text.
QHash<QString, std::pair<QVariant, QString>> classMarks()
{
    // Keys are the trimmed, case-folded marks; each value pairs the catalog Id with the mark as it
    // is stored, trimmed.
    QHash<QString, std::pair<QVariant, QString>> marks;
    // Rows with a null mark never arrive. Ordering by Id decides which catalog wins when two marks
    // collide.
    QSqlQuery query = Database().Select(u"select Id, Mark from catalogs where not (Mark is null) order by Id"_s);
    while (query.next()) {
        const QString mark = query.value(1).toString().trimmed();
        // Blank marks are skipped. When two catalogs have marks equal after trimming and folding,
        // such as "I242" and " i242 ", only the one with the lower Id is kept, because the later
        // one finds its folded key already present.
        if (!mark.isEmpty() && !marks.contains(mark.toCaseFolded()))
            marks.insert(mark.toCaseFolded(), {query.value(0), mark});
    }
    // Empty when no catalog has a mark, and then no class cell can match.
    return marks;
}

// Copies added by an import start with none lent or written off.
QList<std::pair<QString, QVariant>> titleCounters()
{
    // Each pair names a column and the value that column takes on every imported title. All three
    // counters start at 0, so a new title has no copies lent or written off.
    return {{u"QtyOff"_s, 0}, {u"QtyLoan"_s, 0}, {u"TimesLoan"_s, 0}};
}

} // namespace

// Each entry is field, header and optionally kind, required flag and default text. Code and Name
// are the only required columns, and QtyLib is the only one with a default.
TBookImporter::TBookImporter()
    : TDataImporter(u"books"_s,
                    {
                        {u"Code"_s, u"图书编号"_s, K::Text, true},
                        {u"Name"_s, u"图书名称"_s, K::Text, true},
                        {u"Ping"_s, u"拼音简码"_s},
                        {u"Author"_s, u"作者"_s},
                        {u"ISBN"_s, u"ISBN号"_s},
                        {u"CataMark"_s, u"中图分类号"_s, K::Lookup},
                        {u"Zhong"_s, u"种次号"_s},
                        {u"Shou"_s, u"索书号"_s},
                        {u"Publisher"_s, u"出版社"_s},
                        {u"Pubdate"_s, u"出版日期"_s},
                        {u"Kai"_s, u"图书开本"_s},
                        {u"Binding"_s, u"装订版面"_s},
                        {u"Language"_s, u"图书语种"_s},
                        {u"Belongs"_s, u"所属丛书"_s},
                        {u"Pages"_s, u"总页数"_s},
                        {u"Appendix"_s, u"附件"_s},
                        {u"Location"_s, u"存放位置"_s},
                        {u"Price"_s, u"价格"_s, K::Money},
                        {u"Getdate"_s, u"入馆日期"_s, K::Date},
                        {u"Contents"_s, u"内容简介"_s, K::Memo},
                        {u"Notes"_s, u"备注"_s, K::Memo},
                        // as the book dialog: a title comes with one copy unless told otherwise
                        {u"QtyLib"_s, u"馆存数量"_s, K::Count, false, u"1"_s},
                    },
                    1003, u"CataMark"_s, u"CataId"_s)
{
}

// The first row holds the headers and the rest are examples. Only nine headers are used, so the
// columns left out must be optional ones.
QList<QStringList> TBookImporter::SampleRows() const
{
    return {
        {u"图书编号"_s, u"图书名称"_s, u"作者"_s, u"ISBN号"_s, u"中图分类号"_s, u"出版社"_s, u"价格"_s, u"入馆日期"_s,
         u"馆存数量"_s},
        {u"B000001"_s, u"红楼梦"_s, u"曹雪芹"_s, u"9787020002207"_s, u"I242.4"_s, u"人民文学出版社"_s, u"59.70"_s,
         u"2024-09-01"_s, u"2"_s},
        {u"B000002"_s, u"数学分析"_s, u"华东师范大学数学系"_s, u"9787040295665"_s, u"O17"_s, u"高等教育出版社"_s,
         u"35.80"_s, u"2024-09-01"_s, u"1"_s},
    };
}

// Books look up their class among the catalog marks.
QHash<QString, std::pair<QVariant, QString>> TBookImporter::loadLookup() const
{
    return classMarks();
}

// The counters are written on every inserted book.
QList<std::pair<QString, QVariant>> TBookImporter::fixedColumns() const
{
    return titleCounters();
}

// Journals use the same lookup, counters and QtyLib default of "1" as books, with journal-specific
// columns and no Notes column.
TJournalImporter::TJournalImporter()
    : TDataImporter(u"journals"_s,
                    {
                        {u"Code"_s, u"期刊编号"_s, K::Text, true},
                        {u"Name"_s, u"刊名"_s, K::Text, true},
                        {u"Ping"_s, u"拼音简码"_s},
                        {u"Editor"_s, u"主编"_s},
                        {u"ISSN"_s, u"ISSN号"_s},
                        {u"CataMark"_s, u"中图分类号"_s, K::Lookup},
                        {u"Publisher"_s, u"出版社"_s},
                        {u"PubPeriod"_s, u"出版周期"_s},
                        {u"YearNo"_s, u"年度期号"_s},
                        {u"TotalNo"_s, u"总期号"_s},
                        {u"Lang"_s, u"期刊语种"_s},
                        {u"Kai"_s, u"期刊开本"_s},
                        {u"Location"_s, u"存放位置"_s},
                        {u"Appendix"_s, u"附件"_s},
                        {u"Price"_s, u"价格"_s, K::Money},
                        {u"Getdate"_s, u"入馆日期"_s, K::Date},
                        {u"Contents"_s, u"内容简介"_s, K::Memo},
                        {u"QtyLib"_s, u"馆存数量"_s, K::Count, false, u"1"_s},
                    },
                    1004, u"CataMark"_s, u"CataId"_s)
{
}

// The blank 主编 cells show an optional column left empty in a row.
QList<QStringList> TJournalImporter::SampleRows() const
{
    return {
        {u"期刊编号"_s, u"刊名"_s, u"主编"_s, u"ISSN号"_s, u"中图分类号"_s, u"出版周期"_s, u"年度期号"_s, u"价格"_s,
         u"馆存数量"_s},
        {u"J000001"_s, u"读者"_s, u""_s, u"1005-1805"_s, u"Z"_s, u"半月刊"_s, u"2024-17"_s, u"8.00"_s, u"1"_s},
        {u"J000002"_s, u"科学"_s, u""_s, u"0368-6396"_s, u"N"_s, u"双月刊"_s, u"2024-5"_s, u"15.00"_s, u"1"_s},
    };
}

// The lookup is the same catalog-mark map that books use.
QHash<QString, std::pair<QVariant, QString>> TJournalImporter::loadLookup() const
{
    return classMarks();
}

// The counters are the same zeros that books get.
QList<std::pair<QString, QVariant>> TJournalImporter::fixedColumns() const
{
    return titleCounters();
}
