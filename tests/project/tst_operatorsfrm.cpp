/*
 * Qt Test cases for the operators window (TOperatorsFrm) and its editor dialog
 * (TOperatorEditorFrm), run once for each test database engine. openWithOperators opens a fresh
 * schema and adds two operators: bob holds right 10002 and carol holds right 100001. Each case
 * then works the window the way a user would. A TModalScript runs one callback for each editor
 * dialog it sees, in order, to type into the fields, tick rights and press OK or Cancel. The case
 * then reads the operator table back through the helpers and checks the list and the
 * TRecordingNotifier. init and cleanup reset the global CurrentOperator so no login carries over
 * from one case to the next.
 */
#include "ModalScript.h"
#include "app/controls/LwEdit.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "project/Operator.h"
#include "project/OperatorEditorFrm.h"
#include "project/OperatorSet.h"
#include "project/OperatorsFrm.h"
#include "support/AsSuperUser.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One operator row as "LoginId|Name|Contact|Note|Rights".
QString tableRow(const QString& login)
{
    // Reads the five columns by position and joins them with '|'. A missing row comes back as "<no
    // row>", so a deleted operator can be compared as plain text. Rights are stored with each
    // number wrapped in commas, for example ",100,,10004,".
    QSqlQuery query =
        Database().Select(u"select LoginId,Name,Contact,Note,Rights from operator where LoginId=:LoginId"_s,
                          {MakeParam(u"LoginId"_s, login)});
    if (!query.next())
        return u"<no row>"_s;
    QStringList cells;
    for (int i = 0; i < 5; ++i)
        cells.append(query.value(i).toString());
    return cells.join(u'|');
}

QString storedPassword(const QString& login)
{
    // Returns the raw column text, which is a hash or empty. Cases compare it before and after an
    // action, or check its prefix, rather than comparing it with a typed password.
    QSqlQuery query =
        Database().Select(u"select Password from operator where LoginId=:LoginId"_s, {MakeParam(u"LoginId"_s, login)});
    return query.next() ? query.value(0).toString() : u"<no row>"_s;
}

bool passwordIs(const QString& login, const QString& text)
{
    // Checks through TOperator::CheckPassword because the column holds a hash and not the typed
    // text. A missing row makes the whole check false.
    TOperator op;
    return op.LoadByLoginId(login) && op.CheckPassword(text);
}

QStringList listed(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names.append(list->item(i)->text());
    return names;
}

// Selects by exact login text. The QVERIFY fails the running test but returns only from this
// helper, so the caller carries on.
void select(TOperatorsFrm& window, const QString& login)
{
    const QList<QListWidgetItem*> found = window.ListView1()->findItems(login, Qt::MatchExactly);
    QVERIFY(found.size() == 1);
    window.ListView1()->setCurrentItem(found.first());
}

// Clearing first makes the new text replace the old. One key event carrying the whole string
// inserts it at once. Empty text sends nothing and leaves the field cleared.
void type(TlwEdit* edit, const QString& text)
{
    edit->clear();
    if (!text.isEmpty())
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
}

// Looks an entry up by the right number kept in Qt::UserRole, not by row, because the list is not
// in numeric order. Returns nullptr when no entry has that number.
QListWidgetItem* rightItem(TOperatorEditorFrm* editor, int number)
{
    for (int i = 0; i < editor->CheckListBox1()->count(); ++i)
        if (editor->CheckListBox1()->item(i)->data(Qt::UserRole).toInt() == number)
            return editor->CheckListBox1()->item(i);
    return nullptr;
}

// A double click as the window system delivers it: press, release, then the second press as a
// double click and its release.
void doubleClick(QWidget* viewport, QPoint at)
{
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    // Without the press and release before it, the double-click event would reach the viewport
    // without the first click that normally comes before it.
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
}

// Toggles an entry the way the operator does: a double click on its caption.
void doubleClickRight(TOperatorEditorFrm* editor, int number)
{
    QListWidget* list = editor->CheckListBox1();
    QListWidgetItem* item = rightItem(editor, number);
    QVERIFY(item);
    // The item is scrolled into view first, because visualItemRect and the mouse events only reach
    // a row inside the viewport.
    list->scrollToItem(item);
    const QRect rect = list->visualItemRect(item);
    // A point 10 pixels in from the row's right edge at mid height, so the clicks land on the
    // caption side of the row.
    const QPoint onCaption(rect.right() - 10, rect.center().y());
    doubleClick(list->viewport(), onCaption);
}

// Gives the ticked numbers in the list's order, not in the order they were clicked. Carol's
// ",100,,10006,,10003," therefore reads {100, 10003, 10006}.
QList<int> ticked(TOperatorEditorFrm* editor)
{
    QList<int> numbers;
    for (int i = 0; i < editor->CheckListBox1()->count(); ++i)
        if (editor->CheckListBox1()->item(i)->checkState() == Qt::Checked)
            numbers.append(editor->CheckListBox1()->item(i)->data(Qt::UserRole).toInt());
    return numbers;
}

TOperatorEditorFrm* editorOf(QWidget* window)
{
    // Unchecked cast: it relies on the script calling it only for the window named
    // "OperatorEditorFrm".
    return static_cast<TOperatorEditorFrm*>(window);
}

} // namespace

// Every case that has a matching _data slot runs once for each engine row that engines() adds.
class tst_OperatorsFrm : public QObject
{
    Q_OBJECT

private slots:
    // the window is opened by the super user unless a case logs in someone else
    void init()
    {
        // The whole record is replaced before LoginId is set, so no rights or password from an
        // earlier case remain.
        CurrentOperator() = TOperator();
        CurrentOperator().LoginId = TOperator::SuperUser;
    }
    void cleanup() { CurrentOperator() = TOperator(); }

    // Without right 100001 the command ends after the refusal box; no window appears.
    void commandNeedsRight_data() { engines(); }
    // Bob holds only ",10002,", so Execute shows one refusal and throws EAbort. The short wait
    // lets any window that was about to open appear, and Met() stays empty to show that none did.
    // Carol holds ",100001,", so the window opens, and its close button makes Execute return.
    void commandNeedsRight()
    {
        QFETCH(QString, engine);
        openWithOperators(engine);
        QVERIFY(LoginFromCommandLine({u"bob"_s, u"pw"_s, u"-"_s}));
        TRecordingNotifier notifier;
        {
            TModalScript script(3000);
            script.Then(u"OperatorsFrm"_s, [](QWidget* window) { window->close(); });
            QVERIFY_THROWS_EXCEPTION(EAbort, TOperatorsFrm::Execute());
            QTest::qWait(50);
            QVERIFY(script.Met().isEmpty());
        }
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.LastText(), u"对不起,您没有该功能的操作权限,请与管理员联系(100001)."_s);

        // with the right the window opens
        notifier.Clear();
        QVERIFY(LoginFromCommandLine({u"carol"_s, u"cpw"_s, u"-"_s}));
        TModalScript opened(10000);
        opened.Then(u"OperatorsFrm"_s, [](QWidget* window) {
            QCOMPARE(window->windowTitle(), u"操作员及权限"_s);
            static_cast<TOperatorsFrm*>(window)->CloseBtn1()->click();
        });
        TOperatorsFrm::Execute();
        QVERIFY(opened.Finished());
        QVERIFY(notifier.Messages().isEmpty());
    }

    void listsOperators_data() { engines(); }
    // Checks how the window is set up and that Properties and Delete follow the selection. After
    // clearSelection both buttons are disabled again, so their state follows the selection itself
    // and not only the current item.
    void listsOperators()
    {
        QFETCH(QString, engine);
        openWithOperators(engine);
        TOperatorsFrm window;
        QCOMPARE(window.objectName(), u"OperatorsFrm"_s);
        QCOMPARE(window.HelpTopic(), u"Operators"_s);
        QCOMPARE(window.ListView1()->viewMode(), QListView::IconMode);
        QCOMPARE(listed(window.ListView1()), (QStringList{u"bob"_s, u"carol"_s}));
        QCOMPARE(window.btnProp1()->text(), u"属性"_s);
        QCOMPARE(window.btnAdd1()->text(), u"添加"_s);
        QCOMPARE(window.btnDelete1()->text(), u"删除"_s);

        // the two buttons that act on an operator wait for one to be selected
        QVERIFY(!window.btnProp1()->isEnabled());
        QVERIFY(!window.btnDelete1()->isEnabled());
        QVERIFY(window.btnAdd1()->isEnabled());
        select(window, u"carol"_s);
        QVERIFY(window.btnProp1()->isEnabled());
        QVERIFY(window.btnDelete1()->isEnabled());
        window.ListView1()->clearSelection();
        QVERIFY(!window.btnProp1()->isEnabled());
        QVERIFY(!window.btnDelete1()->isEnabled());
    }

    void editorRightsList()
    {
        TOperatorEditorFrm editor;
        QCOMPARE(editor.objectName(), u"OperatorEditorFrm"_s);
        QCOMPARE(editor.windowTitle(), u"操作员属性"_s);
        QStringList entries;
        for (int i = 0; i < editor.CheckListBox1()->count(); ++i) {
            const QListWidgetItem* item = editor.CheckListBox1()->item(i);
            entries.append(u"%1 %2"_s.arg(item->data(Qt::UserRole).toInt()).arg(item->text()));
        }
        // Each entry is compared as "number caption". The order is fixed and not numeric: 10008
        // comes before 10006 and 10005.
        QCOMPARE(entries, (QStringList{u"100 清除数据"_s, u"10000 公司信息设置"_s, u"100001 操作员及权限管理"_s,
                                       u"10002 打印"_s, u"10003 打印设计"_s, u"10004 数据导出"_s, u"10008 列选择"_s,
                                       u"10006 列样式保存"_s, u"10005 备份设置"_s, u"10007 工具菜单设置"_s}));

        // a double click toggles the entry under the pointer
        editor.show();
        // Waits until the editor is exposed so that item rectangles are laid out before the double
        // clicks. The second double click on the same entry unticks it.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        doubleClickRight(&editor, 10004);
        QCOMPARE(ticked(&editor), QList<int>{10004});
        doubleClickRight(&editor, 10004);
        QVERIFY(ticked(&editor).isEmpty());
    }

    // Rights ticked in any order are written in the list's order; the password is stored hashed.
    void addOperator_data() { engines(); }
    // Ticks ToolsMenu, Export, ClearData and ChooseColumns in that order. The row still stores
    // them in the list's order as ",100,,10004,,10008,,10007,". The stored password must be an
    // argon2id hash that still verifies "p1". After OK the list gains dave and makes him the
    // current item.
    void addOperator()
    {
        QFETCH(QString, engine);
        openWithOperators(engine);
        TRecordingNotifier notifier;
        TOperatorsFrm window;
        window.show();
        TModalScript script;
        script.Then(u"OperatorEditorFrm"_s, [](QWidget* w) {
            TOperatorEditorFrm* editor = editorOf(w);
            QVERIFY(editor->edtUserId1()->isEnabled());
            QVERIFY(editor->edtUserId1()->text().isEmpty());
            QVERIFY(ticked(editor).isEmpty());
            type(editor->edtUserId1(), u"dave"_s);
            type(editor->edtName1(), u"戴夫"_s);
            type(editor->edtContact1(), u"分机 12"_s);
            type(editor->edtNote1(), u"早班"_s);
            type(editor->edtPassword1(), u"p1"_s);
            type(editor->edtPassword2(), u"p1"_s);
            for (int number : {TRight::ToolsMenu, TRight::Export, TRight::ClearData, TRight::ChooseColumns})
                doubleClickRight(editor, number);
            editor->OkBtn1()->click();
        });
        window.btnAdd1()->click();
        QVERIFY(script.Finished());
        QVERIFY(notifier.Messages().isEmpty());
        QCOMPARE(tableRow(u"dave"_s), u"dave|戴夫|分机 12|早班|,100,,10004,,10008,,10007,"_s);
        QVERIFY(passwordIs(u"dave"_s, u"p1"_s));
        QVERIFY(storedPassword(u"dave"_s).startsWith(u"$argon2id$"_s));
        QCOMPARE(listed(window.ListView1()), (QStringList{u"bob"_s, u"carol"_s, u"dave"_s}));
        QCOMPARE(window.ListView1()->currentItem()->text(), u"dave"_s);
    }

    // The editor's own checks keep it open with the offending field focused.
    void editorRefusesBadInput_data() { engines(); }
    // A login of only spaces is refused while the editor stays open, with focus on the login
    // field. The second step checks the state after the mismatched passwords. Both password fields
    // are emptied and the first has focus, while the login is kept. Matching passwords then save,
    // so two messages are recorded in all.
    void editorRefusesBadInput()
    {
        QFETCH(QString, engine);
        openWithOperators(engine);
        TRecordingNotifier notifier;
        TOperatorsFrm window;
        window.show();
        TModalScript script;
        script
            .Then(u"OperatorEditorFrm"_s,
                  [&](QWidget* w) {
                      TOperatorEditorFrm* editor = editorOf(w);
                      type(editor->edtUserId1(), u"  "_s);
                      editor->OkBtn1()->click();
                      QVERIFY(editor->isVisible());
                      QCOMPARE(notifier.LastText(), u"必须填写登陆名."_s);
                      QCOMPARE(editor->focusWidget(), editor->edtUserId1());

                      type(editor->edtUserId1(), u"erin"_s);
                      type(editor->edtPassword1(), u"one"_s);
                      type(editor->edtPassword2(), u"two"_s);
                      editor->OkBtn1()->click();
                  })
            .Then(u"OperatorEditorFrm"_s, [&](QWidget* w) {
                TOperatorEditorFrm* editor = editorOf(w);
                QCOMPARE(notifier.LastText(), u"两次输入的密码不一样,请重新输入."_s);
                QVERIFY(editor->edtPassword1()->text().isEmpty());
                QVERIFY(editor->edtPassword2()->text().isEmpty());
                QCOMPARE(editor->focusWidget(), editor->edtPassword1());
                QCOMPARE(editor->edtUserId1()->text(), u"erin"_s);
                type(editor->edtPassword1(), u"two"_s);
                type(editor->edtPassword2(), u"two"_s);
                editor->OkBtn1()->click();
            });
        window.btnAdd1()->click();
        QVERIFY(script.Finished());
        QCOMPARE(notifier.Messages().size(), 2);
        QVERIFY(passwordIs(u"erin"_s, u"two"_s));
    }

    // A name already taken, in whatever letter case, is explained; the editor comes back with what
    // was typed, and cancelling it writes nothing.
    void addTakenName_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("login");
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::addRow("%s other case", qPrintable(engine)) << engine << u"BOB"_s;
            QTest::addRow("%s sa", qPrintable(engine)) << engine << u"sa"_s;
        }
    }
    // After the refusal the editor comes back with the login, the name and the ticked right still
    // in place. Cancelling then leaves bob's row unchanged, keeps sa's empty password and adds
    // nothing to the list.
    void addTakenName()
    {
        QFETCH(QString, engine);
        QFETCH(QString, login);
        openWithOperators(engine);
        TRecordingNotifier notifier;
        TOperatorsFrm window;
        window.show();
        TModalScript script;
        script
            .Then(u"OperatorEditorFrm"_s,
                  [&](QWidget* w) {
                      TOperatorEditorFrm* editor = editorOf(w);
                      type(editor->edtUserId1(), login);
                      type(editor->edtName1(), u"冒名"_s);
                      doubleClickRight(editor, TRight::Operators);
                      editor->OkBtn1()->click();
                  })
            .Then(u"OperatorEditorFrm"_s, [&](QWidget* w) {
                TOperatorEditorFrm* editor = editorOf(w);
                QCOMPARE(notifier.LastText(), u"登陆名 \"%1\" 已经存在, 请换一个登陆名."_s.arg(login));
                QCOMPARE(editor->edtUserId1()->text(), login);
                QCOMPARE(editor->edtName1()->text(), u"冒名"_s);
                QCOMPARE(ticked(editor), QList<int>{TRight::Operators});
                editor->CancelBtn1()->click();
            });
        window.btnAdd1()->click();
        QVERIFY(script.Finished());
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(tableRow(u"bob"_s), u"bob||||,10002,"_s);
        QVERIFY(passwordIs(u"sa"_s, QString()));
        QCOMPARE(listed(window.ListView1()), (QStringList{u"bob"_s, u"carol"_s}));
    }

    // The editor shows the operator without his password; leaving it empty keeps it.
    void editOperator_data() { engines(); }
    // Carol's rights are written straight into the table out of list order before the window
    // opens. The editor shows her fields but not her password, and leaves the login field
    // disabled. Unticking DesignReport and ticking Company stores ",100,,10000,,10006,", and
    // because the password fields were left empty, "cpw" still verifies.
    void editOperator()
    {
        QFETCH(QString, engine);
        openWithOperators(engine);
        Database().Execute(u"update operator set Name='卡罗尔',Contact='c',Note='n',Rights=',100,,10006,,10003,' "
                           u"where LoginId='carol'"_s);
        TRecordingNotifier notifier;
        TOperatorsFrm window;
        window.show();
        select(window, u"carol"_s);

        TModalScript script;
        script.Then(u"OperatorEditorFrm"_s, [](QWidget* w) {
            TOperatorEditorFrm* editor = editorOf(w);
            QCOMPARE(editor->edtUserId1()->text(), u"carol"_s);
            QVERIFY(!editor->edtUserId1()->isEnabled());
            QCOMPARE(editor->edtName1()->text(), u"卡罗尔"_s);
            QCOMPARE(editor->edtContact1()->text(), u"c"_s);
            QCOMPARE(editor->edtNote1()->text(), u"n"_s);
            QVERIFY(editor->edtPassword1()->text().isEmpty());
            QVERIFY(editor->edtPassword2()->text().isEmpty());
            QCOMPARE(ticked(editor), (QList<int>{100, 10003, 10006}));

            type(editor->edtName1(), u"卡萝"_s);
            doubleClickRight(editor, TRight::DesignReport);
            doubleClickRight(editor, TRight::Company);
            editor->OkBtn1()->click();
        });
        window.btnProp1()->click();
        QVERIFY(script.Finished());
        QCOMPARE(tableRow(u"carol"_s), u"carol|卡萝|c|n|,100,,10000,,10006,"_s);
        QVERIFY(passwordIs(u"carol"_s, u"cpw"_s));

        // a double click on the icon opens the editor too; a new password replaces the old one
        TModalScript again;
        again.Then(u"OperatorEditorFrm"_s, [](QWidget* w) {
            TOperatorEditorFrm* editor = editorOf(w);
            QCOMPARE(editor->edtName1()->text(), u"卡萝"_s);
            QVERIFY(editor->edtPassword1()->text().isEmpty());
            QCOMPARE(ticked(editor), (QList<int>{100, 10000, 10006}));
            type(editor->edtPassword1(), u"新密码"_s);
            type(editor->edtPassword2(), u"新密码"_s);
            editor->OkBtn1()->click();
        });
        // A second way into the editor: a double click on carol's icon, which must reach the
        // editor just as the Properties button does.
        QListWidgetItem* item = window.ListView1()->findItems(u"carol"_s, Qt::MatchExactly).first();
        const QRect rect = window.ListView1()->visualItemRect(item);
        doubleClick(window.ListView1()->viewport(), rect.center());
        // Polls, processing events, until the script has run, because the editor is opened from
        // the mouse event and not from a direct call.
        QTRY_VERIFY(again.Finished());
        QVERIFY(passwordIs(u"carol"_s, u"新密码"_s));
        QVERIFY(!passwordIs(u"carol"_s, u"cpw"_s));
        QVERIFY(notifier.Messages().isEmpty());

        // cancelling changes nothing
        const QString before = storedPassword(u"carol"_s);
        TModalScript cancelled;
        cancelled.Then(u"OperatorEditorFrm"_s, [](QWidget* w) {
            TOperatorEditorFrm* editor = editorOf(w);
            type(editor->edtName1(), u"别人"_s);
            editor->CancelBtn1()->click();
        });
        window.btnProp1()->click();
        QVERIFY(cancelled.Finished());
        QCOMPARE(tableRow(u"carol"_s), u"carol|卡萝|c|n|,100,,10000,,10006,"_s);
        QCOMPARE(storedPassword(u"carol"_s), before);
    }

    // An operator removed by another workstation meanwhile: the update is reported, nothing is created.
    void editVanishedOperator_data() { engines(); }
    // Bob's row is deleted after he is selected, so the list still shows him. Pressing OK reports
    // that he no longer exists, and the row stays absent, so the save does not turn into an
    // insert.
    void editVanishedOperator()
    {
        QFETCH(QString, engine);
        openWithOperators(engine);
        TRecordingNotifier notifier;
        TOperatorsFrm window;
        window.show();
        select(window, u"bob"_s);
        Database().Execute(u"delete from operator where LoginId='bob'"_s);
        TModalScript script;
        script.Then(u"OperatorEditorFrm"_s, [](QWidget* w) { editorOf(w)->OkBtn1()->click(); });
        window.btnProp1()->click();
        QVERIFY(script.Finished());
        QCOMPARE(notifier.LastText(), u"操作员 \"bob\" 已不存在, 可能已被其他工作站删除."_s);
        QCOMPARE(tableRow(u"bob"_s), u"<no row>"_s);
    }

    void deleteOperator_data() { engines(); }
    // The first click is answered No: exactly one "confirm" message is recorded, its text compared
    // exactly including the leading carriage return and trailing tabs, and nothing is deleted. The
    // second click, answered Yes, removes the row and the list entry. ListLoginIds then holds
    // carol alone.
    void deleteOperator()
    {
        QFETCH(QString, engine);
        openWithOperators(engine);
        TRecordingNotifier notifier;
        TOperatorsFrm window;
        window.show();
        select(window, u"bob"_s);

        notifier.SetConfirmAnswer(false);
        window.btnDelete1()->click();
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.Messages().at(0).Kind, u"confirm"_s);
        QCOMPARE(notifier.LastText(), u"\r您确定要删除 bob 吗?\t\t"_s);
        QCOMPARE(tableRow(u"bob"_s), u"bob||||,10002,"_s);
        QCOMPARE(listed(window.ListView1()), (QStringList{u"bob"_s, u"carol"_s}));

        notifier.SetConfirmAnswer(true);
        window.btnDelete1()->click();
        QCOMPARE(tableRow(u"bob"_s), u"<no row>"_s);
        QCOMPARE(listed(window.ListView1()), QStringList{u"carol"_s});
        QCOMPARE(TOperatorSet::ListLoginIds(), u"carol"_s);
    }

private:
    // Adds the "engine" column and lets TTestDatabase add one row for each engine it supports.
    static void engines()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }

    // Both operators are added while a TAsSuperUser is in scope, and that scope ends when this
    // function returns. A failed QVERIFY here returns only from this helper.
    static void openWithOperators(const QString& engine)
    {
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TAsSuperUser administrator;
        TOperatorSet set;
        QVERIFY(set.AddOperator(u"bob"_s, u"pw"_s, u",10002,"_s, QString(), QString(), QString()));
        QVERIFY(set.AddOperator(u"carol"_s, u"cpw"_s, u",100001,"_s, QString(), QString(), QString()));
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_OperatorsFrm)
#include "tst_operatorsfrm.moc"
