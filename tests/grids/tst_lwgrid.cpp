/*
 * Drives the two grid faces, TlwDBGrid and TlwGridcx, through their shared TLwGrid interface
 * against data sets from GridFixture. It checks column layout text, stored layouts, rights-guarded
 * menu commands, title-click sorting, keyboard and mouse navigation, footer sums, painting,
 * exports and batch updates. Each slot builds its own data set and grid. init logs in as the super
 * user and resets the desktop save and open hooks, so file dialogs and file opening are replaced
 * by lambdas the tests set. Messages are caught by a TRecordingNotifier the test creates, and
 * modal dialogs are answered by WhenModal callbacks registered before the call that opens them.
 */
#include "GridFixture.h"
#include "ModalAnswer.h"
#include "XlsxReader.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "grids/dialogs/BatchUpdateFrm.h"
#include "grids/export/Desktop.h"
#include "grids/GridHeader.h"
#include "grids/LwDBGrid.h"
#include "grids/LwGridcx.h"
#include "grids/SyscolsSet.h"
#include "project/Operator.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include "app/controls/LwComboBox.h"
#include "app/controls/LwEdit.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Picks the grid class from a data row's face name. "gridcx" gives TlwGridcx; any other text,
// including "dbgrid", falls back to TlwDBGrid.
std::unique_ptr<TLwGrid> makeGrid(const QString& face)
{
    if (face == u"gridcx"_s)
        return std::make_unique<TlwGridcx>();
    return std::make_unique<TlwDBGrid>();
}

void showGrid(TLwGrid& grid)
{
    // A fixed size keeps section positions and the number of visible rows the same from run to
    // run, which the click and pixel checks depend on.
    grid.resize(640, 360);
    grid.show();
    // Clicks and grabs need a painted, exposed viewport, so showing waits for exposure. QVERIFY in
    // a helper records a failure and returns from the helper only.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
}

void clickTitle(TLwGrid& grid, const QString& field)
{
    // The field's index in the data set is used as the header's logical section index.
    // sectionViewportPosition accounts for moved sections and scrolling, so the click lands
    // mid-section wherever the column was dragged.
    QHeaderView* header = grid.horizontalHeader();
    const int logical = grid.DataSet()->FieldIndex(field);
    const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void clickCell(TLwGrid& grid, int row, const QString& field, Qt::KeyboardModifiers modifiers = {})
{
    // The model column is the field's position in the data set, and the click goes to the centre
    // of the cell's visual rectangle. Callers pass Ctrl as a modifier to add rows to a
    // multi-selection.
    const QRect cell = grid.visualRect(grid.model()->index(row, grid.DataSet()->FieldIndex(field)));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, cell.center());
}

QStringList column(const TLwDataSet& set, const QString& field)
{
    // Reads one field for every record in the set's current order, asking CellText by row number
    // instead of stepping the current record.
    QStringList values;
    for (int row = 0; row < set.RecordCount(); ++row)
        values.append(set.CellText(row, set.FieldIndex(field)));
    return values;
}

// The header's sections as the layout text would name them: visual order, visibility, width.
QString headerLayout(TLwGrid& grid)
{
    QString text;
    QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const bool hidden = header->isSectionHidden(logical);
        // A hidden section has size zero in the header, so its width is taken from the grid's
        // column record. Visible sections report the live section size, so a drag shows up here.
        const int width = grid.Columns().value(grid.ColumnOf(grid.DataSet()->Field(logical).Name)).Width;
        // Each line has the layout text form Name=True or False, then the width, then CRLF. For
        // example, a hidden A at 40 pixels gives "A=False40\r\n".
        text += grid.DataSet()->Field(logical).Name + u'=' + (hidden ? u"False"_s : u"True"_s) +
                QString::number(hidden ? width : header->sectionSize(logical)) + u"\r\n"_s;
    }
    return text;
}

void loginAs(const QString& loginId, const QString& rights)
{
    // Sets the global current operator whose rights the grid checks. init puts back the super user
    // before each test, so a restricted login does not carry over.
    CurrentOperator().LoginId = loginId;
    CurrentOperator().Rights = rights;
}

} // namespace

class TestLwGrid : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Every test starts as the super user with an empty rights text. The refusal cases log in
        // as a clerk themselves.
        loginAs(TOperator::SuperUser, QString());
        // Clears the save hook and installs an open hook that reports success. This drops lambdas
        // an earlier test installed, which captured that test's finished locals by reference.
        TDesktop::SetSaveHook({});
        TDesktop::SetOpenHook([](const QString&) { return true; });
    }
    void cleanup()
    {
        // Both hooks are cleared after each test, so no lambda outlives the locals it captured.
        TDesktop::SetSaveHook({});
        TDesktop::SetOpenHook({});
    }

    void defaultColumnsFromVisibleFields()
    {
        auto set = GridFixture::MakeSample();
        // Field 1 here becomes column 0 (Code), because the Id field gets no column. Its display
        // width of 12 characters must come back as column 0's width.
        set->Field(1).DisplayWidth = 12;
        TlwDBGrid grid;
        grid.SetDataSet(set.get());
        QStringList names, titles;
        for (const TGridColumn& column : grid.Columns()) {
            names.append(column.FieldName);
            titles.append(column.Title);
            QVERIFY(column.Visible);
            // Every default column is visible, with the width DefaultWidth computes from its
            // field.
            QCOMPARE(column.Width, grid.DefaultWidth(*set->FindField(column.FieldName)));
        }
        QCOMPARE(names, (QStringList{u"Code"_s, u"Name"_s, u"Price"_s, u"Qty"_s, u"Adddate"_s}));
        QCOMPARE(titles, (QStringList{u"编号"_s, u"名称"_s, u"价格"_s, u"数量"_s, u"日期"_s}));
        // Twelve digit advances plus 4 pixels of padding. With an 8-pixel digit that is 100.
        QCOMPARE(grid.Columns().at(0).Width, 12 * grid.fontMetrics().horizontalAdvance(u'0') + 4);
        // A field without a column still has a header section, which is kept hidden.
        QVERIFY(grid.horizontalHeader()->isSectionHidden(set->FieldIndex(u"Id"_s)));
        // Five CRLF line ends means one layout line per column, with no line for Id.
        QCOMPARE(grid.LayoutText().count(u"\r\n"_s), 5);
    }

    void layoutOnBothFaces_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // %1 = the default width
        // A partial layout lists B then A. The unnamed C is appended last at the default width:
        // visible under TlwDBGrid, hidden under TlwGridcx.
        QTest::newRow("dbgrid two lines")
            << u"dbgrid"_s << u"B=True80\r\nA=False40\r\n"_s << u"B=True80\r\nA=False40\r\nC=True%1\r\n"_s;
        QTest::newRow("gridcx two lines")
            << u"gridcx"_s << u"B=True80\r\nA=False40\r\n"_s << u"B=True80\r\nA=False40\r\nC=False%1\r\n"_s;
        // When a width fails to parse, the expected text is back in field order A, B, C. A keeps
        // 30 and B stays hidden at the default width, while C returns to the default instead of
        // 50.
        QTest::newRow("dbgrid bad width")
            << u"dbgrid"_s << u"C=True50\r\nB=Falsexyz\r\nA=True30\r\n"_s << u"A=True30\r\nB=False%1\r\nC=True%1\r\n"_s;
        QTest::newRow("gridcx bad width") << u"gridcx"_s << u"C=True50\r\nB=Falsexyz\r\nA=True30\r\n"_s
                                          << u"A=True30\r\nB=False%1\r\nC=False%1\r\n"_s;
        // An empty text leaves every column visible at the default width on both faces.
        QTest::newRow("dbgrid empty") << u"dbgrid"_s << QString() << u"A=True%1\r\nB=True%1\r\nC=True%1\r\n"_s;
        QTest::newRow("gridcx empty") << u"gridcx"_s << QString() << u"A=True%1\r\nB=True%1\r\nC=True%1\r\n"_s;
    }
    void layoutOnBothFaces()
    {
        QFETCH(QString, face);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // One record with fields A, B and C. Every %1 in the expected text is filled with field
        // 0's default width, so all three must share it.
        auto set = GridFixture::MakeAbc({{1, 2, 3}});
        auto grid = makeGrid(face);
        grid->SetDataSet(set.get());
        // The grid is shown before the layout is applied, so headerLayout reads live section
        // sizes.
        showGrid(*grid);
        grid->ApplyLayoutText(text);
        const QString result = expected.arg(grid->DefaultWidth(set->Field(0)));
        QCOMPARE(grid->LayoutText(), result);
        // Comparing with headerLayout checks that the header's visual order, hidden state and
        // widths agree with what LayoutText reports.
        QCOMPARE(headerLayout(*grid), result);
        // what is stored comes back the same
        auto other = makeGrid(face);
        other->SetDataSet(set.get());
        // Applying the stored text to a fresh grid over the same set must give back the same text,
        // so LayoutText and ApplyLayoutText round-trip.
        other->ApplyLayoutText(grid->LayoutText());
        QCOMPARE(other->LayoutText(), result);
    }

    void savedLayoutLoadsInNewGrid_data()
    {
        QTest::addColumn<QString>("engine");
        // One data row per database engine, so storing and loading run on each.
        TTestDatabase::AddEngineRows();
    }
    void savedLayoutLoadsInNewGrid()
    {
        QFETCH(QString, engine);
        // Opens the engine's test database with the schema holding the table that TSyscolsSet
        // reads and writes.
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TRecordingNotifier notifier;
        auto set = GridFixture::MakeAbc({{1, 2, 3}});
        TlwDBGrid grid;
        grid.SetDataSet(set.get());
        // The tag is the key under which SaveLayoutClick stores this grid's layout.
        grid.SetTag(1012);
        showGrid(grid);
        grid.horizontalHeader()->resizeSection(1, 133); // the operator drags B wider
        grid.horizontalHeader()->moveSection(2, 0);     // and C to the front
        grid.SetColumnVisible(grid.ColumnOf(u"A"_s), false);
        // Saving succeeds as the super user and reports one confirmation message.
        grid.SaveLayoutClick();
        QCOMPARE(notifier.LastText(), u"列样式保存成功."_s);
        // Stored order follows the header's visual order after the move: C, then A, then B. Hidden
        // A keeps the default width, and only B carries the dragged 133.
        const QString stored = u"C=True%1\r\nA=False%1\r\nB=True133\r\n"_s.arg(grid.DefaultWidth(set->Field(0)));
        QCOMPARE(TSyscolsSet::Load(1012), stored);

        TlwDBGrid again;
        again.SetDataSet(set.get());
        // LoadLayout reads the text stored under the key and returns true when it found and
        // applied it.
        QVERIFY(again.LoadLayout(1012));
        QCOMPARE(again.LayoutText(), stored);
        // LayoutId takes precedence over Tag and loads at once
        again.SetLayoutId(1099);
        // Nothing is stored under 1099, so switching to it resets every column to visible at the
        // default width.
        QCOMPARE(again.LayoutText(), u"A=True%1\r\nB=True%1\r\nC=True%1\r\n"_s.arg(grid.DefaultWidth(set->Field(0))));
        // This grid never got a tag, yet the save lands under 1099, so saving follows LayoutId.
        again.SaveLayoutClick();
        QVERIFY(!TSyscolsSet::Load(1099).isEmpty());

        // a garbage text stored by someone else opens as far as it makes sense
        QVERIFY(TSyscolsSet::Store(1013, u"\x01garbage\r\nB=TrueNaN\r\n=\r\n"_s));
        TlwGridcx cx;
        cx.SetDataSet(set.get());
        QVERIFY(cx.LoadLayout(1013));
        // Unusable lines are skipped, and the grid still ends with one column per field: three for
        // A, B and C.
        QCOMPARE(cx.Columns().size(), 3);
    }

    void layoutCommandsNeedRights_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("right");
        // Each row names a command and the right whose number the refusal message must show.
        QTest::newRow("save layout") << u"save"_s << TRight::SaveLayout;
        QTest::newRow("column choice") << u"columns"_s << TRight::ChooseColumns;
        QTest::newRow("excel") << u"excel"_s << TRight::Export;
        QTest::newRow("html") << u"html"_s << TRight::Export;
        QTest::newRow("export dialog") << u"export"_s << TRight::Export;
    }
    void layoutCommandsNeedRights()
    {
        QFETCH(QString, command);
        QFETCH(int, right);
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        TRecordingNotifier notifier;
        // The clerk holds only the print right, so every command here is refused.
        loginAs(u"clerk"_s, TOperator::RightsText({TRight::Print}));
        int asked = 0;
        // The save hook counts calls. A refused export must stop before asking for a file name.
        TDesktop::SetSaveHook([&](const QString&, const QString&, const QString&) {
            ++asked;
            return QString();
        });
        auto set = GridFixture::MakeAbc({{1, 2, 3}});
        TlwDBGrid grid;
        grid.SetDataSet(set.get());
        grid.SetTag(1003);
        // The settings menu has column choice at 0 and save layout at 1. The export menu has Excel
        // at 0 and HTML at 1, the order popupMenuOrder checks.
        QMenu* settings = grid.NewSettingsMenu();
        QMenu* exports = grid.NewExportMenu();
        if (command == u"save"_s)
            settings->actions().at(1)->trigger();
        else if (command == u"columns"_s)
            settings->actions().at(0)->trigger();
        else if (command == u"excel"_s)
            exports->actions().at(0)->trigger();
        else if (command == u"html"_s)
            exports->actions().at(1)->trigger();
        else
            grid.ActionExport()->trigger();
        // Exactly one message is expected: the refusal, with the needed right's number in
        // parentheses.
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.LastText(), u"对不起,您没有该功能的操作权限,请与管理员联系(%1)."_s.arg(right));
        QCOMPARE(asked, 0);
        // A refused save writes nothing under the tag, and no dialog is left open.
        QCOMPARE(TSyscolsSet::Load(1003), QString());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // Every 导出 drop-down built by the grid ends with the export dialog, guarded by the export right.
    void exportMenuOpensTheDialog_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("shortCaptions");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("allowed");
        // Documents captions name the file types, and Short captions end in an ellipsis. Both
        // lists end with the same export dialog entry.
        const QStringList documents = {u"导出到Excel文档"_s, u"导出到Html网页文件"_s, u"导出..."_s};
        const QStringList shortTexts = {u"导出到Excel..."_s, u"导出到Html..."_s, u"导出..."_s};
        QTest::newRow("dbgrid") << u"dbgrid"_s << false << documents << true;
        QTest::newRow("gridcx, short captions") << u"gridcx"_s << true << shortTexts << true;
        // Same menu as the first row, but the clerk lacks the export right.
        QTest::newRow("without the right") << u"dbgrid"_s << false << documents << false;
    }
    void exportMenuOpensTheDialog()
    {
        QFETCH(QString, face);
        QFETCH(bool, shortCaptions);
        QFETCH(QStringList, texts);
        QFETCH(bool, allowed);
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        TRecordingNotifier notifier;
        if (!allowed)
            loginAs(u"clerk"_s, TOperator::RightsText({TRight::Print}));
        auto set = GridFixture::MakeSample();
        auto grid = makeGrid(face);
        grid->SetDataSet(set.get());
        QMenu* menu =
            grid->NewExportMenu(shortCaptions ? TLwGrid::TExportCaptions::Short : TLwGrid::TExportCaptions::Documents);
        QStringList got;
        for (QAction* action : menu->actions())
            got.append(action->text());
        QCOMPARE(got, texts);
        QString opened;
        // The modal handler records the dialog's title and class name, then closes it so trigger
        // can return.
        WhenModal([&](QWidget* dialog) {
            opened = dialog->windowTitle() + u'|' + QString::fromLatin1(dialog->metaObject()->className());
            dialog->close();
        });
        // The last action is the export dialog entry.
        menu->actions().constLast()->trigger();
        if (allowed) {
            QCOMPARE(opened, u"导出...|TDataExporterFrm"_s);
            QCOMPARE(notifier.Messages().size(), 0);
        } else {
            QCOMPARE(opened, QString());
            QCOMPARE(notifier.LastText(), u"对不起,您没有该功能的操作权限,请与管理员联系(%1)."_s.arg(TRight::Export));
        }
        delete menu;
    }

    // A sort marker sits at the right end of its title and never over the title's text: a long
    // title is shortened before the marker, a short one stays whole.
    void sortMarkerLeavesTheTitleVisible_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("whole");
        QTest::newRow("long title") << u"图书名称图书名称图书名称图书名称"_s << false;
        QTest::newRow("short title") << u"价格"_s << true;
    }
    void sortMarkerLeavesTheTitleVisible()
    {
        QFETCH(QString, title);
        QFETCH(bool, whole);
        // A bare header over a one-cell model isolates the marker painting from the grid.
        QStandardItemModel model(1, 1);
        TGridHeader header(Qt::Horizontal);
        header.setModel(&model);
        TGridHeader::TMarker marker = TGridHeader::TMarker::None;
        // MarkerOf is asked for each section's marker. The lambda reads the local marker, so each
        // shot can change it before grabbing.
        header.MarkerOf = [&marker](int) { return marker; };
        // one section 110 pixels wide
        header.setStretchLastSection(true);
        header.resize(110, 24);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        const QRect section(0, 0, header.sectionSize(0), header.height());
        QCOMPARE(section.width(), 110);
        // Each shot sets the title and marker, then grabs only the section's pixels, so two shots
        // differ only in what changed.
        auto shot = [&](const QString& text, TGridHeader::TMarker m) {
            model.setHeaderData(0, Qt::Horizontal, text);
            marker = m;
            return header.viewport()->grab(section).toImage();
        };
        const QImage plain = shot(QString(), TGridHeader::TMarker::None);
        const QImage markerOnly = shot(QString(), TGridHeader::TMarker::Ascending);
        const QImage both = shot(title, TGridHeader::TMarker::Ascending);
        const QImage textOnly = shot(title, TGridHeader::TMarker::None);
        QRect arrow, text;
        // Pixels changed by adding the marker to an empty title bound the arrow. Pixels changed by
        // adding the title to the marker-only image bound the text.
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                if (markerOnly.pixel(x, y) != plain.pixel(x, y))
                    arrow |= QRect(x, y, 1, 1);
                if (both.pixel(x, y) != markerOnly.pixel(x, y))
                    text |= QRect(x, y, 1, 1);
            }
        QVERIFY(!arrow.isEmpty());
        QVERIFY(!text.isEmpty());
        // The text must end left of the arrow's first column. On failure, the message gives both
        // positions.
        QVERIFY2(text.right() < arrow.left(),
                 qPrintable(u"text ends at %1, marker starts at %2"_s.arg(text.right()).arg(arrow.left())));
        // The painted arrow must fall inside the rectangle MarkerRect reserves for it.
        QVERIFY(header.MarkerRect(section).contains(arrow));
        // a title with room to spare reads the same with and without its marker
        bool same = true;
        // Left of the arrow, a title that fits paints the same with and without the marker. The
        // long title is shortened, so its pixels differ.
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < arrow.left(); ++x)
                same = same && both.pixel(x, y) == textOnly.pixel(x, y);
        QCOMPARE(same, whole);
    }

    void loadLayoutSurvivesDatabaseError()
    {
        QVERIFY(TTestDatabase::OpenEmpty(TTestDatabase::SQLite)); // no syscols table
        TRecordingNotifier notifier;
        auto set = GridFixture::MakeAbc({{1, 2, 3}});
        TlwGridcx grid;
        grid.SetDataSet(set.get());
        // The failing query makes LoadLayout return false and report the SQL error. The grid keeps
        // its default columns: all three, with C still visible.
        QVERIFY(!grid.LoadLayout(1005));
        QVERIFY(notifier.LastText().startsWith(u"SQL语句错误,原文如下:"_s));
        QCOMPARE(grid.Columns().size(), 3);
        QVERIFY(grid.Columns().at(2).Visible);
    }

    void popupMenuOrder()
    {
        TlwGridcx grid;
        QStringList texts;
        // Separators become a dash, so the expected list shows the groups: sort, then settings,
        // then exports.
        for (QAction* action : grid.PopupMenuLw()->actions())
            texts.append(action->isSeparator() ? u"-"_s : action->text());
        QCOMPARE(texts, (QStringList{u"排序"_s, u"-"_s, u"列选择"_s, u"保存表格样式"_s, u"-"_s, u"导出到Excel文档"_s,
                                     u"导出到Html网页文件"_s, u"导出..."_s}));
        QCOMPARE(grid.ActionExport()->text(), u"导出..."_s);
        TlwDBGrid list;
        // The menus built on demand hold the grid's own action objects, compared here by pointer.
        QCOMPARE(list.NewExportMenu()->actions(),
                 (QList<QAction*>{list.ActionExport2Excel(), list.ActionExport2Html(), list.ActionExport()}));
        QCOMPARE(list.NewSettingsMenu()->actions(),
                 (QList<QAction*>{list.ActionColVisible(), list.ActionTableStyleSave()}));
    }

    // Title clicks cycle a column through none, ascending, descending; the sort follows the
    // columns in the order they were first marked.
    void titleClicks_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("firstRow"); // A,B of the first row
        // Rows (A,B) are (2,9), (1,5), (3,5), (1,7). One click on A sorts ascending, and the first
        // row is 1,5 because rows of equal A keep their entry order.
        QTest::newRow("A") << QStringList{u"A"_s} << u"A"_s << u"1,5"_s;
        // The sort text keeps a space after DESC and joins columns with a comma and space, as "B
        // DESC , A DESC " shows.
        QTest::newRow("A A") << QStringList{u"A"_s, u"A"_s} << u"A DESC "_s << u"3,5"_s;
        // A third click clears the marker, so the rows return to entry order with 2,9 first.
        QTest::newRow("A A A") << QStringList{u"A"_s, u"A"_s, u"A"_s} << QString() << u"2,9"_s;
        QTest::newRow("A B B") << QStringList{u"A"_s, u"B"_s, u"B"_s} << u"A, B DESC "_s << u"1,7"_s;
        // Clearing B's marker leaves A alone in the sort.
        QTest::newRow("A B B B") << QStringList{u"A"_s, u"B"_s, u"B"_s, u"B"_s} << u"A"_s << u"1,5"_s;
        QTest::newRow("B A") << QStringList{u"B"_s, u"A"_s} << u"B, A"_s << u"1,5"_s;
        QTest::newRow("B B A A") << QStringList{u"B"_s, u"B"_s, u"A"_s, u"A"_s} << u"B DESC , A DESC "_s << u"2,9"_s;
    }
    void titleClicks()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, sort);
        QFETCH(QString, firstRow);
        auto set = GridFixture::MakeAbc({{2, 9, 0}, {1, 5, 0}, {3, 5, 0}, {1, 7, 0}});
        // The model tester watches the data set's model signals while title clicks reorder rows,
        // and fails the test on any inconsistency.
        QAbstractItemModelTester tester(set.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        TlwDBGrid grid;
        grid.SetDataSet(set.get());
        showGrid(grid);
        for (const QString& field : std::as_const(clicks))
            clickTitle(grid, field);
        QCOMPARE(set->Sort(), sort);
        QCOMPARE(set->CellText(0, 0) + u',' + set->CellText(0, 1), firstRow);
        // The header's markers turn into the same sort text the data set holds.
        QCOMPARE(TSortText::FromMarkers(grid.SortMarkers()), sort);
        // the grid shows the current record
        QCOMPARE(grid.currentIndex().row(), set->RecNo() - 1);
    }

    void titleClickOnClosedSetDoesNothing()
    {
        auto set = GridFixture::MakeAbc({{1, 2, 3}});
        TlwDBGrid grid;
        grid.SetDataSet(set.get());
        showGrid(grid);
        // Closing after showing leaves header sections to click while the set has nothing to sort.
        // The click must add no marker.
        set->Close();
        clickTitle(grid, u"A"_s);
        QVERIFY(grid.SortMarkers().isEmpty());
        QCOMPARE(set->Sort(), QString());
    }

    void arrowKeys()
    {
        auto set = GridFixture::MakeAbc({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        // A fourth column D is added after A, B and C, so hidden columns can sit between the
        // current column and a visible target.
        set->AddField(TFieldType::Integer, u"D"_s, -1, true, u"丁"_s);
        TlwDBGrid grid;
        grid.SetDataSet(set.get());
        showGrid(grid);
        // KeyDown is spied for every key press, whether or not the grid moves.
        QSignalSpy keys(&grid, &TLwGrid::KeyDown);
        clickCell(grid, 1, u"B"_s);
        // RecNo counts from 1, so grid row 1 is record 2.
        QCOMPARE(set->RecNo(), 2);
        QTest::keyClick(&grid, Qt::Key_Left);
        QCOMPARE(grid.currentIndex().column(), 0);
        QTest::keyClick(&grid, Qt::Key_Left); // nothing left of the first column
        QCOMPARE(grid.currentIndex().column(), 0);
        grid.SetColumnVisible(grid.ColumnOf(u"B"_s), false);
        grid.SetColumnVisible(grid.ColumnOf(u"C"_s), false);
        // With B and C hidden, Right from column 0 skips straight to D at column 3.
        QTest::keyClick(&grid, Qt::Key_Right); // over the hidden columns
        QCOMPARE(grid.currentIndex().column(), 3);
        QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(grid.currentIndex().column(), 3);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(set->RecNo(), 3);
        QCOMPARE(grid.currentIndex().row(), 2);
        // Down on the last record stays on it.
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(set->RecNo(), 3);
        QTest::keyClick(&grid, Qt::Key_Up);
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(set->RecNo(), 1);
        QCOMPARE(grid.currentIndex(), grid.model()->index(0, 3));
        // other keys are the window's: the grid does not move, but tells
        QTest::keyClick(&grid, Qt::Key_PageDown);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(set->RecNo(), 1);
        // Ten presses in all: Left, Right, Down and Up twice each, then PageDown and Return. The
        // signal's first argument is the key code.
        QCOMPARE(keys.size(), 10);
        QCOMPARE(keys.last().at(0).toInt(), int(Qt::Key_Return));
    }

    void gridAndDataSetShareTheCurrentRow()
    {
        auto set = GridFixture::MakeBooks(50);
        TlwGridcx grid;
        grid.SetDataSet(set.get());
        showGrid(grid);
        QSignalSpy selected(&grid, &TLwGrid::SelectChanged);
        QSignalSpy cells(&grid, &TLwGrid::CellClick);
        // Locating the record coded B000040 moves the grid to row 39, scrolls it into view and
        // emits SelectChanged once with true.
        QVERIFY(set->Locate(u"Code"_s, u"B000040"_s));
        QCOMPARE(grid.currentIndex().row(), 39);
        QVERIFY(grid.viewport()->rect().intersects(grid.visualRect(grid.currentIndex()))); // scrolled to it
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.last().at(0).toBool(), true);
        QCOMPARE(grid.SelectedCount(), 1);
        QCOMPARE(grid.RowCount(), 50);
        // rowAt(5) is the row under viewport y = 5, the top visible row after scrolling. Clicking
        // it makes its record, one higher in number, current.
        clickCell(grid, grid.rowAt(5), u"Title"_s);
        QCOMPARE(set->RecNo(), grid.rowAt(5) + 1);
        QCOMPARE(cells.size(), 1);
        // CellClick carries the clicked column's field name.
        QCOMPARE(cells.last().at(0).toString(), u"Title"_s);
        // a new sort keeps the record current
        const QString code = set->AsString(u"Code"_s);
        // The layout is reapplied and a new sort set. The record that was current stays current,
        // and the grid row follows it to its new position.
        grid.ApplyLayoutText(grid.LayoutText());
        set->SetSort(u"Price"_s);
        QCOMPARE(set->AsString(u"Code"_s), code);
        QCOMPARE(grid.currentIndex().row(), set->RecNo() - 1);
    }

    void footerSums_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("filteredPrice");
        // money keeps two decimals under both faces
        QTest::newRow("dbgrid") << u"dbgrid"_s << u"12.80"_s << u"3"_s << u"0.30"_s;
        QTest::newRow("gridcx") << u"gridcx"_s << u"12.80"_s << u"3"_s << u"0.30"_s;
    }
    void footerSums()
    {
        QFETCH(QString, face);
        QFETCH(QString, price);
        QFETCH(QString, qty);
        QFETCH(QString, filteredPrice);
        auto set = GridFixture::MakeSample();
        auto grid = makeGrid(face);
        grid->SetDataSet(set.get());
        showGrid(*grid);
        // There is no footer until the first sum is added.
        QVERIFY(!grid->FooterVisible());
        grid->AddFooterSum(u"Price"_s);
        // Field names match without regard to case: "qty" adds the sum shown under Qty.
        grid->AddFooterSum(u"qty"_s);
        QVERIFY(grid->FooterVisible());
        QCOMPARE(grid->FooterText(u"Price"_s), price);
        QCOMPARE(grid->FooterText(u"Qty"_s), qty);
        // A column without a sum shows empty footer text.
        QCOMPARE(grid->FooterText(u"Code"_s), QString());
        // Sums follow the filter. Only the A002 record's price remains.
        set->SetKeywordFilter(u"Code"_s, u"A002"_s);
        QCOMPARE(grid->FooterText(u"Price"_s), filteredPrice);
        set->ClearFilter();
        // Appending a record with Qty 4 raises the Qty sum from 3 to 7 once posted.
        set->Append();
        set->SetValue(u"Qty"_s, 4);
        set->Post();
        QCOMPARE(grid->FooterText(u"Qty"_s), u"7"_s);
        // the footer sits under the cells: the last row can still be scrolled into view above it
        QWidget* footer = nullptr;
        // The footer is found among the grid's children by class name. Its top must sit one pixel
        // below the viewport's bottom, so it never covers cells.
        for (QWidget* child : grid->findChildren<QWidget*>())
            if (child->metaObject()->className() == QByteArray("TGridFooter"))
                footer = child;
        QVERIFY(footer && footer->isVisible());
        QCOMPARE(footer->geometry().top(), grid->viewport()->geometry().bottom() + 1);
    }

    void lastRowVisibleAboveFooter()
    {
        auto set = GridFixture::MakeBooks(200);
        TlwDBGrid grid;
        grid.SetDataSet(set.get());
        grid.AddFooterSum(u"Qty"_s);
        showGrid(grid);
        // Moving to the last record scrolls the grid. The short wait lets the scroll finish before
        // the row rectangle is read.
        set->Last();
        QTest::qWait(10);
        const QRect last = grid.visualRect(grid.model()->index(199, 1));
        // Row 199 must lie inside the viewport even with the footer shown.
        QVERIFY(last.bottom() <= grid.viewport()->height());
        QVERIFY(last.top() >= 0);
    }

    void evenRowsTinted_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("tinted");
        QTest::newRow("dbgrid") << u"dbgrid"_s << false;
        QTest::newRow("gridcx") << u"gridcx"_s << true;
    }
    void evenRowsTinted()
    {
        QFETCH(QString, face);
        QFETCH(bool, tinted);
        // Only TlwGridcx tints. Its rows 0 and 2 take EvenRowColor, row 1 keeps the palette's Base
        // colour, and the selected row 3 paints its selection instead.
        QCOMPARE(TlwGridcx::EvenRowColor(), QColor(255, 251, 240));
        auto set = GridFixture::MakeAbc({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
        set->Last(); // the selected row is the fourth
        auto grid = makeGrid(face);
        grid->SetDataSet(set.get());
        showGrid(*grid);
        const QImage image = grid->viewport()->grab().toImage();
        auto background = [&](int row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 0));
            // Samples a pixel 3 to the right and 2 below the cell's top-left corner.
            return image.pixelColor(cell.left() + 3, cell.top() + 2);
        };
        const QColor base = grid->palette().color(QPalette::Base);
        QCOMPARE(background(0), tinted ? QColor(255, 251, 240) : base);
        QCOMPARE(background(1), base);
        QCOMPARE(background(2), tinted ? QColor(255, 251, 240) : base);
        QVERIFY(background(3) != QColor(255, 251, 240)); // selected
    }

    void noWidgetsPerRow()
    {
        auto set = GridFixture::MakeBooks(10);
        TlwDBGrid grid;
        grid.SetDataSet(set.get());
        showGrid(grid);
        // Counts child widgets before switching to a 100000-record set. The count must not grow,
        // so rows are painted rather than built from widgets.
        const qsizetype before = grid.findChildren<QWidget*>().size();
        auto big = GridFixture::MakeBooks(100000);
        grid.SetDataSet(big.get());
        QTest::qWait(10);
        QCOMPARE(grid.findChildren<QWidget*>().size(), before);
        QCOMPARE(grid.RowCount(), 100000);
    }

    void dataReadyMessages_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("withSet");
        QTest::addColumn<QString>("message");
        QTest::newRow("dbgrid no set") << u"dbgrid"_s << false
                                       << u"系统错误: 没有为DBGrid.DataSource指定DataSet对象,请与作者联系!"_s;
        QTest::newRow("gridcx no set") << u"gridcx"_s << false
                                       << u"系统错误: 没有为TlwGridcx.DataSource指定DataSet对象,请与作者联系!"_s;
        QTest::newRow("dbgrid closed") << u"dbgrid"_s << true << u"系统提示: 请先打开数据再操作!"_s;
        QTest::newRow("gridcx closed") << u"gridcx"_s << true << u"系统提示: 请先打开数据再操作!"_s;
    }
    void dataReadyMessages()
    {
        QFETCH(QString, face);
        QFETCH(bool, withSet);
        QFETCH(QString, message);
        TRecordingNotifier notifier;
        // An empty set, closed at once. Rows without a set never hand it to the grid.
        auto set = GridFixture::MakeAbc({});
        set->Close();
        auto grid = makeGrid(face);
        if (withSet)
            grid->SetDataSet(set.get());
        // Sort and filter each give the same single message and open no dialog. The text names the
        // face when no set is given, and asks to open the data when the set is closed.
        grid->SortClick();
        grid->FilterClick();
        QCOMPARE(notifier.Messages().size(), 2);
        QCOMPARE(notifier.Messages().at(0).Text, message);
        QCOMPARE(notifier.Messages().at(1).Text, message);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // The direct HTML export writes the visible columns in their order, asks, and opens on OK.
    void htmlExport_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("question");
        QTest::newRow("dbgrid") << u"dbgrid"_s << u"\r\n导出成功,是否现在就打开?    "_s;
        // Only TlwGridcx puts the record count into the question.
        QTest::newRow("gridcx") << u"gridcx"_s << u"\r\n导出成功, 共 3 条记录,是否现在就打开?    "_s;
    }
    void htmlExport()
    {
        QFETCH(QString, face);
        QFETCH(QString, question);
        QTemporaryDir folder;
        TRecordingNotifier notifier;
        QString filter;
        // The save hook gets the filter text as its second argument and returns a name without an
        // extension. The export adds .html, as the expected path shows.
        TDesktop::SetSaveHook([&](const QString&, const QString& f, const QString&) {
            filter = f;
            return folder.filePath(u"list"_s); // typed without extension
        });
        QStringList opened;
        TDesktop::SetOpenHook([&](const QString& path) {
            opened.append(path);
            return true;
        });
        auto set = GridFixture::MakeAbc({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        auto grid = makeGrid(face);
        grid->SetDataSet(set.get());
        showGrid(*grid);
        // The applied layout puts C before B and hides A, so each HTML row holds C's value and
        // then B's, and A's title never appears.
        grid->ApplyLayoutText(u"C=True50\r\nA=False40\r\nB=True60\r\n"_s);
        if (face == u"gridcx"_s)
            grid->SetColumnVisible(grid->ColumnOf(u"A"_s), false);
        // The current record is set to 2 so the test can check that the export puts it back.
        set->SetRecNo(2);
        grid->SaveToHtmlClick();
        QCOMPARE(filter, u"网页文件(*.htm;*.html)|*.htm;*.html"_s);
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.Messages().at(0).Kind, u"confirm"_s);
        QCOMPARE(notifier.LastText(), question);
        const QString path = folder.filePath(u"list.html"_s);
        QCOMPARE(opened, QStringList{path});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        // Each cell is a nowrap td ending in a non-breaking space, and lines end in CRLF. The
        // title row comes first, then one row per record; the second record gives 6 then 5.
        QVERIFY(html.contains(u"<tr>\r\n<td nowrap>丙&nbsp;</td>\r\n<td nowrap>乙&nbsp;</td>\r\n</tr>\r\n"_s));
        QVERIFY(html.contains(u"<tr>\r\n<td nowrap>6&nbsp;</td>\r\n<td nowrap>5&nbsp;</td>\r\n</tr>\r\n"_s));
        QVERIFY(!html.contains(u"甲"_s));
        // back on the record it was on
        QCOMPARE(set->RecNo(), 2);
        QCOMPARE(grid->currentIndex().row(), 1);

        // Cancel leaves the file unopened
        notifier.SetConfirmAnswer(false);
        grid->SaveToHtmlClick();
        // A declined question leaves the open hook uncalled, so there is still one path.
        QCOMPARE(opened.size(), 1);
    }

    void excelExportOpensOrSaysWhere()
    {
        QTemporaryDir folder;
        TRecordingNotifier notifier;
        const QString path = folder.filePath(u"书目.xlsx"_s);
        TDesktop::SetSaveHook(
            [&](const QString&, const QString&, const QString& ext) { return ext == u"xlsx"_s ? path : QString(); });
        bool canOpen = true;
        QStringList opened;
        TDesktop::SetOpenHook([&](const QString& file) {
            opened.append(file);
            return canOpen;
        });
        auto set = GridFixture::MakeSample();
        TlwDBGrid grid;
        grid.SetDataSet(set.get());
        // Hiding Adddate leaves four columns, so each sheet row has four cells.
        grid.SetColumnVisible(grid.ColumnOf(u"Adddate"_s), false);
        grid.SaveToExcelClick();
        QCOMPARE(opened, QStringList{path});
        QVERIFY(notifier.Messages().isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QStringList> cells = XlsxReader::Cells(file.readAll());
        // Four sheet rows: the title row, then one per record.
        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells.at(0), (QStringList{u"编号"_s, u"名称"_s, u"价格"_s, u"数量"_s}));
        // Price is written as the number 12.5, not as the two-decimal text the footer shows.
        QCOMPARE(cells.at(1), (QStringList{u"A001"_s, u"数据库原理"_s, u"12.5"_s, u"3"_s}));

        // When the open hook reports failure, the grid gives one message naming where the file was
        // written.
        canOpen = false;
        grid.SaveToExcelClick();
        QCOMPARE(notifier.Messages().size(), 1);
        QVERIFY(notifier.LastText().contains(path));
    }

    void exportFailureIsReported()
    {
        QTemporaryDir folder;
        TRecordingNotifier notifier;
        // The folder "missing" is never created, so writing the file fails.
        const QString path = folder.filePath(u"missing/list.html"_s);
        TDesktop::SetSaveHook([&](const QString&, const QString&, const QString&) { return path; });
        int opened = 0;
        // Counts calls and always reports success, so zero calls afterwards shows the failed
        // export never tried to open anything.
        TDesktop::SetOpenHook([&](const QString&) { return ++opened > 0; });
        auto set = GridFixture::MakeAbc({{1, 2, 3}});
        TlwGridcx grid;
        grid.SetDataSet(set.get());
        grid.SaveToHtmlClick();
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.Messages().at(0).Kind, u"error"_s);
        QVERIFY(notifier.LastText().startsWith(u"导出失败, 无法写入文件 "_s));
        QCOMPARE(opened, 0);
        // No partial file is left behind.
        QVERIFY(!QFile::exists(path));
    }

    void batchUpdateRefusals_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("withSet");
        QTest::addColumn<QString>("message");
        // The wording differs by face and by what is missing. TlwDBGrid reports a missing set
        // before it looks for a BatchProc.
        QTest::newRow("dbgrid no set") << u"dbgrid"_s << false << u"没有指定数据集DataSet, 操作被取消."_s;
        QTest::newRow("dbgrid no proc") << u"dbgrid"_s << true << u"没有指定更新过程BatchProc, 操作被取消."_s;
        QTest::newRow("gridcx no proc") << u"gridcx"_s << true << u"没有指定BatchUpdate更新过程, 操作被取消."_s;
    }
    void batchUpdateRefusals()
    {
        QFETCH(QString, face);
        QFETCH(bool, withSet);
        QFETCH(QString, message);
        TRecordingNotifier notifier;
        auto set = GridFixture::MakeAbc({{1, 2, 3}});
        auto grid = makeGrid(face);
        if (withSet)
            grid->SetDataSet(set.get());
        grid->BatchUpdateClick();
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.LastText(), message);
    }

    void batchUpdateChangesSelectedRows()
    {
        TRecordingNotifier notifier;
        // Under the sort B DESC, the rows read A = 4, 3, 2, 1 from top to bottom.
        auto set = GridFixture::MakeAbc({{1, 10, 0}, {2, 20, 0}, {3, 30, 0}, {4, 40, 0}});
        QAbstractItemModelTester tester(set.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        set->SetSort(u"B DESC"_s); // the update moves rows; each still gets it once
        TlwDBGrid grid;
        grid.SetDataSet(set.get());
        showGrid(grid);
        QStringList posted;
        // BatchProc runs once per updated record while that record is current, so it records that
        // record's A.
        grid.SetBatchProc([&] { posted.append(set->AsString(u"A"_s)); });
        clickCell(grid, 0, u"A"_s);                      // A=4
        clickCell(grid, 2, u"A"_s, Qt::ControlModifier); // A=2
        QCOMPARE(grid.SelectedCount(), 2);
        clickCell(grid, 3, u"A"_s, Qt::ControlModifier); // A=1, current
        clickCell(grid, 3, u"A"_s, Qt::ControlModifier); // and off again, still current
        QCOMPARE(set->AsString(u"A"_s), u"1"_s);
        QStringList items;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TBatchUpdateFrm*>(modal);
            QVERIFY(dialog);
            for (int i = 0; i < dialog->ItemCombo1()->count(); ++i)
                items.append(dialog->ItemCombo1()->itemText(i));
            // Item index 1 picks column B, among titles listed in field order. Its value becomes
            // 25.
            dialog->ItemCombo1()->setCurrentIndex(1);
            dialog->ValueEdit1()->setText(u"25"_s);
            dialog->OkBtn1()->click();
        });
        grid.BatchUpdateClick();
        QCOMPARE(items, (QStringList{u"甲"_s, u"乙"_s, u"丙"_s}));
        // Only the two selected records are posted, A=4 then A=2. A=1 was toggled off and is left
        // out even though it is current.
        QCOMPARE(posted, (QStringList{u"4"_s, u"2"_s}));
        // rows of equal B keep their order of entry
        QCOMPARE(column(*set, u"A"_s), (QStringList{u"3"_s, u"2"_s, u"4"_s, u"1"_s}));
        QCOMPARE(column(*set, u"B"_s), (QStringList{u"30"_s, u"25"_s, u"25"_s, u"10"_s}));
        QCOMPARE(set->AsString(u"A"_s), u"1"_s);
        // The current record and grid row stay on A=1 at row 3, and both selections survive the
        // reorder.
        QCOMPARE(grid.currentIndex().row(), 3);
        QCOMPARE(grid.SelectedBookmarks().size(), 2);
        QVERIFY(notifier.Messages().isEmpty());

        // a value the column cannot take changes nothing
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<TBatchUpdateFrm*>(modal);
            dialog->ItemCombo1()->setCurrentIndex(1);
            dialog->ValueEdit1()->setText(u"abc"_s);
            dialog->OkBtn1()->click();
        });
        // The bad value gives one message, no posts and no change to B.
        grid.BatchUpdateClick();
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(column(*set, u"B"_s), (QStringList{u"30"_s, u"25"_s, u"25"_s, u"10"_s}));
        QCOMPARE(posted.size(), 2);
    }

    void failingBatchProcStopsAndRestores()
    {
        TRecordingNotifier notifier;
        auto set = GridFixture::MakeAbc({{1, 10, 0}, {2, 20, 0}, {3, 30, 0}});
        TlwGridcx grid;
        // Multi-select is turned on so selectAll selects all three rows.
        grid.SetMultiSelect(true);
        grid.SetDataSet(set.get());
        showGrid(grid);
        int calls = 0;
        // The proc throws a database error on its second call.
        grid.SetBatchProc([&] {
            if (++calls == 2)
                throw EDatabaseError(u"写入失败"_s);
        });
        set->SetRecNo(2);
        grid.selectAll();
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<TBatchUpdateFrm*>(modal);
            // Item index 2 picks column C, to be set to 7.
            dialog->ItemCombo1()->setCurrentIndex(2);
            dialog->ValueEdit1()->setText(u"7"_s);
            dialog->OkBtn1()->click();
        });
        grid.BatchUpdateClick();
        // The run stops at the failing call and reports the error's text. It returns to record 2,
        // re-enables controls and leaves the set browsing.
        QCOMPARE(calls, 2);
        QCOMPARE(notifier.LastText(), u"写入失败"_s);
        QCOMPARE(set->RecNo(), 2);
        QVERIFY(!set->ControlsDisabled());
        QCOMPARE(set->State(), TLwDataSet::TState::Browse);
    }

    void gridcxOnPanel()
    {
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        // A layout stored under 1009 before the grid exists is loaded when CreateOnPanel is given
        // that tag.
        QVERIFY(TSyscolsSet::Store(1009, u"B=True80\r\nA=False40\r\n"_s));
        auto set = GridFixture::MakeAbc({{1, 2, 3}});
        QWidget window;
        auto* panel = new QWidget(&window);
        TlwGridcx* grid = TlwGridcx::CreateOnPanel(panel, set.get(), 1009);
        QCOMPARE(grid->parentWidget(), panel);
        QCOMPARE(grid->Tag(), 1009);
        QCOMPARE(grid->DataSet(), set.get());
        // C is missing from the stored text, so it is appended hidden at the default width, as
        // TlwGridcx does.
        QCOMPARE(grid->Layout(), u"B=True80\r\nA=False40\r\nC=False%1\r\n"_s.arg(grid->DefaultWidth(set->Field(2))));
        window.resize(400, 300);
        panel->resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // After resizing, the grid fills the whole panel.
        QCOMPARE(grid->geometry(), panel->rect());
    }

    // The model check runs while the grid sorts, filters, edits and reloads its rows.
    void modelStaysConsistentUnderTheGrid()
    {
        auto set = GridFixture::MakeBooks(300);
        QAbstractItemModelTester tester(set.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        TlwGridcx grid;
        grid.SetDataSet(set.get());
        grid.AddFooterSum(u"Price"_s);
        showGrid(grid);
        // Clicks Price, Qty, then Price again. Price turns descending but keeps first place,
        // giving "Price DESC , Qty".
        clickTitle(grid, u"Price"_s);
        clickTitle(grid, u"Qty"_s);
        clickTitle(grid, u"Price"_s);
        QCOMPARE(set->Sort(), u"Price DESC , Qty"_s);
        set->SetKeywordFilter(u"Title"_s, u"红楼"_s);
        // Thirty of the 300 books have the keyword in their title.
        QCOMPARE(grid.RowCount(), 30);
        set->Append();
        set->SetValue(u"Title"_s, u"红楼梦 新版"_s);
        // A price of 1000 puts the new record first under Price DESC, so the grid shows it at row
        // 0.
        set->SetValue(u"Price"_s, 1000.0);
        set->Post();
        QCOMPARE(grid.currentIndex().row(), 0);
        set->Delete();
        set->ClearFilter();
        // The layout names only two fields and is applied while the model is live.
        grid.ApplyLayoutText(u"Title=True200\r\nCode=False60\r\n"_s);
        set->Close();
        // Closing leaves no rows while the model tester keeps checking.
        QCOMPARE(grid.RowCount(), 0);
        QCOMPARE(grid.FooterText(u"Price"_s), u"0.00"_s); // no money is still money
    }
};

// QTEST_MAIN creates the application object that widget tests need and runs each private slot,
// once per row of its _data slot.
QTEST_MAIN(TestLwGrid)
#include "tst_lwgrid.moc"
