/*
 * Binds the shared holdings operations to the journals table. journalTable names the table, its
 * loans column, the search statement that joins the class catalog, and the quick-filter fields.
 * The constructor declares the grid columns. The two AsData methods copy the current row to and
 * from RJournal: the common columns go through readCommon and writeCommon, and the journal-only
 * ones are handled here. Save binds the typed values and then either updates an existing title,
 * moving QtyLib by the typed difference, or inserts a new one with zero counters. The remaining
 * static methods pass journalTable to the shared single-row statements.
 */
#include "holdings/titles/JournalSet.h"

#include "data/RowWriter.h"

using namespace Qt::StringLiterals;

namespace {

// THoldingSet keeps only a reference to the table, so the table must outlive every set; a
// function-local static does.
const THoldingSet::TTable& journalTable()
{
    // The journals table must be aliased b, because the Keyword clause writes its columns as
    // b.<column>. The catalog join supplies CataMark and CataName, and the search appends its
    // conditions after this text.
    static const THoldingSet::TTable table{
        u"journals"_s,
        u"JourId"_s,
        u"select b.*, a.Mark as CataMark, a.Name as CataName  from (journals b left join catalogs a on a.Id=b.CataId) "_s,
        {u"Code"_s, u"Name"_s, u"Ping"_s, u"ISSN"_s},
    };
    return table;
}

} // namespace

// Columns with an empty label (Id, CataId, QtyLoan, QtyOff, TimesLoan) are loaded but hidden from
// the grids. QtyTotal is no column at all: readCommon derives it.
TJournalSet::TJournalSet()
    : THoldingSet(journalTable(), std::make_unique<TJournalWhere>(),
                  {
                      {TFieldType::Integer, u"Id", -1, u""},
                      {TFieldType::WideString, u"Code", 50, u"期刊编号"},
                      {TFieldType::WideString, u"Name", 50, u"刊名"},
                      {TFieldType::WideString, u"Ping", 50, u"拼音简码"},
                      {TFieldType::WideString, u"Editor", 50, u"主编"},
                      {TFieldType::WideString, u"ISSN", 50, u"ISSN号"},
                      {TFieldType::Integer, u"CataId", -1, u""},
                      {TFieldType::WideString, u"CataMark", 50, u"中图分类号"},
                      {TFieldType::WideString, u"CataName", 50, u"中图分类"},
                      {TFieldType::WideString, u"Publisher", 50, u"出版社"},
                      {TFieldType::WideString, u"PubPeriod", 50, u"出版周期"},
                      {TFieldType::WideString, u"YearNo", 50, u"年度期号"},
                      {TFieldType::WideString, u"TotalNo", 50, u"总期号"},
                      {TFieldType::WideString, u"Lang", 50, u"期刊语种"},
                      {TFieldType::WideString, u"Kai", 50, u"期刊开本"},
                      {TFieldType::WideString, u"Location", 50, u"存放位置"},
                      {TFieldType::WideString, u"Appendix", 50, u"附件"},
                      {.Type = TFieldType::Float, .Name = u"Price", .Size = -1, .Label = u"价格", .Money = true},
                      {TFieldType::DateTime, u"Getdate", -1, u"入馆日期"},
                      {TFieldType::Memo, u"Contents", -1, u"内容简介"},
                      {TFieldType::Integer, u"QtyLoan", -1, u""},
                      {TFieldType::Integer, u"QtyOff", -1, u""},
                      {TFieldType::Integer, u"QtyLib", -1, u"馆存数量"},
                      {TFieldType::Integer, u"TimesLoan", -1, u""},
                  })
{
}

RJournal TJournalSet::AsData() const
{
    RJournal record;
    // readCommon also sets QtyTotal and QtyLibRead, so a record read here is ready to be passed to
    // Save.
    readCommon(record);
    const TLwDataSet* set = DataSet();
    record.Editor = set->AsString(u"Editor"_s);
    record.ISSN = set->AsString(u"ISSN"_s);
    record.PubPeriod = set->AsString(u"PubPeriod"_s);
    record.YearNo = set->AsString(u"YearNo"_s);
    record.TotalNo = set->AsString(u"TotalNo"_s);
    record.Lang = set->AsString(u"Lang"_s);
    return record;
}

void TJournalSet::AsData(const RJournal& record)
{
    // This writes into the current row of the loaded set, not into the database.
    writeCommon(record);
    TLwDataSet* set = DataSet();
    set->SetValue(u"Editor"_s, record.Editor);
    set->SetValue(u"ISSN"_s, record.ISSN);
    set->SetValue(u"PubPeriod"_s, record.PubPeriod);
    set->SetValue(u"YearNo"_s, record.YearNo);
    set->SetValue(u"TotalNo"_s, record.TotalNo);
    set->SetValue(u"Lang"_s, record.Lang);
}

bool TJournalSet::Save(RJournal& record)
{
    // These parameters are shared by the update and the insert. A null CataId stays null, and any
    // other value is bound as an integer. priceParam raises EDatabaseError for a price that is not
    // a number before anything is written. dateParam binds only the day.
    TDBParameters params{
        MakeParam(u"Code"_s, record.Code),
        MakeParam(u"Name"_s, record.Name),
        MakeParam(u"Ping"_s, record.Ping),
        MakeParam(u"Editor"_s, record.Editor),
        MakeParam(u"ISSN"_s, record.ISSN),
        MakeParam(u"CataId"_s, record.CataId.isNull() ? QVariant() : QVariant(record.CataId.toInt())),
        MakeParam(u"Publisher"_s, record.Publisher),
        MakeParam(u"PubPeriod"_s, record.PubPeriod),
        MakeParam(u"YearNo"_s, record.YearNo),
        MakeParam(u"TotalNo"_s, record.TotalNo),
        MakeParam(u"Lang"_s, record.Lang),
        MakeParam(u"Kai"_s, record.Kai),
        MakeParam(u"Location"_s, record.Location),
        MakeParam(u"Appendix"_s, record.Appendix),
        MakeParam(u"Price"_s, priceParam(record.Price)),
        MakeParam(u"Getdate"_s, dateParam(record.Getdate)),
        MakeParam(u"Contents"_s, record.Contents),
    };
    // An Id above 0 means an existing title. QtyLib is left out of the assignments because
    // updateCounted adds its own Delta, Floor and Id parameters. The result is false when the
    // title is gone, and EDatabaseError is raised when the change would remove more copies than
    // the shelf holds.
    if (record.Id > 0)
        return updateTitle(journalTable(), record,
                           u"Code=:Code, Name=:Name, Ping=:Ping, Editor=:Editor, ISSN=:ISSN, CataId=:CataId, "
                           u"Publisher=:Publisher, PubPeriod=:PubPeriod, YearNo=:YearNo, TotalNo=:TotalNo, Lang=:Lang, "
                           u"Kai=:Kai, Location=:Location, Appendix=:Appendix, Price=:Price, Getdate=:Getdate, "
                           u"Contents=:Contents"_s,
                           params);
    // A new title starts with QtyLib as typed and the other counters as literal zeros. The :Id
    // placeholder is not in params; TRowWriter::Save is given record.Id for it.
    params.append(MakeParam(u"QtyLib"_s, record.QtyLib));
    const bool saved = TRowWriter::Save(
        u"journals"_s, record.Id, QString(),
        u"insert into journals(Code, Name, Ping, Editor, ISSN, CataId, Publisher, PubPeriod, YearNo, TotalNo, Lang, "
        u"Kai, Location, Appendix, Price, Getdate, Contents, QtyLib, QtyLoan, QtyOff, TimesLoan, Id)values(:Code,"
        u":Name,:Ping,:Editor,:ISSN,:CataId,:Publisher,:PubPeriod,:YearNo,:TotalNo,:Lang,:Kai,:Location,:Appendix,"
        u":Price,:Getdate,:Contents,:QtyLib, 0, 0, 0,:Id)"_s,
        params);
    // inserted brings the record's counters into line with the zeros just written.
    if (saved)
        inserted(record);
    return saved;
}

bool TJournalSet::Delete(int id)
{
    // Open loans are not checked here; callers can ask OpenLoans and OpenLoansQuestion first.
    return deleteRow(journalTable(), id);
}

bool TJournalSet::IncLoan(int id)
{
    // One call moves one copy from the shelf to the loans and counts one more loan. The result is
    // false when no row has this id.
    return incLoan(journalTable(), id);
}

bool TJournalSet::DecLoan(int id)
{
    return decLoan(journalTable(), id);
}

bool TJournalSet::SetOff(int id, bool off, bool lent)
{
    // With `lent`, a write-off takes the copy from QtyLoan instead of QtyLib. The result is false
    // when the source count is already 0 or the title is gone.
    return setOff(journalTable(), id, off, lent);
}

int TJournalSet::OpenLoans(int id)
{
    // Counts loans through their JourId column.
    return openLoans(journalTable(), id);
}

QString TJournalSet::OpenLoansQuestion(int count)
{
    // `count` is the number OpenLoans returned. The text opens with a line break and ends with a
    // tab.
    return u"\r\n该期刊尚有 %1 册未归还, 确定要删除吗?\t"_s.arg(count);
}
