/*
 * Drives TDataImportFrm over a TBookImporter page by page, in the order the wizard needs:
 * FileNext, SheetNext, FieldsNext, then Confirm. Each step is checked by the page index, the last
 * notice caught by TRecordingNotifier, and row counts read back from the books table. init reopens
 * the SQLite test database with its schema before every test, so each count starts from an empty
 * table.
 */
#include "data/Database.h"
#include "grids/LwDBGrid.h"
#include "grids/import/DataImportFrm.h"
#include "holdings/imports/TitleImporters.h"
#include "project/Operator.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Gives -1 when the query returns no row, so a failed query fails the comparison instead of
// passing as a count of zero.
int count(const QString& sql)
{
    QSqlQuery query = Database().Select(sql);
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

// The import wizard driven as a librarian drives it: a file, a sheet, the mapping, the preview with
// its marks, and the save.
class tst_DataImportFrm : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        CurrentOperator().LoginId = u"op1"_s;
    }

    void wholeRoute()
    {
        TRecordingNotifier notes;
        TBookImporter importer;
        TDataImportFrm form(importer);
        form.show();

        // A file that does not exist gives a notice naming its path and keeps the wizard on page
        // 0.
        form.edtFile1()->setText(u"/nowhere/书目.xls"_s);
        form.FileNext();
        QCOMPARE(notes.LastText(), u"\r\n源文件/nowhere/书目.xls不存在,请检查."_s);
        QCOMPARE(form.Pages()->currentIndex(), 0);

        form.edtFile1()->setText(QStringLiteral(QUORIN_IMPORT_FIXTURES "/gnumeric/books.xls"));
        form.FileNext();
        QCOMPARE(form.Pages()->currentIndex(), 1);
        // The fixture workbook has two sheets, and the source grid shows all three sheet rows,
        // blank one included.
        QCOMPARE(form.cmbTable1()->count(), 2);
        QCOMPARE(form.cmbTable1()->itemText(0), u"图书"_s);
        QCOMPARE(form.SourceDBGrid1()->model()->rowCount(), 3);

        // the mapping is built afresh each time the page is reached
        form.SheetNext();
        // Going back and forward again must rebuild the mapping, not add to it: the editor still
        // has exactly one row per target field.
        form.Back();
        form.SheetNext();
        QCOMPARE(form.Pages()->currentIndex(), 2);
        QCOMPARE(form.ValueListEditor1()->rowCount(), int(importer.TargetFields().size()));
        const auto* code = qobject_cast<QComboBox*>(form.ValueListEditor1()->cellWidget(0, 1));
        QCOMPARE(code->currentText(), u"图书编号"_s);

        form.FieldsNext();
        QCOMPARE(form.Pages()->currentIndex(), 3);
        // Three source rows give two preview rows, and no cell is marked.
        QCOMPARE(importer.Preview()->RecordCount(), 2);
        QCOMPARE(importer.ProblemCount(), 0);
        QVERIFY(form.txtProblems1()->text().startsWith(u"共 2 行"_s));

        form.Confirm();
        QCOMPARE(notes.LastText(), u"\r\n恭喜,数据导入成功.\t\t"_s);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(count(u"select count(*) from books"_s), 2);
        QCOMPARE(count(u"select QtyLib from books where Code='B0002'"_s), 1);
    }

    // A marked cell keeps "确定" from saving until its row is deleted; then the rest is saved.
    void markedRowsBlockUntilDeleted()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(u"书目.csv"_s);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // "12.5元" is accepted as a price, but "十二元" is not, so only the second data row (index 1)
        // gets a mark.
        csv.write(u"图书编号,图书名称,价格\nB1,甲,12.5元\nB2,乙,十二元\nB3,丙,8\n"_s.toUtf8());
        csv.close();

        TRecordingNotifier notes;
        // The yes answer is used by the question DeleteRows asks before it removes rows.
        notes.SetConfirmAnswer(true);
        TBookImporter importer;
        TDataImportFrm form(importer);
        form.show();
        form.edtFile1()->setText(file);
        form.FileNext();
        form.SheetNext();
        form.FieldsNext();
        QCOMPARE(importer.ProblemCount(), 1);
        QCOMPARE(importer.Mark(1, u"Price"_s), u"\"十二元\" 不是有效的金额"_s);

        // With a mark left, Confirm names its row and column, writes nothing and keeps the form
        // open.
        form.Confirm();
        QVERIFY(notes.LastText().contains(u"第 2 行 价格"_s));
        QCOMPARE(count(u"select count(*) from books"_s), 0);
        QVERIFY(form.isVisible());

        // With the selection cleared, DeleteRows acts on the current record, here B2; the test
        // shows this because B2 is the only code missing after the save.
        importer.Preview()->SetRecNo(2);
        form.DBGrid1()->clearSelection();
        form.DeleteRows();
        QCOMPARE(notes.LastText(), u"确定要删除所选中的行吗?"_s);
        QCOMPARE(importer.Preview()->RecordCount(), 2);
        QCOMPARE(importer.ProblemCount(), 0);
        form.Confirm();
        QCOMPARE(notes.LastText(), u"\r\n恭喜,数据导入成功.\t\t"_s);
        QCOMPARE(count(u"select count(*) from books"_s), 2);
        QCOMPARE(count(u"select count(*) from books where Code='B2'"_s), 0);
    }
};

QTEST_MAIN(tst_DataImportFrm)
#include "tst_dataimportfrm.moc"
