#include "../ReportFixture.h"
#include "data/Database.h"
#include "grids/export/Desktop.h"
#include "project/ModalScript.h"
#include "reports/chooser/ProjRep.h"
#include "reports/chooser/ReporterFrm.h"
#include "reports/designer/DesignCanvas.h"
#include "reports/designer/DesignFieldList.h"
#include "reports/designer/DesignProperties.h"
#include "reports/designer/PageSetupFrm.h"
#include "reports/designer/ReportDesignerFrm.h"
#include "reports/engine/ReportDocument.h"
#include "reports/model/BuiltinTemplates.h"
#include "reports/model/TemplateFile.h"
#include "reports/model/TemplateXml.h"
#include "reports/printing/Rep.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace ReportFixture;

namespace {

const QString Files = QStringLiteral(QUORIN_DESIGNER_FILES);

// The template stored in row `id`, as the print request reads it.
TReportTemplate stored(int id)
{
    QSqlQuery row = Database().Select(u"select Fr3File from report where Id=:Id"_s, {MakeParam(u"Id"_s, id)});
    TReportTemplate report;
    if (row.next())
        TTemplateXml::Read(row.value(0).toByteArray(), report);
    return report;
}

int rowCount()
{
    QSqlQuery count = Database().Select(u"select count(*) from report"_s);
    return count.next() ? count.value(0).toInt() : -1;
}

// The request a window of the book list makes, with the library's name among its variables.
struct RRequest
{
    std::unique_ptr<TLwDataSet> Books = FiveBooks();
    TRep Rep;
    RRequest()
    {
        Rep.AddDataSets({Books.get()});
        Rep.AddVariable(u"u_Company"_s, u"城东图书馆"_s);
    }
};

// A template of group 1011 holding the built-in list of the five books.
int listTemplate(const QString& title)
{
    const auto books = FiveBooks();
    const int id = TRep::NewTemplate(title, 1011);
    TRep::SaveTemplate(id, TBuiltinTemplates::Make(TBuiltinTemplates::ListId, books.get(), nullptr));
    return id;
}

QPoint inBand(const TDesignCanvas& canvas, int band, QPointF mm)
{
    return (canvas.BandOrigin(band) + mm * canvas.PixelsPerMm()).toPoint();
}

// A print request whose designer only notes what it saw of the work windows, then fails.
class TFailingDesignRep : public TProjRep
{
public:
    explicit TFailingDesignRep(QWidget* watched) : m_watched(watched) {}
    bool SawOnTop = true;

protected:
    void RunDesigner() override
    {
        SawOnTop = m_watched->windowFlags() & Qt::WindowStaysOnTopHint;
        throw std::runtime_error("designer failed");
    }

private:
    QWidget* m_watched;
};

} // namespace

class TReportDesignerTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        TDesktop::SetSaveHook({});
        TReportDesignerFrm::SetOpenHook({});
    }

    void engines_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }

    // A session as a librarian has it: a title band with the library's name placed from the palette
    // and given its expression in the property panel, nudged by the keyboard, the name column dragged
    // along, undone and redone; saved with Ctrl+S into the row and read back the same; the preview
    // beside it shows the real data as edited.
    void designSession_data() { engines_data(); }
    void designSession()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TRecordingNotifier notifier;
        const int id = listTemplate(u"图书清单"_s);
        RRequest request;
        request.Rep.LoadTemplate(id);
        TReportDesignerFrm designer(request.Rep);
        designer.show();
        designer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&designer));
        TDesignCanvas* canvas = designer.Canvas();
        TTemplateEditor& editor = designer.Editor();
        const TReportTemplate original = editor.Template();
        QVERIFY(!designer.BandAction(TBandKind::MasterData)->isEnabled());

        // the list has a report title already: drop it and add a fresh one
        const int oldTitle = [&] {
            for (int i = 0; i < editor.Template().Bands.size(); ++i)
                if (editor.Template().Bands.at(i).Kind == TBandKind::ReportTitle)
                    return i;
            return -1;
        }();
        if (oldTitle >= 0) {
            canvas->SelectBand(oldTitle);
            QTest::keyClick(canvas, Qt::Key_Delete);
            QVERIFY(!editor.Template().Band(TBandKind::ReportTitle));
        }
        const int title = designer.AddBand(TBandKind::ReportTitle);
        QCOMPARE(title, 0);
        QVERIFY(!designer.BandAction(TBandKind::ReportTitle)->isEnabled());

        designer.PlaceObject(TObjectKind::Text);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, inBand(*canvas, title, {20.2, 2.3}));
        QCOMPARE(canvas->Selection().size(), 1);
        const RObjectRef name = canvas->Selection().first();
        QCOMPARE(editor.Object(name)->Rect.topLeft(), QPointF(20, 2)); // on the 1 mm grid
        QVERIFY(!canvas->PendingObject());

        designer.Properties()->TextEdit()->setPlainText(u"[u_Company] 藏书清单"_s);
        designer.Properties()->Commit();
        QCOMPARE(editor.Object(name)->Text, u"[u_Company] 藏书清单"_s);
        designer.Properties()->CanGrowBox()->setChecked(true);
        QVERIFY(editor.Object(name)->CanGrow);

        canvas->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(editor.Object(name)->Rect.topLeft(), QPointF(23, 2.1));
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(editor.Object(name)->Rect.width(), 31.0);
        QCOMPARE(designer.Properties()->LeftEdit()->value(), 23.0);

        // Ctrl+Z twice takes back the resize and the fine nudge; Ctrl+Y brings the nudge again
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor.Object(name)->Rect, QRectF(23, 2, 30, 6));
        QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor.Object(name)->Rect, QRectF(23, 2.1, 30, 6));

        // the name column, header and data, dragged 10 mm to the right
        const int header = int(editor.Template().Bands.indexOf(*editor.Template().Band(TBandKind::ColumnHeader)));
        const int master = int(editor.Template().Bands.indexOf(*editor.Template().Band(TBandKind::MasterData)));
        const RObjectRef nameHeader{header, 1};
        const RObjectRef nameData{master, 1};
        const QRectF headerBefore = editor.Object(nameHeader)->Rect;
        const QRectF dataBefore = editor.Object(nameData)->Rect;
        const QPoint grab = inBand(*canvas, header, headerBefore.center());
        QTest::mouseClick(canvas, Qt::LeftButton, {}, grab);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, inBand(*canvas, master, dataBefore.center()));
        QCOMPARE(canvas->Selection().size(), 2);
        QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
        QMouseEvent move(QEvent::MouseMove, grab + QPointF(10 * canvas->PixelsPerMm(), 0), canvas->mapToGlobal(grab),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + QPoint(qRound(10 * canvas->PixelsPerMm()), 0));
        QCOMPARE(editor.Object(nameHeader)->Rect, headerBefore.translated(10, 0));
        QCOMPARE(editor.Object(nameData)->Rect, dataBefore.translated(10, 0));

        // a field dropped on a new page header becomes a text showing it
        const int pageHeader = designer.AddBand(TBandKind::PageHeader);
        QCOMPARE(pageHeader, 1);
        // what the field list hands to a drag
        TDesignFieldList* fields = designer.FieldList();
        const QList<QTreeWidgetItem*> found = fields->findItems(u"u_Company"_s, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QTreeWidgetItem* variables = found.first()->parent();
        const QModelIndex under = fields->model()->index(fields->indexOfTopLevelItem(variables), 0);
        const QModelIndex item = fields->model()->index(variables->indexOfChild(found.first()), 0, under);
        std::unique_ptr<QMimeData> field(fields->model()->mimeData({item}));
        QVERIFY(field);
        QCOMPARE(field->text(), u"[u_Company]"_s);
        QDropEvent drop(inBand(*canvas, pageHeader, {5, 1}), Qt::CopyAction, field.get(), Qt::LeftButton,
                        Qt::NoModifier);
        // outside a drag the application does not route drops: hand it to the canvas itself
        static_cast<QObject*>(canvas)->event(&drop);
        QVERIFY(drop.isAccepted());
        const RObjectRef dropped = canvas->Selection().first();
        QCOMPARE(dropped.Band, pageHeader);
        QCOMPARE(editor.Object(dropped)->Text, u"[u_Company]"_s);
        QCOMPARE(editor.Object(dropped)->Rect.topLeft(), QPointF(5, 1));

        designer.RefreshPreview();
        QVERIFY(designer.PreviewDocument()->PageCount() >= 1);
        const QStringList page = PageTexts(*designer.PreviewDocument(), 0);
        QVERIFY2(page.contains(u"城东图书馆 藏书清单"_s), qPrintable(page.join(u'|')));
        QVERIFY(page.contains(u"城东图书馆"_s));
        QVERIFY(page.contains(u"红楼梦"_s));

        QVERIFY(editor.IsModified());
        QVERIFY(designer.windowTitle().endsWith(u" *"_s));
        QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!editor.IsModified());
        QVERIFY(notifier.Messages().isEmpty());
        QCOMPARE(rowCount(), 1);
        TReportTemplate expected;
        QVERIFY(TTemplateXml::Read(TTemplateXml::Write(editor.Template()), expected));
        QVERIFY(stored(id) == expected);
        QVERIFY(!(stored(id) == original));

        // the request prints what was saved
        RRequest again;
        again.Rep.LoadTemplate(id);
        QVERIFY(again.Rep.Template().Bands == expected.Bands);
        QVERIFY(PageTexts(*again.Rep.Prepare(), 0).contains(u"城东图书馆 藏书清单"_s));
        designer.close();
        QVERIFY(!designer.isVisible());
    }

    // A file opened in the designer replaces the template of the row opened for design: the plain
    // save writes that row, makes none and leaves the other templates alone. A cancelled dialog and
    // a file that is not a template change nothing.
    void openFileThenSave_data() { engines_data(); }
    void openFileThenSave()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TRecordingNotifier notifier;
        const int first = listTemplate(u"图书清单"_s);
        const int second = listTemplate(u"另一清单"_s);
        const TReportTemplate secondBefore = stored(second);
        RRequest request;
        request.Rep.LoadTemplate(first);
        TReportDesignerFrm designer(request.Rep);

        QString asked;
        TReportDesignerFrm::SetOpenHook([&](const QString&, const QString& filter) {
            asked = filter;
            return QString();
        });
        QVERIFY(!designer.OpenFile());
        QCOMPARE(asked, u"打印样式文件 (*.qrt);;所有文件 (*)"_s);
        QVERIFY(!designer.Editor().IsModified());
        QVERIFY(!designer.OpenFile(Files + u"/notours.qrt"_s));
        QCOMPARE(notifier.Messages().size(), 1);
        QVERIFY(notifier.LastText().startsWith(u"无法读入打印样式文件: "_s));
        QVERIFY(!designer.Editor().IsModified());

        TReportDesignerFrm::SetOpenHook([](const QString&, const QString&) { return Files + u"/receipt.qrt"_s; });
        QVERIFY(designer.OpenFile());
        QCOMPARE(designer.Editor().Template().Page.Size, QSizeF(80, 120));
        QCOMPARE(designer.Editor().Template().Title, u"图书清单"_s);
        QVERIFY(designer.Editor().IsModified());
        // reading a file is one step that can be taken back
        designer.Undo();
        QCOMPARE(designer.Editor().Template().Page.Size, QSizeF(210, 297));
        designer.Redo();

        QVERIFY(designer.Save());
        QCOMPARE(request.Rep.Tag(), first);
        QCOMPARE(rowCount(), 2);
        TReportTemplate receipt;
        QVERIFY(TTemplateFile::Load(Files + u"/receipt.qrt"_s, receipt));
        QVERIFY(stored(first).Bands == receipt.Bands);
        QVERIFY(stored(first).Page == receipt.Page);
        QVERIFY(stored(second) == secondBefore);
        QCOMPARE(notifier.Messages().size(), 1);
    }

    // "另存为" writes the file and leaves the row alone; a cancelled dialog is reported as not done,
    // and the edits still count as unsaved.
    void saveAs_data() { engines_data(); }
    void saveAs()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TRecordingNotifier notifier;
        const int id = listTemplate(u"图书清单"_s);
        const TReportTemplate before = stored(id);
        RRequest request;
        request.Rep.LoadTemplate(id);
        TReportDesignerFrm designer(request.Rep);
        RReportPage a5 = designer.Editor().Template().Page;
        a5.Size = {148, 210};
        QVERIFY(designer.Editor().SetPage(a5));

        QString offered;
        TDesktop::SetSaveHook([&](const QString&, const QString&, const QString&) {
            offered = u"asked"_s;
            return QString();
        });
        QVERIFY(!designer.SaveAs());
        QCOMPARE(offered, u"asked"_s);
        QVERIFY(designer.Editor().IsModified());

        QTemporaryDir dir;
        const QString path = dir.filePath(u"清单.qrt"_s);
        TDesktop::SetSaveHook([&](const QString&, const QString& filter, const QString& ext) {
            offered = filter + u" "_s + ext;
            return path;
        });
        QVERIFY(designer.SaveAs());
        QCOMPARE(offered, u"打印样式文件(*.qrt)|*.qrt qrt"_s);
        TReportTemplate written;
        QVERIFY(TTemplateFile::Load(path, written));
        QCOMPARE(written.Page.Size, QSizeF(148, 210));
        QVERIFY(stored(id) == before);
        QVERIFY(designer.Editor().IsModified());

        // a file that cannot be written is said so
        TDesktop::SetSaveHook(
            [&](const QString&, const QString&, const QString&) { return dir.filePath(u"missing/folder/x.qrt"_s); });
        QVERIFY(!designer.SaveAs());
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.Messages().first().Kind, u"warning"_s);
    }

    // A template deleted by another workstation while it was designed is not written back as a row
    // with no group: the operator is asked, and on OK it becomes a new template of the same group and
    // title, which the request is bound to from then on. A built-in template is stored the same way.
    void saveWhenTheRowIsGone_data() { engines_data(); }
    void saveWhenTheRowIsGone()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TRecordingNotifier notifier;
        const int id = listTemplate(u"图书清单"_s);
        RRequest request;
        request.Rep.LoadTemplate(id);
        TReportDesignerFrm designer(request.Rep);
        QVERIFY(designer.AddBand(TBandKind::PageHeader) >= 0);
        QVERIFY(TRep::DeleteTemplate(id));

        notifier.SetConfirmAnswer(false);
        QVERIFY(!designer.Save());
        QCOMPARE(notifier.LastText(), TReportDesignerFrm::GoneSaveText(u"图书清单"_s));
        QCOMPARE(rowCount(), 0);
        QVERIFY(designer.Editor().IsModified());

        notifier.SetConfirmAnswer(true);
        QVERIFY(designer.Save());
        QCOMPARE(rowCount(), 1);
        const int added = request.Rep.Tag();
        QSqlQuery row =
            Database().Select(u"select GrpId, Title from report where Id=:Id"_s, {MakeParam(u"Id"_s, added)});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toInt(), 1011);
        QCOMPARE(row.value(1).toString(), u"图书清单"_s);
        QVERIFY(stored(added).Band(TBandKind::PageHeader));
        QVERIFY(!designer.Editor().IsModified());

        // saved again, it goes into the new row
        notifier.Clear();
        QVERIFY(designer.AddBand(TBandKind::GroupFooter) >= 0);
        QVERIFY(designer.Save());
        QVERIFY(notifier.Messages().isEmpty());
        QCOMPARE(rowCount(), 1);
        QVERIFY(stored(added).Band(TBandKind::GroupFooter));

        RRequest builtin;
        builtin.Rep.SetGroupId(1012);
        builtin.Rep.LoadTemplate(TBuiltinTemplates::ListId);
        TReportDesignerFrm listDesigner(builtin.Rep);
        QVERIFY(listDesigner.Save());
        QCOMPARE(notifier.LastText(), TReportDesignerFrm::BuiltinSaveText(builtin.Rep.Template().Title));
        QVERIFY(!TBuiltinTemplates::IsBuiltin(builtin.Rep.Tag()));
        QSqlQuery made =
            Database().Select(u"select GrpId from report where Id=:Id"_s, {MakeParam(u"Id"_s, builtin.Rep.Tag())});
        QVERIFY(made.next());
        QCOMPARE(made.value(0).toInt(), 1012);
    }

    // Closing with unsaved edits asks: "取消" stays, "不保存" closes and stores nothing, "保存" stores.
    void closeAsks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::addRow("%s cancel", qPrintable(engine)) << engine << int(QMessageBox::Cancel) << false << false;
            QTest::addRow("%s discard", qPrintable(engine)) << engine << int(QMessageBox::Discard) << true << false;
            QTest::addRow("%s save", qPrintable(engine)) << engine << int(QMessageBox::Save) << true << true;
        }
    }
    void closeAsks()
    {
        QFETCH(QString, engine);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TRecordingNotifier notifier;
        const int id = listTemplate(u"图书清单"_s);
        RRequest request;
        request.Rep.LoadTemplate(id);
        TReportDesignerFrm designer(request.Rep);
        designer.show();
        QVERIFY(designer.AddBand(TBandKind::PageHeader) >= 0);
        TModalScript script;
        script.Then(u"SaveQuestion1"_s, [&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QCOMPARE(box->text(), TReportDesignerFrm::SaveQuestionText());
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        designer.reject();
        QVERIFY(script.Finished());
        QCOMPARE(designer.isVisible(), !closes);
        QCOMPARE(bool(stored(id).Band(TBandKind::PageHeader)), saved);
        designer.Undo();
        // nothing left to save: closes without asking
        if (!closes) {
            designer.reject();
            QVERIFY(!designer.isVisible());
        }
    }

    // Page setup: another paper turned across, label columns; what cannot print is refused.
    void pageSetup()
    {
        TRecordingNotifier notifier;
        RRequest request;
        request.Rep.SetTemplate(
            TBuiltinTemplates::Make(TBuiltinTemplates::SpineLabelsId, request.Books.get(), nullptr));
        TReportDesignerFrm designer(request.Rep);
        TModalScript script;
        script.Then(u"PageSetupFrm"_s, [](QWidget* window) {
            auto* setup = qobject_cast<TPageSetupFrm*>(window);
            setup->PaperBox()->setCurrentIndex(1);
            emit setup->PaperBox()->activated(1); // A5
            setup->LandscapeButton()->setChecked(true);
            setup->ColumnsBox()->setValue(200); // more than the range
            setup->accept();
        });
        QVERIFY(designer.PageSetup());
        QVERIFY(script.Finished());
        const RReportPage page = designer.Editor().Template().Page;
        QCOMPARE(page.Size, QSizeF(210, 148));
        QVERIFY(page.Landscape);
        QCOMPARE(page.Columns, 20);

        RReportPage tooWide = page;
        tooWide.LeftMargin = 150;
        tooWide.RightMargin = 60;
        TPageSetupFrm setup(tooWide);
        setup.accept();
        QCOMPARE(setup.result(), int(QDialog::Rejected));
        QVERIFY(notifier.LastText().contains(u"页边距"_s));
        designer.Undo();
        QCOMPARE(designer.Editor().Template().Page.Size, QSizeF(210, 297));
    }

    // The work windows that stay on top are ordinary while the designer is open and stay on top
    // again afterwards, also when the designer fails.
    void stayOnTopRestored()
    {
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        QWidget work(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        work.setObjectName(u"WorkWindow"_s);
        work.resize(300, 200);
        work.show();
        QWidget hiddenWork(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        // the chooser the designer opens from: modal, and on top while work windows are open
        QDialog chooser(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
        chooser.setWindowModality(Qt::ApplicationModal);
        chooser.show();
        const auto books = FiveBooks();
        TFailingDesignRep rep(&work);
        rep.AddDataSets({books.get()});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, rep.Design(TBuiltinTemplates::ListId));
        QVERIFY(!rep.SawOnTop);
        QVERIFY(work.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(work.isVisible());
        QVERIFY(hiddenWork.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!hiddenWork.isVisible());
        QVERIFY(chooser.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(chooser.isVisible());
        QCOMPARE(chooser.windowModality(), Qt::ApplicationModal);
    }

    // A stored template this program cannot read (a newer program made it) is not overwritten
    // unasked: designing it needs the operator's word.
    void unreadableTemplate()
    {
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        TRecordingNotifier notifier;
        const int id = TRep::NewTemplate(u"新版样式"_s, 1011);
        QByteArray newer = "<quorin-report format=\"9\"/>";
        QBuffer stream(&newer);
        stream.open(QIODevice::ReadOnly);
        Database().ExecSQL(u"update report set Fr3File=:Fr3File where Id=:Id"_s, {MakeParam(u"Id"_s, id)},
                           {TxDBParameter{u"Fr3File"_s, &stream}});
        QWidget work;
        TFailingDesignRep rep(&work);
        notifier.SetConfirmAnswer(false);
        rep.Design(id); // refused: the designer is not opened
        QCOMPARE(notifier.LastText(), TProjRep::UnreadableDesignText(u"新版样式"_s));
        notifier.SetConfirmAnswer(true);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, rep.Design(id));
    }

    // "设计" from the chooser opens the designer on the chosen template; what it stores as a new
    // template is chosen in the list afterwards.
    void designFromTheChooser()
    {
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        TRecordingNotifier notifier;
        const int id = listTemplate(u"图书清单"_s);
        const auto books = FiveBooks();
        TProjRep rep;
        rep.AddDataSets({books.get()});
        TReporterFrm chooser;
        chooser.SetReper(&rep);
        rep.SetParentWidget(&chooser);
        chooser.SetCanDesign(true);
        chooser.SetGroupId(1011);
        QCOMPARE(chooser.SelectedId(), id);
        QVERIFY(chooser.tbDesign1()->isEnabled());
        // the built-in labels, designed and stored: a new template of the group, chosen in the list
        for (int i = 0; i < chooser.ListBox1()->count(); ++i)
            if (chooser.ListBox1()->item(i)->text() == TBuiltinTemplates::Title(TBuiltinTemplates::SpineLabelsId))
                chooser.ListBox1()->setCurrentRow(i);
        TModalScript script;
        script.Then(u"ReportDesignerFrm"_s, [&](QWidget* window) {
            auto* designer = qobject_cast<TReportDesignerFrm*>(window);
            QCOMPARE(designer->Editor().Template().Page.Columns,
                     TBuiltinTemplates::Make(TBuiltinTemplates::SpineLabelsId, nullptr, nullptr).Page.Columns);
            QVERIFY(designer->Save());
            designer->reject();
        });
        chooser.tbDesign1Click();
        QVERIFY(script.Finished());
        QCOMPARE(chooser.ListBox1()->count(), 4);
        QCOMPARE(chooser.SelectedId(), rep.Tag());
        QCOMPARE(chooser.ListBox1()->currentItem()->text(),
                 TBuiltinTemplates::Make(TBuiltinTemplates::SpineLabelsId, nullptr, nullptr).Title);
    }
};

QTEST_MAIN(TReportDesignerTest)
#include "tst_reportdesigner.moc"
