/*
 * Drives the catalogue tree widget and its edit window against a database for each engine.
 * TCatalogTree shows one root item, reads class levels only as items are expanded, and selects by
 * code. Its AddClass, EditClass and DeleteClass either open the CatalogEditFrm dialog or ask
 * through the notifier before writing. TModalScript queues, with Then, the steps that act inside
 * each modal CatalogEditFrm in turn, and Finished is checked after every run. TRecordingNotifier
 * keeps each message text and answers confirmations, so the tests compare both what the user would
 * see and the catalogs rows, counted by direct queries.
 */
#include "data/Database.h"
#include "data/DbError.h"
#include "holdings/catalog/CatalogEditFrm.h"
#include "holdings/catalog/CatalogTree.h"
#include "holdings/catalog/PreparedCatalog.h"
#include "project/Operator.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include "project/ModalScript.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Returns the first column of the first row as an int, or -1 when the query yields no row.
int count(const QString& sql)
{
    QSqlQuery query = Database().Select(sql);
    return query.next() ? query.value(0).toInt() : -1;
}

// A: 1. with A1 1.2. and A11 1.2.3. beneath; B: 4. alone.
void makeCatalogue()
{
    // Ids equal SlfIds and each Code extends its parent's, the same shape AppendNode produces, so
    // the tree sees a consistent catalogue.
    Database().Execute(u"insert into catalogs(Id, Code, Mark, Name, SlfId, PrtId) values"
                       u"(1, '1.', 'A', '马列', 1, 0), (2, '1.2.', 'A1', '马恩著作', 2, 1),"
                       u"(3, '1.2.3.', 'A11', '选集', 3, 2), (4, '4.', 'B', '哲学', 4, 0)"_s);
}

// Lists direct children only, in item order; an unexpanded level gives an empty list because its
// items are not created yet.
QStringList captions(const QTreeWidgetItem* parent)
{
    QStringList list;
    for (int i = 0; i < parent->childCount(); ++i)
        list.append(parent->child(i)->text(0));
    return list;
}

// Returns a dialog step that can tick continuous adding, replaces the mark through real key
// clicks, sets the name and presses OK. The arguments are captured by value so the step can run
// after the caller returns.
TModalScript::TAction typeAndConfirm(const QString& mark, const QString& name, bool continuous = false)
{
    return [=](QWidget* dialog) {
        if (continuous)
            dialog->findChild<QCheckBox*>(u"chkContinue1"_s)->setChecked(true);
        auto* markEdit = dialog->findChild<QLineEdit*>(u"edtMark1"_s);
        markEdit->clear();
        QTest::keyClicks(markEdit, mark);
        // typed keys cannot carry Chinese text; the edit takes it as an input method would
        dialog->findChild<QLineEdit*>(u"edtName1"_s)->setText(name);
        dialog->findChild<QPushButton*>(u"OkBtn1"_s)->click();
    };
}

// Text committed into whatever has the focus, as an input method hands over Chinese text.
void commit(const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
}

// Enter in the focused control, and the focus move it asks for.
void pressEnter()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Processing events lets the focus move requested by the Enter handler take effect before the
    // caller checks focusWidget.
    QCoreApplication::processEvents();
}

void cancel(QWidget* dialog)
{
    dialog->findChild<QPushButton*>(u"CancelBtn1"_s)->click();
}

} // namespace

class tst_CatalogTree : public QObject
{
    Q_OBJECT

private slots:
    void lazyLevels_data() { engines(); }
    void lazyLevels();
    void deleteMessages_data() { engines(); }
    void deleteMessages();
    void continuousAdd_data() { engines(); }
    void continuousAdd();
    void editClass_data() { engines(); }
    void editClass();
    void enterMovesToTheName_data();
    void enterMovesToTheName();
    void showCatalogRightsAndPick();
    void loadPreparedFromTheWindow();

private:
    // Shared by the data functions that need just one engine column per row.
    void engines()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
};

void tst_CatalogTree::lazyLevels()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    makeCatalogue();
    TCatalogTree tree;
    tree.Reload();
    // After Reload the tree has one root with Code sys-all and Id -1, already expanded and holding
    // the top-level classes, and nothing is selected.
    QCOMPARE(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    QCOMPARE(root->text(0), u"中图分类简表"_s);
    QCOMPARE(TCatalogTree::Record(root).Code, u"sys-all"_s);
    QCOMPARE(TCatalogTree::Record(root).Id, -1);
    QVERIFY(root->isExpanded());
    QCOMPARE(captions(root), (QStringList{u"A马列"_s, u"B哲学"_s}));
    QVERIFY(!tree.currentItem());

    // A's level is not read yet, but it shows it can be opened; B cannot
    QTreeWidgetItem* a = root->child(0);
    QCOMPARE(a->childCount(), 0);
    QCOMPARE(a->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QCOMPARE(root->child(1)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    // Expanding reads a single level: A1 appears, but its own child A11 stays unread.
    a->setExpanded(true);
    QCOMPARE(captions(a), QStringList{u"A1马恩著作"_s});
    QCOMPARE(a->child(0)->childCount(), 0);

    // a class added elsewhere shows after a refresh, the selection kept
    QVERIFY(tree.SelectCode(u"4."_s));
    Database().Execute(
        u"insert into catalogs(Id, Code, Mark, Name, SlfId, PrtId) values(5, '5.', 'C', '社科', 5, 0)"_s);
    // RefreshKeep rereads the top level and reselects by code, so the new class makes three items
    // and 4. stays selected.
    tree.RefreshKeep();
    QCOMPARE(captions(tree.topLevelItem(0)).size(), 3);
    QCOMPARE(tree.Selected().Code, u"4."_s);
    // a deeper class is not loaded after the reload and so not found
    QVERIFY(!tree.SelectCode(u"1.2."_s));
}

void tst_CatalogTree::deleteMessages()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    makeCatalogue();
    TRecordingNotifier notes;
    TCatalogTree tree;
    tree.Reload();

    // With nothing selected, DeleteClass only posts the request to choose a class.
    tree.DeleteClass();
    QCOMPARE(notes.LastText(), u"\r\n请选择要删除的分类\t"_s);

    // A1's own subclass was never loaded; the delete is still refused
    tree.topLevelItem(0)->child(0)->setExpanded(true);
    QVERIFY(tree.SelectCode(u"1.2."_s));
    notes.Clear();
    tree.DeleteClass();
    // The refusal comes even though A1's child item was never created, so the subclass check does
    // not depend on loaded items. It is posted as a warning and all 4 rows remain.
    QCOMPARE(notes.LastText(), u"\r\n该分类下有子类, 不能删除!\t"_s);
    QCOMPARE(notes.Messages().first().Kind, u"warning"_s);
    QCOMPARE(count(u"select count(*) from catalogs"_s), 4);

    QVERIFY(tree.SelectCode(u"4."_s));
    // A no to the confirmation leaves the row in place; the question names the class by its
    // caption.
    notes.SetConfirmAnswer(false);
    tree.DeleteClass();
    QCOMPARE(notes.LastText(), u"\r\n确定要删除 B哲学 吗?"_s);
    QCOMPARE(count(u"select count(*) from catalogs"_s), 4);

    notes.SetConfirmAnswer(true);
    tree.DeleteClass();
    QCOMPARE(count(u"select count(*) from catalogs where Id=4"_s), 0);
    QCOMPARE(captions(tree.topLevelItem(0)), QStringList{u"A马列"_s});
    QCOMPARE(tree.Selected().Code, u"1."_s); // the previous sibling

    // removed at another workstation meanwhile: refused quietly, the tree unchanged
    QVERIFY(tree.SelectCode(u"1.2."_s));
    tree.currentItem()->setExpanded(true);
    QVERIFY(tree.SelectCode(u"1.2.3."_s));
    Database().Execute(u"delete from catalogs where Id=3"_s);
    notes.Clear();
    tree.DeleteClass();
    QCOMPARE(notes.Messages().size(), 1); // only the question
    QCOMPARE(tree.Selected().Code, u"1.2.3."_s);
}

void tst_CatalogTree::continuousAdd()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    TCatalogTree tree;
    tree.Reload();
    // Adding under the root creates a top-level class, which on an empty table is numbered 1 with
    // Code 1.
    tree.setCurrentItem(tree.topLevelItem(0));

    TModalScript script;
    script.Then(u"CatalogEditFrm"_s, typeAndConfirm(u"A"_s, u"马列"_s));
    tree.AddClass();
    QVERIFY(script.Finished());
    QTreeWidgetItem* root = tree.topLevelItem(0);
    QCOMPARE(captions(root), QStringList{u"A马列"_s});
    QCOMPARE(count(u"select count(*) from catalogs where Id=1 and SlfId=1 and PrtId=0 and Code='1.'"_s), 1);

    // three classes under A without closing the dialog: consecutive numbers
    tree.setCurrentItem(root->child(0));
    TModalScript more;
    more.Then(u"CatalogEditFrm"_s,
              [](QWidget* dialog) {
                  auto* path = dialog->findChild<QLabel*>(u"txtPath1"_s);
                  QCOMPARE(path->text(), u"A马列"_s);
                  // the mark starts as the parent's
                  QCOMPARE(dialog->findChild<QLineEdit*>(u"edtMark1"_s)->text(), u"A"_s);
                  QVERIFY(dialog->findChild<QCheckBox*>(u"chkContinue1"_s)->isVisibleTo(dialog));
                  typeAndConfirm(u"A1"_s, u"一"_s, true)(dialog);
                  // With continuous adding ticked, a confirmed save clears the name for the next
                  // class. The later queued steps fill in two more without ticking the box again,
                  // and the cancel ends the run.
                  QCOMPARE(dialog->findChild<QLineEdit*>(u"edtName1"_s)->text(), QString());
              })
        .Then(u"CatalogEditFrm"_s, typeAndConfirm(u"A2"_s, u"二"_s))
        .Then(u"CatalogEditFrm"_s, typeAndConfirm(u"A3"_s, u"三"_s))
        .Then(u"CatalogEditFrm"_s, cancel);
    tree.AddClass();
    QVERIFY(more.Finished());
    QCOMPARE(captions(root->child(0)), (QStringList{u"A1一"_s, u"A2二"_s, u"A3三"_s}));
    QSqlQuery query = Database().Select(u"select SlfId, Code from catalogs where PrtId=1 order by SlfId"_s);
    QStringList codes;
    while (query.next())
        codes.append(query.value(1).toString());
    // Numbering continues from the table's maximum, so after class 1 the three children get 2, 3
    // and 4, each Code under 1.
    QCOMPARE(codes, (QStringList{u"1.2."_s, u"1.3."_s, u"1.4."_s}));
}

void tst_CatalogTree::editClass()
{
    QFETCH(QString, engine);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    makeCatalogue();
    TCatalogTree tree;
    tree.Reload();
    QVERIFY(tree.SelectCode(u"4."_s));

    TModalScript script;
    script.Then(u"CatalogEditFrm"_s, [](QWidget* dialog) {
        // Editing a top-level class shows the root caption as its path and hides the
        // continuous-adding box, which the add dialog shows.
        QCOMPARE(dialog->findChild<QLabel*>(u"txtPath1"_s)->text(), u"中图分类简表"_s);
        QVERIFY(!dialog->findChild<QCheckBox*>(u"chkContinue1"_s)->isVisibleTo(dialog));
        typeAndConfirm(u"B8"_s, u"哲学、宗教"_s)(dialog);
    });
    tree.EditClass();
    QVERIFY(script.Finished());
    QCOMPARE(tree.currentItem()->text(0), u"B8哲学、宗教"_s);
    // Mark and Name change while Code stays 4.
    QCOMPARE(count(u"select count(*) from catalogs where Id=4 and Mark='B8' and Code='4.'"_s), 1);

    // the root is no stored class: its dialog stays open until cancelled
    tree.setCurrentItem(tree.topLevelItem(0));
    TModalScript root;
    root.Then(u"CatalogEditFrm"_s, typeAndConfirm(u"X"_s, u"根"_s)).Then(u"CatalogEditFrm"_s, cancel);
    // EditRecord is called directly with UpdateNode as its save step. Saving the root's record
    // fails, so the dialog stays for the cancel step, EditRecord returns false, and the root
    // caption is unchanged.
    QVERIFY(
        !TCatalogEditFrm::EditRecord(tree.Selected(), &tree, [](RCatalog& r) { return TCatalogSet::UpdateNode(r); }));
    QVERIFY(root.Finished());
    QCOMPARE(tree.topLevelItem(0)->text(0), u"中图分类简表"_s);
}

void tst_CatalogTree::showCatalogRightsAndPick()
{
    QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
    makeCatalogue();
    TRecordingNotifier notes;
    // Empty Rights lack right 1001, so ShowCatalog posts the refusal text for that right and
    // throws EAbort.
    CurrentOperator().LoginId = u"clerk"_s;
    CurrentOperator().Rights = QString();
    QVERIFY_THROWS_EXCEPTION(EAbort, ShowCatalog());
    QCOMPARE(notes.LastText(), TOperator::RefusalText(1001));

    // With 1001 granted, double-clicking a class hands its record to the callback, and ShowCatalog
    // returns true once the callback accepts.
    CurrentOperator().Rights = TOperator::RightsText({1001});
    RCatalog picked;
    TModalScript script;
    script.Then(u"CatalogEditFrm"_s, [](QWidget* window) {
        auto* tree = window->findChild<TCatalogTree*>();
        QVERIFY(tree->SelectCode(u"4."_s));
        emit tree->itemDoubleClicked(tree->currentItem(), 0);
    });
    QVERIFY(ShowCatalog([&picked](const RCatalog& r) {
        picked = r;
        return true;
    }));
    QVERIFY(script.Finished());
    QCOMPARE(picked.Name, u"哲学"_s);

    // browse mode without a callback: nothing to pick, closing gives false
    TModalScript browse;
    browse.Then(u"CatalogEditFrm"_s, [](QWidget* window) {
        auto* pick = window->findChild<QAction*>(u"PickAction1"_s);
        QVERIFY(!pick->isEnabled());
        window->findChild<QAction*>(u"ExitAction1"_s)->trigger();
    });
    QVERIFY(!ShowCatalog());
    QVERIFY(browse.Finished());
}

void tst_CatalogTree::loadPreparedFromTheWindow()
{
    QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
    TRecordingNotifier notes;
    // After Reload on an empty catalogue, the prepared action fills the tree's root with 22
    // top-level classes in prepared order, without any message.
    TCatalogEditFrm frm({});
    frm.Tree()->Reload();
    frm.findChild<QAction*>(u"PreparedAction1"_s)->trigger();
    QTreeWidgetItem* root = frm.Tree()->topLevelItem(0);
    QCOMPARE(root->childCount(), 22);
    QCOMPARE(root->child(0)->text(0), u"A马克思主义、列宁主义、毛泽东思想、邓小平理论"_s);
    QCOMPARE(root->child(21)->text(0), u"Z综合性图书"_s);
    QVERIFY(notes.Messages().isEmpty());

    // a second time the catalogue is no longer empty
    frm.findChild<QAction*>(u"PreparedAction1"_s)->trigger();
    QCOMPARE(notes.LastText(), TPreparedCatalog::NotEmptyText());

    // Only when QUORIN_SHOT holds a file name is the window shown, with a class under T selected,
    // and saved there as an image.
    const QString shot = qEnvironmentVariable("QUORIN_SHOT");
    if (!shot.isEmpty()) {
        frm.show();
        root->child(19)->setExpanded(true); // T
        frm.Tree()->setCurrentItem(root->child(19)->child(11));
        // The short wait gives the shown window time to paint before grab.
        QTest::qWait(50);
        frm.grab().save(shot);
    }
}

// The mark, Enter, the name, Enter, the note: each goes into its own field. A class without a name is
// refused with a word and the dialog stays open for it.
void tst_CatalogTree::enterMovesToTheName_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saved");
    for (const QString& engine : TTestDatabase::Engines()) {
        QTest::addRow("%s named", qPrintable(engine)) << engine << u"中国小说"_s << true;
        QTest::addRow("%s no name", qPrintable(engine)) << engine << QString() << false;
        // A name of spaces only counts as no name, so it is refused like the empty one.
        QTest::addRow("%s blank name", qPrintable(engine)) << engine << u"  "_s << false;
    }
}

void tst_CatalogTree::enterMovesToTheName()
{
    QFETCH(QString, engine);
    QFETCH(QString, name);
    QFETCH(bool, saved);
    QVERIFY(TTestDatabase::OpenWithSchema(engine));
    TRecordingNotifier notes;
    TCatalogTree tree;
    tree.Reload();
    tree.setCurrentItem(tree.topLevelItem(0));

    TModalScript script;
    script.Then(u"CatalogEditFrm"_s, [&](QWidget* dialog) {
        auto* mark = dialog->findChild<QLineEdit*>(u"edtMark1"_s);
        auto* nameEdit = dialog->findChild<QLineEdit*>(u"edtName1"_s);
        auto* note = dialog->findChild<QLineEdit*>(u"edtNote1"_s);
        // The dialog is made the active window before focusing the mark field, and QTRY_COMPARE
        // waits until the focus has actually arrived there.
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        mark->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), mark);
        QTest::keyClicks(mark, u"I24"_s);
        pressEnter();
        QCOMPARE(QApplication::focusWidget(), nameEdit);
        commit(name);
        pressEnter();
        QCOMPARE(QApplication::focusWidget(), note);
        commit(u"小说"_s);
        QVERIFY(dialog->isVisible());
        dialog->findChild<QPushButton*>(u"OkBtn1"_s)->click();
        // The mark typed through key clicks keeps its text whether the save goes through or is
        // refused.
        QCOMPARE(mark->text(), u"I24"_s);
        QCOMPARE(dialog->isVisible(), !saved);
        if (!saved) {
            // On refusal the name prompt is posted and the focus goes back to the name field. The
            // cancel then ends the dialog so that AddClass returns.
            QCOMPARE(notes.LastText(), u"\r\n请输入分类名称!\t"_s);
            QCOMPARE(QApplication::focusWidget(), nameEdit);
            cancel(dialog);
        }
    });
    tree.AddClass();
    QVERIFY(script.Finished());
    QCOMPARE(count(u"select count(*) from catalogs"_s), saved ? 1 : 0);
    QCOMPARE(count(u"select count(*) from catalogs where Mark='I24' and Name='中国小说' and Note='小说'"_s),
             saved ? 1 : 0);
    // A saved class posts no message at all, while a refused one leaves at least the prompt.
    QCOMPARE(notes.Messages().isEmpty(), saved);
}

QTEST_MAIN(tst_CatalogTree)
#include "tst_catalogtree.moc"
