/*
 * Checks TOperatorSet: it opens every operator but the super user, and adds, updates and deletes
 * rows, refusing taken names in readable words. Each write, and storing another operator's
 * password, first checks the logged-in operator's right. Table state is compared through helpers
 * that bypass the set, next to the set's own open rows. CurrentOperator() is shared: init makes it
 * the super user so writes pass, and cleanup clears it.
 */
#include "data/Database.h"
#include "data/DbError.h"
#include "project/Operator.h"
#include "project/OperatorSet.h"
#include "project/PasswordHash.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One operator row as "LoginId|Name|Contact|Note|Rights", the password checked apart.
QString tableRow(const QString& login)
{
    // The password is left out because salted hashes differ on every write; passwordIs checks it
    // instead. The loop count of five matches the five selected columns.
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

// Same layout from the set's current record, so both can match one expected text.
QString openRow(const TOperatorSet& set)
{
    const TLwDataSet* ds = set.DataSet();
    return QStringList{ds->AsString(u"LoginId"_s), ds->AsString(u"Name"_s), ds->AsString(u"Contact"_s),
                       ds->AsString(u"Note"_s), ds->AsString(u"Rights"_s)}
        .join(u'|');
}

int operatorCount()
{
    QSqlQuery query = Database().Select(u"select count(*) from operator"_s);
    // Gives -1 when no result comes back, apart from an empty table's 0.
    return query.next() ? query.value(0).toInt() : -1;
}

bool passwordIs(const QString& login, const QString& text)
{
    TOperator op;
    // False when the login is missing, as well as on a wrong password.
    return op.LoadByLoginId(login) && op.CheckPassword(text);
}

} // namespace

class tst_OperatorSet : public QObject
{
    Q_OBJECT

private slots:
    // operators are managed by the super user unless a case logs in someone else
    void init()
    {
        CurrentOperator() = TOperator();
        CurrentOperator().LoginId = TOperator::SuperUser;
    }
    void cleanup() { CurrentOperator() = TOperator(); }

    // The writes check the logged-in operator's right themselves, so a caller that skips the window's
    // check still cannot hand out rights.
    void writesNeedTheRight_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("allowed");
        for (const QString& engine : TTestDatabase::Engines()) {
            const QByteArray e = engine.toUtf8();
            QTest::newRow(e + " no rights") << engine << QString() << false;
            // 1000010 holds the digits of 100001 but is another number, so the comma-wrapped
            // lookup must refuse it; only the row with 100001 itself may write.
            QTest::newRow(e + " other rights") << engine << u",10002,,1000010,"_s << false;
            QTest::newRow(e + " operators right") << engine << u",10002,,100001,"_s << true;
        }
    }
    void writesNeedTheRight()
    {
        QFETCH(QString, engine);
        QFETCH(QString, rights);
        QFETCH(bool, allowed);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TOperatorSet set;
        // Both rows are added while the super user is still current; loading the clerk next makes
        // every later write judged on the clerk's rights.
        QVERIFY(set.AddOperator(u"clerk"_s, u"pw"_s, rights, QString(), QString(), QString()));
        QVERIFY(set.AddOperator(u"bob"_s, u"pw"_s, QString(), QString(), QString(), u"鲍勃"_s));
        QVERIFY(CurrentOperator().LoadByLoginId(u"clerk"_s));
        TRecordingNotifier notes;
        // The text a refused write must leave as the last recorded message.
        const QString refusal = TOperator::RefusalText(TRight::Operators);

        // each write either happens or is refused with the box and changes nothing
        const auto attempt = [&](const std::function<void()>& write) {
            notes.Clear();
            bool aborted = false;
            try {
                // Only EAbort counts as a refusal; any other exception escapes and fails the case.
                // An allowed write must show no message at all.
                write();
            } catch (const EAbort&) {
                aborted = true;
            }
            QCOMPARE(aborted, !allowed);
            QCOMPARE(notes.LastText(), allowed ? QString() : refusal);
        };
        // eve asks for the operators right itself, so only an allowed clerk could hand it out.
        attempt([&] { set.AddOperator(u"eve"_s, u"pw"_s, u",100001,"_s, QString(), QString(), QString()); });
        QCOMPARE(tableRow(u"eve"_s) != u"<no row>"_s, allowed);
        attempt([&] { set.UpdateOperator(u"bob"_s, u"new"_s, u",100001,"_s, QString(), QString(), u"鲍勃"_s); });
        // bob was added with no rights, so a refused update leaves the row ending in the empty
        // rights cell.
        QCOMPARE(tableRow(u"bob"_s), allowed ? u"bob|鲍勃|||,100001,"_s : u"bob|鲍勃|||"_s);
        // A refused update also keeps the old password.
        QCOMPARE(passwordIs(u"bob"_s, u"new"_s), allowed);
        TOperator bob;
        QVERIFY(bob.LoadByLoginId(u"bob"_s));
        // Storing another operator's password needs the same right.
        attempt([&] { bob.StorePassword(u"third"_s); });
        QCOMPARE(passwordIs(u"bob"_s, u"third"_s), allowed);
        attempt([&] { set.DeleteOperator(u"bob"_s); });
        QCOMPARE(tableRow(u"bob"_s) == u"<no row>"_s, allowed);

        // anyone changes their own password
        notes.Clear();
        // The clerk's own record is the current operator, so no refusal appears whatever the
        // rights.
        CurrentOperator().StorePassword(u"mine"_s);
        QVERIFY(passwordIs(u"clerk"_s, u"mine"_s));
        QCOMPARE(notes.LastText(), QString());
    }

    void opensEveryoneButSa_data() { engines(); }
    void opensEveryoneButSa()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        // A new schema holds only sa, which the list leaves out, giving empty text.
        QCOMPARE(TOperatorSet::ListLoginIds(), QString());
        for (const QString& login : {u"张三"_s, u"bob"_s, u"Carol"_s})
            Database().Execute(u"insert into operator(LoginId,Password,Rights) values(:LoginId,'','')"_s,
                               {MakeParam(u"LoginId"_s, login)});

        TOperatorSet set;
        // Three rows, though sa is in the table too.
        QCOMPARE(set.DataSet()->RecordCount(), 3);
        QVERIFY(!set.DataSet()->Locate(u"LoginId"_s, u"sa"_s));
        QCOMPARE(set.UserIdField().Name, u"LoginId"_s);
        QCOMPARE(set.UserIdField().DisplayLabel, u"登陆名"_s);
        QCOMPARE(set.PasswdField().DisplayLabel, u"密码"_s);
        QCOMPARE(set.NameField().DisplayLabel, u"姓名"_s);
        QCOMPARE(set.ContactField().DisplayLabel, u"联系方式"_s);
        QCOMPARE(set.NoteField().DisplayLabel, u"备注"_s);
        QCOMPARE(set.RightsField().DisplayLabel, u"权限"_s);
        QCOMPARE(set.RightsField().Type, TFieldType::Memo);

        // one name a line, no line break after the last
        const QStringList names = TOperatorSet::ListLoginIds().split(u"\r\n"_s);
        QCOMPARE(names.size(), 3);
        QVERIFY(!names.contains(u"sa"_s));
        QVERIFY(names.contains(u"张三"_s) && names.contains(u"bob"_s) && names.contains(u"Carol"_s));
    }

    void addOperator_data() { engines(); }
    void addOperator()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TOperatorSet set;
        QVERIFY(set.AddOperator(u"bob"_s, u"pw"_s, u",10002,,10004,"_s, u"夜班"_s, u"电话"_s, u"鲍勃"_s));
        QCOMPARE(tableRow(u"bob"_s), u"bob|鲍勃|电话|夜班|,10002,,10004,"_s);
        QVERIFY(passwordIs(u"bob"_s, u"pw"_s));

        QCOMPARE(set.DataSet()->RecordCount(), 1);
        QVERIFY(set.DataSet()->Locate(u"LoginId"_s, u"bob"_s));
        QCOMPARE(openRow(set), u"bob|鲍勃|电话|夜班|,10002,,10004,"_s);
        // The open record holds the salted hash, so it is checked with Verify.
        QVERIFY(TPasswordHash::Verify(set.DataSet()->AsString(u"Password"_s), u"pw"_s));

        // an operator without a password keeps the column empty
        QVERIFY(set.AddOperator(u"carol"_s, QString(), QString(), QString(), QString(), QString()));
        QVERIFY(passwordIs(u"carol"_s, QString()));
        QCOMPARE(set.DataSet()->RecordCount(), 2);
    }

    // A taken name, in any letter case and including the super user's, is refused in words the
    // operator understands; nothing is written.
    void addTakenName_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("login");
        for (const QString& engine : TTestDatabase::Engines()) {
            QTest::addRow("%s same", qPrintable(engine)) << engine << u"bob"_s;
            QTest::addRow("%s other case", qPrintable(engine)) << engine << u"BOB"_s;
            QTest::addRow("%s sa", qPrintable(engine)) << engine << u"sa"_s;
            QTest::addRow("%s SA", qPrintable(engine)) << engine << u"SA"_s;
        }
    }
    void addTakenName()
    {
        QFETCH(QString, engine);
        QFETCH(QString, login);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TOperatorSet set;
        QVERIFY(set.AddOperator(u"bob"_s, u"pw"_s, u",100,"_s, QString(), QString(), u"鲍勃"_s));
        const int before = operatorCount();
        try {
            // Must throw EDatabaseError with the readable message naming the login as typed;
            // reaching QFAIL means it was accepted.
            set.AddOperator(login, u"other"_s, QString(), QString(), QString(), u"冒名"_s);
            QFAIL("a taken name was accepted");
        } catch (const EDatabaseError& error) {
            QCOMPARE(error.Message(), u"登陆名 \"%1\" 已经存在, 请换一个登陆名."_s.arg(login));
        }
        // Table count, open rows, and bob's row and password all stay as they were.
        QCOMPARE(operatorCount(), before);
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        QCOMPARE(tableRow(u"bob"_s), u"bob|鲍勃|||,100,"_s);
        QVERIFY(passwordIs(u"bob"_s, u"pw"_s));
    }

    void updateOperator_data() { engines(); }
    void updateOperator()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TOperatorSet set;
        QVERIFY(set.AddOperator(u"bob"_s, u"pw"_s, u",100,"_s, u"n"_s, u"c"_s, u"鲍勃"_s));
        QVERIFY(set.AddOperator(u"carol"_s, u"cpw"_s, QString(), QString(), QString(), QString()));

        // without a password the stored one stays
        QVERIFY(set.UpdateOperator(u"bob"_s, std::nullopt, u",10002,"_s, u"备注"_s, u"联系"_s, u"鲍勃二"_s));
        QCOMPARE(tableRow(u"bob"_s), u"bob|鲍勃二|联系|备注|,10002,"_s);
        QVERIFY(passwordIs(u"bob"_s, u"pw"_s));
        QVERIFY(set.DataSet()->Locate(u"LoginId"_s, u"bob"_s));
        QCOMPARE(openRow(set), u"bob|鲍勃二|联系|备注|,10002,"_s);

        // A given password replaces the old one, in the table and in the open record.
        QVERIFY(set.UpdateOperator(u"bob"_s, u"new"_s, QString(), QString(), QString(), u"鲍勃"_s));
        QVERIFY(passwordIs(u"bob"_s, u"new"_s));
        QVERIFY(!passwordIs(u"bob"_s, u"pw"_s));
        QVERIFY(set.DataSet()->Locate(u"LoginId"_s, u"bob"_s));
        QVERIFY(TPasswordHash::Verify(set.DataSet()->AsString(u"Password"_s), u"new"_s));

        // the other operator is untouched
        QVERIFY(passwordIs(u"carol"_s, u"cpw"_s));
        // carol was added with only a login and password, so every other cell is empty.
        QCOMPARE(tableRow(u"carol"_s), u"carol||||"_s);

        // an operator removed meanwhile: nothing to update
        QVERIFY(!set.UpdateOperator(u"eve"_s, std::nullopt, QString(), QString(), QString(), QString()));
    }

    void deleteOperator_data() { engines(); }
    void deleteOperator()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TOperatorSet set;
        QVERIFY(set.AddOperator(u"bob"_s, u"pw"_s, QString(), QString(), QString(), QString()));
        QVERIFY(set.AddOperator(u"carol"_s, u"pw"_s, QString(), QString(), QString(), QString()));
        // Removes both the table row and the set's record, leaving carol current.
        QVERIFY(set.DeleteOperator(u"bob"_s));
        QCOMPARE(tableRow(u"bob"_s), u"<no row>"_s);
        QCOMPARE(set.DataSet()->RecordCount(), 1);
        QCOMPARE(set.DataSet()->AsString(u"LoginId"_s), u"carol"_s);
        // A second delete finds nothing and returns false rather than throwing.
        QVERIFY(!set.DeleteOperator(u"bob"_s));
        // A single name, so no line break at all.
        QCOMPARE(TOperatorSet::ListLoginIds(), u"carol"_s);
    }

private:
    // Declares the engine column and leaves the rows to TTestDatabase, for each per-engine case.
    static void engines()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
};

QTEST_GUILESS_MAIN(tst_OperatorSet)
#include "tst_operatorset.moc"
