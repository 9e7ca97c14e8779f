/*
 * Tests the About window and the DataAddress function that builds its data line from a connection
 * string. The table-driven test checks the text for a file database, a server with and without
 * port and user, an unset source, and a password whose quoted value contains separators, and
 * checks that the password text never appears. The window test opens each test engine, compares
 * the labels with the product constants and with DataAddress of the live connection string, and
 * then uses a modal script to check that the user button opens the company dialog read-only.
 */
#include "app/Product.h"
#include "data/Database.h"
#include "data/config/ConnectionString.h"
#include "maintenance/about/AboutFrm.h"
#include "maintenance/about/DataAddress.h"
#include "project/CompanyInfoFrm.h"
#include "project/ModalScript.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_AboutFrm : public QObject
{
    Q_OBJECT

private slots:
    void dataAddress_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("shown");
        QTest::newRow("database file") << u"Provider=QSQLITE;Data Source=/home/lib/quorin.db"_s
                                       << u"/home/lib/quorin.db"_s;
        QTest::newRow("server") << u"Provider=QPSQL;Data Source=10.0.0.5;Port=5432;Initial Catalog=library;"
                                   u"User ID=clerk;Password=s3cret"_s
                                << u"10.0.0.5:5432  数据库 library  登陆名 clerk"_s;
        // The password's quoted value contains ";" and a "Data Source=" pair, so DataAddress must
        // read the real source after the quote and ignore the one inside it.
        QTest::newRow("quoted password with separators")
            << u"Provider=QPSQL;Password=\"a;Data Source=evil\";Data Source=db.example.org;Initial Catalog=lib"_s
            << u"db.example.org  数据库 lib"_s;
        QTest::newRow("server without port or user")
            << u"Provider=QPSQL;Data Source=db;Initial Catalog=lib"_s << u"db  数据库 lib"_s;
        // A string with nothing but the provider gives the placeholder text, not an empty one.
        QTest::newRow("nothing set") << u"Provider=QPSQL"_s << u"(未设置)"_s;
    }
    void dataAddress()
    {
        QFETCH(QString, connection);
        QFETCH(QString, shown);
        QCOMPARE(DataAddress(connection), shown);
        // Checked on every row, not just the server row, so that no parsing path lets the password
        // into the text.
        QVERIFY(!DataAddress(connection).contains(u"s3cret"_s));
    }

    // The window shows the product, its version and where this connection's data lives, without the
    // password; "用户信息" opens the company read-only.
    void windowShowsTheConnection_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
    void windowShowsTheConnection()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        TaboutFrm window;
        QCOMPARE(window.windowTitle(), u"关于..."_s);
        QCOMPARE(window.lblProduct1()->text(), Product::Name);
        QCOMPARE(window.lblVersion1()->text(), u"%1 %2"_s.arg(Product::Edition, Product::Build));
        QCOMPARE(window.lblData1()->text(), DataAddress(Database().ConnectionString()));
        QVERIFY(!window.lblData1()->text().isEmpty());
        // the text is the same whatever the password is: it plays no part in it
        ConnectionString::TPairs pairs;
        for (const auto& pair : ConnectionString::Parse(Database().ConnectionString()))
            if (pair.first.compare(u"Password"_s, Qt::CaseInsensitive) != 0)
                pairs.append(pair);
        pairs.append({u"Password"_s, u"secret-never-shown"_s});
        QCOMPARE(DataAddress(ConnectionString::Join(pairs)), window.lblData1()->text());
        QVERIFY(!DataAddress(ConnectionString::Join(pairs)).contains(u"secret-never-shown"_s));

        bool readOnly = false;
        // The script answers the dialog named CompanyInfoFrm when it opens modally, records its
        // ReadOnly flag and closes it with reject, so the click below returns.
        TModalScript script;
        script.Then(u"CompanyInfoFrm"_s, [&readOnly](QWidget* dialog) {
            auto* company = static_cast<TCompanyInfoFrm*>(dialog);
            readOnly = company->ReadOnly();
            company->reject();
        });
        window.btnUser1()->click();
        // Finished confirms the dialog really opened and the handler ran; without it a readOnly
        // that stayed false would be the only sign.
        QVERIFY(script.Finished());
        QVERIFY(readOnly);
    }
};

QTEST_MAIN(tst_AboutFrm)
#include "tst_aboutfrm.moc"
