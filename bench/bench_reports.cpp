// Reports over a book list of 10,000 titles printed with the built-in list template: making the
// template, the first pass (layout and page count), the first page on the screen, the whole PDF, and
// how far the process's peak memory grows meanwhile. Each time is the median of several runs.
//
// There is no engine to set these beside: bench/run shows them without a direct figure.
//
//   bench_reports [--runs N] [--rows N] [--pdf path] [--json]

#include "BenchOut.h"
#include "data/Clock.h"
#include "data/sets/LwDataSet.h"
#include "reports/engine/ReportData.h"
#include "reports/engine/ReportDocument.h"
#include "reports/model/ListTemplate.h"
#include "reports/outputs/ReportPdfWriter.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The book list's columns as its window shows them.
std::unique_ptr<TLwDataSet> bookList(int rows)
{
    // The fields are added before CreateDataSet and the rows only after it; Id is the one field
    // given no label, while every text field goes through the lambda with the same flag and its
    // label.
    auto set = std::make_unique<TLwDataSet>();
    const auto text = [&](const QString& name, int size, const QString& label) {
        set->AddField(TFieldType::WideString, name, size, true, label);
    };
    set->AddField(TFieldType::Integer, u"Id"_s, -1, false);
    text(u"Code"_s, 12, u"图书编号"_s);
    text(u"Name"_s, 24, u"图书名称"_s);
    text(u"Author"_s, 10, u"作者"_s);
    text(u"ISBN"_s, 17, u"ISBN号"_s);
    text(u"CataMark"_s, 10, u"中图分类号"_s);
    text(u"Publisher"_s, 14, u"出版社"_s);
    text(u"Location"_s, 8, u"存放位置"_s);
    // AddField returns the new field by reference, which is how Price is marked as money and both
    // Price and QtyLib are set right-aligned.
    TField& price = set->AddField(TFieldType::Float, u"Price"_s, -1, true, u"价格"_s);
    price.Money = true;
    price.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    set->AddField(TFieldType::DateTime, u"Getdate"_s, -1, true, u"入馆日期"_s);
    set->AddField(TFieldType::Integer, u"QtyLib"_s, -1, true, u"馆存数量"_s).Alignment =
        Qt::AlignRight | Qt::AlignVCenter;
    set->AddField(TFieldType::Memo, u"Contents"_s, -1, true, u"内容简介"_s);
    set->CreateDataSet();
    // All the rows are appended between DisableControls and EnableControls; First then returns the
    // set to its first row before the report reads it.
    set->DisableControls();
    // A fixed seed gives the same titles and prices on every invocation, so the page count and the
    // timings compare across runs.
    QRandomGenerator random(20240628);
    const QStringList words{u"中国"_s, u"历史"_s, u"计算机"_s, u"程序设计"_s, u"文学"_s, u"选集"_s,
                            u"基础"_s, u"教程"_s, u"图书馆"_s, u"管理"_s,     u"数据"_s, u"研究"_s};
    const QStringList publishers{u"人民出版社"_s, u"清华大学出版社"_s, u"中华书局"_s, u"商务印书馆"_s};
    for (int i = 1; i <= rows; ++i) {
        QString name;
        // bounded(5) gives 0 to 4, so a title has 2 to 6 words from the list.
        const int length = 2 + int(random.bounded(5));
        for (int w = 0; w < length; ++w)
            name += words.at(int(random.bounded(words.size())));
        set->Append();
        set->SetValue(u"Id"_s, i);
        // The code is zero-padded to six digits: row 42 becomes B000042.
        set->SetValue(u"Code"_s, u"B%1"_s.arg(i, 6, 10, QChar(u'0')));
        set->SetValue(u"Name"_s, name);
        set->SetValue(u"Author"_s, u"作者%1"_s.arg(i % 97));
        set->SetValue(u"ISBN"_s, u"978-7-%1"_s.arg(100000 + i));
        set->SetValue(u"CataMark"_s, u"TP%1"_s.arg(i % 400));
        set->SetValue(u"Publisher"_s, publishers.at(i % publishers.size()));
        set->SetValue(u"Location"_s, u"%1架"_s.arg(i % 30));
        // bounded(9000) gives 0 to 8999, so the price runs from 10.00 to 99.99 in steps of 0.01.
        set->SetValue(u"Price"_s, 10 + random.bounded(9000) / 100.0);
        // The date steps one day per row and starts over every 1500 rows from 2020-01-01.
        set->SetValue(u"Getdate"_s, QDateTime(QDate(2020, 1, 1).addDays(i % 1500), QTime(0, 0)));
        set->SetValue(u"QtyLib"_s, 1 + i % 5);
        set->SetValue(u"Contents"_s, u"简介"_s);
        set->Post();
    }
    set->EnableControls();
    set->First();
    return set;
}

// The list is taken by value so the sort leaves the caller's list alone; with an even count it
// takes the upper middle, e.g. 4 values give index 2, the third smallest. Every caller has at
// least one value, since runs is at least 1.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    // Nanoseconds divided by 1e6 give milliseconds as a fraction.
    return timer.nsecsElapsed() / 1e6;
}

// The peak resident size so far, in MB.
double peakMb()
{
    // This reads Linux's process status file; anywhere it cannot be opened, or has no VmHWM line,
    // the result is 0.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The offscreen platform is used unless one was chosen, so the bench runs without a display;
    // QGuiApplication is still needed for QImage and QPainter.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({u"runs"_s, u"runs per figure"_s, u"n"_s, u"5"_s});
    parser.addOption({u"rows"_s, u"rows of the book list"_s, u"n"_s, u"10000"_s});
    parser.addOption({u"pdf"_s, u"also keep the PDF at this path"_s, u"path"_s});
    Bench::AddJsonOption(parser);
    parser.process(app);
    Bench::Setup(parser, u"bench_reports"_s);
    // A missing or non-numeric value turns into 0 through toInt, and max raises it to 1.
    const int runs = std::max(1, parser.value(u"runs"_s).toInt());
    const int rows = std::max(1, parser.value(u"rows"_s).toInt());
    // The clock is fixed so that whatever the report takes from Clock is the same in every run.
    Clock::SetFixed(QDateTime(QDate(2024, 6, 28), QTime(10, 30)));

    const auto books = bookList(rows);
    // The conditions set has one field and no rows.
    const auto conditions = std::make_unique<TLwDataSet>();
    conditions->AddField(TFieldType::WideString, u"Keyword"_s, 50, true, u"关键字"_s);
    conditions->CreateDataSet();
    TReportData data;
    data.AddDataSet(u"d0"_s, books.get());
    data.AddDataSet(u"d1"_s, conditions.get());
    data.AddVariable(u"u_Company"_s, u"澄岳市第一中学图书馆"_s);
    // fonts and the first measurement are loaded once, as they are in a running program
    TReportDocument(TListTemplate::Make(books.get(), conditions.get()), data).Prepare();
    // The baseline is read after the warm-up, so growth counts only what the measured runs add.
    const double baseline = peakMb();

    QList<double> makeTimes, layoutTimes, firstPageTimes, pdfTimes;
    int pages = 0;
    qint64 pdfBytes = 0;
    for (int run = 0; run < runs; ++run) {
        TReportTemplate report;
        // Each run makes a fresh template, so this time covers building it whole.
        makeTimes << timed([&] { report = TListTemplate::Make(books.get(), conditions.get()); });
        TReportDocument document(report, data);
        layoutTimes << timed([&] { document.Prepare(); });
        // Only the last run's page count is kept and printed.
        pages = document.PageCount();
        // the first page as the preview shows it: laid out, then painted at the screen's size
        firstPageTimes << timed([&] {
            // A document of its own is laid out again here, so this figure is a full Prepare plus
            // painting one page.
            TReportDocument shown(report, data);
            shown.Prepare();
            // 1414 / 1000 is about 1.414, a portrait page; the scale maps the page's width onto
            // the image's 1000 pixels.
            QImage screen(QSize(1000, 1414), QImage::Format_RGB32);
            screen.fill(Qt::white);
            QPainter painter(&screen);
            shown.PaintPage(0, painter, 1000 / shown.PageSize().width());
        });
        // The PDF is written at most three times, so pdfTimes holds min(runs, 3) values and
        // pdfBytes is the size from the last of them.
        if (run < std::min(runs, 3)) {
            QBuffer pdf;
            pdf.open(QIODevice::WriteOnly);
            pdfTimes << timed([&] { TReportPdfWriter::Write(document, &pdf); });
            pdfBytes = pdf.size();
            // Only the first run's PDF is written out; if the file cannot be opened, nothing is
            // written and the bench goes on.
            if (run == 0 && parser.isSet(u"pdf"_s)) {
                QFile out(parser.value(u"pdf"_s));
                if (out.open(QIODevice::WriteOnly))
                    out.write(pdf.data());
            }
        }
    }
    // VmHWM is a high-water mark and never falls, so this is the highest peak of the whole loop
    // above the warm-up's peak.
    const double growth = peakMb() - baseline;
    FILE* out = Bench::Out();
    std::fprintf(out, "book list of %d rows: %d pages\n", rows, pages);
    std::fprintf(out, "built-in list template      %9.2f ms\n", median(makeTimes));
    std::fprintf(out, "first pass (layout, pages)  %9.2f ms\n", median(layoutTimes));
    std::fprintf(out, "first page on the screen    %9.2f ms\n", median(firstPageTimes));
    std::fprintf(out, "whole PDF (%6.1f MB)       %9.2f ms\n", pdfBytes / 1048576.0, median(pdfTimes));
    std::fprintf(out, "peak memory growth          %9.1f MB\n", growth);
    // Every figure goes out with engine "none" and -1 for the direct figure, as there is no engine
    // to set it beside; memory growth is printed only.
    Bench::Figure(u"built-in list template"_s, u"none"_s, median(makeTimes), -1, rows);
    Bench::Figure(u"first pass (layout, pages)"_s, u"none"_s, median(layoutTimes), -1, rows);
    Bench::Figure(u"first page on the screen"_s, u"none"_s, median(firstPageTimes), -1, rows);
    Bench::Figure(u"whole PDF"_s, u"none"_s, median(pdfTimes), -1, rows);
    return 0;
}
