/*
 * Tests the lookup-list window over reader kinds and publishers: adding, editing and deleting rows
 * through its list, the export drop-down, and refusing to delete a kind that readers still use.
 * Each data-driven test runs once per database engine and opens a fresh schema first. Dialogs the
 * list opens are driven by onModal, which is set up before the call that shows the dialog, because
 * that call does not return until the dialog closes. A TRecordingNotifier answers confirmations
 * and keeps each message's text and kind for the checks.
 */
#include "app/controls/LwEdit.h"
#include "data/DBParameter.h"
#include "data/Database.h"
#include "data/sets/LwDataSet.h"
#include "grids/export/DataExporterFrm.h"
#include "grids/LwGridcx.h"
#include "holdings/lookups/InfoListFrm.h"
#include "holdings/lookups/InfoLists.h"
#include "holdings/readers/ReaderskindEditFrm.h"
#include "support/AsSuperUser.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Returns -1 when the select gives no row, so a failed query shows up as a mismatch rather than
// passing as zero.
int count(const QString& sql)
{
    QSqlQuery query = Database().Select(sql);
    return query.next() ? query.value(0).toInt() : -1;
}

// Runs `act` on the next modal dialog of type T once it is up.
template <typename T>
void onModal(std::function<void(T*)> act)
{
    // The timer has no parent and polls every 20 ms until a dialog of type T is the active modal
    // widget.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // qobject_cast gives null for any other modal widget, so ticks keep polling until the
        // wanted dialog is up.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            // deleteLater rather than delete, because this runs inside the timer's own timeout
            // handler; the timer is stopped before act so a tick during act cannot run it a second
            // time.
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

} // namespace

class TestInfoListFrm : public QObject
{
    Q_OBJECT

private slots:
    // AddEngineRows adds one data row per database engine.
    void readerKindsAddEditDelete_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void readerKindsAddEditDelete()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TRecordingNotifier notes;
        notes.SetConfirmAnswer(true);
        const int before = count(u"select count(*) from readerskind"_s);
        TInfoListFrm window(std::make_unique<TReaderskindList>(), u"读者类别"_s, 1005);
        TLwDataSet* rows = window.List()->DataSet();
        // The window lists every row already in readerskind, so the counts match before anything
        // is added.
        QCOMPARE(rows->RecordCount(), before);

        // Set up before Add, which blocks while the edit dialog is shown.
        onModal<TReaderskindEditFrm>([](TReaderskindEditFrm* dialog) {
            dialog->edtName1()->setText(u"教师"_s);
            dialog->edtBookTop1()->setText(u"10"_s);
            dialog->accept();
        });
        window.List()->Add(&window);
        QCOMPARE(rows->RecordCount(), before + 1);
        // The added row becomes the current one.
        QCOMPARE(rows->AsString(u"Name"_s), u"教师"_s);
        QCOMPARE(count(u"select count(*) from readerskind where Name='教师' and BookTop=10"_s), 1);

        // edited in place, not appended
        onModal<TReaderskindEditFrm>([](TReaderskindEditFrm* dialog) {
            // The edit dialog opens with the current row's values, and saving replaces that row
            // rather than adding one.
            QCOMPARE(dialog->edtName1()->text(), u"教师"_s);
            dialog->edtName1()->setText(u"教职工"_s);
            dialog->accept();
        });
        window.List()->Edit(&window);
        QCOMPARE(rows->RecordCount(), before + 1);
        QCOMPARE(rows->AsString(u"Name"_s), u"教职工"_s);
        QCOMPARE(count(u"select count(*) from readerskind where Name='教职工'"_s), 1);

        window.List()->Delete(&window);
        // The notifier answers yes, so the delete goes through after the question.
        QCOMPARE(notes.LastText(), u"\r\n确定要删除记录吗?\t"_s);
        QCOMPARE(rows->RecordCount(), before);
        QCOMPARE(count(u"select count(*) from readerskind where Name='教职工'"_s), 0);

        // reader kinds are typed in, never imported
        QVERIFY(!window.List()->Import(&window));
        QCOMPARE(notes.LastText(), u"不支持数据导入功能, 请添加录入"_s);
    }

    // The 导出 drop-down offers the two direct exports and the export dialog on the listed rows.
    void exportDropDownOffersTheDialog()
    {
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        TAsSuperUser superUser;
        TRecordingNotifier notes;
        TInfoListFrm window(std::make_unique<TReaderskindList>(), u"读者类别"_s, 1005);
        auto* button = window.findChild<QToolButton*>(u"btnExport1"_s);
        QVERIFY(button && button->menu());
        QStringList texts;
        for (QAction* action : button->menu()->actions())
            texts.append(action->text());
        QCOMPARE(texts, (QStringList{u"导出到Excel..."_s, u"导出到Html..."_s, u"导出..."_s}));
        int offered = -1;
        // The export dialog lists one entry per field of the grid's data set.
        onModal<TDataExporterFrm>([&offered](TDataExporterFrm* dialog) {
            offered = int(dialog->ListBox1()->count());
            dialog->CancelBtn1()->click();
        });
        // The last menu action is 导出..., which opens the dialog.
        button->menu()->actions().constLast()->trigger();
        QCOMPARE(offered, window.Grid1()->DataSet()->FieldCount());
        // Cancelling the dialog raises no message.
        QVERIFY(notes.Messages().isEmpty());
    }

    // A kind its readers still belong to stays: the operator learns how many readers use it and is
    // not asked to confirm; the same kind without readers goes after the question.
    void kindInUseIsNotDeleted_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("readers");
        QTest::addColumn<QString>("message");
        // For each engine: a kind with no readers, with one and with three; the warning text
        // carries the count.
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::addRow("%s unused", qPrintable(engine)) << engine << 0 << u"\r\n确定要删除记录吗?\t"_s;
            QTest::addRow("%s one reader", qPrintable(engine))
                << engine << 1 << u"\r\n读者类别 研究生 有 1 位读者在用, 不能删除!\r\n请先把这些读者改为其他类别.\t"_s;
            QTest::addRow("%s three readers", qPrintable(engine))
                << engine << 3 << u"\r\n读者类别 研究生 有 3 位读者在用, 不能删除!\r\n请先把这些读者改为其他类别.\t"_s;
        }
    }
    void kindInUseIsNotDeleted()
    {
        QFETCH(QString, engine);
        QFETCH(int, readers);
        QFETCH(QString, message);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        Database().Execute(u"insert into readerskind(Id, Name, BookTop, BookDays, BookRelet, JourTop, JourDays, "
                           u"JourRelet) values(77, '研究生', 5, 30, 15, 2, 10, 5)"_s);
        // a reader of another kind does not count
        Database().Execute(u"insert into readers(Id, Code, Name, KindId, StateId) values(100, 'X', 'X', 1, 1)"_s);
        // Ids 1 to readers with codes R1, R2, and so on; zero readers inserts none.
        for (int id = 1; id <= readers; ++id)
            Database().Execute(
                u"insert into readers(Id, Code, Name, KindId, StateId) values(:Id, :Code, '某人', 77, 1)"_s,
                {MakeParam(u"Id"_s, id), MakeParam(u"Code"_s, u"R%1"_s.arg(id))});
        TRecordingNotifier notes;
        notes.SetConfirmAnswer(true);
        TInfoListFrm window(std::make_unique<TReaderskindList>(), u"读者类别"_s, 1005);
        TLwDataSet* rows = window.List()->DataSet();
        // Locate makes kind 77 the current row, which Delete acts on.
        QVERIFY(rows->Locate(u"Id"_s, 77));

        window.List()->Delete(&window);
        // Exactly one message: the warning when readers use the kind, otherwise the confirmation.
        QCOMPARE(notes.Messages().size(), 1);
        QCOMPARE(notes.LastText(), message);
        QCOMPARE(notes.Messages().first().Kind, readers > 0 ? u"warning"_s : u"confirm"_s);
        QCOMPARE(count(u"select count(*) from readerskind where Id=77"_s), readers > 0 ? 1 : 0);
        // Locate fails once the deleted row is gone from the set.
        QCOMPARE(rows->Locate(u"Id"_s, 77), readers > 0);
        // Readers are never touched, whether or not the kind is deleted.
        QCOMPARE(count(u"select count(*) from readers where KindId=77"_s), readers);
    }

    void deleteAsksOnlyWhenThereIsARow_data() { QTest::addColumn<QString>("engine"); TTestDatabase::AddEngineRows(); }
    void deleteAsksOnlyWhenThereIsARow()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TRecordingNotifier notes;
        TInfoListFrm window(std::make_unique<TPublisherList>(), u"出版社"_s, 1030);
        // The fresh schema has no publishers, so there is no current row to delete.
        QCOMPARE(window.List()->DataSet()->RecordCount(), 0);
        window.List()->Delete(&window);
        // With no row, Delete does not even ask.
        QVERIFY(notes.Messages().isEmpty());
        QCOMPARE(window.windowTitle(), u"出版社"_s);
    }
};

// Widgets need a full application object, unlike the GUI-less data import test.
QTEST_MAIN(TestInfoListFrm)
#include "tst_infolistfrm.moc"
