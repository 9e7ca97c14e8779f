#include "reports/model/TemplateEditor.h"
#include "reports/model/TemplateFile.h"
#include "reports/model/TemplateXml.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TAlignment)

namespace {

RReportObject text(const QString& expression, QRectF rect)
{
    RReportObject object;
    object.Text = expression;
    object.Rect = rect;
    return object;
}

// A4 portrait, 190 mm between the margins: a column header and a master band of two columns.
TReportTemplate twoColumns()
{
    TReportTemplate report;
    report.Title = u"图书清单"_s;
    report.AddBand(TBandKind::ColumnHeader, 8).Objects = {text(u"编号"_s, {0, 0, 30, 8}),
                                                          text(u"书名"_s, {30, 0, 80, 8})};
    report.AddBand(TBandKind::MasterData, 6).Objects = {text(u"[d0.Code]"_s, {0, 0, 30, 6}),
                                                        text(u"[d0.Name]"_s, {30, 0, 80, 6})};
    return report;
}

} // namespace

class TTemplateEditorTest : public QObject
{
    Q_OBJECT

private slots:
    // A session of edits: each undoes to the state before it and redoes to the state after it, and
    // the template counts as changed exactly when it differs from the one last saved.
    void editsUndoAndRedo()
    {
        const TReportTemplate original = twoColumns();
        TTemplateEditor editor(original);
        QVERIFY(!editor.IsModified());
        QVERIFY(!editor.CanUndo());

        QList<TReportTemplate> states{editor.Template()};
        const int title = editor.AddBand(TBandKind::ReportTitle, 12);
        QCOMPARE(title, 0); // a report title goes first whatever order bands are added in
        states << editor.Template();
        const RObjectRef name = editor.AddObject(title, text(u"[u_Company]"_s, {40, 2, 100, 8}));
        QCOMPARE(name, (RObjectRef{0, 0}));
        QCOMPARE(editor.Object(name)->Name, u"Text1"_s);
        states << editor.Template();
        RReportObject bold = *editor.Object(name);
        bold.Bold = true;
        bold.Alignment = Qt::AlignCenter;
        QVERIFY(editor.SetObject(name, bold));
        states << editor.Template();
        // the name column moves 10 mm right, header and data together
        QVERIFY(editor.MoveObjects({{1, 1}, {2, 1}}, {10, 0}));
        QCOMPARE(editor.Object({1, 1})->Rect, QRectF(40, 0, 80, 8));
        QCOMPARE(editor.Object({2, 1})->Rect, QRectF(40, 0, 80, 6));
        states << editor.Template();
        RReportPage landscape = editor.Template().Page;
        landscape.Size = {297, 210};
        landscape.Landscape = true;
        QVERIFY(editor.SetPage(landscape));
        states << editor.Template();
        QVERIFY(editor.RemoveObjects({{2, 0}}));
        states << editor.Template();
        QVERIFY(editor.IsModified());

        for (qsizetype i = states.size() - 2; i >= 0; --i) {
            QVERIFY(editor.Undo());
            QVERIFY2(editor.Template() == states.at(i), qPrintable(u"undo to step %1"_s.arg(i)));
        }
        QVERIFY(!editor.Undo());
        QVERIFY(!editor.IsModified());
        QVERIFY(editor.Template() == original);
        for (qsizetype i = 1; i < states.size(); ++i) {
            QVERIFY(editor.Redo());
            QVERIFY(editor.Template() == states.at(i));
        }
        QVERIFY(!editor.Redo());

        // saved here: undoing makes it changed again, redoing back is unchanged
        editor.SetClean();
        QVERIFY(editor.Undo());
        QVERIFY(editor.IsModified());
        QVERIFY(editor.Redo());
        QVERIFY(!editor.IsModified());
        // a new edit after an undo drops the steps undone: the saved state can no longer be reached
        QVERIFY(editor.Undo());
        QVERIFY(editor.MoveObjects({{2, 0}}, {0.5, 0}));
        QVERIFY(!editor.CanRedo());
        QVERIFY(editor.IsModified());
        QVERIFY(editor.Undo());
        QVERIFY(editor.IsModified());
    }

    // What would change nothing is no step: nothing to undo afterwards, nothing reported as changed.
    void editsThatChangeNothing()
    {
        TTemplateEditor editor(twoColumns());
        QVERIFY(!editor.MoveObjects({{1, 0}}, {0, 0}));
        QVERIFY(!editor.MoveObjects({{1, 0}}, {-5, 0}));        // already at the band's left edge
        QVERIFY(!editor.MoveObjects({{1, 0}, {7, 0}}, {5, 0})); // one of them is not there
        QVERIFY(!editor.SetObject({1, 0}, *editor.Object({1, 0})));
        QVERIFY(!editor.SetObject({1, 5}, RReportObject()));
        QVERIFY(!editor.RemoveObjects({{4, 0}}));
        QVERIFY(!editor.RemoveBand(2));
        QCOMPARE(editor.AddBand(TBandKind::MasterData, 6), -1);
        QVERIFY(!editor.Align({{1, 0}}, TAlignment::Lefts));
        RReportPage noRoom = editor.Template().Page;
        noRoom.LeftMargin = 120;
        noRoom.RightMargin = 100;
        QVERIFY(!editor.SetPage(noRoom));
        RReportPage noColumns = editor.Template().Page;
        noColumns.Columns = 0;
        QVERIFY(!editor.SetPage(noColumns));
        RReportBand flat = editor.Template().Bands.at(1);
        flat.Height = 0;
        QVERIFY(!editor.SetBand(1, flat));
        QVERIFY(!editor.CanUndo());
        QVERIFY(!editor.IsModified());
        QVERIFY(editor.Template() == twoColumns());
    }

    // Objects stay inside their band: moved, added or nudged past an edge they stop at it.
    void keptInsideTheBand_data()
    {
        QTest::addColumn<QRectF>("start");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<QRectF>("end");
        // the master band is 190 x 6 mm
        QTest::newRow("inside") << QRectF(10, 0, 30, 4) << QPointF(5, 1) << QRectF(15, 1, 30, 4);
        QTest::newRow("past the right") << QRectF(150, 0, 30, 6) << QPointF(50, 0) << QRectF(160, 0, 30, 6);
        QTest::newRow("past the bottom") << QRectF(10, 0, 30, 4) << QPointF(0, 9) << QRectF(10, 2, 30, 4);
        QTest::newRow("past the top left") << QRectF(2, 1, 30, 4) << QPointF(-8, -8) << QRectF(0, 0, 30, 4);
        QTest::newRow("taller than the band") << QRectF(0, 0, 30, 10) << QPointF(0, 3) << QRectF(0, 0, 30, 10);
    }
    void keptInsideTheBand()
    {
        QFETCH(QRectF, start);
        QFETCH(QPointF, delta);
        QFETCH(QRectF, end);
        TReportTemplate report;
        report.AddBand(TBandKind::MasterData, 6).Objects << text(u"x"_s, start);
        TTemplateEditor editor(report);
        editor.MoveObjects({{0, 0}}, delta);
        QCOMPARE(editor.Object({0, 0})->Rect, end);
    }

    // A label sheet's master band is one label wide: objects keep inside the label.
    void labelColumn()
    {
        TReportTemplate report;
        report.Page.Columns = 3;
        report.Page.ColumnGap = 5; // (190 - 2 * 5) / 3 = 60 mm a label
        report.AddBand(TBandKind::MasterData, 30);
        report.AddBand(TBandKind::PageHeader, 10);
        TTemplateEditor editor(report);
        const RObjectRef label = editor.AddObject(1, text(u"[d0.Code]"_s, {50, 0, 20, 6}));
        QCOMPARE(editor.Object(label)->Rect, QRectF(40, 0, 20, 6));
        const RObjectRef header = editor.AddObject(0, text(u"书标"_s, {50, 0, 20, 6}));
        QCOMPARE(editor.Object(header)->Rect, QRectF(50, 0, 20, 6));
    }

    void align_data()
    {
        QTest::addColumn<TAlignment>("how");
        QTest::addColumn<QRectF>("second");
        // the first is (10, 1, 40, 4); the second starts at (60, 2, 20, 2)
        QTest::newRow("lefts") << TAlignment::Lefts << QRectF(10, 2, 20, 2);
        QTest::newRow("centres") << TAlignment::HCenters << QRectF(20, 2, 20, 2);
        QTest::newRow("rights") << TAlignment::Rights << QRectF(30, 2, 20, 2);
        QTest::newRow("tops") << TAlignment::Tops << QRectF(60, 1, 20, 2);
        QTest::newRow("middles") << TAlignment::VCenters << QRectF(60, 2, 20, 2);
        QTest::newRow("bottoms") << TAlignment::Bottoms << QRectF(60, 3, 20, 2);
        QTest::newRow("width") << TAlignment::SameWidth << QRectF(60, 2, 40, 2);
        QTest::newRow("height") << TAlignment::SameHeight << QRectF(60, 2, 20, 4);
    }
    void align()
    {
        QFETCH(TAlignment, how);
        QFETCH(QRectF, second);
        TReportTemplate report;
        report.AddBand(TBandKind::MasterData, 6).Objects = {text(u"a"_s, {10, 1, 40, 4}), text(u"b"_s, {60, 2, 20, 2}),
                                                            text(u"c"_s, {100, 0, 10, 6})};
        TTemplateEditor editor(report);
        QVERIFY(editor.Align({{0, 0}, {0, 1}}, how) || second == QRectF(60, 2, 20, 2));
        QCOMPARE(editor.Object({0, 0})->Rect, QRectF(10, 1, 40, 4)); // the first chosen stays
        QCOMPARE(editor.Object({0, 1})->Rect, second);
        QCOMPARE(editor.Object({0, 2})->Rect, QRectF(100, 0, 10, 6)); // not chosen
    }

    void snap_data()
    {
        QTest::addColumn<double>("mm");
        QTest::addColumn<double>("grid");
        QTest::addColumn<double>("snapped");
        QTest::newRow("down") << 12.2 << 1.0 << 12.0;
        QTest::newRow("up") << 12.6 << 1.0 << 13.0;
        QTest::newRow("half grid") << 7.3 << 2.5 << 7.5;
        QTest::newRow("negative") << -1.4 << 1.0 << -1.0;
        QTest::newRow("no grid") << 7.3 << 0.0 << 7.3;
    }
    void snap()
    {
        QFETCH(double, mm);
        QFETCH(double, grid);
        QFETCH(double, snapped);
        QCOMPARE(TTemplateEditor::Snap(mm, grid), snapped);
    }

    // New objects are named after their kind, past the highest number of that kind.
    void newNames()
    {
        TReportTemplate report = twoColumns();
        report.Bands[0].Objects[0].Name = u"Text7"_s;
        report.Bands[0].Objects[1].Name = u"Textual"_s;
        QCOMPARE(TTemplateEditor::NewName(report, TObjectKind::Text), u"Text8"_s);
        QCOMPARE(TTemplateEditor::NewName(report, TObjectKind::Barcode), u"Barcode1"_s);
    }

    // Beyond the history's length the oldest steps go; an unsaved template stays unsaved even when
    // the step it was saved at is forgotten.
    void historyLimit()
    {
        TReportTemplate report;
        report.AddBand(TBandKind::MasterData, 6).Objects = {text(u"a"_s, {0, 0, 10, 6})};
        TTemplateEditor editor(report);
        for (int i = 0; i < TTemplateEditor::HistoryLimit + 10; ++i)
            QVERIFY(editor.SetObjectRect({0, 0}, QRectF(i % 2 ? 0 : 1, 0, 10 + i, 6)));
        int undone = 0;
        while (editor.Undo())
            ++undone;
        QCOMPARE(undone, TTemplateEditor::HistoryLimit - 1);
        QVERIFY(editor.IsModified());
    }

    // A .qrt file written and read again is the same template; files from elsewhere are read as
    // their makers left them, and what is not a template of this program is refused with the reason.
    void files()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"清单.qrt"_s);
        TReportTemplate report = twoColumns();
        report.Page.Columns = 2;
        report.Bands[1].Objects[1].CanGrow = true;
        QString error;
        QVERIFY2(TTemplateFile::Save(path, report, &error), qPrintable(error));
        TReportTemplate read;
        QVERIFY2(TTemplateFile::Load(path, read, &error), qPrintable(error));
        QVERIFY(read == report);

        const QString files = QStringLiteral(QUORIN_DESIGNER_FILES);
        for (const QString& name : {u"receipt.qrt"_s, u"receipt-utf16.qrt"_s}) {
            QVERIFY2(TTemplateFile::Load(files + u"/"_s + name, read, &error), qPrintable(name + error));
            QCOMPARE(read.Page.Size, QSizeF(80, 120));
            QCOMPARE(read.Bands.size(), 3);
            QCOMPARE(read.Bands.at(0).Objects.at(0).Text, u"[u_Company]"_s);
            QVERIFY(read.Bands.at(1).Objects.at(1).CanGrow);
            QCOMPARE(read.Bands.at(2).Objects.at(1).Text, u"共 [COUNT(d0)] 册"_s);
        }

        QVERIFY(!TTemplateFile::Load(files + u"/newer.qrt"_s, read, &error));
        QVERIFY2(error.contains(u"版本 2"_s), qPrintable(error));
        QVERIFY(read.IsEmpty());
        QVERIFY(!TTemplateFile::Load(files + u"/notours.qrt"_s, read, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!TTemplateFile::Load(dir.filePath(u"missing.qrt"_s), read, &error));
        QVERIFY2(error.contains(u"missing.qrt"_s), qPrintable(error));
        // a folder that is not there: nothing written, the reason given
        QVERIFY(!TTemplateFile::Save(dir.filePath(u"no/such/folder/x.qrt"_s), report, &error));
        QVERIFY2(error.contains(u"x.qrt"_s), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TTemplateEditorTest)
#include "tst_templateeditor.moc"
