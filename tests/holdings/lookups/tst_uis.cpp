/*
 * Tests the lookup widgets: TLookupEdit holding one catalog class or reader, TLookupComboBox
 * filled from tables, pick lists or fixed code lists, and TPhotoImage showing a reader's stored
 * photo. Tests that touch the database take an engine column and open a fresh schema for each row,
 * then write only the rows they need through ReaderFixture or plain SQL. Modal windows are driven
 * by a TModalScript that queues an action for a window name before the call that opens it.
 * Afterwards, Finished() confirms that the action ran.
 */
#include "holdings/readers/ReaderFixture.h"
#include "data/sets/LwDataSet.h"
#include "grids/LwDBGrid.h"
#include "holdings/lookups/PickerFrm.h"
#include "holdings/lookups/Uis.h"
#include "project/ModalScript.h"
#include "project/PickListSet.h"
#include "project/ListItemEditFrm.h"
#include "support/RecordingNotifier.h"

#include <QBuffer>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

namespace {

// Collects the display texts in row order so a whole drop-down can be compared with one QCOMPARE.
QStringList itemsOf(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    return items;
}

// Reads back what TPickListSet holds for a list number, so a test can see whether typing a value
// added it to the stored list.
QStringList storedList(int list)
{
    QStringList items;
    TPickListSet::LoadItems(list, items);
    return items;
}

// In the pick window: stand on the row whose `field` is `value` and press OK.
TModalScript::TAction pickRow(const QString& field, const QVariant& value)
{
    // The lambda captures by value because it runs later, once the picker is open. A failing
    // QVERIFY here returns only from the lambda, so OK is not clicked and the opening call sees no
    // pick.
    return [field, value](QWidget* window) {
        auto* picker = qobject_cast<TPickerFrm*>(window);
        QVERIFY(picker);
        QVERIFY(picker->DBGrid1()->DataSet()->Locate(field, value));
        picker->OkBtn1()->click();
    };
}

// Encodes a solid image of the given size, so the photo code receives real JPEG bytes whose pixel
// size is known in advance.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg");
    return data;
}

} // namespace

class tst_Uis : public QObject
{
    Q_OBJECT

private slots:
    // An empty edit has a null Value and a default reader: Id 0, no kind, but a valid add date.
    void lookupEditHoldsOneRecord()
    {
        TLookupEdit edit;
        QVERIFY(edit.Value().isNull());
        const RReader none = edit.Reader();
        QCOMPARE(none.Id, 0);
        QVERIFY(!none.KindId.has_value());
        QVERIFY(none.Adddate.isValid());

        // a title without a class still holds a class, numbered 0
        edit.SetCatalogFromTitle(QVariant(), u"I24"_s, u"小说"_s);
        // Value becomes 0, not null, even though a null class id was passed in.
        QCOMPARE(edit.Value(), QVariant(0));
        QCOMPARE(edit.text(), u"小说"_s);
        QCOMPARE(edit.Catalog().Mark, u"I24"_s);

        RReader reader;
        reader.Id = 7;
        reader.Name = u"李四"_s;
        reader.Code = u"R7"_s;
        edit.SetReader(reader);
        QCOMPARE(edit.text(), u"小说"_s); // holding alone does not show
        QVERIFY(edit.HoldsReader());
        // ShowReader reports success and swaps both the text and the Value over to the reader, so
        // Value becomes the reader's Id of 7.
        QVERIFY(edit.ShowReader(reader));
        QCOMPARE(edit.text(), u"李四"_s);
        QCOMPARE(edit.Value(), QVariant(7));
        QCOMPARE(edit.Reader().Code, u"R7"_s);

        // Clear drops the held class and the held reader together.
        edit.Clear();
        QVERIFY(edit.Value().isNull());
        QVERIFY(edit.text().isEmpty());
        QCOMPARE(edit.Reader().Id, 0);
    }

    void pickReaderShowsThePickedReader_data() { ReaderFixture::EngineRows(); }
    // The second reader has an apostrophe in the name and belongs to kind 1 with BookTop 5. The
    // picked reader must keep the quote, and Reader() must carry the kind's BookTop.
    void pickReaderShowsThePickedReader()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        ReaderFixture::AddKind(1, u"教师"_s, 5);
        ReaderFixture::TReaderRow first;
        ReaderFixture::AddReader(first);
        ReaderFixture::TReaderRow second = ReaderFixture::WithId(2);
        second.Name = u"王'五"_s;
        second.KindId = 1;
        ReaderFixture::AddReader(second);

        TLookupEdit edit;
        // The spy checks that one successful pick emits Picked exactly once.
        QSignalSpy picked(&edit, &TLookupEdit::Picked);
        TModalScript script;
        script.Then(u"PickerFrm"_s, pickRow(u"Id"_s, 2));
        QVERIFY(edit.PickReader());
        QVERIFY(script.Finished());
        QCOMPARE(edit.text(), u"王'五"_s);
        QCOMPARE(edit.Value(), QVariant(2));
        QCOMPARE(edit.Reader().BookTop, 5);
        QCOMPARE(picked.count(), 1);

        // cancelling keeps what was held
        TModalScript cancel;
        // The picker is reached through its TADlgFrm base to press Cancel. PickReader then returns
        // false and the earlier reader, Id 2, stays held.
        cancel.Then(u"PickerFrm"_s, [](QWidget* window) { qobject_cast<TADlgFrm*>(window)->CancelBtn1()->click(); });
        QVERIFY(!edit.PickReader());
        QCOMPARE(edit.Value(), QVariant(2));
    }

    void kindsLoadSelectAndReadBack_data() { ReaderFixture::EngineRows(); }
    // The kinds are inserted with Id 2 first, yet the box lists Id 1 first, so the item order does
    // not follow insertion order.
    void kindsLoadSelectAndReadBack()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        ReaderFixture::AddKind(2, u"学生"_s, 2);
        ReaderFixture::AddKind(1, u"教师"_s, 5);

        TLookupComboBox box;
        box.LoadKinds();
        QCOMPARE(itemsOf(box), (QStringList{u"教师"_s, u"学生"_s}));
        QVERIFY(box.KindId().isNull());
        // With nothing selected, Kind() gives a default kind: Id 0, BookTop 1, BookDays 15.
        const RReaderskind none = box.Kind();
        QCOMPARE(none.Id, 0);
        QCOMPARE(none.BookTop, 1);
        QCOMPARE(none.BookDays, 15);

        box.SelectKind(2);
        QCOMPARE(box.KindId(), QVariant(2));
        QCOMPARE(box.Kind().BookTop, 2);
        box.SelectKind(9); // a kind since deleted
        // An id with no item leaves no row selected instead of keeping the previous one.
        QCOMPARE(box.currentIndex(), -1);
        box.SelectKind(1);
        // A null id clears the selection that SelectKind(1) made.
        box.SelectKind(QVariant());
        QVERIFY(box.KindId().isNull());

        // reloading replaces the items
        box.LoadKinds();
        // Two items after a second load, not four.
        QCOMPARE(box.count(), 2);
    }

    void pickKindAddsAMissingKind_data() { ReaderFixture::EngineRows(); }
    // Kind 2 reaches the table only after LoadKinds. PickKind must append it to the items, select
    // it and emit Changed once.
    void pickKindAddsAMissingKind()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        ReaderFixture::AddKind(1, u"教师"_s, 5);
        TLookupComboBox box;
        box.LoadKinds();
        ReaderFixture::AddKind(2, u"访客"_s, 1); // added elsewhere after the drop-down was filled
        QSignalSpy changed(&box, &TLookupComboBox::Changed);

        TModalScript script;
        script.Then(u"PickerFrm"_s, pickRow(u"Id"_s, 2));
        QVERIFY(box.PickKind());
        QVERIFY(script.Finished());
        QCOMPARE(itemsOf(box), (QStringList{u"教师"_s, u"访客"_s}));
        QCOMPARE(box.currentText(), u"访客"_s);
        QCOMPARE(box.KindId(), QVariant(2));
        QCOMPARE(changed.count(), 1);

        // picking a kind already there selects it without adding
        TModalScript again;
        again.Then(u"PickerFrm"_s, pickRow(u"Id"_s, 1));
        QVERIFY(box.PickKind());
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.KindId(), QVariant(1));
    }

    void publishersLoadAndPick_data() { ReaderFixture::EngineRows(); }
    // The SQL literal doubles the quote, and the box shows it single. The publisher with Id 1 is
    // listed first. Picking Id 2 selects its name and emits Changed once.
    void publishersLoadAndPick()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        Database().Execute(u"insert into publishers(Id, Name) values(2, '人民出版社')"_s);
        Database().Execute(u"insert into publishers(Id, Name) values(1, 'O''Reilly')"_s);
        TLookupComboBox box;
        box.SetEditable(true);
        box.LoadPublishers();
        QCOMPARE(itemsOf(box), (QStringList{u"O'Reilly"_s, u"人民出版社"_s}));
        QSignalSpy changed(&box, &TLookupComboBox::Changed);
        TModalScript script;
        script.Then(u"PickerFrm"_s, pickRow(u"Id"_s, 2));
        QVERIFY(box.PickPublisher());
        QCOMPARE(box.currentText(), u"人民出版社"_s);
        QCOMPARE(changed.count(), 1);
    }

    void statesAndOperators_data() { ReaderFixture::EngineRows(); }
    // LoadStates needs no inserted rows: the fresh schema already supplies three states, and
    // SelectState(2) selects the second one.
    void statesAndOperators()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TLookupComboBox states;
        states.LoadStates();
        QCOMPARE(states.count(), 3);
        QVERIFY(states.StateId().isNull());
        states.SelectState(2);
        QCOMPARE(states.StateId(), QVariant(2));
        QCOMPARE(states.currentText(), u"挂失"_s);

        // Operators are listed by LoginId.
        Database().Execute(u"insert into operator(LoginId, Password, Rights) values('amy', '', '')"_s);
        TLookupComboBox operators;
        operators.LoadOperators();
        QCOMPARE(itemsOf(operators), QStringList{u"amy"_s});
    }

    // integer chooses list 6 read through IntegerValue, otherwise list 7 through NumberValue.
    // list6 and list7 are the stored contents expected afterwards. warning is the last notifier
    // text, empty when nothing was shown.
    void learnedValues_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("list6");
        QTest::addColumn<QStringList>("list7");
        QTest::addColumn<QString>("warning");
        for (const QString& e : TTestDatabase::Engines()) {
            const QByteArray n = e.toLatin1();
            // A new valid value is appended to its list: {30} becomes {30, 45}.
            QTest::addRow("%s new days", n.data()) << e << true << u"45"_s << QVariant(45)
                                                   << QStringList{u"30"_s, u"45"_s} << QStringList{u"1"_s} << QString();
            // A value already in the list is not stored a second time.
            QTest::addRow("%s known days", n.data())
                << e << true << u"30"_s << QVariant(30) << QStringList{u"30"_s} << QStringList{u"1"_s} << QString();
            QTest::addRow("%s new fine", n.data()) << e << false << u"2.5"_s << QVariant(2.5) << QStringList{u"30"_s}
                                                   << QStringList{u"1"_s, u"2.5"_s} << QString();
            // Blank input reads as null, with no warning and no change to either list.
            QTest::addRow("%s blank", n.data())
                << e << true << u"  "_s << QVariant() << QStringList{u"30"_s} << QStringList{u"1"_s} << QString();
            // Invalid input reads as null, shows a warning and leaves both lists as seeded.
            QTest::addRow("%s not an integer", n.data()) << e << true << u"4.5"_s << QVariant() << QStringList{u"30"_s}
                                                         << QStringList{u"1"_s} << u"\r\n4.5 不是有效的整数!\t"_s;
            QTest::addRow("%s quote", n.data()) << e << false << u"1'"_s << QVariant() << QStringList{u"30"_s}
                                                << QStringList{u"1"_s} << u"\r\n1' 不是有效的数字!\t"_s;
        }
    }
    // Both lists are reseeded for every row, so each case starts from {30} and {1}.
    void learnedValues()
    {
        QFETCH(QString, engine);
        QFETCH(bool, integer);
        QFETCH(QString, typed);
        QFETCH(QVariant, value);
        QFETCH(QStringList, list6);
        QFETCH(QStringList, list7);
        QFETCH(QString, warning);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        QVERIFY(TPickListSet::SaveItems(6, {u"30"_s}));
        QVERIFY(TPickListSet::SaveItems(7, {u"1"_s}));
        // The notifier is created before the box so that any warning raised by the read is
        // recorded.
        TRecordingNotifier notifier;

        TLookupComboBox box;
        box.SetEditable(true);
        box.LoadList(integer ? 6 : 7);
        box.setEditText(typed);
        // Reading the value is what stores a new entry or warns. setEditText alone is not checked
        // for either.
        const QVariant read = integer ? box.IntegerValue() : box.NumberValue();
        QCOMPARE(read, value);
        QCOMPARE(storedList(6), list6);
        QCOMPARE(storedList(7), list7);
        QCOMPARE(notifier.LastText(), warning);
    }

    // No database is opened here, so these items come from fixed lists rather than tables.
    void codesAndFilters()
    {
        TLookupComboBox pay;
        pay.LoadPaymentTypes(false);
        QCOMPARE(itemsOf(pay), (QStringList{u"从押金中支付"_s, u"现金支付"_s}));
        pay.LoadPaymentTypes(true); // appends
        // Two items from the first load plus three appended gives 5.
        QCOMPARE(pay.count(), 5);
        // Code is null while no item is selected.
        QVERIFY(pay.Code().isNull());
        pay.SelectCode(3);
        QCOMPARE(pay.currentIndex(), 3); // the last item with that code
        QCOMPARE(pay.Code(), QVariant(3));
        pay.SelectCode(1);
        QCOMPARE(pay.currentText(), u"以后再罚"_s);

        TLookupComboBox refund;
        refund.LoadRefundTypes();
        QCOMPARE(itemsOf(refund), (QStringList{u"退还到押金里"_s, u"退还现金"_s, u"不予退还"_s}));
        // Index 2 yields code 1, so codes are not item positions.
        refund.setCurrentIndex(2);
        QCOMPARE(refund.Code(), QVariant(1));

        TLookupComboBox returned;
        returned.LoadReturnFilter();
        TLookupComboBox written;
        written.LoadWriteoffFilter();
        QCOMPARE(itemsOf(written), (QStringList{u"全部"_s, u"已注销"_s, u"未注销"_s}));
        // Both filters map index 0 to null (no filter), 1 to true and 2 to false.
        const QList<QVariant> expected = {QVariant(), true, false};
        for (int i = 0; i < 3; ++i) {
            returned.setCurrentIndex(i);
            written.setCurrentIndex(i);
            QCOMPARE(returned.FilterValue(), expected.at(i));
            QCOMPARE(written.FilterValue(), expected.at(i));
        }
        QCOMPARE(returned.itemText(2), u"未归还"_s);
    }

    void listsLoadAndEdit_data() { ReaderFixture::EngineRows(); }
    // List 4 holds two departments. The box must load them without choosing one and keep text
    // typed across a reload.
    void listsLoadAndEdit()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        QVERIFY(TPickListSet::SaveItems(4, {u"办公室"_s, u"教务处"_s}));
        TLookupComboBox box;
        box.SetEditable(true);
        box.LoadList(4);
        QCOMPARE(itemsOf(box), (QStringList{u"办公室"_s, u"教务处"_s}));
        QCOMPARE(box.currentText(), QString()); // nothing chosen by loading
        box.setEditText(u"后勤"_s);
        box.LoadList(4); // a reload keeps what was typed
        QCOMPARE(box.currentText(), u"后勤"_s);

        TModalScript script;
        // The editor's tab title depends on the list number, here 4. The memo holds one item per
        // line, and OK stores them.
        script.Then(u"ListItemEditFrm"_s, [](QWidget* window) {
            auto* editor = qobject_cast<TListItemEditFrm*>(window);
            QVERIFY(editor);
            QCOMPARE(editor->PageControl1()->tabText(0), u"工作部门"_s);
            editor->Memo1()->setPlainText(u"办公室\n后勤"_s);
            editor->OkBtn1()->click();
        });
        QVERIFY(box.EditList(4));
        QVERIFY(script.Finished());
        // After the edit, the store and the items both hold the new lines, and the typed text is
        // still current because it is now an item.
        QCOMPARE(storedList(4), (QStringList{u"办公室"_s, u"后勤"_s}));
        QCOMPARE(itemsOf(box), (QStringList{u"办公室"_s, u"后勤"_s}));
        QCOMPARE(box.currentText(), u"后勤"_s);
    }

    void photoShowsTheStoredPicture_data() { ReaderFixture::EngineRows(); }
    void photoShowsTheStoredPicture()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        ReaderFixture::AddReader(ReaderFixture::TReaderRow());
        ReaderFixture::AddReader(ReaderFixture::WithId(2));
        // Only reader 1 gets a photo. Reader 2 exists but has none.
        QVERIFY(TReadersPhotoSet::SavePhoto(1, RReaderPhoto::FromData(jpeg(400, 300))));

        TPhotoImage photo;
        photo.resize(120, 160);
        QVERIFY(photo.ShowReaderPhoto(1));
        QVERIFY(photo.HasPicture());
        QCOMPARE(photo.Photo().Image.size(), QSize(400, 300));
        // stretched into the control, keeping its proportions
        const QSize shown = photo.pixmap().size();
        QCOMPARE(shown.width(), photo.contentsRect().width());
        // A 400×300 picture keeps a 3:4 height-to-width ratio. For example, a shown width of 118
        // gives 88.5, so one pixel of rounding is allowed.
        QVERIFY(qAbs(shown.height() - shown.width() * 3 / 4) <= 1);

        // A reader without a photo returns false and clears what was shown before.
        QVERIFY(!photo.ShowReaderPhoto(2));
        QVERIFY(!photo.HasPicture());
        QVERIFY(photo.pixmap().isNull());
    }

    void doubleClickShowsTheBigPicture()
    {
        TPhotoImage photo;
        photo.resize(100, 100);
        photo.show();
        // nothing shown: a double click opens nothing
        QTest::mouseDClick(&photo, Qt::LeftButton);

        // Once a photo is set, a double click must open ImageViewFrm. The script closes it, and
        // Finished() proves it was opened.
        photo.SetPhoto(RReaderPhoto::FromData(jpeg(300, 200)));
        TModalScript script;
        script.Then(u"ImageViewFrm"_s, [](QWidget* window) { window->close(); });
        QTest::mouseDClick(&photo, Qt::LeftButton);
        QVERIFY(script.Finished());
    }
};

QTEST_MAIN(tst_Uis)
#include "tst_uis.moc"
