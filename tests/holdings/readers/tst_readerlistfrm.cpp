/*
 * Tests the reader list window and its advanced-search dialog against each engine: what the list
 * shows on opening, the export drop-down, default column widths, the main window's reader
 * commands, keyword and per-field searches, the delete confirmation text, and adding and editing
 * through the edit dialog. addReaders seeds three readers; the second carries apostrophes and a
 * percent sign in many fields, so the searches show those characters are matched literally.
 * shownIds walks the grid's data set and returns the Ids sorted, so results compare without
 * depending on row order. setText fills a search control by its field name, choosing how to set it
 * from the widget type.
 */
#include "holdings/readers/ReaderFixture.h"
#include "app/shell/Commands.h"
#include "app/controls/LwDateTimePicker.h"
#include "app/shell/Mall.h"
#include "app/controls/LwEdit.h"
#include "data/sets/LwDataSet.h"
#include "grids/LwDBGrid.h"
#include "holdings/readers/ReaderEditFrm.h"
#include "holdings/readers/ReaderList.h"
#include "holdings/readers/ReaderListFrm.h"
#include "holdings/readers/ReaderSearchFrm.h"
#include "holdings/readers/ReaderStateEditFrm.h"
#include "holdings/lookups/PickerFrm.h"
#include "app/controls/LwLabel.h"
#include "holdings/lookups/Uis.h"
#include "project/ModalScript.h"
#include "project/PickListSet.h"
#include "support/AsSuperUser.h"
#include "support/RecordingNotifier.h"
#include "grids/export/DataExporterFrm.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Three readers: two teachers and one student, one with quotes and percent signs everywhere.
void addReaders()
{
    // The expected Ids are 1, 2 and 3: reader a is a default row, while b and c use WithId. Reader
    // c has a NULL deposit and StateId 2, which the deposit-range and state searches rely on.
    ReaderFixture::AddKind(1, u"教师"_s);
    ReaderFixture::AddKind(2, u"学生"_s);
    ReaderFixture::TReaderRow a;
    a.Code = u"T001"_s;
    a.Name = u"张三"_s;
    a.KindId = 1;
    a.Dept = u"教务处"_s;
    a.Deposit = 50.0;
    a.Loanall = 12;
    a.Adddate = QDateTime(QDate(2024, 1, 10), QTime(0, 0));
    ReaderFixture::AddReader(a);
    ReaderFixture::TReaderRow b = ReaderFixture::WithId(2);
    b.Code = u"T'002"_s;
    b.Name = u"O'Brien"_s;
    b.Ping = u"O'B"_s;
    b.KindId = 1;
    b.Tel = u"100%'"_s;
    b.Address = u"King's Road"_s;
    b.IdCode = u"X'1"_s;
    b.Dept = u"Dean's"_s;
    b.Deposit = 5.0;
    b.Loanall = 3;
    b.Adddate = QDateTime(QDate(2024, 2, 20), QTime(0, 0));
    ReaderFixture::AddReader(b);
    ReaderFixture::TReaderRow c = ReaderFixture::WithId(3);
    c.Code = u"S001"_s;
    c.Name = u"李四"_s;
    c.KindId = 2;
    c.StateId = 2;
    c.Deposit = QVariant();
    c.Adddate = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    ReaderFixture::AddReader(c);
}

// Walking from First to Eof moves the data set's current row; the Ids are sorted because the
// grid's row order is not fixed.
QList<int> shownIds(TReaderListFrm& form)
{
    TLwDataSet* rows = form.DBGrid1()->DataSet();
    QList<int> ids;
    for (rows->First(); !rows->Eof(); rows->Next())
        ids.append(rows->AsInteger(u"Id"_s));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A line edit gets the text. A lookup combo box gets it as edit text when editable, or else is set
// to the item with that display text. A date picker parses the text as yyyy-MM-dd. A field with no
// control fails the test through QVERIFY2, which returns from this helper only.
void setText(TReaderSearchFrm& form, const QString& field, const QString& text)
{
    QWidget* control = form.Control(field);
    QVERIFY2(control, qPrintable(field));
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* box = qobject_cast<TLookupComboBox*>(control)) {
        if (box->isEditable())
            box->setEditText(text);
        else
            box->setCurrentIndex(box->findText(text));
    } else if (auto* picker = qobject_cast<TlwDateTimePicker*>(control))
        picker->SetAsDate(QDate::fromString(text, u"yyyy-MM-dd"_s));
}

} // namespace

class tst_ReaderListFrm : public QObject
{
    Q_OBJECT

private slots:
    void opensWithEveryReader_data() { ReaderFixture::EngineRows(); }
    void opensWithEveryReader()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        addReaders();
        TReaderListFrm form;
        QCOMPARE(form.windowTitle(), u"读者资料"_s);
        QCOMPARE(form.DBGrid1()->LayoutId(), 1008);
        QCOMPARE(shownIds(form), (QList<int>{1, 2, 3}));
        // The keyword box starts empty, which matches the unfiltered 1, 2, 3.
        QVERIFY(form.edtKeyword1()->text().isEmpty());
    }

    // The 导出 drop-down offers the two direct exports and the export dialog on the reader rows.
    void exportDropDownOffersTheDialog()
    {
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        addReaders();
        TAsSuperUser superUser;
        TReaderListFrm form;
        auto* button = form.findChild<QToolButton*>(u"btnExport1"_s);
        QVERIFY(button && button->menu());
        QStringList texts;
        for (QAction* action : button->menu()->actions())
            texts.append(action->text());
        QCOMPARE(texts, (QStringList{u"导出到Excel文档"_s, u"导出到Html网页文件"_s, u"导出..."_s}));
        int offered = -1;
        TModalScript script;
        script.Then(u"DataExporterFrm"_s, [&offered](QWidget* dialog) {
            offered = int(qobject_cast<TDataExporterFrm*>(dialog)->ListBox1()->count());
            qobject_cast<TDataExporterFrm*>(dialog)->CancelBtn1()->click();
        });
        // The last action is the export dialog; its list is expected to offer one entry per field
        // of the list's data set.
        button->menu()->actions().constLast()->trigger();
        QVERIFY(script.Finished());
        QCOMPARE(offered, form.DBGrid1()->DataSet()->FieldCount());
    }

    // With no stored layout the list opens with columns as wide as what they hold: code to
    // registration date are all in sight at the window's size; address, identity number and remark
    // get the wide columns.
    void defaultColumnsFit_data() { ReaderFixture::EngineRows(); }
    void defaultColumnsFit()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        addReaders();
        TReaderListFrm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Processing events after exposure lets pending layout run before the column widths are
        // read.
        QCoreApplication::processEvents();
        TlwDBGrid* grid = form.DBGrid1();
        const TLwDataSet* rows = grid->DataSet();
        QHeaderView* header = grid->horizontalHeader();
        const int digit = grid->fontMetrics().horizontalAdvance(u'0');
        for (const QString& field :
             {u"Code"_s, u"Name"_s, u"Ping"_s, u"Sex"_s, u"KindName"_s, u"Tel"_s, u"Dept"_s, u"Adddate"_s}) {
            const int logical = rows->FieldIndex(field);
            // Each of these columns must end inside the viewport, that is, be visible without
            // scrolling.
            QVERIFY2(header->sectionViewportPosition(logical) + header->sectionSize(logical) <=
                         grid->viewport()->width(),
                     qPrintable(field));
            // A short column is 12 digit widths plus 4 pixels: with a 7-pixel digit, 12*7+4 = 88;
            // a wide column is 28*7+4 = 200.
            QCOMPARE(header->sectionSize(logical), 12 * digit + 4);
        }
        for (const QString& field : {u"Address"_s, u"IDCode"_s, u"Notes"_s})
            QCOMPARE(header->sectionSize(rows->FieldIndex(field)), 28 * digit + 4);
    }

    // The main window's reader commands open their windows rather than the "later" box.
    void readerCommandsAreWired_data() { ReaderFixture::EngineRows(); }
    void readerCommandsAreWired()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        for (const QString& name : {u"ReaderListAction1"_s, u"ReaderskindListAction1"_s, u"ReaderStateEditAction1"_s}) {
            const RCommand* command = FindCommand(name);
            // Each command must exist and have a Run handler.
            QVERIFY2(command && command->Run, qPrintable(name));
        }
        TRecordingNotifier notifier;
        Tmall::Execute(u"ReaderListAction1"_s, nullptr);
        // No message was raised, so the command opened its window rather than a notice.
        QVERIFY(notifier.Messages().isEmpty());
        TReaderListFrm* opened = nullptr;
        // The opened list is found among the visible top-level widgets, because Execute returns
        // nothing to hold on to.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<TReaderListFrm*>(window); list && list->isVisible())
                opened = list;
        QVERIFY(opened);
        QCOMPARE(opened->windowTitle(), u"读者资料"_s);
        opened->close();

        // the state window's "..." picks from every reader
        addReaders();
        TModalScript script;
        script.Then(u"ReaderStateEditFrm"_s, [](QWidget* window) {
            auto* state = qobject_cast<TReaderStateEditFrm*>(window);
            QVERIFY(state);
            // a script of its own: the pick window opens while this step is still running
            TModalScript pick;
            pick.Then(u"PickerFrm"_s, [](QWidget* picker) {
                QVERIFY(qobject_cast<TPickerFrm*>(picker)->DBGrid1()->DataSet()->Locate(u"Id"_s, 2));
                qobject_cast<TPickerFrm*>(picker)->OkBtn1()->click();
            });
            state->btnPick1()->click();
            // Picking reader 2 fills the state window's Id and name, and the name keeps its
            // apostrophe.
            QVERIFY(pick.Finished());
            QCOMPARE(state->ReaderId(), 2);
            QCOMPARE(state->txtName1()->text(), u"O'Brien"_s);
            state->CancelBtn1()->click();
        });
        Tmall::Execute(u"ReaderStateEditAction1"_s, nullptr);
        QVERIFY(script.Finished());
    }

    void keywordSearch_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QList<int>>("ids");
        for (const QString& e : TTestDatabase::Engines()) {
            const QByteArray n = e.toLatin1();
            QTest::addRow("%s empty", n.data()) << e << QString() << QList<int>{1, 2, 3};
            // "001" matches T001 and S001 but not T'002, giving 1 and 3; the kind name matches
            // both teachers; the quote and the percent sign each match only reader 2, so "%" is
            // not treated as a wildcard; "o'brien" matches O'Brien, so case is ignored.
            QTest::addRow("%s code part", n.data()) << e << u"001"_s << QList<int>{1, 3};
            QTest::addRow("%s kind name", n.data()) << e << u"教师"_s << QList<int>{1, 2};
            QTest::addRow("%s quote", n.data()) << e << u"'"_s << QList<int>{2};
            QTest::addRow("%s percent", n.data()) << e << u"%"_s << QList<int>{2};
            QTest::addRow("%s letter case", n.data()) << e << u"o'brien"_s << QList<int>{2};
            QTest::addRow("%s nothing", n.data()) << e << u"zzz"_s << QList<int>{};
        }
    }
    void keywordSearch()
    {
        QFETCH(QString, engine);
        QFETCH(QString, keyword);
        QFETCH(QList<int>, ids);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        addReaders();
        TReaderListFrm form;
        form.edtKeyword1()->setText(keyword);
        form.findChild<QPushButton*>(u"btnSearch1"_s)->click();
        QCOMPARE(shownIds(form), ids);
    }

    // Each control of the advanced search sets its own condition, quotes and all.
    void advancedSearch_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("typed"); // field=text pairs
        QTest::addColumn<QList<int>>("ids");
        for (const QString& e : TTestDatabase::Engines()) {
            const QByteArray n = e.toLatin1();
            QTest::addRow("%s nothing", n.data()) << e << QStringList{} << QList<int>{1, 2, 3};
            // Each value is a fragment, for example "'Bri" for O'Brien and "0%'" for the phone
            // number "100%'". All eight conditions together must still match reader 2.
            QTest::addRow("%s every text with quotes", n.data())
                << e << QStringList{u"Code=T'002"_s,  u"Name='Bri"_s, u"Ping=O'B"_s,    u"Sex=男"_s,
                                    u"Dept=Dean's"_s, u"Tel=0%'"_s,   u"Address=g's"_s, u"IdCode='1"_s}
                << QList<int>{2};
            QTest::addRow("%s state", n.data()) << e << QStringList{u"StateId=挂失"_s} << QList<int>{3};
            QTest::addRow("%s kind", n.data()) << e << QStringList{u"KindId=教师"_s} << QList<int>{1, 2};
            // Deposit 5 to 49.99 keeps reader 2 (5, so the lower bound is inclusive) and drops
            // reader 1 (50) and reader 3 (NULL).
            QTest::addRow("%s deposit range", n.data())
                << e << QStringList{u"Deposit1=5"_s, u"Deposit2=49.99"_s} << QList<int>{2};
            // A lower bound of 4 loans keeps reader 1 (12) and drops reader 2 (3).
            QTest::addRow("%s loans from", n.data()) << e << QStringList{u"Loanall1=4"_s} << QList<int>{1};
            QTest::addRow("%s registered up to a day", n.data())
                << e << QStringList{u"Adddate2=2024-02-20"_s} << QList<int>{1, 2};
            QTest::addRow("%s registered from a day", n.data())
                << e << QStringList{u"Adddate1=2024-02-21"_s} << QList<int>{3};
        }
    }
    void advancedSearch()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, typed);
        QFETCH(QList<int>, ids);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        addReaders();
        TReaderListFrm form;
        form.edtKeyword1()->setText(u"zzz"_s);
        form.SearchKeyword(); // a keyword left from before does not narrow the advanced search
        TModalScript script;
        script.Then(u"ReaderSearchFrm"_s, [&typed](QWidget* window) {
            auto* search = qobject_cast<TReaderSearchFrm*>(window);
            QVERIFY(search);
            QCOMPARE(search->windowTitle(), u"高级查找"_s);
            for (const QString& pair : typed) {
                // The pair is split at the first '=', so a value that contains '=' stays whole.
                const qsizetype at = pair.indexOf(u'=');
                setText(*search, pair.left(at), pair.mid(at + 1));
            }
            search->OkBtn1()->click();
        });
        form.findChild<QPushButton*>(u"btnAdvanced1"_s)->click();
        QVERIFY(script.Finished());
        QCOMPARE(shownIds(form), ids);
    }

    void advancedSearchRefusesBadNumbers()
    {
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        // The where already holds a Code condition; a refused number must leave it as it was.
        TReaderWhere where;
        where.SetCondition(u"Code"_s, u"kept"_s);
        TRecordingNotifier notifier;
        TReaderSearchFrm form(where);
        qobject_cast<QLineEdit*>(form.Control(u"Deposit1"_s))->setText(u"1.2.3"_s);
        form.show();
        form.OkBtn1()->click();
        QVERIFY(form.isVisible());
        // A single message is raised, and the dialog stays open.
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(where.Condition(u"Code"_s).toString(), u"kept"_s);
    }

    void deleteNamesWhatTheReaderOwes_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("owes");
        QTest::addColumn<bool>("answer");
        for (const QString& e : TTestDatabase::Engines()) {
            const QByteArray n = e.toLatin1();
            QTest::addRow("%s owes, cancelled", n.data()) << e << true << false;
            QTest::addRow("%s owes, confirmed", n.data()) << e << true << true;
            QTest::addRow("%s owes nothing", n.data()) << e << false << true;
        }
    }
    void deleteNamesWhatTheReaderOwes()
    {
        QFETCH(QString, engine);
        QFETCH(bool, owes);
        QFETCH(bool, answer);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        addReaders();
        if (owes) {
            // Reader 2 gets two loans, a book and a journal, and a 2.5 fine on the first loan,
            // which the message reports as 2 items and 2.50.
            Database().Execute(u"insert into loans(Id, ReaderId, BookId) values(1, 2, 1)"_s);
            Database().Execute(u"insert into loans(Id, ReaderId, JourId) values(2, 2, 1)"_s);
            Database().Execute(u"insert into fines(Id, LoanId, Finefund, PaytypeId) values(1, 1, 2.5, 1)"_s);
        }
        TRecordingNotifier notifier;
        // The confirmation is asked in every case, so whether the reader is deleted follows the
        // answer alone.
        notifier.SetConfirmAnswer(answer);
        TReaderListFrm form;
        QVERIFY(form.DBGrid1()->DataSet()->Locate(u"Id"_s, 2));
        // Delete acts on the current row, which Locate set to reader 2.
        form.List().Delete(&form);
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.Messages().first().Kind, u"confirm"_s);
        QCOMPARE(notifier.LastText(),
                 owes ? u"\r\n该读者尚有 2 本未还, 未付罚款 2.50 元, 确定要删除吗?\t"_s : u"\r\n确定要删除记录吗?\t"_s);
        const bool deleted = answer;
        QCOMPARE(ReaderFixture::ReaderValue(2, u"Id"_s).isNull(), deleted);
        QCOMPARE(shownIds(form), deleted ? (QList<int>{1, 3}) : (QList<int>{1, 2, 3}));
    }

    void addAndEditShowInTheList_data() { ReaderFixture::EngineRows(); }
    void addAndEditShowInTheList()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        addReaders();
        TReaderListFrm form;
        TModalScript script;
        script.Then(u"ReaderEditFrm"_s, [](QWidget* window) {
            auto* edit = qobject_cast<TReaderEditFrm*>(window);
            QVERIFY(edit);
            // A new reader's loan counter shows empty, as a zero counter does.
            QCOMPARE(edit->edtLoaning1()->text(), QString());
            edit->edtName1()->setText(u"王五"_s);
            edit->cbxKind1()->SelectKind(2);
            edit->OkBtn1()->click();
        });
        // Add opens the edit dialog modally; after OK the new reader 4 appears in the list.
        form.List().Add(&form);
        QVERIFY(script.Finished());
        QCOMPARE(shownIds(form), (QList<int>{1, 2, 3, 4}));
        TLwDataSet* rows = form.DBGrid1()->DataSet();
        QVERIFY(rows->Locate(u"Id"_s, 4));
        QCOMPARE(rows->AsString(u"KindName"_s), u"学生"_s);

        TModalScript edit;
        edit.Then(u"ReaderEditFrm"_s, [](QWidget* window) {
            auto* dialog = qobject_cast<TReaderEditFrm*>(window);
            QCOMPARE(dialog->edtName1()->text(), u"王五"_s);
            dialog->edtName1()->setText(u"王六"_s);
            dialog->OkBtn1()->click();
        });
        form.List().Edit(&form);
        QVERIFY(edit.Finished());
        // The edit updates the existing row in place, so the count stays 4 and the row shows the
        // new name.
        QCOMPARE(rows->RecordCount(), 4);
        QCOMPARE(rows->AsString(u"Name"_s), u"王六"_s);
        QCOMPARE(ReaderFixture::ReaderValue(4, u"Name"_s).toString(), u"王六"_s);
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(tst_ReaderListFrm)
#include "tst_readerlistfrm.moc"
