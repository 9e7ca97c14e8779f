/*
 * Widget tests for the book and journal title-list windows, most of them run once per database
 * engine. Each test opens a fresh schema and seeds catalogs, books, journals or loans with the
 * helpers below. It then opens a window through openWindow, which waits until the list is active,
 * and drives toolbar actions, the catalog tree or the keyword box. Modal dialogs raised by an
 * action are answered by a TModalScript that is registered before the action fires, and
 * TRecordingNotifier collects the messages and confirmation questions. Results are checked both in
 * the grid's data set and directly in the tables through scalar.
 */
#include "app/shell/Commands.h"
#include "app/controls/LwComboBox.h"
#include "app/controls/LwDateTimePicker.h"
#include "app/controls/LwEdit.h"
#include "data/Database.h"
#include "data/sets/LwDataSet.h"
#include "grids/export/DataExporterFrm.h"
#include "grids/LwDBGrid.h"
#include "holdings/titles/BookEditFrm.h"
#include "grids/import/DataImportFrm.h"
#include "holdings/titlelists/BookListFrm.h"
#include "holdings/catalog/CatalogTree.h"
#include "holdings/titles/HoldingEditFrm.h"
#include "holdings/titles/JournalEditFrm.h"
#include "holdings/titlelists/JournalListFrm.h"
#include "project/ModalScript.h"
#include "reports/chooser/ReporterFrm.h"
#include "support/AsSuperUser.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Data function for tests that vary only by engine: it adds the single "engine" column, and
// TTestDatabase::AddEngineRows supplies one row per engine.
void engineRows()
{
    QTest::addColumn<QString>("engine");
    TTestDatabase::AddEngineRows();
}

// Classes 1. (A), its subclass 1.2. (A1) and 2. (B).
void addClasses()
{
    // PrtId 0 marks a top-level class and class 2 hangs under Id 1. TTitle::CataId values of 1, 2
    // and 3 refer to these Ids, and tests select the classes by the codes '1.' and '2.'.
    Database().Execute(u"insert into catalogs(Id, Code, Mark, Name, SlfId, PrtId) values"
                       u"(1, '1.', 'A', '马列主义', 1, 0), (2, '1.2.', 'A1', '马克思著作', 2, 1), "
                       u"(3, '2.', 'B', '哲学', 3, 0)"_s);
}

// One seed row for addBooks or addJournals. Brace initialisers fill the fields in declaration
// order, so {code, name, cataId} leaves one copy in the library, none lent and none written off.
struct TTitle
{
    QString Code;
    QString Name;
    // An empty QVariant is how the tests seed a title outside every class, as N-1 does in
    // treeFiltersKeywordSearchesAll.
    QVariant CataId = {};
    int QtyLib = 1;
    int QtyLoan = 0;
    int QtyOff = 0;
    QString Extra = {}; // books: Author; journals: YearNo
};

// Inserts the titles in list order with Ids 1, 2, 3 and so on, restarting at 1 on every call, so
// each test calls it only once per freshly opened database. TimesLoan is always 0.
// deleteNamesCopiesOut relies on its first title getting Id 1.
void addBooks(const QList<TTitle>& titles)
{
    int id = 0;
    for (const TTitle& t : titles) {
        Database().Execute(u"insert into books(Id, Code, Name, CataId, Author, QtyLib, QtyLoan, QtyOff, TimesLoan) "
                           u"values(:Id, :Code, :Name, :CataId, :Author, :QtyLib, :QtyLoan, :QtyOff, 0)"_s,
                           {MakeParam(u"Id"_s, ++id), MakeParam(u"Code"_s, t.Code), MakeParam(u"Name"_s, t.Name),
                            MakeParam(u"CataId"_s, t.CataId), MakeParam(u"Author"_s, t.Extra),
                            MakeParam(u"QtyLib"_s, t.QtyLib), MakeParam(u"QtyLoan"_s, t.QtyLoan),
                            MakeParam(u"QtyOff"_s, t.QtyOff)});
    }
}

// Same as addBooks for the journals table. Here Extra fills YearNo, and Ids again start at 1 on
// each call.
void addJournals(const QList<TTitle>& titles)
{
    int id = 0;
    for (const TTitle& t : titles) {
        Database().Execute(u"insert into journals(Id, Code, Name, CataId, YearNo, QtyLib, QtyLoan, QtyOff, TimesLoan) "
                           u"values(:Id, :Code, :Name, :CataId, :YearNo, :QtyLib, :QtyLoan, :QtyOff, 0)"_s,
                           {MakeParam(u"Id"_s, ++id), MakeParam(u"Code"_s, t.Code), MakeParam(u"Name"_s, t.Name),
                            MakeParam(u"CataId"_s, t.CataId), MakeParam(u"YearNo"_s, t.Extra),
                            MakeParam(u"QtyLib"_s, t.QtyLib), MakeParam(u"QtyLoan"_s, t.QtyLoan),
                            MakeParam(u"QtyOff"_s, t.QtyOff)});
    }
}

// The codes the grid shows, sorted (searches have no order of their own).
QStringList codes(const TLwDataSet* rows)
{
    QStringList found;
    const int field = rows->FieldIndex(u"Code"_s);
    for (int row = 0; row < rows->RecordCount(); ++row)
        found.append(rows->CellText(row, field));
    // Expected lists in the tests are written already sorted, so each comparison holds whatever
    // row order the search returns.
    found.sort();
    return found;
}

// Fills an editor returned by a dialog's Editor(). Combo boxes get edit text, so a value that is
// not among their items can still be typed. Every other editor is treated as a QLineEdit.
void type(QWidget* editor, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setEditText(text);
    else
        qobject_cast<QLineEdit*>(editor)->setText(text);
}

// A window the test owns: closing it must not free it under the test.
template <typename W> std::unique_ptr<W> openWindow()
{
    auto window = std::make_unique<W>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    // the tree selects its root once the window is up, which lists every title
    if (!QTest::qWaitFor([&] { return window->List()->DataSet()->Active(); }))
        qWarning("the list window did not list its titles");
    return window;
}

// Returns the first column of the first row as text, or an empty string when there is no row.
// Counts therefore compare as strings such as "3" unless converted with toInt.
QString scalar(const QString& sql)
{
    QSqlQuery query = Database().Select(sql);
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace

// Each private slot is one Qt Test case. A slot with a matching _data slot runs once per row of
// that table: the engine rows from engineRows, or the custom tables defined below.
class tst_HoldingListFrm : public QObject
{
    Q_OBJECT

private slots:
    void bookWindowShape();
    void exportDropDownOffersTheDialog();
    void addAndEditChangeTheGridInPlace_data() { engineRows(); }
    void addAndEditChangeTheGridInPlace();
    void editOnEmptyListAddsATitle_data() { engineRows(); }
    void editOnEmptyListAddsATitle();
    void newTitleTakesTheSelectedClass_data();
    void newTitleTakesTheSelectedClass();
    void treeFiltersKeywordSearchesAll_data() { engineRows(); }
    void treeFiltersKeywordSearchesAll();
    void keywordMatchesLiterally_data();
    void keywordMatchesLiterally();
    void bookAdvancedSearch_data();
    void bookAdvancedSearch();
    void journalAdvancedSearchYearNo_data() { engineRows(); }
    void journalAdvancedSearchYearNo();
    void advancedSearchRefusesBadNumbers_data() { engineRows(); }
    void advancedSearchRefusesBadNumbers();
    void deleteNamesCopiesOut_data();
    void deleteNamesCopiesOut();
    void deleteOfTitleGoneElsewhere_data() { engineRows(); }
    void deleteOfTitleGoneElsewhere();
    void classDeletedElsewhere_data() { engineRows(); }
    void classDeletedElsewhere();
};

// The 导出 drop-down of both title windows offers the two direct exports and the export dialog on
// the listed titles.
void tst_HoldingListFrm::exportDropDownOffersTheDialog()
{
    QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
    addClasses();
    addBooks({{u"A-1"_s, u"资本论"_s, 1}});
    TAsSuperUser superUser;
    auto books = openWindow<TBookListFrm>();
    auto journals = openWindow<TJournalListFrm>();
    // Both windows are reached through their THoldingListFrm base, so the same button and dialog
    // checks run on each.
    for (THoldingListFrm* window :
         {static_cast<THoldingListFrm*>(books.get()), static_cast<THoldingListFrm*>(journals.get())}) {
        auto* button = window->findChild<QToolButton*>(u"ExportBtn1"_s);
        QVERIFY(button && button->menu());
        QStringList texts;
        for (QAction* action : button->menu()->actions())
            texts.append(action->text());
        QCOMPARE(texts, (QStringList{u"导出到Excel文档"_s, u"导出到Html网页文件"_s, u"导出..."_s}));
        int offered = -1;
        // Registered before the last menu action fires, because the export dialog runs modally
        // inside trigger() and this callback is what dismisses it.
        TModalScript script;
        script.Then(u"DataExporterFrm"_s, [&offered](QWidget* dialog) {
            offered = int(qobject_cast<TDataExporterFrm*>(dialog)->ListBox1()->count());
            qobject_cast<TDataExporterFrm*>(dialog)->CancelBtn1()->click();
        });
        button->menu()->actions().constLast()->trigger();
        QVERIFY(script.Finished());
        // The dialog offers one list entry per field of the grid's data set, so its count must
        // equal FieldCount.
        QCOMPARE(offered, window->DBGrid1()->DataSet()->FieldCount());
    }
}

void tst_HoldingListFrm::bookWindowShape()
{
    QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
    addClasses();
    addBooks({{u"A-1"_s, u"资本论"_s, 1}, {u"B-1"_s, u"论语"_s, 3}});
    auto window = openWindow<TBookListFrm>();
    // openWindow only warns on timeout, so the test fails here if the list never became active.
    QVERIFY(window->List()->DataSet()->Active());
    QCOMPARE(window->windowTitle(), u"图书资料"_s);
    QCOMPARE(window->DBGrid1()->LayoutId(), 1003);
    QStringList captions;
    // Separators are skipped, leaving the captions in toolbar order. The caption " 设置 " is
    // compared with its surrounding spaces.
    for (QAction* action : window->ToolBar1()->actions()) {
        if (!action->isSeparator())
            captions.append(action->text());
    }
    QCOMPARE(captions, (QStringList{u"分类"_s, u"添加"_s, u"修改"_s, u"删除"_s, u"查找"_s, u"排序"_s, u"刷新"_s,
                                    u"打印"_s, u"导入"_s, u"导出"_s, u" 设置 "_s, u"退出"_s}));
    // "分类" hides and shows the tree
    QAction* classes = window->ToolAction(u"分类"_s);
    // The tree toggle starts checked, with the tree shown, and each trigger flips the panel's
    // visibility.
    QVERIFY(classes->isChecked());
    classes->trigger();
    QVERIFY(!window->TreePanel1()->isVisible());
    classes->trigger();
    QVERIFY(window->TreePanel1()->isVisible());

    // "打印" offers the book templates (group 1011); "导入" opens the import wizard for books
    TAsSuperUser printing;
    int group = 0;
    TModalScript script;
    script.Then(u"ReporterFrm"_s, [&group](QWidget* chooser) {
        group = qobject_cast<TReporterFrm*>(chooser)->GroupId();
        chooser->close();
    });
    window->ToolAction(u"打印"_s)->trigger();
    QVERIFY(script.Finished());
    QCOMPARE(group, 1011);
    // Recording starts only now, so the check at the end covers just the import wizard: opening it
    // must raise no message.
    TRecordingNotifier notes;
    QString sample;
    TModalScript wizard;
    wizard.Then(u"DataImportFrm"_s, [&sample](QWidget* form) {
        sample = static_cast<TDataImportFrm*>(form)->edtSample1()->text();
        static_cast<QDialog*>(form)->reject();
    });
    window->ToolAction(u"导入"_s)->trigger();
    QVERIFY(wizard.Finished());
    // QVERIFY2 prints the actual sample path if the check fails.
    QVERIFY2(sample.endsWith(u"books.xlsx"_s), qPrintable(sample));
    QCOMPARE(notes.Messages().size(), 0);

    auto journals = openWindow<TJournalListFrm>();
    QCOMPARE(journals->windowTitle(), u"期刊资料"_s);
    QCOMPARE(journals->DBGrid1()->LayoutId(), 1004);

    // the main window's two commands open the two windows
    for (const auto& [command, caption] :
         {std::pair{u"BookListAction1"_s, u"图书资料"_s}, std::pair{u"JournaListAction1"_s, u"期刊资料"_s}}) {
        const RCommand* row = FindCommand(command);
        QVERIFY(row && row->Run);
        // Run opens a new window that the test does not own. It is found by title among the
        // visible top-level windows, with the two windows the test opened itself excluded.
        row->Run(nullptr);
        QWidget* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<THoldingListFrm*>(w) && w->isVisible() && w->windowTitle() == caption &&
                w != window.get() && w != journals.get())
                found = w;
        }
        QVERIFY(found);
        QPointer<QWidget> guard(found);
        found->close();
        // closing frees the window and its list
        QTRY_VERIFY(!guard);
    }

    // Screenshots are taken only when QUORIN_SHOT is set. Otherwise the test ends here.
    const QString shot = qEnvironmentVariable("QUORIN_SHOT");
    if (!shot.isEmpty()) {
        window->grab().save(shot + u"-books.png"_s);
        // The timer is armed before AdvancedSearch because that call blocks inside the modal find
        // dialog. After 100 ms the timer grabs the active modal widget and closes it, which lets
        // AdvancedSearch return.
        QTimer::singleShot(100, [shot] {
            if (QWidget* find = QApplication::activeModalWidget()) {
                find->grab().save(shot + u"-find.png"_s);
                find->close();
            }
        });
        window->AdvancedSearch();
    }
}

void tst_HoldingListFrm::addAndEditChangeTheGridInPlace()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    addBooks({{u"B1"_s, u"第一本"_s}, {u"B2"_s, u"第二本"_s}});
    auto window = openWindow<TBookListFrm>();
    QVERIFY(window->List()->DataSet()->Active());
    TLwDataSet* rows = window->List()->DataSet();
    QCOMPARE(rows->RecordCount(), 2);

    TModalScript script;
    script.Then(u"BookEditFrm"_s, [](QWidget* w) {
        auto* dialog = static_cast<TBookEditFrm*>(w);
        // A new book dialog starts with one copy in the library, and the appended grid row below
        // shows the same "1".
        QCOMPARE(qobject_cast<QLineEdit*>(dialog->Editor(u"QtyLib"_s))->text(), u"1"_s);
        type(dialog->Editor(u"Code"_s), u"B3"_s);
        type(dialog->Editor(u"Name"_s), u"新书"_s);
        dialog->OkBtn1()->click();
    });
    window->ToolAction(u"添加"_s)->trigger();
    QVERIFY(script.Finished());
    // appended at the end without a reopen
    QCOMPARE(rows->RecordCount(), 3);
    QCOMPARE(rows->CellText(2, rows->FieldIndex(u"Code"_s)), u"B3"_s);
    QCOMPARE(rows->CellText(2, rows->FieldIndex(u"QtyLib"_s)), u"1"_s);
    // The grid was changed in place, so the table is checked separately to confirm the row was
    // really written.
    QCOMPARE(scalar(u"select Name from books where Code='B3'"_s), u"新书"_s);

    // a double click edits the current row; it changes where it stands
    rows->SetRecNo(1);
    // RecNo counts from 1: SetRecNo(1) makes row index 0 current, which is the row checked after
    // the edit.
    const QString firstCode = rows->AsString(u"Code"_s);
    script.Then(u"BookEditFrm"_s, [firstCode](QWidget* w) {
        auto* dialog = static_cast<TBookEditFrm*>(w);
        QCOMPARE(qobject_cast<QLineEdit*>(dialog->Editor(u"Code"_s))->text(), firstCode);
        type(dialog->Editor(u"Name"_s), u"改过的书名"_s);
        dialog->OkBtn1()->click();
    });
    emit window->DBGrid1()->DblClick();
    QVERIFY(script.Finished());
    QCOMPARE(rows->RecordCount(), 3);
    QCOMPARE(rows->CellText(0, rows->FieldIndex(u"Code"_s)), firstCode);
    QCOMPARE(rows->CellText(0, rows->FieldIndex(u"Name"_s)), u"改过的书名"_s);
    QCOMPARE(scalar(u"select count(*) from books"_s), u"3"_s);

    // a title removed from another workstation meanwhile is not saved, and the dialog says why
    TRecordingNotifier notes;
    // The row is removed from the table only. The grid still holds 3 rows, and SetRecNo(3) makes
    // B3, at row index 2, current.
    Database().Execute(u"delete from books where Code='B3'"_s);
    rows->SetRecNo(3);
    script.Then(u"BookEditFrm"_s, [](QWidget* w) {
        auto* dialog = static_cast<TBookEditFrm*>(w);
        type(dialog->Editor(u"Name"_s), u"不会保存"_s);
        dialog->OkBtn1()->click();
        // A failed save leaves the dialog open, so the callback must close it with Cancel itself.
        QVERIFY(dialog->isVisible());
        dialog->CancelBtn1()->click();
    });
    window->ToolAction(u"修改"_s)->trigger();
    QVERIFY(script.Finished());
    QCOMPARE(notes.LastText(), TBookList::SaveFailedText());
    // Still 2 rows in the table, so the failed edit did not insert B3 again.
    QCOMPARE(scalar(u"select count(*) from books"_s), u"2"_s);

    // a cancelled dialog changes nothing
    script.Then(u"BookEditFrm"_s, [](QWidget* w) { static_cast<TBookEditFrm*>(w)->CancelBtn1()->click(); });
    window->ToolAction(u"添加"_s)->trigger();
    // The grid keeps its 3 rows, including the stale B3, against 2 in the table. The cancelled add
    // appended nothing to either.
    QCOMPARE(rows->RecordCount(), 3);
    QCOMPARE(scalar(u"select count(*) from books"_s), u"2"_s);
}

void tst_HoldingListFrm::editOnEmptyListAddsATitle()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    auto window = openWindow<TJournalListFrm>();
    QVERIFY(window->List()->DataSet()->Active());
    TLwDataSet* rows = window->List()->DataSet();
    QVERIFY(rows->IsEmpty());
    TModalScript script;
    script.Then(u"JournalEditFrm"_s, [](QWidget* w) {
        auto* dialog = static_cast<TJournalEditFrm*>(w);
        QCOMPARE(qobject_cast<QLineEdit*>(dialog->Editor(u"Code"_s))->text(), QString());
        // the journal's publisher drop-down waits for "..."
        QCOMPARE(qobject_cast<QComboBox*>(dialog->Editor(u"Publisher"_s))->count(), 0);
        type(dialog->Editor(u"Code"_s), u"J1"_s);
        dialog->OkBtn1()->click();
    });
    // With the list empty, 修改 opens a dialog for a new title, with an empty Code, so OK adds the
    // first row instead of editing one.
    window->ToolAction(u"修改"_s)->trigger();
    QVERIFY(script.Finished());
    QCOMPARE(rows->RecordCount(), 1);
    QCOMPARE(scalar(u"select Code from journals"_s), u"J1"_s);
}

// A title added while a class is selected in the tree starts in that class; at the root it has none.
void tst_HoldingListFrm::newTitleTakesTheSelectedClass_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("journal");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("cataId");
    for (const QString& engine : TTestDatabase::Engines()) {
        for (const bool journal : {false, true}) {
            const char* kind = journal ? "journal" : "book";
            // Expected CataId per selection: '1.' gives Id 1 and '2.' gives Id 3 from addClasses.
            // The root 'sys-all' gives no class, checked as 0.
            QTest::addRow("%s %s in A", qPrintable(engine), kind) << engine << journal << u"1."_s << 1;
            QTest::addRow("%s %s in B", qPrintable(engine), kind) << engine << journal << u"2."_s << 3;
            QTest::addRow("%s %s at the root", qPrintable(engine), kind) << engine << journal << u"sys-all"_s << 0;
        }
    }
}

void tst_HoldingListFrm::newTitleTakesTheSelectedClass()
{
    QFETCH(QString, engine);
    QFETCH(bool, journal);
    QFETCH(QString, selected);
    QFETCH(int, cataId);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    addClasses();
    std::unique_ptr<THoldingListFrm> window;
    if (journal)
        window = openWindow<TJournalListFrm>();
    else
        window = openWindow<TBookListFrm>();
    // SelectCode returns whether a node with that code was found. The new title's class is taken
    // from the node it selects.
    QVERIFY(window->CatalogTree1()->SelectCode(selected));

    TModalScript script;
    script.Then(journal ? u"JournalEditFrm"_s : u"BookEditFrm"_s, [](QWidget* w) {
        auto* dialog = static_cast<THoldingEditFrm*>(w);
        type(dialog->Editor(u"Code"_s), u"N1"_s);
        type(dialog->Editor(u"Name"_s), u"新到"_s);
        dialog->OkBtn1()->click();
    });
    window->ToolAction(u"添加"_s)->trigger();
    QVERIFY(script.Finished());
    const QString table = journal ? u"journals"_s : u"books"_s;
    // coalesce turns a null CataId into 0, so "no class" compares equal to 0 whether it was stored
    // as null or as 0.
    QCOMPARE(scalar(u"select coalesce(CataId, 0) from %1 where Code='N1'"_s.arg(table)).toInt(), cataId);
}

void tst_HoldingListFrm::treeFiltersKeywordSearchesAll()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    addClasses();
    addBooks({{u"A-1"_s, u"资本论"_s, 1},
              {u"A-2"_s, u"共产党宣言"_s, 2},
              {u"B-1"_s, u"论语"_s, 3},
              {u"N-1"_s, u"无类之书"_s, QVariant()}});
    auto window = openWindow<TBookListFrm>();
    QVERIFY(window->List()->DataSet()->Active());
    TLwDataSet* rows = window->List()->DataSet();
    // At the root all four titles are listed, including N-1, which has no class.
    QCOMPARE(rows->RecordCount(), 4);

    // a class lists itself and its subclasses
    QVERIFY(window->CatalogTree1()->SelectCode(u"1."_s));
    // A-2 belongs to class 1.2. (CataId 2), a subclass of '1.', so selecting '1.' lists it
    // together with A-1.
    QCOMPARE(codes(rows), (QStringList{u"A-1"_s, u"A-2"_s}));
    // Selecting a class leaves no grid rows selected.
    QCOMPARE(window->DBGrid1()->SelectedCount(), 0);
    QVERIFY(window->CatalogTree1()->SelectCode(u"2."_s));
    QCOMPARE(codes(rows), (QStringList{u"B-1"_s}));

    // the keyword ignores the class the tree shows
    window->edtKeyword1()->setText(u"论"_s);
    // Return in the keyword box runs the same search as calling KeywordSearch, which the next step
    // uses directly.
    QTest::keyClick(window->edtKeyword1(), Qt::Key_Return);
    // Even with class '2.' selected, "论" finds A-1 (资本论) and B-1 (论语), whose names both contain
    // it.
    QCOMPARE(codes(rows), (QStringList{u"A-1"_s, u"B-1"_s}));
    window->edtKeyword1()->setText(u"-1"_s);
    window->KeywordSearch();
    // "-1" matches the codes A-1, B-1 and N-1, so the keyword is matched against Code as well as
    // Name, and classless titles are included.
    QCOMPARE(codes(rows), (QStringList{u"A-1"_s, u"B-1"_s, u"N-1"_s}));
}

void tst_HoldingListFrm::keywordMatchesLiterally_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("found");
    // Each case gives a row name, the keyword, and the one code the search must return.
    const QList<std::tuple<const char*, QString, QStringList>> cases{
        {"percent", u"50%"_s, {u"P1"_s}},   {"underscore", u"a_b"_s, {u"U1"_s}},
        {"quote", u"O'Brien"_s, {u"Q1"_s}}, {"escape character", u"!x"_s, {u"E1"_s}},
        {"bracket", u"[A]"_s, {u"K1"_s}},
    };
    // One row per engine and case, named "engine case".
    for (const QString& engine : TTestDatabase::Engines()) {
        for (const auto& [name, keyword, found] : cases)
            QTest::newRow(qPrintable(engine + u' ' + QLatin1StringView(name))) << engine << keyword << found;
    }
}

void tst_HoldingListFrm::keywordMatchesLiterally()
{
    QFETCH(QString, engine);
    QFETCH(QString, keyword);
    QFETCH(QStringList, found);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    // each decoy would match if the pattern characters were wildcards
    addBooks({{u"P1"_s, u"打五折50%"_s},
              {u"P2"_s, u"500本"_s},
              {u"U1"_s, u"a_b"_s},
              {u"U2"_s, u"axb"_s},
              {u"Q1"_s, u"O'Brien文集"_s},
              {u"E1"_s, u"!x"_s},
              {u"E2"_s, u"x"_s},
              {u"K1"_s, u"[A]"_s},
              {u"K2"_s, u"A"_s}});
    auto window = openWindow<TBookListFrm>();
    QVERIFY(window->List()->DataSet()->Active());
    // Each decoy pairs with one case. P2 "500本" would match "50%" under a % wildcard. U2 "axb"
    // would match "a_b" under a _ wildcard. E2 "x" would match "!x" if ! acted as an escape. K2
    // "A" would match "[A]" as a character class. Q1 checks that the quote reaches the query
    // intact.
    window->edtKeyword1()->setText(keyword);
    window->KeywordSearch();
    QCOMPARE(codes(window->List()->DataSet()), found);
}

void tst_HoldingListFrm::bookAdvancedSearch_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<QStringList>("found");
    // typed maps an editor name in the find dialog to the text typed into it. The total appears to
    // be QtyLib + QtyLoan + QtyOff, and the range is inclusive: 2 to 5 keeps T2 (1+1) and T5
    // (3+1+1). A lower bound alone also keeps T6 (6). 史 is contained in 史记 and 汉史. An empty map
    // sets no condition and lists all four titles.
    const QList<std::tuple<const char*, QVariantMap, QStringList>> cases{
        {"total 2 to 5", {{u"QtyTotal1"_s, u"2"_s}, {u"QtyTotal2"_s, u"5"_s}}, {u"T2"_s, u"T5"_s}},
        {"total from 2 alone", {{u"QtyTotal1"_s, u"2"_s}}, {u"T2"_s, u"T5"_s, u"T6"_s}},
        {"name contains", {{u"Name"_s, u"史"_s}}, {u"T5"_s, u"T6"_s}},
        {"author exact, name contains", {{u"Author"_s, u"司马迁"_s}, {u"Name"_s, u"史"_s}}, {u"T5"_s}},
        {"nothing typed lists all", {}, {u"T1"_s, u"T2"_s, u"T5"_s, u"T6"_s}},
    };
    for (const QString& engine : TTestDatabase::Engines()) {
        for (const auto& [name, typed, found] : cases)
            QTest::newRow(qPrintable(engine + u' ' + QLatin1StringView(name))) << engine << typed << found;
    }
}

void tst_HoldingListFrm::bookAdvancedSearch()
{
    QFETCH(QString, engine);
    QFETCH(QVariantMap, typed);
    QFETCH(QStringList, found);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    // totals 1, 2 (in the library and lent), 5 (one written off) and 6
    addBooks({{u"T1"_s, u"诗经"_s, {}, 1, 0, 0, u"佚名"_s},
              {u"T2"_s, u"论语"_s, {}, 1, 1, 0, u"孔子"_s},
              {u"T5"_s, u"史记"_s, {}, 3, 1, 1, u"司马迁"_s},
              {u"T6"_s, u"汉史"_s, {}, 6, 0, 0, u"班固"_s}});
    auto window = openWindow<TBookListFrm>();
    QVERIFY(window->List()->DataSet()->Active());
    TModalScript script;
    script.Then(u"HoldingFindFrm"_s, [typed](QWidget* w) {
        auto* dialog = static_cast<THoldingFindFrm*>(w);
        // The book find dialog carries the book window's title, whereas the journal one below is
        // titled 高级查找.
        QCOMPARE(dialog->windowTitle(), u"图书资料"_s);
        // dates start unchecked, so they set no condition
        QVERIFY(!qobject_cast<TlwDateTimePicker*>(dialog->Editor(u"Getdate1"_s))->Checked());
        // QVariantMap iterates its keys in sorted order, which decides the order in which the
        // editors are filled.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            type(dialog->Editor(it.key()), it.value().toString());
        dialog->OkBtn1()->click();
    });
    window->ToolAction(u"查找"_s)->trigger();
    QVERIFY(script.Finished());
    QCOMPARE(codes(window->List()->DataSet()), found);
}

void tst_HoldingListFrm::journalAdvancedSearchYearNo()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    addJournals({{u"J1"_s, u"读者"_s, {}, 1, 0, 0, u"2023年第1期"_s},
                 {u"J2"_s, u"读者"_s, {}, 1, 0, 0, u"2022年第5期"_s},
                 {u"J3"_s, u"收获"_s, {}, 1, 0, 0, u"2023-06"_s}});
    auto window = openWindow<TJournalListFrm>();
    QVERIFY(window->List()->DataSet()->Active());
    TModalScript script;
    script.Then(u"HoldingFindFrm"_s, [](QWidget* w) {
        auto* dialog = static_cast<THoldingFindFrm*>(w);
        QCOMPARE(dialog->windowTitle(), u"高级查找"_s);
        type(dialog->Editor(u"YearNo"_s), u"2023"_s);
        dialog->OkBtn1()->click();
    });
    // The find dialog is opened here through the FindBtn1 button, not the toolbar action.
    window->findChild<QPushButton*>(u"FindBtn1"_s)->click();
    QVERIFY(script.Finished());
    // "2023" is matched as contained text within YearNo: it finds "2023年第1期" and "2023-06" but not
    // "2022年第5期".
    QCOMPARE(codes(window->List()->DataSet()), (QStringList{u"J1"_s, u"J3"_s}));
}

void tst_HoldingListFrm::advancedSearchRefusesBadNumbers()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    addBooks({{u"T1"_s, u"诗经"_s}});
    auto window = openWindow<TBookListFrm>();
    QVERIFY(window->List()->DataSet()->Active());
    TRecordingNotifier notes;
    TModalScript script;
    // pasted text gets past the key filter; OK names it and keeps the dialog and the old rows
    script.Then(u"HoldingFindFrm"_s, [](QWidget* w) {
        auto* dialog = static_cast<THoldingFindFrm*>(w);
        type(dialog->Editor(u"Price1"_s), u"12元"_s);
        dialog->OkBtn1()->click();
        QVERIFY(dialog->isVisible());
        dialog->CancelBtn1()->click();
    });
    // AdvancedSearch returns false because the script ends with Cancel.
    QVERIFY(!window->AdvancedSearch());
    QVERIFY(script.Finished());
    QCOMPARE(notes.LastText(), u"\"12元\" 不是有效的数字."_s);
    // The single seeded row is still listed, so the refused search did not replace the rows.
    QCOMPARE(window->List()->DataSet()->RecordCount(), 1);
}

void tst_HoldingListFrm::deleteNamesCopiesOut_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("openLoans");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("left");
    for (const QString& engine : TTestDatabase::Engines()) {
        // The question is compared exactly, including its leading \r\n and trailing tab. answer is
        // the reply to the confirmation, and left is the number of books remaining. Only the
        // cancelled case keeps both books.
        QTest::newRow(qPrintable(engine + u" none out"_s)) << engine << 0 << true << u"\r\n确定要删除记录吗?\t"_s << 1;
        QTest::newRow(qPrintable(engine + u" two out, OK"_s))
            << engine << 2 << true << u"\r\n该图书尚有 2 册未归还, 确定要删除吗?\t"_s << 1;
        QTest::newRow(qPrintable(engine + u" two out, cancel"_s))
            << engine << 2 << false << u"\r\n该图书尚有 2 册未归还, 确定要删除吗?\t"_s << 2;
    }
}

void tst_HoldingListFrm::deleteNamesCopiesOut()
{
    QFETCH(QString, engine);
    QFETCH(int, openLoans);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(int, left);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    // D1 is inserted first and gets Id 1, so the loans below with BookId 1 belong to it. Its
    // QtyLoan equals openLoans.
    addBooks({{u"D1"_s, u"要删的书"_s, {}, 1, openLoans, 0}, {u"D2"_s, u"留下的书"_s}});
    // the open loans, a returned one and one written off: only the open ones count
    for (int i = 1; i <= openLoans; ++i)
        Database().Execute(u"insert into loans(Id, ReaderId, BookId, JourId) values(:Id, 1, 1, 0)"_s,
                           {MakeParam(u"Id"_s, i)});
    // Loan 10 has a ReturnDate, and loan 11 is matched by a writeoffs row. With openLoans = 2
    // there are 4 loan rows, yet the question names only 2.
    Database().Execute(u"insert into loans(Id, ReaderId, BookId, JourId, ReturnDate) values(10, 1, 1, 0, :D)"_s,
                       {MakeParam(u"D"_s, QDate(2024, 1, 2))});
    Database().Execute(u"insert into loans(Id, ReaderId, BookId, JourId) values(11, 1, 1, 0)"_s);
    Database().Execute(u"insert into writeoffs(Id, LoanId, BookId) values(1, 11, 1)"_s);

    auto window = openWindow<TBookListFrm>();
    QVERIFY(window->List()->DataSet()->Active());
    TLwDataSet* rows = window->List()->DataSet();
    // Locate makes D1 the current row, so 删除 acts on it.
    QVERIFY(rows->Locate(u"Code"_s, u"D1"_s));
    TRecordingNotifier notes;
    // The reply is set before the trigger because the confirmation is asked inside it.
    notes.SetConfirmAnswer(answer);
    window->ToolAction(u"删除"_s)->trigger();
    QCOMPARE(notes.LastText(), question);
    QCOMPARE(rows->RecordCount(), left);
    QCOMPARE(scalar(u"select count(*) from books"_s).toInt(), left);
    // the loans keep pointing at the removed title
    QCOMPARE(scalar(u"select count(*) from loans where BookId=1"_s).toInt(), openLoans + 2);
}

void tst_HoldingListFrm::deleteOfTitleGoneElsewhere()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    addBooks({{u"D1"_s, u"别处已删"_s}, {u"D2"_s, u"留下的书"_s}});
    auto window = openWindow<TBookListFrm>();
    TLwDataSet* rows = window->List()->DataSet();
    QVERIFY(rows->Locate(u"Code"_s, u"D1"_s));
    // D1 is removed from the table only after it has become current in the grid.
    Database().Execute(u"delete from books where Code='D1'"_s);
    TRecordingNotifier notes;
    window->ToolAction(u"删除"_s)->trigger();
    QCOMPARE(notes.LastText(), TBookList::GoneText());
    // The grid drops D1 even though the delete found nothing, leaving only D2.
    QCOMPARE(codes(rows), (QStringList{u"D2"_s}));
}

void tst_HoldingListFrm::classDeletedElsewhere()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    addClasses();
    addBooks({{u"A-1"_s, u"资本论"_s, 1}, {u"A-2"_s, u"共产党宣言"_s, 2}});
    auto window = openWindow<TBookListFrm>();
    QVERIFY(window->List()->DataSet()->Active());
    TCatalogTree* tree = window->CatalogTree1();
    // another workstation removes class 1. and its subclass while this tree shows them
    Database().Execute(u"delete from catalogs where Id in (1, 2)"_s);
    // The tree still holds the stale node, so selecting it succeeds, but the list then comes back
    // empty.
    QVERIFY(tree->SelectCode(u"1."_s));
    QVERIFY(window->List()->DataSet()->IsEmpty());
    tree->expandItem(tree->currentItem());
    // refreshing drops the class; the titles stay reachable from the root
    window->findChild<QPushButton*>(u"TreeRefreshBtn1"_s)->click();
    // After the refresh the node for '1.' is gone.
    QVERIFY(!tree->SelectCode(u"1."_s));
    QVERIFY(tree->SelectCode(u"sys-all"_s));
    // The root still lists both titles, whose CataId values point at the removed classes.
    QCOMPARE(codes(window->List()->DataSet()), (QStringList{u"A-1"_s, u"A-2"_s}));
}

// QTEST_MAIN supplies main() for this test class. The .moc include is required because a Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(tst_HoldingListFrm)
#include "tst_holdinglistfrm.moc"
