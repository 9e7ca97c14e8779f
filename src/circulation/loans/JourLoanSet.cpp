/*
 * Keeps the journals waiting to be lent, mirroring the book list. The constructor defines the
 * columns, and AddItem appends a journal with its loan and due dates. GetRows copies each row's
 * ids and dates into RJourLoanEdit values, with the logged-in operator as Loanman. The static
 * Redate and SaveRows act on that copied list; SaveRows hands it to Circulation::SaveLoans as
 * journal loans.
 */
#include "circulation/loans/JourLoanSet.h"

#include "circulation/desk/Circulation.h"
#include "holdings/titles/JournalSet.h"
#include "holdings/readers/ReaderSet.h"
#include "project/Operator.h"

using namespace Qt::StringLiterals;

TJourLoanSet::TJourLoanSet()
{
    // Starts from no fields, so the column list is exactly what follows.
    DataSet()->ClearFields();
    AddFieldDef(TFieldType::Integer, u"Id"_s, 0, false, QString());
    AddFieldDef(TFieldType::Integer, u"JourId"_s, 0, false, QString());
    AddFieldDef(TFieldType::WideString, u"JourCode"_s, 50, true, u"期刊编号"_s);
    AddFieldDef(TFieldType::WideString, u"JourName"_s, 50, true, u"期刊名称"_s);
    AddFieldDef(TFieldType::WideString, u"JourISSN"_s, 50, true, u"ISSN号"_s);
    AddFieldDef(TFieldType::WideString, u"JourYearNo"_s, 50, true, u"年度期号"_s);
    AddFieldDef(TFieldType::Float, u"JourPrice"_s, 0, true, u"价格"_s).Money = true;
    AddFieldDef(TFieldType::WideString, u"JourAppendix"_s, 50, true, u"附件"_s);
    AddFieldDef(TFieldType::DateTime, u"ShldretDate"_s, 0, true, u"应还日期"_s);
    AddFieldDef(TFieldType::Integer, u"ReaderId"_s, 0, false, QString());
    AddFieldDef(TFieldType::DateTime, u"LoanDate"_s, 0, false, u"借阅日期"_s);
    CreateDataSet();
}

void TJourLoanSet::AddItem(const RJournal& journal, const RReader& reader, const QDate& loanDate)
{
    TLwDataSet* set = DataSet();
    set->Append();
    // Placeholder id; the save gives the loan its own.
    set->SetValue(u"Id"_s, 0);
    set->SetValue(u"JourId"_s, journal.Id);
    set->SetValue(u"JourCode"_s, journal.Code);
    set->SetValue(u"JourName"_s, journal.Name);
    set->SetValue(u"JourISSN"_s, journal.ISSN);
    set->SetValue(u"JourYearNo"_s, journal.YearNo);
    set->SetValue(u"JourPrice"_s, journal.Price);
    set->SetValue(u"JourAppendix"_s, journal.Appendix);
    set->SetValue(u"LoanDate"_s, loanDate.startOfDay());
    // The journal period JourDays, not BookDays, sets the due date.
    set->SetValue(u"ShldretDate"_s, Circulation::DueAfter(loanDate, reader.JourDays).startOfDay());
    set->SetValue(u"ReaderId"_s, reader.Id);
    set->Post();
}

void TJourLoanSet::GetRows(RJourLoanEdits& rows) const
{
    rows.clear();
    TLwDataSet* set = DataSet();
    rows.reserve(set->RecordCount());
    const QString loanman = CurrentOperator().LoginId;
    Circulation::ForEachRow(*set, [&] {
        // Only ids and dates are copied; the code, name and other display columns stay in the set.
        RJourLoanEdit row;
        row.Id = set->AsInteger(u"Id"_s);
        row.JourId = set->AsInteger(u"JourId"_s);
        row.LoanDate = set->Value(u"LoanDate"_s).toDateTime();
        row.ShldretDate = set->Value(u"ShldretDate"_s).toDateTime();
        row.ReaderId = set->AsInteger(u"ReaderId"_s);
        // Loanman is the operator of this session, not a value stored in the row.
        row.Loanman = loanman;
        rows.append(row);
    });
}

void TJourLoanSet::Redate(RJourLoanEdits& rows, const QDate& loanDate, const RReader& reader)
{
    // An empty list returns before the due date is worked out.
    if (rows.isEmpty())
        return;
    // closed days move the due date on; every row of the list is due the same day
    const QDateTime due = Circulation::DueAfter(loanDate, reader.JourDays).startOfDay();
    for (RJourLoanEdit& row : rows) {
        row.LoanDate = loanDate.startOfDay();
        row.ShldretDate = due;
    }
}

bool TJourLoanSet::SaveRows(const RJourLoanEdits& rows, QString& message)
{
    QList<Circulation::TNewLoan> loans;
    loans.reserve(rows.size());
    for (const RJourLoanEdit& row : rows)
        loans.append({row.LoanDate, row.ReaderId, row.JourId, row.Loanman, row.ShldretDate});
    return Circulation::SaveLoans(Circulation::TItemKind::Journal, loans, message);
}
