/*
 * Tests the feedback form, the text it sends, and the address settings behind it.
 * FeedbackMessage::Build is checked character by character. TFeedbackFrm::accept is checked
 * against a local TFormServer for success, refusal and an unreachable port. Without an address, a
 * TModalScript drives the choice box to save to a file, hand off to the mail program through a
 * mailto handler routed to openUrl, or cancel. The exit prompt, its checkbox, the TSysEditFrm
 * address page and TKeyValue2::AddressProblem close the set. init refills the company details the
 * form starts from and clears the feedback address.
 */
#include "app/controls/LwEdit.h"
#include "grids/export/Desktop.h"
#include "maintenance/feedback/FeedbackFrm.h"
#include "maintenance/feedback/FeedbackMessage.h"
#include "project/Company.h"
#include "project/KeyValue2.h"
#include "project/ModalScript.h"
#include "project/SysEditFrm.h"
#include "support/FormServer.h"
#include "support/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHash>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;


namespace {

// The body is parsed as a URL-encoded form, and FullyDecoded returns the field's original text,
// Chinese included.
QString formField(const QByteArray& body, const QString& name)
{
    const QUrlQuery form(QString::fromLatin1(body));
    return form.queryItemValue(name, QUrl::FullyDecoded);
}

// Only email and remarks are typed. The other fields come from Company().
void fill(TFeedbackFrm& form, const QString& note)
{
    form.edtEmail1()->setText(u"lib@example.org"_s);
    form.memNote1()->setPlainText(note);
}

} // namespace

class tst_Feedback : public QObject
{
    Q_OBJECT

public slots:
    // This must be a slot, because QDesktopServices::setUrlHandler calls it by the name "openUrl".
    void openUrl(const QUrl& url) { m_opened.append(url); }

private slots:
    void initTestCase()
    {
        QVERIFY(TTestDatabase::OpenWithSchema(TTestDatabase::SQLite));
        // Key values are closed so that later reads come again from the database just opened.
        KeyValues().Close();
        // Any mailto URL the form opens is recorded in m_opened instead of starting a mail
        // program.
        QDesktopServices::setUrlHandler(u"mailto"_s, this, "openUrl");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"mailto"_s); }
    void init()
    {
        m_opened.clear();
        Company().CompanyName = u"第一中学图书馆"_s;
        Company().Address = u"江苏省南京市中山路1号"_s;
        Company().Zip = u"210000"_s;
        Company().Manager = u"王老师"_s;
        Company().Tel = u"025-12345678"_s;
        // With no feedback address, accept goes to the choice box unless a test sets one.
        QVERIFY(KeyValues().SetFeedbackAddress(QString()));
    }

    void messageLayout()
    {
        RFeedback feedback;
        feedback.Company = u"第一中学图书馆"_s;
        feedback.Address = u"中山路1号"_s;
        feedback.Zip = u"210000"_s;
        feedback.Linkman = u"王老师"_s;
        feedback.LinkTel = u"025-12345678"_s;
        feedback.Email = u"lib@example.org"_s;
        feedback.Note = u"第一行\n第二行"_s;
        const QString dashes = u"---------------------------------------------"_s;
        // The 45 dashes are counted here so that a slip in the literal cannot hide a layout fault.
        QCOMPARE(dashes.size(), 45);
        // Each label is right-aligned to 13 characters before ": ", every line ends in CRLF, and
        // the remarks sit between two dash lines with "\n" turned into "\r\n".
        QCOMPARE(FeedbackMessage::Build(feedback), u"      Company: 第一中学图书馆\r\n"
                                                   u"      Address: 中山路1号\r\n"
                                                   u"          Zip: 210000\r\n"
                                                   u"      Linkman: 王老师\r\n"
                                                   u"      LinkTel: 025-12345678\r\n"
                                                   u"        Email: lib@example.org\r\n"
                                                   u"         Note: \r\n"_s +
                                                       dashes + u"\r\n第一行\r\n第二行\r\n"_s + dashes + u"\r\n"_s);
        // An empty feedback still gives all seven labels, plus one empty line between the dashes.
        QCOMPARE(FeedbackMessage::Build(RFeedback()), u"      Company: \r\n      Address: \r\n          Zip: \r\n"
                                                      u"      Linkman: \r\n      LinkTel: \r\n        Email: \r\n"
                                                      u"         Note: \r\n"_s +
                                                          dashes + u"\r\n\r\n"_s + dashes + u"\r\n"_s);
    }

    void formStartsWithTheCompany()
    {
        TFeedbackFrm form;
        QCOMPARE(form.OkBtn1()->text(), u"提交(&S)"_s);
        // The form starts from Company() as init set it. Email and remarks start empty.
        QCOMPARE(form.edtCompany1()->text(), u"第一中学图书馆"_s);
        QCOMPARE(form.edtAddress1()->text(), u"江苏省南京市中山路1号"_s);
        QCOMPARE(form.edtZip1()->text(), u"210000"_s);
        QCOMPARE(form.edtLinkman1()->text(), u"王老师"_s);
        QCOMPARE(form.edtTel1()->text(), u"025-12345678"_s);
        QVERIFY(form.edtEmail1()->text().isEmpty());
        QVERIFY(form.memNote1()->toPlainText().isEmpty());
    }

    void postSucceeds_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
    void postSucceeds()
    {
        QFETCH(QString, engine);
        // This runs on each engine, and the feedback address is read from that engine's key-value
        // table.
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        KeyValues().Close();
        TFormServer server;
        QVERIFY(KeyValues().SetFeedbackAddress(server.Url()));
        TFeedbackFrm form;
        fill(form, u"借书时希望能按 F2 直接找读者."_s);
        TRecordingNotifier notes;
        form.accept();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(notes.LastText(), u":) 反馈成功！谢谢您的支持！"_s);
        QCOMPARE(server.Requests(), 1);
        // The server receives the message under the form field "Data", exactly as the form built
        // it.
        QCOMPARE(formField(server.LastBody(), u"Data"_s), form.Message());
        QVERIFY(form.Message().contains(u"借书时希望能按 F2 直接找读者."_s));
        // No override cursor is left behind after the post.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // A post that is not accepted says why and keeps the form open with the remarks as they were.
    void failedPostKeepsTheForm_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("shown");
        // Even a 200 status counts as not accepted with this body, and the server's text is shown
        // after the fixed prefix.
        QTest::newRow("refused") << 200 << "too many posts"_ba
                                 << u"对不起,反馈没有被接受,服务器的回答是:\r\ntoo many posts"_s;
        QTest::newRow("server error") << 500 << "内部错误"_ba << u"对不起,反馈没有被接受,服务器的回答是:\r\n内部错误"_s;
        // The 413-byte page is cut to its first ShownResponseLength characters, followed by "...".
        const QByteArray page = "<html>" + QByteArray(400, 'x') + "</html>";
        QTest::newRow("long page cut") << 404 << page
                                       << u"对不起,反馈没有被接受,服务器的回答是:\r\n"_s +
                                              QString::fromLatin1(page.left(FeedbackMessage::ShownResponseLength)) +
                                              u"..."_s;
    }
    void failedPostKeepsTheForm()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, shown);
        TFormServer server;
        server.Answer(status, answer);
        QVERIFY(KeyValues().SetFeedbackAddress(server.Url()));
        TFeedbackFrm form;
        form.show();
        fill(form, u"续借的期限\n能否按读者类别设置?"_s);
        TRecordingNotifier notes;
        form.accept();
        QCOMPARE(notes.LastText(), shown);
        // A refused post leaves the form shown and rejected, keeps the remarks with their line
        // break, and restores the cursor.
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(form.memNote1()->toPlainText(), u"续借的期限\n能否按读者类别设置?"_s);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void unreachableServerSaysCheckTheNetwork()
    {
        // A port is taken and then released, so the post meets a closed port.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = u"http://127.0.0.1:%1/feedback"_s.arg(closed.serverPort());
        closed.close();
        QVERIFY(KeyValues().SetFeedbackAddress(url));
        TFeedbackFrm form;
        fill(form, u"好用"_s);
        TRecordingNotifier notes;
        form.accept();
        QVERIFY(notes.LastText().startsWith(u"对不起,发送失败,请检查网络后重试"_s));
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    void emptyRemarksAreNotSent()
    {
        TFormServer server;
        QVERIFY(KeyValues().SetFeedbackAddress(server.Url()));
        TFeedbackFrm form;
        // Remarks of only blanks and line breaks count as empty, and no request is made.
        form.memNote1()->setPlainText(u"  \n "_s);
        TRecordingNotifier notes;
        form.accept();
        QCOMPARE(notes.LastText(), u"请先写下您的意见和建议."_s);
        QCOMPARE(server.Requests(), 0);
    }

    // Without an address the message can go to a text file or to the mail program.
    void withoutAnAddressSaveToAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"反馈.txt"_s);
        // The save hook returns this path in place of a file dialog.
        TDesktop::SetSaveHook([&path](const QString&, const QString&, const QString&) { return path; });
        TFeedbackFrm form;
        fill(form, u"请增加按出版年统计."_s);
        TRecordingNotifier notes;
        TModalScript script;
        script.Then(u"FeedbackChoiceBox"_s, [](QWidget* box) { box->findChild<QPushButton*>(u"btnSave1"_s)->click(); });
        form.accept();
        // The hook is removed before the checks, so a failing check cannot leave it set.
        TDesktop::SetSaveHook({});
        QVERIFY(script.Finished());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds the message as UTF-8.
        QCOMPARE(QString::fromUtf8(file.readAll()), form.Message());
        QCOMPARE(notes.LastText(), u"反馈内容已保存到文件 %1."_s.arg(path));
    }

    void withoutAnAddressHandToTheMailProgram()
    {
        TFeedbackFrm form;
        // The "&" checks that the body survives the mailto encoding: the decoded body equals the
        // message.
        fill(form, u"罚款 & 押金"_s);
        TModalScript script;
        script.Then(u"FeedbackChoiceBox"_s, [](QWidget* box) { box->findChild<QPushButton*>(u"btnMail1"_s)->click(); });
        form.accept();
        QVERIFY(script.Finished());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().scheme(), u"mailto"_s);
        const QUrlQuery query(m_opened.first());
        QCOMPARE(query.queryItemValue(u"subject"_s, QUrl::FullyDecoded), u"用户反馈"_s);
        QCOMPARE(query.queryItemValue(u"body"_s, QUrl::FullyDecoded), form.Message());
    }

    void withoutAnAddressCancelKeepsTheForm()
    {
        TFeedbackFrm form;
        form.show();
        fill(form, u"留着"_s);
        TModalScript script;
        script.Then(u"FeedbackChoiceBox"_s,
                    [](QWidget* box) { box->findChild<QPushButton*>(u"btnCancel1"_s)->click(); });
        form.accept();
        QVERIFY(script.Finished());
        // Cancel in the choice box leaves the form open with the remarks kept.
        QVERIFY(form.isVisible());
        QCOMPARE(form.memNote1()->toPlainText(), u"留着"_s);
    }

    // At exit the form shows only when there is somewhere to post it.
    void exitPromptNeedsAnAddress()
    {
        {
            TModalScript script(1500);
            script.Then(u"FeedbackFrm"_s, [](QWidget* form) { form->close(); });
            TFeedbackFrm::ExecuteAtExit();
            // With no address the form never appears, so the script never finishes.
            QVERIFY(!script.Finished());
        }
        TFormServer server;
        QVERIFY(KeyValues().SetFeedbackAddress(server.Url()));
        TModalScript script;
        script.Then(u"FeedbackFrm"_s, [](QWidget* form) { form->close(); });
        TFeedbackFrm::ExecuteAtExit();
        QVERIFY(script.Finished());
    }

    void checkBoxIsTheExitSwitch()
    {
        // The box starts cleared to match the stored prompt. Checking it and destroying the form
        // stores true, which is read back after Close.
        QVERIFY(KeyValues().SetFeedbackPrompt(false));
        {
            TFeedbackFrm form;
            QVERIFY(!form.chkFeedback1()->isChecked());
            form.chkFeedback1()->setChecked(true);
        }
        KeyValues().Close();
        QVERIFY(KeyValues().FeedbackPrompt());
    }

    // The settings window keeps both addresses with its "保存"; a wrong one is named and nothing is
    // stored, the fines included.
    void settingsPageStoresTheAddresses_data()
    {
        QTest::addColumn<QString>("engine");
        TTestDatabase::AddEngineRows();
    }
    void settingsPageStoresTheAddresses()
    {
        QFETCH(QString, engine);
        QVERIFY(TTestDatabase::OpenWithSchema(engine));
        KeyValues().Close();
        QVERIFY(KeyValues().SetWebsiteAddress(u"https://old.example.org"_s));
        TSysEditFrm form;
        auto* pages = form.findChild<QTabWidget*>();
        QStringList tabs;
        for (int i = 0; i < pages->count(); ++i)
            tabs << pages->tabText(i);
        QVERIFY(tabs.contains(u"网络地址"_s));
        QCOMPARE(form.edtWebsiteUrl1()->text(), u"https://old.example.org"_s);
        QVERIFY(form.edtFeedbackUrl1()->text().isEmpty());

        TRecordingNotifier notes;
        form.edtBookFine1()->setText(u"2"_s);
        form.edtFeedbackUrl1()->setText(u"http://example.org/feedback"_s);
        form.edtWebsiteUrl1()->setText(u"https://www.example.org"_s);
        // The plain-http feedback address stops the whole save. The message names the field, and
        // the tab holding it is brought forward.
        form.Save();
        QCOMPARE(notes.LastText(), u"在线反馈的提交地址: 地址应以 \"https://\" 开头."_s);
        QCOMPARE(pages->currentWidget(), form.edtFeedbackUrl1()->parentWidget());
        KeyValues().Close();
        QCOMPARE(KeyValues().WebsiteAddress(), u"https://old.example.org"_s);
        // The fine typed as 2 was not stored either, so 0.5 remains.
        QCOMPARE(KeyValues().GetFloat(TKeyValue2::BookFineKey), 0.5);

        // Blanks around the address are trimmed before it is stored.
        form.edtFeedbackUrl1()->setText(u" https://example.org/feedback "_s);
        form.Save();
        QCOMPARE(notes.LastText(), u"保存操作成功!"_s);
        KeyValues().Close();
        QCOMPARE(KeyValues().FeedbackAddress(), u"https://example.org/feedback"_s);
        QCOMPARE(KeyValues().WebsiteAddress(), u"https://www.example.org"_s);
        // the switches of the same table are untouched
        QVERIFY(KeyValues().DailyTipPrompt());
    }

    void addressSetting_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("plainAllowed");
        QTest::addColumn<QString>("problem");
        const QString httpsOnly = u"地址应以 \"https://\" 开头"_s;
        // The empty string and https give QString(), which is no problem.
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("https") << u"https://example.org/feedback"_s << false << QString();
        QTest::newRow("plain http refused") << u"http://example.org/feedback"_s << false << httpsOnly;
        QTest::newRow("plain http to this computer") << u"http://127.0.0.1:8080/f"_s << false << QString();
        QTest::newRow("plain http to localhost") << u"http://localhost/f"_s << false << QString();
        // plainAllowed true lets http through but still refuses a missing scheme or ftp, with a
        // message naming both schemes.
        QTest::newRow("plain http for the web site") << u"http://example.org"_s << true << QString();
        QTest::newRow("no scheme") << u"example.org"_s << false << httpsOnly;
        QTest::newRow("no scheme for the web site")
            << u"example.org"_s << true << u"地址应以 \"http://\" 或 \"https://\" 开头"_s;
        // A scheme with no host gets its own message.
        QTest::newRow("no host") << u"https://"_s << false << u"地址中缺少网站名称"_s;
        QTest::newRow("ftp") << u"ftp://example.org"_s << true << u"地址应以 \"http://\" 或 \"https://\" 开头"_s;
    }
    void addressSetting()
    {
        QFETCH(QString, address);
        QFETCH(bool, plainAllowed);
        QFETCH(QString, problem);
        QCOMPARE(TKeyValue2::AddressProblem(address, plainAllowed), problem);
    }

private:
    // Every URL handed to openUrl, cleared in init.
    QList<QUrl> m_opened;
};

QTEST_MAIN(tst_Feedback)
#include "tst_feedback.moc"
