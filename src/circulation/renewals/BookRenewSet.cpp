/*
 * Holds a reader's open book loans as client-dataset rows on the renewal window and turns them
 * into renewal records. AddLoan fills one row per loan through the shared renewal helpers, and
 * GetRows copies the rows out into RBookRenew structs. Redate sets their new dates from the
 * reader's BookRelet days, and SaveRows hands them to the shared save. The window calls GetRows,
 * then Redate, then SaveRows, in that order.
 */
#include "circulation/renewals/BookRenewSet.h"

#include "holdings/readers/ReaderSet.h"

using namespace Qt::StringLiterals;

TBookRenewSet::TBookRenewSet()
{
    // Cleared first so the dataset is created from exactly the definitions below.
    DataSet()->ClearFields();
    AddFieldDef(TFieldType::Integer, u"Id"_s, 0, false, QString());
    AddFieldDef(TFieldType::DateTime, u"LoanDate"_s, 0, true, u"借阅日期"_s);
    AddFieldDef(TFieldType::WideString, u"Loanman"_s, 50, true, u"借阅经手"_s);
    AddFieldDef(TFieldType::Integer, u"BookId"_s, 0, false, QString());
    AddFieldDef(TFieldType::WideString, u"BookName"_s, 50, true, u"图书名称"_s);
    AddFieldDef(TFieldType::WideString, u"BookISBN"_s, 50, true, u"ISBN"_s);
    AddFieldDef(TFieldType::WideString, u"BookAuthor"_s, 50, true, u"作者"_s);
    // AddFieldDef returns the definition, so the price column is flagged as money in the same
    // statement.
    AddFieldDef(TFieldType::Float, u"BookPrice"_s, 0, true, u"价格"_s).Money = true;
    AddFieldDef(TFieldType::WideString, u"BookAppendix"_s, 50, true, u"附件"_s);
    AddFieldDef(TFieldType::WideString, u"BookPublisher"_s, 50, true, u"出版社"_s);
    AddFieldDef(TFieldType::DateTime, u"RenewDate"_s, 0, true, u"续借日期"_s);
    AddFieldDef(TFieldType::DateTime, u"ShldReturnDate"_s, 0, true, u"应还日期"_s);
    AddFieldDef(TFieldType::Integer, u"Overdays"_s, 0, true, u"超期天数"_s);
    CreateDataSet();
}

void TBookRenewSet::AddLoan(const Circulation::ROpenLoan& loan)
{
    TLwDataSet* set = DataSet();
    set->Append();
    // The due column's name is passed because the book set calls it ShldReturnDate and the journal
    // set ShldretDate. The lines after this call set the book's own columns.
    Circulation::FillRenewRow(*set, loan, u"ShldReturnDate"_s);
    set->SetValue(u"BookId"_s, loan.ItemId);
    set->SetValue(u"BookName"_s, loan.ItemName);
    set->SetValue(u"BookISBN"_s, loan.ItemISBN);
    set->SetValue(u"BookAuthor"_s, loan.ItemAuthor);
    set->SetValue(u"BookPrice"_s, loan.ItemPrice);
    set->SetValue(u"BookAppendix"_s, loan.ItemAppendix);
    set->SetValue(u"BookPublisher"_s, loan.ItemPublisher);
    set->Post();
}

void TBookRenewSet::GetRows(RBookRenews& rows) const
{
    rows.clear();
    TLwDataSet* set = DataSet();
    rows.reserve(set->RecordCount());
    // Read once, before the loop, so every row names the same operator. That is the login current
    // when the rows are taken, not when they were listed.
    const QString renewman = CurrentOperator().LoginId;
    Circulation::ForEachRow(*set, [&] {
        RBookRenew row;
        row.Id = set->AsInteger(u"Id"_s);
        row.BookId = set->AsInteger(u"BookId"_s);
        row.BookName = set->AsString(u"BookName"_s);
        row.BookISBN = set->AsString(u"BookISBN"_s);
        row.BookAuthor = set->AsString(u"BookAuthor"_s);
        // The price stays the field's QVariant rather than being converted to a number.
        row.BookPrice = set->Value(u"BookPrice"_s);
        row.BookAppendix = set->AsString(u"BookAppendix"_s);
        row.BookPublisher = set->AsString(u"BookPublisher"_s);
        row.LoanDate = set->Value(u"LoanDate"_s).toDateTime();
        row.RenewDate = set->Value(u"RenewDate"_s).toDateTime();
        row.ShldretDate = set->Value(u"ShldReturnDate"_s).toDateTime();
        row.Overdays = set->AsInteger(u"Overdays"_s);
        row.Renewman = renewman;
        rows.append(row);
    });
}

void TBookRenewSet::Redate(RBookRenews& rows, const QDate& renewDate, const RReader& reader)
{
    Circulation::Redate(rows, renewDate, reader.BookRelet);
}

bool TBookRenewSet::SaveRows(const RBookRenews& rows, QString& message, int paytypeId, const QString& note)
{
    return Circulation::SaveRenewals(Circulation::TItemKind::Book, Circulation::RenewalsOf(rows, paytypeId, note),
                                     message);
}
