/*
 * Drives the report chooser and its preview through their public members and through TModalScript,
 * whose Then steps act on each modal window named by its object name, in order, while the call
 * that opened it blocks. Every test opens a fresh SQLite schema in init. Tests that depend on
 * rights install an operator with TOperatorWith for their scope. The chooser tests check which
 * templates a caller's group lists and which data sets reach the preview. The template commands
 * are driven directly with a TRecordingRep so that previews are only recorded, and the preview
 * test renders a real built-in template to a printer and to export files in a temporary directory.
 */
#include "ReportFixture.h"
#include "circulation/queries/LoanQueryFrm.h"
#include "data/Database.h"
#include "grids/export/Desktop.h"
#include "holdings/lookups/InfoLists.h"
#include "project/ModalScript.h"
#include "project/Operator.h"
#include "reports/chooser/ProjRep.h"
#include "reports/chooser/ReportPreviewFrm.h"
#include "reports/chooser/ReporterFrm.h"
#include "reports/engine/ReportDocument.h"
#include "reports/model/BuiltinTemplates.h"
#include "reports/printing/Rep.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ReportFixture;

namespace {

// A report whose preview only notes what it was asked for.
class TRecordingRep : public TRep
{
public:
    // Calls the base preview first so the report still behaves as a TRep, then appends the id;
    // templateCommands reads Previewed to learn which template a command opened, or that none was.
    void Preview(int id) override
    {
        TRep::Preview(id);
        Previewed << id;
    }
    QList<int> Previewed;
};

// Logs in an operator with the given rights for one test.
class TOperatorWith
{
public:
    // m_saved is copied from the current operator before the body replaces it, and the destructor
    // writes it back, so a test's rights end with its scope even when a failing QVERIFY returns
    // early.
    explicit TOperatorWith(const QList<int>& rights) : m_saved(CurrentOperator())
    {
        CurrentOperator() = TOperator();
        CurrentOperator().LoginId = u"clerk"_s;
        CurrentOperator().Name = u"馆员"_s;
        // Only the listed rights are granted; RightsText turns the id list into the operator's
        // Rights text.
        CurrentOperator().Rights = TOperator::RightsText(rights);
    }
    ~TOperatorWith() { CurrentOperator() = m_saved; }

private:
    TOperator m_saved;
};

// Returns the chooser's entries in list order, which the tests compare against the expected
// template order.
QStringList listTitles(const TReporterFrm& chooser)
{
    QStringList titles;
    for (int i = 0; i < chooser.ListBox1()->count(); ++i)
        titles << chooser.ListBox1()->item(i)->text();
    return titles;
}

} // namespace

// The chooser "打印" and the preview: the rights, the template commands, the placement, what the
// windows hand over to the templates, and the preview's pages and exports.
class tst_ReporterFrm : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite)); }

    // For a 400 by 300 chooser, a pointer too far down or right gives the screen centre: (1366 -
    // 400) / 2 = 483 and (768 - 300) / 2 = 234. A pointer near the top left gives 10,10, not a
    // position off the screen.
    void placement_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("expected");
        // a 400 x 300 window on a 1366 x 768 screen
        QTest::newRow("beside the pointer") << QPoint(600, 300) << QPoint(400, 225);
        QTest::newRow("off the bottom: the middle") << QPoint(600, 500) << QPoint(483, 234);
        QTest::newRow("off the right: the middle") << QPoint(1000, 100) << QPoint(483, 234);
        QTest::newRow("near the top left edge") << QPoint(50, 40) << QPoint(10, 10);
        // A pointer moved by one pixel from the first row must move the window by exactly one
        // pixel, 400,225 to 401,226.
        QTest::newRow("rounds toward zero") << QPoint(601, 301) << QPoint(401, 226);
    }
    void placement()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, expected);
        // PlaceChooser takes the pointer, window size and screen size as plain values, so no
        // window or screen is needed to test it.
        QCOMPARE(TReporterFrm::PlaceChooser(cursor, QSize(400, 300), QSize(1366, 768)), expected);
    }

    // Without 10002 nothing opens; with 10002 alone the chooser opens with the design commands
    // disabled; 10003 enables adding, deleting and renaming ("设计" waits for the designer).
    void rights_data()
    {
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("design");
        QTest::newRow("no print right") << QList<int>{TRight::DesignReport} << false << false;
        QTest::newRow("print only") << QList<int>{TRight::Print} << true << false;
        QTest::newRow("print and design") << QList<int>{TRight::Print, TRight::DesignReport} << true << true;
    }
    void rights()
    {
        QFETCH(QList<int>, rights);
        QFETCH(bool, opens);
        QFETCH(bool, design);
        // The operator holds exactly this row's rights until the test returns.
        TOperatorWith clerk(rights);
        TRecordingNotifier notifier;
        const auto books = FiveBooks();
        // Adds a stored template to group 1011, so the list holds one entry before the two
        // built-in ones.
        TRep::NewTemplate(u"图书清单"_s, 1011);
        // The script is given 20000 when the chooser should open and 1500 when it should not; in
        // the refused case its step must never run.
        TModalScript script(opens ? 20000 : 1500);
        bool checked = false;
        script.Then(u"ReporterFrm"_s, [&](QWidget* window) {
            auto* chooser = qobject_cast<TReporterFrm*>(window);
            QVERIFY(chooser);
            QCOMPARE(chooser->windowTitle(), u"打印"_s);
            QCOMPARE(chooser->findChild<QLabel*>(u"Label1"_s)->text(), u"请选择一种打印样式"_s);
            QCOMPARE(chooser->GroupId(), 1011);
            QCOMPARE(listTitles(*chooser),
                     (QStringList{u"图书清单"_s, TBuiltinTemplates::Title(TBuiltinTemplates::ListId),
                                  TBuiltinTemplates::Title(TBuiltinTemplates::SpineLabelsId)}));
            // The first entry, the stored template, starts selected, and the print button is
            // enabled whatever the design rights are.
            QCOMPARE(chooser->ListBox1()->currentRow(), 0);
            QVERIFY(chooser->Button4()->isEnabled());
            QCOMPARE(chooser->tbNew1()->isEnabled(), design);
            QCOMPARE(chooser->tbDelete1()->isEnabled(), design);
            QCOMPARE(chooser->tbRename1()->isEnabled(), design);
            QCOMPARE(chooser->tbDesign1()->isEnabled(), design);
            checked = true;
            // Rejecting closes the modal chooser so that PrintReport returns and the test can go
            // on.
            chooser->reject();
        });
        // Opens the chooser modally for the books' data set; the script's step runs inside this
        // call.
        TProjRep::PrintReport({books.get()}, 1011);
        QCOMPARE(checked, opens);
        // Refused: the notifier holds the print refusal and the script never reached its step.
        if (!opens) {
            QCOMPARE(notifier.LastText(), TOperator::RefusalText(TRight::Print));
            QVERIFY(!script.Finished());
        }
    }

    // The reader-kind list hands over its rows alone: the template sees "d0" and nothing else.
    void readerKindsGiveOnlyD0()
    {
        TOperatorWith clerk({TRight::Print});
        TReaderskindList kinds;
        QStringList names;
        int group = 0;
        // Two steps in order: the chooser opened by Print, then the preview that its print button
        // opens.
        TModalScript script;
        script
            .Then(u"ReporterFrm"_s,
                  [&](QWidget* window) {
                      auto* chooser = qobject_cast<TReporterFrm*>(window);
                      // Captured here and compared after Print returns, because a failing QCOMPARE
                      // inside the step only returns from the lambda.
                      group = chooser->GroupId();
                      QCOMPARE(chooser->ListBox1()->currentItem()->text(),
                               TBuiltinTemplates::Title(TBuiltinTemplates::ListId));
                      // pressed once the step is over: a step's own nested dialog would not be met
                      QTimer::singleShot(0, chooser->Button4(), &QPushButton::click);
                  })
            .Then(u"ReportPreviewFrm"_s, [&](QWidget* window) {
                auto* preview = qobject_cast<TReportPreviewFrm*>(window);
                // The names of the data sets given to the preview's document are the only ones the
                // template can refer to.
                names = preview->Document().Data().DataSetNames();
                preview->reject();
            });
        // Runs the whole modal sequence; both steps above run while this call blocks.
        kinds.Print(nullptr);
        QVERIFY(script.Finished());
        QCOMPARE(group, 1014);
        QCOMPARE(names, QStringList{u"d0"_s});
    }

    // "打印..." of the loan query offers the book loan templates with the query and its conditions.
    void loanQueryPrints()
    {
        TOperatorWith clerk({TRight::Print});
        TLoanQueryFrm window;
        int group = 0;
        QStringList names;
        TModalScript script;
        script
            .Then(u"ReporterFrm"_s,
                  [&](QWidget* chooser) {
                      group = qobject_cast<TReporterFrm*>(chooser)->GroupId();
                      // Button4Click is called directly on the next pass of the event loop, so the
                      // preview opens after this step has returned.
                      QTimer::singleShot(0, chooser,
                                         [chooser] { qobject_cast<TReporterFrm*>(chooser)->Button4Click(); });
                  })
            .Then(u"ReportPreviewFrm"_s, [&](QWidget* preview) {
                names = qobject_cast<TReportPreviewFrm*>(preview)->Document().Data().DataSetNames();
                preview->close();
            });
        // The loan query's print button starts the chooser.
        window.BitBtn1()->click();
        QVERIFY(script.Finished());
        QCOMPARE(group, 1000);
        // The loan templates receive two data sets, d0 and d1, where the reader-kind list gives
        // only d0.
        QCOMPARE(names, (QStringList{u"d0"_s, u"d1"_s}));
    }

    // 新建, 重命名 and 删除 through their boxes; the list follows each change and keeps the template
    // worked on selected; an empty name is refused.
    void templateCommands()
    {
        TRecordingNotifier notifier;
        TRecordingRep rep;
        TReporterFrm chooser;
        // The chooser uses this TRecordingRep, so each Button4Click preview is recorded in
        // rep.Previewed.
        chooser.SetReper(&rep);
        // Enables the design commands directly, because this test logs in no operator.
        chooser.SetCanDesign(true);
        // On the fresh schema, group 1012 starts with only the two built-in templates.
        chooser.SetGroupId(1012);
        const QString list = TBuiltinTemplates::Title(TBuiltinTemplates::ListId);
        const QString labels = TBuiltinTemplates::Title(TBuiltinTemplates::SpineLabelsId);
        QCOMPARE(listTitles(chooser), (QStringList{list, labels}));

        // Builds a script step that checks the input box's caption, prompt and pre-filled text,
        // then types the given text and accepts.
        const auto answer = [](const QString& caption, const QString& prompt, const QString& shown,
                               const QString& typed) {
            return [=](QWidget* window) {
                auto* box = qobject_cast<QInputDialog*>(window);
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), caption);
                QCOMPARE(box->labelText(), prompt);
                QCOMPARE(box->textValue(), shown);
                box->setTextValue(typed);
                box->accept();
            };
        };
        {
            TModalScript script;
            script.Then(u"InputBox1"_s, answer(u"添加报表"_s, u"请输入报表名称:\t\t"_s, QString(), u"期刊目录"_s));
            // A new template goes to the top of the list and becomes the selection; its id is 1 on
            // this fresh database.
            chooser.tbNew1Click();
            QVERIFY(script.Finished());
        }
        QCOMPARE(listTitles(chooser), (QStringList{u"期刊目录"_s, list, labels}));
        QCOMPARE(chooser.SelectedId(), 1);
        {
            TModalScript script;
            // The box accepts an empty name, but it is refused afterwards with EmptyTitleText and
            // the list stays at three entries.
            script.Then(u"InputBox1"_s, answer(u"添加报表"_s, u"请输入报表名称:\t\t"_s, QString(), QString()));
            chooser.tbNew1Click();
            QVERIFY(script.Finished());
        }
        QCOMPARE(notifier.LastText(), TRep::EmptyTitleText());
        QCOMPARE(listTitles(chooser).size(), 3);
        {
            TModalScript script;
            script.Then(u"InputBox1"_s,
                        answer(u"修改报表标题"_s, u"请输入新的报表名称:\t\t"_s, u"期刊目录"_s, u"现刊目录"_s));
            // Renaming shows the current title in the box and keeps both the id and the selection.
            chooser.tbRename1Click();
            QVERIFY(script.Finished());
        }
        QCOMPARE(listTitles(chooser).first(), u"现刊目录"_s);
        QCOMPARE(chooser.SelectedId(), 1);

        // With the confirmation answered no, delete names the title in its question and removes
        // nothing; answered yes, the template goes.
        notifier.SetConfirmAnswer(false);
        chooser.tbDelete1Click();
        QCOMPARE(notifier.LastText(), u"确定要删除现刊目录吗?"_s);
        QCOMPARE(listTitles(chooser).size(), 3);
        notifier.SetConfirmAnswer(true);
        chooser.tbDelete1Click();
        QCOMPARE(listTitles(chooser), (QStringList{list, labels}));

        // the built-in ones stay
        chooser.ListBox1()->setCurrentRow(0);
        // Row 0 is now the built-in list template, which delete refuses with BuiltinText.
        chooser.tbDelete1Click();
        QCOMPARE(notifier.LastText(), TReporterFrm::BuiltinText());
        QCOMPARE(listTitles(chooser).size(), 2);

        // nothing selected: every command says so and does nothing
        notifier.Clear();
        chooser.ListBox1()->clearSelection();
        chooser.Button4Click();
        chooser.tbRename1Click();
        chooser.tbDelete1Click();
        QCOMPARE(notifier.Messages().size(), 3);
        for (const TRecordingNotifier::Message& message : notifier.Messages())
            QCOMPARE(message.Text, TReporterFrm::NoSelectionText());
        QVERIFY(rep.Previewed.isEmpty());

        // Row 1 is the spine labels template; printing it previews that id and accepts the
        // chooser.
        chooser.ListBox1()->setCurrentRow(1);
        chooser.Button4Click();
        QCOMPARE(rep.Previewed, QList<int>{TBuiltinTemplates::SpineLabelsId});
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
    }

    // The preview turns pages, prints to a PDF printer and writes its exports.
    void preview()
    {
        TRecordingNotifier notifier;
        // 120 identical rows make the list template run past one page.
        const auto books = Books(QList<TBook>(120, {u"B1", u"红楼梦", u"文学", 2.5, 1}));
        TRep rep;
        rep.AddDataSets({books.get()});
        rep.LoadTemplate(TBuiltinTemplates::ListId);
        TReportPreviewFrm preview(rep);
        const int pages = preview.Document().PageCount();
        QVERIFY(pages > 1);
        QCOMPARE(preview.lblPages1()->text(), u" / %1 页 "_s.arg(pages));
        QCOMPARE(preview.edtPage1()->value(), 1);
        // A page beyond the end is clamped to the last one. CurrentPage counts from 0 while the
        // spin box shows numbers from 1, so pages + 5 gives pages - 1 and pages.
        preview.GoToPage(pages + 5);
        QCOMPARE(preview.CurrentPage(), pages - 1);
        QCOMPARE(preview.edtPage1()->value(), pages);
        // Setting the spin box to 2 moves the preview to page index 1.
        preview.edtPage1()->setValue(2);
        QCOMPARE(preview.CurrentPage(), 1);

        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"printed.pdf"_s));
        // Prints page 2 through page 2, the single page that the PDF check expects.
        QVERIFY(preview.PrintTo(printer, 2, 2));
        // When REPORT_PDF_DUMP names a path, the printed PDF is copied there for inspection.
        if (const QString dump = qEnvironmentVariable("REPORT_PDF_DUMP"); !dump.isEmpty())
            QFile::copy(dir.filePath(u"printed.pdf"_s), dump);
        QFile printed(dir.filePath(u"printed.pdf"_s));
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QStringList printedPages = PdfPages(printed.readAll());
        // If PdfPages finds no page text, the content checks are skipped.
        if (!printedPages.isEmpty()) {
            QCOMPARE(printedPages.size(), 1);
            // searchable as typed: no radical stands in for 文 or 页
            const QString text = QString(printedPages.first()).remove(u' ');
            // Spaces are stripped first, so the footer must read 第2页共N页, and a row must read
            // title, category and price with two decimals.
            QVERIFY2(text.contains(u"第2页共%1页"_s.arg(pages)), qPrintable(text.right(200)));
            QVERIFY(text.contains(u"红楼梦文学2.50"_s));
        }

        QVERIFY(preview.ExportPdf(dir.filePath(u"list.pdf"_s)));
        QVERIFY(preview.ExportXlsx(dir.filePath(u"list.xlsx"_s)));
        QVERIFY(preview.ExportOdt(dir.filePath(u"list.odt"_s)));
        // Pages 1 to 2 are written from one base name as numbered files, list-1.png and
        // list-2.png.
        QVERIFY(preview.ExportImages(1, 2, dir.filePath(u"list.png"_s)));
        for (const QString& name : {u"list.pdf"_s, u"list.xlsx"_s, u"list.odt"_s, u"list-1.png"_s, u"list-2.png"_s})
            QVERIFY2(QFileInfo(dir.filePath(name)).size() > 0, qPrintable(name));
        QVERIFY(notifier.Messages().isEmpty());
        // A path in a directory that does not exist fails, and the failure is reported as exactly
        // one error message.
        QVERIFY(!preview.ExportPdf(dir.filePath(u"missing/list.pdf"_s)));
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.Messages().first().Kind, u"error"_s);
    }
};

QTEST_MAIN(tst_ReporterFrm)
#include "tst_reporterfrm.moc"
