/*
 * Lists the operators other than "sa" from table operator, sorted by login name, and adds, updates
 * and deletes them. Each change first runs as its own statement, guarded by right 100001 of the
 * logged-in operator, which raises EAbort when the right is missing. Add and Update then mirror
 * the change into the open dataset through setRow, but only after the statement wrote exactly one
 * row. Passwords reach the table only in their stored form.
 */
#include "project/OperatorSet.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "project/Operator.h"
#include "project/PasswordHash.h"

using namespace Qt::StringLiterals;

namespace {

const QString LoginIdName = u"LoginId"_s;
const QString PasswordName = u"Password"_s;
const QString NameName = u"Name"_s;
const QString ContactName = u"Contact"_s;
const QString NoteName = u"Note"_s;
const QString RightsName = u"Rights"_s;

// An empty password stays empty, so the row reads as "no password set"; any other text is replaced
// by its hash.
QString storedForm(const QString& text)
{
    return text.isEmpty() ? u""_s : TPasswordHash::Hash(text);
}

} // namespace

TOperatorSet::TOperatorSet(QObject* owner) : TRecordSet(owner)
{
    auto add = [this](TFieldType type, const QString& name, const QString& label) {
        AddField(type, name, -1, true, label);
        return DataSet()->FieldIndex(name);
    };
    m_userId = add(TFieldType::WideString, LoginIdName, u"登陆名"_s);
    m_passwd = add(TFieldType::WideString, PasswordName, u"密码"_s);
    m_name = add(TFieldType::WideString, NameName, u"姓名"_s);
    m_contact = add(TFieldType::WideString, ContactName, u"联系方式"_s);
    m_note = add(TFieldType::WideString, NoteName, u"备注"_s);
    m_rights = add(TFieldType::Memo, RightsName, u"权限"_s);
    // The stored form of a password is of no use on screen.
    DataSet()->Field(m_passwd).Visible = false;
    // The constructor opens the set at once, so every TOperatorSet, including the temporary one in
    // ListLoginIds, holds the rows as they were when it was created.
    Open(u"select LoginId,Password,Name,Contact,Note,Rights from operator where LoginId<>'sa' order by LoginId"_s);
}

bool TOperatorSet::AddOperator(const QString& login, const QString& password, const QString& rights,
                               const QString& note, const QString& contact, const QString& name)
{
    // checked here as well as where the window opens, so no caller can change operators without it
    CurrentOperator().RequireRight(TRight::Operators);
    // The key compares without letter case, so "Bob" beside "bob" (or "SA") would only fail with the
    // driver's key-violation text; say it in the operator's words instead.
    QSqlQuery taken =
        Database().Select(u"select count(*) from operator where LoginId=:LoginId"_s, {MakeParam(LoginIdName, login)});
    // This check runs before the insert; a count above zero raises EDatabaseError with this
    // message and nothing is written.
    if (taken.next() && taken.value(0).toInt() > 0)
        throw EDatabaseError(u"登陆名 \"%1\" 已经存在, 请换一个登陆名."_s.arg(login));

    const QString stored = storedForm(password);
    const int affected =
        Database().ExecSQL(u"insert into operator(LoginId,Password,Name,Contact,Note,Rights)"
                           u"values(:LoginId,:Password,:Name,:Contact,:Note,:Rights)"_s,
                           {MakeParam(LoginIdName, login), MakeParam(PasswordName, stored), MakeParam(NameName, name),
                            MakeParam(ContactName, contact), MakeParam(NoteName, note), MakeParam(RightsName, rights)});
    if (affected != 1)
        return false;
    if (Active()) {
        DataSet()->Append();
        DataSet()->SetValue(m_userId, login);
        // The appended row gets its login name above and its remaining columns, including the
        // stored password, through setRow, which posts it.
        setRow(stored, rights, note, contact, name, true);
    }
    return true;
}

bool TOperatorSet::UpdateOperator(const QString& login, const std::optional<QString>& password, const QString& rights,
                                  const QString& note, const QString& contact, const QString& name)
{
    // checked here as well as where the window opens, so no caller can change operators without it
    CurrentOperator().RequireRight(TRight::Operators);
    TDBParameters params{MakeParam(NameName, name), MakeParam(ContactName, contact), MakeParam(NoteName, note),
                         MakeParam(RightsName, rights), MakeParam(LoginIdName, login)};
    QString sql;
    QString stored;
    // Without a password the statement leaves out the Password column, so the stored password is
    // kept; an empty password clears it, because storedForm gives empty.
    if (password) {
        stored = storedForm(*password);
        params.append(MakeParam(PasswordName, stored));
        sql = u"update operator set Password=:Password,Name=:Name,Contact=:Contact,Note=:Note,Rights=:Rights "
              u"where LoginId=:LoginId"_s;
    } else {
        sql = u"update operator set Name=:Name,Contact=:Contact,Note=:Note,Rights=:Rights where LoginId=:LoginId"_s;
    }
    if (Database().ExecSQL(sql, params) != 1)
        return false;
    // The row is found without letter case, matching how the table's key compares.
    if (locate(login)) {
        DataSet()->Edit();
        // When withPassword is false the mirror keeps its old Password value, since `stored` is
        // then empty.
        setRow(stored, rights, note, contact, name, password.has_value());
    }
    return true;
}

bool TOperatorSet::DeleteOperator(const QString& login)
{
    // checked here as well as where the window opens, so no caller can change operators without it
    CurrentOperator().RequireRight(TRight::Operators);
    const int affected =
        Database().ExecSQL(u"delete from operator where LoginId=:LoginId"_s, {MakeParam(LoginIdName, login)});
    // The mirror row is dropped whenever it is found, even when the statement deleted nothing; the
    // result still reports whether exactly one table row was deleted.
    if (locate(login))
        DataSet()->Delete();
    return affected == 1;
}

QString TOperatorSet::ListLoginIds()
{
    TOperatorSet set;
    // The names are joined with CRLF, which the login dialog splits on; "sa" is never among them
    // because the constructor's select excludes it.
    return set.JoinField(LoginIdName, u"\r\n"_s);
}

bool TOperatorSet::locate(const QString& login)
{
    return Active() && DataSet()->Locate(LoginIdName, login, TLwDataSet::CaseInsensitive);
}

void TOperatorSet::setRow(const QString& password, const QString& rights, const QString& note, const QString& contact,
                          const QString& name, bool withPassword)
{
    TLwDataSet* ds = DataSet();
    // Callers put the dataset into Append or Edit before calling this, and Post then ends that
    // edit.
    if (withPassword)
        ds->SetValue(m_passwd, password);
    ds->SetValue(m_name, name);
    ds->SetValue(m_contact, contact);
    ds->SetValue(m_note, note);
    ds->SetValue(m_rights, rights);
    ds->Post();
}
