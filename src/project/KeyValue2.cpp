/*
 * Gives typed access to the keyvalue table, which has one row per KeyId with integer, text, float
 * and boolean columns. A record set mirrors the whole table in KeyId order. Reads go through
 * EnsureRow, which places the mirror on the row and creates the row when it is missing. Writes go
 * to the database first and are then copied into an open mirror, so later reads need not reopen
 * it. It also holds the book and journal fine rates in process-wide variables, which LoadFineRates
 * fills from two keys.
 */
#include "project/KeyValue2.h"

#include "data/DBParameter.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/RowWriter.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString kKeyId = u"KeyId"_s;

// These defaults hold until LoadFineRates or a setter replaces them.
double g_bookFine = FineRates::DefaultBook;
double g_journalFine = FineRates::DefaultJournal;

} // namespace

TKeyValue2::TKeyValue2(QObject* owner) : TRecordSet(owner)
{
    AddField(TFieldType::Integer, kKeyId, -1, true, QString());
    AddField(TFieldType::Integer, u"Vint"_s, -1, true, QString());
    AddField(TFieldType::Memo, u"Vstr"_s, -1, true, QString());
    AddField(TFieldType::Float, u"Vfloat"_s, -1, true, QString());
    AddField(TFieldType::Boolean, u"Vbool"_s, -1, true, QString());
}

void TKeyValue2::openMirror()
{
    Open(u"select KeyId, Vint, Vstr, Vfloat, Vbool from keyvalue order by KeyId"_s);
}

// On return, the mirror's current row is keyId. It tries three times in turn: the mirror as it is,
// the mirror read again, then an insert followed by another read. If the row is still missing,
// EDatabaseError is raised.
void TKeyValue2::EnsureRow(int keyId)
{
    if (!Active())
        openMirror();
    if (DataSet()->Locate(kKeyId, keyId))
        return;
    // Another workstation may have created the row since the mirror was read.
    openMirror();
    if (DataSet()->Locate(kKeyId, keyId))
        return;
    // Closing first makes sure the mirror is read again after the insert. The insert sets only
    // KeyId.
    Close();
    Database().ExecSQL(u"insert into keyvalue(KeyId) values (:KeyId)"_s, {MakeParam(kKeyId, keyId)});
    openMirror();
    if (!DataSet()->Locate(kKeyId, keyId))
        throw EDatabaseError(u"数据表 keyvalue 中没有 KeyId=%1 的行."_s.arg(keyId));
}

bool TKeyValue2::GetSwitch(int index)
{
    EnsureRow(index);
    // The value is read from the current row, so this relies on EnsureRow having positioned the
    // mirror.
    return DataSet()->AsBoolean(u"Vbool"_s);
}

bool TKeyValue2::SetSwitch(int index, bool value)
{
    return writeColumn(index, u"Vbool"_s, value);
}

double TKeyValue2::GetFloat(int keyId)
{
    EnsureRow(keyId);
    return DataSet()->AsFloat(u"Vfloat"_s);
}

bool TKeyValue2::SetFloat(int keyId, double value)
{
    return writeColumn(keyId, u"Vfloat"_s, value);
}

QString TKeyValue2::GetText(int keyId)
{
    EnsureRow(keyId);
    return DataSet()->AsString(u"Vstr"_s);
}

bool TKeyValue2::SetText(int keyId, const QString& value)
{
    return writeColumn(keyId, u"Vstr"_s, value);
}

QString TKeyValue2::AddressProblem(const QString& address, bool plainAllowed)
{
    const QString text = address.trimmed();
    // An empty address counts as no problem.
    if (text.isEmpty())
        return QString();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool loopback = url.host() == u"localhost"_s || QHostAddress(url.host()).isLoopback();
    const bool schemeOk = scheme == u"https"_s || (scheme == u"http"_s && (plainAllowed || loopback));
    // The "://" test rejects text such as "https:example", which QUrl parses with an https scheme
    // but no host part.
    if (!schemeOk || !text.contains(u"://"_s))
        return plainAllowed ? u"地址应以 \"http://\" 或 \"https://\" 开头"_s : u"地址应以 \"https://\" 开头"_s;
    if (!url.isValid() || url.host().isEmpty())
        return u"地址中缺少网站名称"_s;
    return QString();
}

bool TKeyValue2::writeColumn(int keyId, const QString& column, const QVariant& value)
{
    EnsureRow(keyId);
    // Only this column: a fine saved on key 0 must leave that row's prompt switch as it was.
    const bool written = TRowWriter::UpdateOrInsert(u"update keyvalue set %1=:%1 where KeyId=:KeyId"_s.arg(column),
                                                    u"insert into keyvalue(%1, KeyId)values(:%1, :KeyId)"_s.arg(column),
                                                    {MakeParam(column, value), MakeParam(kKeyId, keyId)});
    // The mirror is updated only when it is open and holds the row; a closed mirror is read fresh
    // on the next EnsureRow.
    if (written && Active() && DataSet()->Locate(kKeyId, keyId)) {
        DataSet()->Edit();
        DataSet()->SetValue(column, value);
        DataSet()->Post();
    }
    return written;
}

bool TKeyValue2::WriteRow(int keyId, const QString& text, bool flag, double number, int integer)
{
    const bool written = TRowWriter::UpdateOrInsert(
        u"update keyvalue set Vstr=:Vstr, Vint=:Vint, Vfloat=:Vfloat, Vbool=:Vbool where KeyId=:KeyId"_s,
        u"insert into keyvalue(Vstr, Vint, Vfloat, Vbool, KeyId)values(:Vstr, :Vint, :Vfloat, :Vbool, :KeyId)"_s,
        {MakeParam(u"Vstr"_s, text), MakeParam(u"Vint"_s, integer), MakeParam(u"Vfloat"_s, number),
         MakeParam(u"Vbool"_s, flag), MakeParam(kKeyId, keyId)});
    // When the mirror is closed, nothing is copied; the next read opens it with the stored values.
    if (!written || !Active())
        return written;
    TLwDataSet* set = DataSet();
    // WriteRow does not call EnsureRow, so the row may be missing from the mirror, and it is then
    // appended.
    if (set->Locate(kKeyId, keyId)) {
        set->Edit();
    } else {
        set->Append();
        set->SetValue(kKeyId, keyId);
    }
    set->SetValue(u"Vstr"_s, text);
    set->SetValue(u"Vint"_s, integer);
    set->SetValue(u"Vfloat"_s, number);
    set->SetValue(u"Vbool"_s, flag);
    set->Post();
    return true;
}

void TKeyValue2::LoadFineRates()
{
    openMirror();
    const auto stored = [this](int keyId, double fallback) {
        // A missing row or a null Vfloat falls back to the default. Unlike GetFloat, this path
        // never creates the row.
        if (!DataSet()->Locate(kKeyId, keyId) || DataSet()->IsNull(u"Vfloat"_s))
            return fallback;
        return DataSet()->AsFloat(u"Vfloat"_s);
    };
    FineRates::SetBook(stored(BookFineKey, FineRates::DefaultBook));
    FineRates::SetJournal(stored(JourFineKey, FineRates::DefaultJournal));
}

TKeyValue2& KeyValues()
{
    static TKeyValue2 keyValues;
    return keyValues;
}

namespace FineRates {

double Book()
{
    return g_bookFine;
}

void SetBook(double perDay)
{
    g_bookFine = perDay;
}

double Journal()
{
    return g_journalFine;
}

void SetJournal(double perDay)
{
    g_journalFine = perDay;
}

} // namespace FineRates
