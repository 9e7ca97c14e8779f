/*
 * Drives the reader state dialog. A reader is chosen through the SetOnPickReader callback, or by
 * typing a code or name initials and pressing Enter. The labels then show the reader's details and
 * counts of open book and journal loans. OK applies the operation chosen in the state box to that
 * reader. A refusal raises one error message and keeps the window open, while a success raises one
 * info message and accepts. The box's indexes 0 to 3 follow the same operation order and failure
 * texts as ChangeState in tst_readerset.
 */
#include "holdings/readers/ReaderFixture.h"
#include "app/controls/LwComboBox.h"
#include "app/controls/LwEdit.h"
#include "app/controls/LwLabel.h"
#include "holdings/readers/ReaderStateEditFrm.h"
#include "support/RecordingNotifier.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Searches for reader 1 and returns the record of the row the set is on.
RReader readerOne()
{
    TReaderSet set;
    set.Where().SetCondition(u"Id"_s, 1);
    set.Search();
    return set.AsData();
}

// Adds an open loan for reader 1, of a book or a journal numbered like the loan.
void addLoan(int id, bool book)
{
    Database().Execute(u"insert into loans(Id, ReaderId, BookId, JourId) values(:Id, 1, :BookId, :JourId)"_s,
                       {MakeParam(u"Id"_s, id), MakeParam(u"BookId"_s, book ? QVariant(id) : QVariant()),
                        MakeParam(u"JourId"_s, book ? QVariant() : QVariant(id))});
}

} // namespace

class tst_ReaderStateEditFrm : public QObject
{
    Q_OBJECT

private slots:
    void withoutReaderEveryOperationFails_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("text");
        for (const QString& e : TTestDatabase::Engines()) {
            // Index -1 means no operation is chosen and gives the invalid-operation text. With no
            // reader chosen, 0 to 3 each give their operation's failure text.
            QTest::addRow("%s none chosen", qPrintable(e)) << e << -1 << u"\r\n无效的状态操作口令"_s;
            QTest::addRow("%s lost", qPrintable(e)) << e << 0 << u"\r\n挂失操作失败, 没有找到该读者资料或刷新重试!"_s;
            QTest::addRow("%s release", qPrintable(e))
                << e << 1 << u"\r\n解除挂失失败, 没有找到读者资料或不在挂失状态!"_s;
            QTest::addRow("%s disable", qPrintable(e))
                << e << 2 << u"\r\n停用操作失败, 没有找到该读者资料或刷新重试!"_s;
            QTest::addRow("%s enable", qPrintable(e))
                << e << 3 << u"\r\n启用操作失败, 没有找到读者资料或者不在停用状态!"_s;
        }
    }
    void withoutReaderEveryOperationFails()
    {
        QFETCH(QString, engine);
        QFETCH(int, op);
        QFETCH(QString, text);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TRecordingNotifier notifier;
        TReaderStateEditFrm form;
        form.show();
        QCOMPARE(form.windowTitle(), u"读者状态设置"_s);
        QCOMPARE(form.txtLoaning1()->text(), u"未还图书 0 本, 未还期刊 0 本"_s);
        // The box holds four operations, none selected at first.
        QCOMPARE(form.cbxState1()->count(), 4);
        QCOMPARE(form.cbxState1()->currentIndex(), -1);
        // No reader has been chosen, so every choice must fail.
        form.cbxState1()->setCurrentIndex(op);
        QTest::mouseClick(form.OkBtn1(), Qt::LeftButton);
        QVERIFY(form.isVisible());
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.Messages().first().Kind, u"error"_s);
        QCOMPARE(notifier.LastText(), text);
    }

    void pickedReaderChangesState_data() { ReaderFixture::EngineRows(); }
    void pickedReaderChangesState()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        ReaderFixture::TReaderRow row;
        row.Deposit = 12.5;
        row.Dept = u"一班"_s;
        ReaderFixture::AddReader(row);
        addLoan(1, true);
        addLoan(2, true);
        addLoan(3, false);

        TRecordingNotifier notifier;
        TReaderStateEditFrm form;
        int picks = 0;
        // Stands in for a picker: it fills the reference with reader 1 and returns true, so the
        // form shows that reader.
        form.SetOnPickReader([&](RReader& reader) {
            ++picks;
            reader = readerOne();
            return true;
        });
        form.show();
        QTest::mouseClick(form.btnPick1(), Qt::LeftButton);
        QCOMPARE(picks, 1);
        QCOMPARE(form.txtCode1()->text(), u"R001"_s);
        QCOMPARE(form.txtName1()->text(), u"张三"_s);
        QCOMPARE(form.txtSex1()->text(), u"男"_s);
        QCOMPARE(form.txtDept1()->text(), u"一班"_s);
        QCOMPARE(form.txtState1()->text(), u"正常"_s);
        QVERIFY(form.txtState1()->font().bold());
        // The deposit is shown with two decimals.
        QCOMPARE(form.txtDeposit1()->text(), u"12.50"_s);
        // Loans 1 and 2 are books and loan 3 is a journal.
        QCOMPARE(form.txtLoaning1()->text(), u"未还图书 2 本, 未还期刊 1 本"_s);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.grab().save(u"/tmp/helper-f-readerstateeditfrm.png"_s);

        // releasing a reader who is not lost is refused, and the window stays
        form.cbxState1()->setCurrentIndex(1);
        QTest::mouseClick(form.OkBtn1(), Qt::LeftButton);
        QVERIFY(form.isVisible());
        QCOMPARE(notifier.LastText(), u"\r\n解除挂失失败, 没有找到读者资料或不在挂失状态!"_s);
        QCOMPARE(ReaderFixture::ReaderValue(1, u"StateId"_s).toInt(), 1);

        notifier.Clear();
        // Index 0 reports the card lost, which works from the normal state and gives state 2.
        form.cbxState1()->setCurrentIndex(0);
        QTest::mouseClick(form.OkBtn1(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(notifier.Messages().size(), 1);
        QCOMPARE(notifier.Messages().first().Kind, u"info"_s);
        QCOMPARE(notifier.LastText(), u"操作成功, 张三 的读者状态已挂失"_s);
        QCOMPARE(ReaderFixture::ReaderValue(1, u"StateId"_s).toInt(), 2);
    }

    // The reader box takes a typed code or name initials with Enter; a miss warns, keeps the text
    // selected and changes no one.
    void typedReaderChangesState_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        for (const QString& e : TTestDatabase::Engines()) {
            QTest::addRow("%s code", qPrintable(e)) << e << u"R002"_s << true;
            QTest::addRow("%s initials", qPrintable(e)) << e << u"ls"_s << true;
            QTest::addRow("%s nobody", qPrintable(e)) << e << u"R009"_s << false;
        }
    }
    void typedReaderChangesState()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        // Reader 1 holds the fixture defaults and gets the one loan below, while reader 2 has
        // none.
        ReaderFixture::AddReader(ReaderFixture::TReaderRow());
        ReaderFixture::TReaderRow other;
        other.Id = 2;
        other.Code = u"R002"_s;
        other.Name = u"李四"_s;
        // The initials are stored as LS and typed as ls, so the lookup ignores case.
        other.Ping = u"LS"_s;
        ReaderFixture::AddReader(other);
        addLoan(1, true);

        TRecordingNotifier notifier;
        TReaderStateEditFrm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        // the window opens with the focus in the reader box
        QTRY_COMPARE(QApplication::focusWidget(), form.edtReader1());
        QTest::keyClicks(form.edtReader1(), typed);
        QTest::keyClick(form.edtReader1(), Qt::Key_Return);
        QVERIFY(form.isVisible());
        if (!found) {
            QCOMPARE(notifier.LastText(), u"\r\n没有找到编号或首拼为 R009 的读者记录!\t"_s);
            // After a miss the typed text stays selected and no reader is set.
            QCOMPARE(form.edtReader1()->selectedText(), typed);
            QCOMPARE(form.ReaderId(), 0);
            QCOMPARE(form.txtName1()->text(), QString());
            return;
        }
        QVERIFY(notifier.Messages().isEmpty());
        QCOMPARE(form.ReaderId(), 2);
        // The box then shows the reader's code even when initials were typed, and focus moves on
        // to the state box.
        QCOMPARE(form.edtReader1()->text(), u"R002"_s);
        QCOMPARE(form.txtName1()->text(), u"李四"_s);
        QCOMPARE(form.txtLoaning1()->text(), u"未还图书 0 本, 未还期刊 0 本"_s);
        QCOMPARE(QApplication::focusWidget(), form.cbxState1());

        // Index 2 disables, so reader 2 goes to state 3 while reader 1 is untouched.
        form.cbxState1()->setCurrentIndex(2);
        QTest::mouseClick(form.OkBtn1(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(notifier.LastText(), u"操作成功, 李四 的读者状态已停用"_s);
        QCOMPARE(ReaderFixture::ReaderValue(2, u"StateId"_s).toInt(), 3);
        QCOMPARE(ReaderFixture::ReaderValue(1, u"StateId"_s).toInt(), 1);
    }
};

QTEST_MAIN(tst_ReaderStateEditFrm)
#include "tst_readerstateeditfrm.moc"
