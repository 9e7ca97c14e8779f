#include "data/Database.h"
#include "data/DbError.h"
#include "holdings/titles/BookEditFrm.h"
#include "holdings/titles/BookSet.h"
#include "holdings/titles/JournalEditFrm.h"
#include "holdings/titles/JournalSet.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What circulation does on another workstation while a title's dialog is open.
enum class TMeanwhile { Loan, WriteOff, LoanAndReturn };

// Runs `step` on a second connection to the test database, as another workstation would.
void onAnotherWorkstation(const std::function<void()>& step)
{
    TDatabase other;
    QVERIFY(other.TryConnect(TTestDatabase::LastConnectionString()));
    SetThreadDatabase(&other);
    step();
    SetThreadDatabase(nullptr);
    other.Release();
}

template <typename S> void circulate(int id, TMeanwhile meanwhile)
{
    onAnotherWorkstation([&] {
        switch (meanwhile) {
        case TMeanwhile::Loan:
            QVERIFY(S::IncLoan(id));
            break;
        case TMeanwhile::WriteOff:
            QVERIFY(S::SetOff(id, true));
            break;
        case TMeanwhile::LoanAndReturn:
            QVERIFY(S::IncLoan(id));
            QVERIFY(S::IncLoan(id));
            QVERIFY(S::DecLoan(id));
            break;
        }
    });
}

// QtyLib, QtyLoan, QtyOff, TimesLoan and the name of one title.
QVariantList stored(const QString& table, int id)
{
    QSqlQuery query = Database().Select(
        u"select QtyLib, QtyLoan, QtyOff, TimesLoan, Name from %1 where Id=:Id"_s.arg(table), {MakeParam(u"Id"_s, id)});
    if (!query.next())
        return {};
    return {query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(), query.value(3).toInt(),
            query.value(4).toString()};
}

// A title with two copies on the shelf, read back as a list row is.
template <typename S, typename R> R twoCopies()
{
    R title;
    title.Code = u"T-1"_s;
    title.Name = u"图书馆学概论"_s;
    title.QtyLib = 2;
    if (!S::Save(title))
        return R();
    S set;
    set.Where()->SetCondition(u"Id"_s, title.Id);
    set.Search();
    return set.AsData();
}

void addRows()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("journal");
    QTest::addColumn<int>("meanwhile");
    QTest::addColumn<int>("typedQtyLib");
    QTest::addColumn<QVariantList>("expected"); // QtyLib, QtyLoan, QtyOff, TimesLoan after the save
    const struct
    {
        const char* name;
        TMeanwhile meanwhile;
        int typedQtyLib;
        QVariantList expected;
    } cases[] = {
        {"lent, name changed", TMeanwhile::Loan, 2, {1, 1, 0, 1}},
        {"lent, two copies added", TMeanwhile::Loan, 4, {3, 1, 0, 1}},
        {"lent, one copy removed", TMeanwhile::Loan, 1, {0, 1, 0, 1}},
        {"written off, name changed", TMeanwhile::WriteOff, 2, {1, 0, 1, 0}},
        {"lent twice and one back, one added", TMeanwhile::LoanAndReturn, 3, {2, 1, 0, 2}},
    };
    for (const QString& engine : TTestDatabase::Engines())
        for (bool journal : {false, true})
            for (const auto& c : cases)
                QTest::newRow(qPrintable(u"%1 %2 %3"_s.arg(engine, journal ? u"journal"_s : u"book"_s,
                                                          QString::fromUtf8(c.name))))
                    << engine << journal << int(c.meanwhile) << c.typedQtyLib << c.expected;
}

template <typename S, typename R> void saveAfterCirculation(TMeanwhile meanwhile, int typedQtyLib, QVariantList expected)
{
    R edited = twoCopies<S, R>();
    QVERIFY(edited.Id > 0);
    circulate<S>(edited.Id, meanwhile);

    edited.Name = u"图书馆学概论(第二版)"_s;
    edited.QtyLib = typedQtyLib;
    QVERIFY(S::Save(edited));

    expected.append(edited.Name);
    QCOMPARE(stored(std::is_same_v<S, TBookSet> ? u"books"_s : u"journals"_s, edited.Id), expected);
    // the record comes back with the counters as they now stand, for the list to show
    QCOMPARE((QVariantList{edited.QtyLib, edited.QtyLoan, edited.QtyOff, edited.TimesLoan}), expected.mid(0, 4));
    QCOMPARE(edited.QtyTotal, expected.at(0).toInt() + expected.at(1).toInt() + expected.at(2).toInt());
}

template <typename S, typename R> void tooFewOnTheShelf()
{
    R edited = twoCopies<S, R>();
    circulate<S>(edited.Id, TMeanwhile::Loan);
    // the librarian removes both copies she saw; one of them is out on loan now
    edited.Name = u"改名"_s;
    edited.QtyLib = 0;
    QString message;
    try {
        S::Save(edited);
    } catch (const EDatabaseError& e) {
        message = e.Message();
    }
    QCOMPARE(message, u"馆存数量不足: 现在馆存 1 册, 不能减少 2 册. 其他工作站可能刚刚借出或注销了其中的副本, 请刷新后再修改."_s);
    QCOMPARE(stored(std::is_same_v<S, TBookSet> ? u"books"_s : u"journals"_s, edited.Id),
             (QVariantList{1, 1, 0, 1, u"图书馆学概论"_s}));
}

// The dialog as the list opens it on a row read before the loan: OK keeps the loan counted.
template <typename S, typename R, typename F> void dialogAfterLoan()
{
    const R read = twoCopies<S, R>();
    circulate<S>(read.Id, TMeanwhile::Loan);
    F frm(read, {});
    frm.show();
    qobject_cast<QLineEdit*>(frm.Editor(u"Name"_s))->setText(u"改名"_s);
    frm.OkBtn1()->click();
    QCOMPARE(frm.result(), int(QDialog::Accepted));
    QCOMPARE(stored(std::is_same_v<S, TBookSet> ? u"books"_s : u"journals"_s, read.Id),
             (QVariantList{1, 1, 0, 1, u"改名"_s}));
}

} // namespace

// A title edited while circulation moves its copies on another workstation: the edit writes what the
// librarian changed and never the counters as she saw them.
class tst_TitleEdits : public QObject
{
    Q_OBJECT

private slots:
    void saveKeepsCirculation_data() { addRows(); }
    void saveKeepsCirculation()
    {
        QFETCH(QString, engine);
        QFETCH(bool, journal);
        QFETCH(int, meanwhile);
        QFETCH(int, typedQtyLib);
        QFETCH(QVariantList, expected);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        if (journal)
            saveAfterCirculation<TJournalSet, RJournal>(TMeanwhile(meanwhile), typedQtyLib, expected);
        else
            saveAfterCirculation<TBookSet, RBook>(TMeanwhile(meanwhile), typedQtyLib, expected);
    }

    void removingLentCopiesRefused_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
    void removingLentCopiesRefused()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        tooFewOnTheShelf<TBookSet, RBook>();
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        tooFewOnTheShelf<TJournalSet, RJournal>();
    }

    void dialogKeepsCirculation_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
    void dialogKeepsCirculation()
    {
        QFETCH(QString, engine);
        TRecordingNotifier notes;
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        dialogAfterLoan<TBookSet, RBook, TBookEditFrm>();
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        dialogAfterLoan<TJournalSet, RJournal, TJournalEditFrm>();
        QCOMPARE(notes.LastText(), QString());
    }
};

QTEST_MAIN(tst_TitleEdits)
#include "tst_titleedits.moc"
