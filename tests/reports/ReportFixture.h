/*
 * Builds small in-memory book and condition data sets for the report tests, and gives helpers that
 * make text objects, read the placed texts of a laid-out page, and pull text out of a PDF. Each
 * builder defines its fields, creates the data set, then appends and posts its rows. PdfPages
 * writes the bytes to a temporary file, runs pdftotext on it, and splits the output into pages.
 */
#pragma once

#include "data/sets/LwDataSet.h"
#include "reports/engine/ReportDocument.h"
#include "reports/model/ReportTemplate.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

// Small books and conditions, and the helpers the report tests share.
namespace ReportFixture {

// The string members are read with QString::fromUtf16 and no length, so each must point at
// null-terminated UTF-16 text, such as a u"" literal.
struct TBook
{
    const char16_t* Code;
    const char16_t* Name;
    const char16_t* Kind;
    double Price;
    int Qty;
};

// Code, Name, Kind, Price (money), Qty and a hidden Id; one row per book, in this order.
inline std::unique_ptr<TLwDataSet> Books(const QList<TBook>& books)
{
    auto set = std::make_unique<TLwDataSet>();
    set->AddField(TFieldType::Integer, QStringLiteral("Id"), -1, false);
    set->AddField(TFieldType::WideString, QStringLiteral("Code"), 20, true, QStringLiteral("图书编号"));
    set->AddField(TFieldType::WideString, QStringLiteral("Name"), 50, true, QStringLiteral("图书名称"));
    set->AddField(TFieldType::WideString, QStringLiteral("Kind"), 20, true, QStringLiteral("类别"));
    TField& price = set->AddField(TFieldType::Float, QStringLiteral("Price"), -1, true, QStringLiteral("价格"));
    price.Money = true;
    price.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    set->AddField(TFieldType::Integer, QStringLiteral("Qty"), -1, true, QStringLiteral("数量"));
    // All fields are added before CreateDataSet and rows only after it, the order both builders
    // keep.
    set->CreateDataSet();
    int id = 0;
    for (const TBook& book : books) {
        set->Append();
        // Ids count from 1 in list order, so the third book gets Id 3.
        set->SetValue(QStringLiteral("Id"), ++id);
        set->SetValue(QStringLiteral("Code"), QString::fromUtf16(book.Code));
        set->SetValue(QStringLiteral("Name"), QString::fromUtf16(book.Name));
        set->SetValue(QStringLiteral("Kind"), QString::fromUtf16(book.Kind));
        set->SetValue(QStringLiteral("Price"), book.Price);
        set->SetValue(QStringLiteral("Qty"), book.Qty);
        set->Post();
    }
    // Leaves the cursor on the first book rather than on the last row appended.
    set->First();
    return set;
}

inline std::unique_ptr<TLwDataSet> FiveBooks()
{
    return Books({
        {u"B001", u"算法导论", u"计算机", 1.5, 1},
        {u"B002", u"红楼梦", u"文学", 2.25, 2},
        {u"B003", u"数据库系统", u"计算机", 10, 3},
        {u"B004", u"围城", u"文学", 4, 4},
        {u"B005", u"编译原理", u"计算机", 0.75, 5},
    });
}

// One condition row: Keyword and Reader, as a search's condition record holds them.
inline std::unique_ptr<TLwDataSet> Conditions(const QString& keyword)
{
    auto set = std::make_unique<TLwDataSet>();
    set->AddField(TFieldType::WideString, QStringLiteral("Keyword"), 50, true, QStringLiteral("关键字"));
    set->AddField(TFieldType::WideString, QStringLiteral("Reader"), 50, true, QStringLiteral("读者"));
    set->CreateDataSet();
    set->Append();
    // Only Keyword gets a value; Reader stays unset in the single row.
    set->SetValue(QStringLiteral("Keyword"), keyword);
    set->Post();
    return set;
}

inline RReportObject Text(const QRectF& rect, const QString& text,
                          Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    RReportObject o;
    o.Rect = rect;
    o.Text = text;
    o.Alignment = alignment;
    return o;
}

// The texts of a page's text objects, in painting order.
inline QStringList PageTexts(const TReportDocument& document, int page)
{
    QStringList texts;
    for (const RPlacedObject& o : document.PageObjects(page))
        if (o.Object->Kind == TObjectKind::Text)
            texts << o.Text;
    return texts;
}

// The text pdftotext reads from `pdf`, pages split at form feeds; empty when the program is missing.
inline QStringList PdfPages(const QByteArray& pdf)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty())
        return {};
    // The folder and the written file go away when dir leaves scope, after pdftotext has finished
    // with them.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    QProcess process;
    process.start(program, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                            QStringLiteral("-")});
    // Waits up to 60 seconds; on timeout, whatever output has arrived by then is used.
    process.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QChar(u'\f'));
    // A form feed after the last page leaves a blank final piece: two pages split into three
    // pieces, trimmed back to two.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace ReportFixture
