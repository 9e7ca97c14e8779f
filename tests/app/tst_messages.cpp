/*
 * Checks the message helpers and the notifiers that show them. With a TRecordingNotifier alive,
 * the helpers' calls are captured as kind and text; with a TMessageBoxNotifier alive, they open
 * real QMessageBox dialogs. answerBox queues a zero-delay timer before the blocking call, so the
 * timer runs inside the box's own event loop, reads the box and presses a button to end it.
 * installsAndRestores shows that the notifier created last is what Notifier() returns, until it is
 * destroyed.
 */
#include "app/MessageBoxNotifier.h"
#include "app/MessageHelpers.h"
#include "app/WinFrm.h"
#include "data/sets/LwDataSet.h"
#include "grids/export/Desktop.h"
#include "support/RecordingNotifier.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What one message box showed.
struct RShownBox
{
    // Filled in by answerBox's timer; if no modal box was active when the timer fired, every field
    // keeps its default.
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    QWidget* Parent = nullptr;
    bool OnTop = false;
};

// Runs `show` (which opens a message box and waits for it), reads the box and presses the button
// with the text `press`.
RShownBox answerBox(const std::function<void()>& show, const QString& press)
{
    RShownBox shown;
    // A zero-delay timer fires once an event loop runs, which here is the loop of the box opened
    // inside show(); capturing shown by reference is sound because answerBox waits for show() to
    // return.
    QTimer::singleShot(0, [&shown, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown.Title = box->windowTitle();
        shown.Text = box->text();
        shown.Icon = box->icon();
        shown.Parent = box->parentWidget();
        shown.OnTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
        // All button texts are collected before any click, so every button is recorded even though
        // the press ends the box.
        for (QAbstractButton* button : box->buttons())
            shown.Buttons << button->text();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == press)
                button->click();
    });
    show();
    return shown;
}

} // namespace

class tst_Messages : public QObject
{
    Q_OBJECT

private slots:
    void helperTexts_data();
    void helperTexts();
    void confirmDeleteAnswer();
    void requireActive();

    void displayText_data();
    void displayText();
    void infoBox();
    void confirmBox_data();
    void confirmBox();
    void warningAndErrorBoxes();
    void boxBelongsToActiveWindow();
    void boxAboveStayOnTopWindow();
    void saveDialogAboveStayOnTopWindow();
    void installsAndRestores();
};

void tst_Messages::helperTexts_data()
{
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");

    QTest::newRow("info box: text as given") << u"InfoBox"_s << u"请先选择读者."_s << u"info"_s << u"请先选择读者."_s;
    // ConfirmDelete frames the name with a leading \r and two trailing tabs; an empty name is
    // replaced with a fixed phrase for the current record.
    QTest::newRow("confirm delete: named")
        << u"ConfirmDelete"_s << u"sa2"_s << u"confirm"_s << u"\r您确定要删除 sa2 吗?\t\t"_s;
    QTest::newRow("confirm delete: current record")
        << u"ConfirmDelete"_s << QString() << u"confirm"_s << u"\r您确定要删除 当前记录 吗?\t\t"_s;
}

void tst_Messages::helperTexts()
{
    QFETCH(QString, helper);
    QFETCH(QString, argument);
    QFETCH(QString, kind);
    QFETCH(QString, text);

    // The recorder is alive while the helper runs, so the helper's message reaches it instead of a
    // box.
    TRecordingNotifier recorder;
    if (helper == u"InfoBox"_s)
        InfoBox(argument);
    else
        ConfirmDelete(argument);
    QCOMPARE(recorder.Messages().size(), 1);
    QCOMPARE(recorder.Messages().first().Kind, kind);
    QCOMPARE(recorder.LastText(), text);
}

void tst_Messages::confirmDeleteAnswer()
{
    TRecordingNotifier recorder;
    // SetConfirmAnswer decides what the recorder answers, and ConfirmDelete returns that answer.
    recorder.SetConfirmAnswer(true);
    QVERIFY(ConfirmDelete(u"张三"_s));
    recorder.SetConfirmAnswer(false);
    QVERIFY(!ConfirmDelete(u"张三"_s));
}

void tst_Messages::requireActive()
{
    const QString notice = u"\r\n系统提示：请先打开数据集再操作."_s;
    TRecordingNotifier recorder;
    TLwDataSet set;
    // A set with a field but no CreateDataSet call is not active, so RequireActive refuses it and
    // posts one info notice.
    set.AddField(TFieldType::WideString, u"Name"_s, 20);

    QVERIFY(!RequireActive(&set));
    QCOMPARE(recorder.Messages().size(), 1);
    QCOMPARE(recorder.Messages().first().Kind, u"info"_s);
    QCOMPARE(recorder.LastText(), notice);

    recorder.Clear();
    // A null set gets the same notice instead of a crash.
    QVERIFY(!RequireActive(nullptr));
    QCOMPARE(recorder.LastText(), notice);

    recorder.Clear();
    // Once the set is created it counts as active, and no message is posted.
    set.CreateDataSet();
    QVERIFY(RequireActive(&set));
    QVERIFY(recorder.Messages().isEmpty());

    set.Close();
    // Closing makes the set inactive again.
    QVERIFY(!RequireActive(&set));
    QCOMPARE(recorder.Messages().size(), 1);
}

void tst_Messages::displayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // \r\n and a lone \r both become \n, tabs before a line break or at the end are dropped, tabs
    // inside a line become four spaces, and markup is left as plain text.
    QTest::newRow("info framing") << u"\r\n请先选择读者.\t"_s << u"\n请先选择读者."_s;
    QTest::newRow("lone carriage return") << u"\r您确定要删除 张三 吗?\t\t"_s << u"\n您确定要删除 张三 吗?"_s;
    QTest::newRow("both kinds of line break")
        << u"第一行\r\n第二行\r第三行\n第四行"_s << u"第一行\n第二行\n第三行\n第四行"_s;
    QTest::newRow("tab before a line break") << u"错误:\t\r\nselect 1"_s << u"错误:\nselect 1"_s;
    QTest::newRow("tab inside a line") << u"书名\t数量"_s << u"书名    数量"_s;
    QTest::newRow("markup stays text") << u"a <b> & c"_s << u"a <b> & c"_s;
    QTest::newRow("empty") << QString() << QString();
}

void tst_Messages::displayText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    QCOMPARE(TMessageBoxNotifier::DisplayText(text), shown);
}

void tst_Messages::infoBox()
{
    TMessageBoxNotifier notifier;
    // The argument already starts with \r\n; DisplayText alone would turn that into a single \n,
    // yet the box shows two.
    const RShownBox shown = answerBox([] { InfoBox(u"\r\n系统提示：请先打开数据集再操作."_s); }, u"确定"_s);
    QCOMPARE(shown.Icon, QMessageBox::Information);
    QCOMPARE(shown.Text, u"\n\n系统提示：请先打开数据集再操作."_s);
    QCOMPARE(shown.Buttons, QStringList{u"确定"_s});
    // Pressing the button closed the box, so no modal widget remains.
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_Messages::confirmBox_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("answer");

    QTest::newRow("OK") << u"确定"_s << true;
    QTest::newRow("Cancel") << u"取消"_s << false;
}

void tst_Messages::confirmBox()
{
    QFETCH(QString, press);
    QFETCH(bool, answer);

    TMessageBoxNotifier notifier;
    // result starts as the opposite of the expected answer, so a match proves ConfirmDelete's
    // return value was stored.
    bool result = !answer;
    const RShownBox shown = answerBox([&result] { result = ConfirmDelete(u"张三"_s); }, press);
    QCOMPARE(result, answer);
    QCOMPARE(shown.Icon, QMessageBox::Warning);
    // The \r in front becomes \n and the trailing tabs vanish, matching the lone carriage return
    // row in displayText.
    QCOMPARE(shown.Text, u"\n您确定要删除 张三 吗?"_s);
    QCOMPARE(shown.Buttons.size(), 2);
    QVERIFY(shown.Buttons.contains(u"确定"_s));
    QVERIFY(shown.Buttons.contains(u"取消"_s));
}

void tst_Messages::warningAndErrorBoxes()
{
    TMessageBoxNotifier notifier;
    RShownBox shown = answerBox([] { Notifier().Warning(u"读者已挂失."_s); }, u"确定"_s);
    QCOMPARE(shown.Icon, QMessageBox::Warning);
    QCOMPARE(shown.Text, u"读者已挂失."_s);

    // The \r\n inside an error text is shown as \n.
    shown = answerBox([] { Notifier().Error(u"连接时失败,提示如下:\r\nno route"_s); }, u"确定"_s);
    QCOMPARE(shown.Icon, QMessageBox::Critical);
    QCOMPARE(shown.Text, u"连接时失败,提示如下:\nno route"_s);
    QCOMPARE(shown.Buttons, QStringList{u"确定"_s});
}

void tst_Messages::boxBelongsToActiveWindow()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    TMessageBoxNotifier notifier;
    const RShownBox shown = answerBox([] { InfoBox(u"已保存."_s); }, u"确定"_s);
    // The box takes the active window as its parent.
    QCOMPARE(shown.Parent, &window);
}

// A work window stays on top of the others: its boxes stay on top with it, also when they open right
// after another window went away and no window is active for a moment (a file dialog just closed).
void tst_Messages::boxAboveStayOnTopWindow()
{
    TMessageBoxNotifier notifier;
    TWinFrm work;
    work.show();
    QVERIFY(QTest::qWaitForWindowActive(&work));

    RShownBox shown = answerBox([] { InfoBox(u"已导出."_s); }, u"确定"_s);
    QCOMPARE(shown.Parent, &work);
    QVERIFY(shown.OnTop);

    {
        // The inner scope destroys the dialog, leaving a moment with no active window.
        QDialog fileDialog(&work);
        fileDialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&fileDialog));
    }
    // Clears the active window outright, so the next box cannot find its owner through the active
    // window.
    QApplication::setActiveWindow(nullptr);
    QCOMPARE(QApplication::activeWindow(), nullptr);
    // Even with no active window, the box still belongs to the stay-on-top work window and stays
    // on top with it.
    shown = answerBox([] { Notifier().Confirm(u"是否现在就打开?"_s); }, u"取消"_s);
    QCOMPARE(shown.Parent, &work);
    QVERIFY(shown.OnTop);

    // an ordinary window's boxes stay ordinary
    QWidget plain;
    plain.show();
    QVERIFY(QTest::qWaitForWindowActive(&plain));
    shown = answerBox([] { InfoBox(u"已保存."_s); }, u"确定"_s);
    QCOMPARE(shown.Parent, &plain);
    QVERIFY(!shown.OnTop);
}

void tst_Messages::saveDialogAboveStayOnTopWindow()
{
    TWinFrm work;
    work.show();
    QVERIFY(QTest::qWaitForWindowActive(&work));
    QWidget* owner = nullptr;
    bool onTop = false;
    // Reads the modal dialog that SaveFileName opens, then closes it so the blocking call returns.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        owner = dialog->parentWidget();
        onTop = dialog->windowFlags() & Qt::WindowStaysOnTopHint;
        dialog->close();
    });
    QApplication::setActiveWindow(nullptr);
    // With an empty save hook, SaveFileName opens a modal dialog for the timer to find.
    TDesktop::SetSaveHook({});
    // Closing the dialog without a choice returns an empty string; the filter text puts '|'
    // between the description and the pattern.
    QCOMPARE(TDesktop::SaveFileName(nullptr, u"导出"_s, u"CSV 文件(*.csv)|*.csv"_s, u"csv"_s), QString());
    QCOMPARE(owner, &work);
    QVERIFY(onTop);
}

void tst_Messages::installsAndRestores()
{
    TRecordingNotifier recorder;
    {
        TMessageBoxNotifier notifier;
        // While it lives, the box notifier replaces the recorder as the notifier Notifier()
        // returns.
        QCOMPARE(&Notifier(), static_cast<INotifier*>(&notifier));
    }
    // Once the box notifier is destroyed, Notifier() returns the recorder again, and InfoBox
    // reaches it.
    QCOMPARE(&Notifier(), static_cast<INotifier*>(&recorder));
    InfoBox(u"回到记录器."_s);
    QCOMPARE(recorder.LastText(), u"回到记录器."_s);
}

QTEST_MAIN(tst_Messages)
#include "tst_messages.moc"
