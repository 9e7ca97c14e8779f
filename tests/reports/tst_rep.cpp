/*
 * Tests for the report templates kept as rows of the report table, run once per database engine.
 * TRep creates, renames, deletes, saves and loads the templates, and TProjRep supplies the
 * variables taken from the company record and the current operator. Each test first opens a fresh
 * schema with TTestDatabase::OpenWithSchema, which is why new ids are expected to start at 1. A
 * TRecordingNotifier collects the messages the code under test shows, so their kind and text can
 * be compared. groupTitles and storeDocument read and write the table directly, without going
 * through TRep.
 */
#include "ReportFixture.h"
#include "data/Database.h"
#include "project/Company.h"
#include "project/Operator.h"
#include "reports/chooser/ProjRep.h"
#include "reports/engine/ReportDocument.h"
#include "reports/model/BuiltinTemplates.h"
#include "reports/model/TemplateXml.h"
#include "reports/printing/Rep.h"
#include "reports/printing/RepSet.h"
#include "support/AsSuperUser.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QBuffer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ReportFixture;

// The print request's templates in table report, the variables the program gives every template,
// and what happens to a template this program cannot read.
class tst_Rep : public QObject
{
    Q_OBJECT

private:
    // Returns the Title cell of each row TRepSet opens for the group, in the set's own row order,
    // so a comparison also checks that order; a group with no templates gives an empty list.
    static QStringList groupTitles(int group)
    {
        TRepSet set;
        set.OpenGroup(group);
        QStringList titles;
        for (int row = 0; row < set.DataSet()->RecordCount(); ++row)
            titles << set.DataSet()->CellText(row, set.DataSet()->FieldIndex(u"Title"_s));
        return titles;
    }
    // Writes raw bytes into a row's Fr3File column without going through TRep::SaveTemplate, so a
    // test can plant a document that TRep would never write.
    static void storeDocument(int id, const QByteArray& bytes)
    {
        // QBuffer needs a pointer to a modifiable QByteArray and bytes is a const reference, so
        // the buffer works on a copy.
        QByteArray data = bytes;
        QBuffer stream(&data);
        stream.open(QIODevice::ReadOnly);
        // Id goes in the plain parameter list; the document goes in the stream parameter list and
        // is read from the buffer.
        Database().ExecSQL(u"update report set Fr3File=:Fr3File where Id=:Id"_s, {MakeParam(u"Id"_s, id)},
                           {TxDBParameter{u"Fr3File"_s, &stream}});
    }

private slots:
    // Every _data function here calls this, giving each test one row per engine from
    // TTestDatabase::AddEngineRows.
    void engines_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }

    // The first template is 1, the next 2 whatever its group; the chooser lists a group by title.
    void newTemplateIds_data() { engines_data(); }
    void newTemplateIds()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        QCOMPARE(TRep::NewTemplate(u"图书清单"_s, 1011), 1);
        QCOMPARE(TRep::NewTemplate(u"借阅单"_s, 1000), 2);
        QCOMPARE(TRep::NewTemplate(u"B 标签"_s, 1011), 3);
        QCOMPARE(groupTitles(1011), (QStringList{u"B 标签"_s, u"图书清单"_s}));
        QCOMPARE(groupTitles(1000), QStringList{u"借阅单"_s});
        // A new template has no document yet; either a null column or an empty value is accepted.
        QSqlQuery row = Database().Select(u"select GrpId, Fr3File from report where Id=:Id"_s, {MakeParam(u"Id"_s, 2)});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toInt(), 1000);
        QVERIFY(row.value(1).isNull() || row.value(1).toByteArray().isEmpty());
    }

    // An empty title is refused with a message; deleting or renaming a template that is gone says so.
    void refusals_data() { engines_data(); }
    void refusals()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TRecordingNotifier notifier;
        // A title of only spaces counts as empty: the call returns 0 and no row is added to the
        // group.
        QCOMPARE(TRep::NewTemplate(u"  "_s, 1011), 0);
        QCOMPARE(notifier.LastText(), TRep::EmptyTitleText());
        QVERIFY(groupTitles(1011).isEmpty());

        const int id = TRep::NewTemplate(u"图书清单"_s, 1011);
        // Clearing before each call makes LastText and Messages reflect that call alone.
        notifier.Clear();
        QVERIFY(!TRep::RenameTemplate(id, QString()));
        QCOMPARE(notifier.LastText(), TRep::EmptyTitleText());
        QVERIFY(TRep::RenameTemplate(id, u"馆藏清单"_s));
        QCOMPARE(groupTitles(1011), QStringList{u"馆藏清单"_s});
        notifier.Clear();
        QVERIFY(TRep::DeleteTemplate(id));
        QVERIFY(notifier.Messages().isEmpty());
        // The row is gone after the first delete, so a second delete, and the rename below, fail
        // with GoneText.
        QVERIFY(!TRep::DeleteTemplate(id));
        QCOMPARE(notifier.LastText(), TRep::GoneText());
        notifier.Clear();
        QVERIFY(!TRep::RenameTemplate(id, u"又一个"_s));
        QCOMPARE(notifier.LastText(), TRep::GoneText());
    }

    // A template saved and loaded again is the same, named as the chooser names it; an empty one is
    // an empty report; a damaged one is reported and the built-in list prints instead.
    void loadTemplate_data() { engines_data(); }
    void loadTemplate()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TRecordingNotifier notifier;
        const auto books = FiveBooks();
        TRep rep;
        // The data sets are given before any load, because the fallback list used for the damaged
        // document below prints from them.
        rep.AddDataSets({books.get()});

        const int empty = TRep::NewTemplate(u"空白"_s, 1011);
        // A row with no document loads as an empty template, Tag holds the row id, and preparing
        // it still gives one page.
        rep.LoadTemplate(empty);
        QCOMPARE(rep.Tag(), empty);
        QVERIFY(rep.Template().IsEmpty());
        QCOMPARE(rep.Prepare()->PageCount(), 1);

        const int stored = TRep::NewTemplate(u"清单"_s, 1011);
        // A built-in template, made with null arguments, supplies real bands and page settings to
        // save.
        TReportTemplate report = TBuiltinTemplates::Make(TBuiltinTemplates::SpineLabelsId, nullptr, nullptr);
        TRep::SaveTemplate(stored, report);
        rep.LoadTemplate(stored);
        QCOMPARE(rep.Template().Title, u"清单"_s);
        // as the document holds it: positions to ten digits
        TReportTemplate expected;
        QVERIFY(TTemplateXml::Read(TTemplateXml::Write(report), expected));
        QVERIFY(rep.Template().Bands == expected.Bands);
        QVERIFY(rep.Template().Page == expected.Page);
        QVERIFY(notifier.Messages().isEmpty());

        // saving again replaces the document of the same row
        report.Page.Columns = 2;
        TRep::SaveTemplate(stored, report);
        rep.LoadTemplate(stored);
        QCOMPARE(rep.Template().Page.Columns, 2);
        // There are still two rows, the empty template and the stored one, so the second save
        // updated its row instead of adding one.
        QSqlQuery count = Database().Select(u"select count(*) from report"_s);
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 2);

        // The planted document breaks off inside a height attribute whose value is not a number.
        storeDocument(stored, QByteArray("<quorin-report format=\"1\"><band kind=\"master-data\" height=\"x"));
        rep.LoadTemplate(stored);
        // Exactly one warning is shown: its text starts with the template's title and ends with
        // the fallback notice.
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.Messages().first().Kind, u"warning"_s);
        QVERIFY2(notifier.LastText().startsWith(u"打印样式 \"清单\" 无法使用: "_s), qPrintable(notifier.LastText()));
        QVERIFY(notifier.LastText().endsWith(u"本次改用内置的通用列表样式打印."_s));
        // Tag keeps the stored row's id even though the built-in list, the one with a column
        // header band, is what prints.
        QCOMPARE(rep.Tag(), stored);
        QVERIFY(rep.Template().Band(TBandKind::ColumnHeader));
        QVERIFY(PageTexts(*rep.Prepare(), 0).contains(u"数据库系统"_s));
    }

    // The six variables in order, from the company record and the operator; a company without a fax
    // gives "u_Fax" one blank. Empty names are not variables.
    void projectVariables_data() { engines_data(); }
    void projectVariables()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TCompany company;
        // Loading first keeps the stored values of any company field not set below.
        company.Load();
        company.CompanyName = u"澄岳市第一中学图书馆"_s;
        company.Tel = u"010-12345678"_s;
        company.Fax.clear();
        company.Address = u"澄岳路1号"_s;
        company.Zip = u"100000"_s;
        {
            // The block ends right after Save, so this object lives only for that call.
            TAsSuperUser sa;
            QVERIFY(company.Save());
        }
        // The operator's name is changed only while TProjRep is built and is restored at once, yet
        // u_Operator below still holds it, so the variables are captured at construction.
        const TOperator saved = CurrentOperator();
        CurrentOperator().Name = u"张老师"_s;
        TProjRep rep;
        CurrentOperator() = saved;
        const QList<QPair<QString, QString>> expected{
            {u"u_Company"_s, u"澄岳市第一中学图书馆"_s},
            {u"u_Tel"_s, u"010-12345678"_s},
            {u"u_Fax"_s, u" "_s},
            {u"u_Address"_s, u"澄岳路1号"_s},
            {u"u_Zip"_s, u"100000"_s},
            {u"u_Operator"_s, u"张老师"_s},
        };
        QCOMPARE(rep.Variables(), expected);
        rep.AddVariable(QString(), u"x"_s);
        QCOMPARE(rep.Variables().size(), 6);

        const auto books = FiveBooks();
        const auto conditions = Conditions(u"算法"_s);
        rep.AddDataSets({books.get(), conditions.get()});
        // Data sets are named d0, d1 in the order passed to AddDataSets.
        QCOMPARE(rep.DataSetNames(), (QStringList{u"d0"_s, u"d1"_s}));
        rep.SetTemplate(TReportTemplate());
        TReportTemplate fax;
        fax.AddBand(TBandKind::ReportTitle, 10).Objects
            << Text(QRectF(0, 0, 100, 10), u"传真:[u_Fax]|[u.u_Operator]"_s);
        rep.SetTemplate(fax);
        QCOMPARE(PageTexts(*rep.Prepare(), 0), QStringList{u"传真: |张老师"_s});
    }
};

// The Q_OBJECT class is declared in this .cpp, so the moc output included after QTEST_MAIN
// supplies its meta-object code.
QTEST_MAIN(tst_Rep)
#include "tst_rep.moc"
