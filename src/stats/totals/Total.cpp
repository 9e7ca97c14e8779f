/*
 * Holds what all classification totals share. Make builds the subclass for a kind, and that
 * subclass's constructor declares the fields through declareHoldings or declareReaders. Compute
 * reads the date conditions from the condition row and lets the subclass's fill load the rows.
 * NumberFields reads the declared numeric fields back in the order the declare methods add them.
 */
#include "stats/totals/Total.h"

#include "stats/StatsQuery.h"
#include "stats/totals/CataTotal.h"
#include "stats/totals/GroupTotal.h"

using namespace Qt::StringLiterals;

TTotal::TTotal(TTotalKind kind) : m_kind(kind), m_where(std::make_unique<TTotalWhere>()) {}

TTotal::~TTotal() = default;

std::unique_ptr<TTotal> TTotal::Make(TTotalKind kind)
{
    // ReaderKind breaks out to the return after the switch, so it and any value outside the enum
    // get a reader-kind total.
    switch (kind) {
    case TTotalKind::BookCata:
        return std::make_unique<TBookCataTotal>();
    case TTotalKind::BookLocation:
        return std::make_unique<TBookLocationTotal>();
    case TTotalKind::BookBind:
        return std::make_unique<TBookBindTotal>();
    case TTotalKind::BookLang:
        return std::make_unique<TBookLangTotal>();
    case TTotalKind::BookKai:
        return std::make_unique<TBookKaiTotal>();
    case TTotalKind::JourKai:
        return std::make_unique<TJourKaiTotal>();
    case TTotalKind::JourLang:
        return std::make_unique<TJourLangTotal>();
    case TTotalKind::JourLocation:
        return std::make_unique<TJourLocationTotal>();
    case TTotalKind::JourCata:
        return std::make_unique<TJourCataTotal>();
    case TTotalKind::ReaderDept:
        return std::make_unique<TReaderDeptTotal>();
    case TTotalKind::ReaderKind:
        break;
    }
    return std::make_unique<TReaderKindTotal>();
}

void TTotal::Compute()
{
    TSearchText search;
    // The conditions come back as SQL text with their values bound into `search`, which fill
    // passes on with its statements.
    const QString dates = m_where->Conditions(search);
    TControlsOff quiet(*DataSet());
    fill(dates, search);
    DataSet()->First();
}

QStringList TTotal::NumberFields() const
{
    QStringList fields;
    // Only Integer and Float fields count; the WideString Code and Name never do.
    for (const TField& field : DataSet()->Fields())
        if (field.Type == TFieldType::Integer || field.Type == TFieldType::Float)
            fields.append(field.Name);
    return fields;
}

void TTotal::declareHoldings(bool books, const QString& nameLabel, bool classes)
{
    using enum TFieldType;
    if (classes)
        AddFieldDef(WideString, u"Code"_s, 100, false, QString());
    TField& name = AddFieldDef(WideString, u"Name"_s, 150, true, nameLabel);
    name.DisplayWidth = classes ? 24 : 14;
    if (!classes)
        name.Alignment = Qt::AlignCenter;
    // The declaration order fixes the order NumberFields returns, and with it the order of the
    // footer sums and the chart measures.
    AddFieldDef(Integer, u"QtyTotal"_s, -1, true, books ? u"图书总数量"_s : u"期刊总数量"_s).DisplayWidth = 10;
    TField& fund = AddFieldDef(Float, u"Fund"_s, -1, true, books ? u"图书总金额"_s : u"期刊总金额"_s);
    fund.Money = true;
    fund.DisplayWidth = 12;
    AddFieldDef(Integer, u"TimesLoan"_s, -1, true, u"借出总次数"_s).DisplayWidth = 10;
    // already times 100: the sign is only written after it
    TField& rate = AddFieldDef(Float, u"RateFlow"_s, -1, true, u"流通率(%)"_s);
    rate.DisplayFormat = u"0.00%"_s;
    rate.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    rate.DisplayWidth = 10;
    AddFieldDef(Integer, u"QtyLoaning"_s, -1, true, u"借出总数量"_s).DisplayWidth = 10;
    AddFieldDef(Integer, u"QtyLib"_s, -1, true, u"馆存总数量"_s).DisplayWidth = 10;
    CreateDataSet();
}

void TTotal::declareReaders(const QString& nameLabel)
{
    using enum TFieldType;
    TField& name = AddFieldDef(WideString, u"Name"_s, 150, true, nameLabel);
    name.Alignment = Qt::AlignCenter;
    name.DisplayWidth = 14;
    AddFieldDef(Integer, u"QtyRen"_s, -1, true, u"读者人数"_s).DisplayWidth = 10;
    TField& deposit = AddFieldDef(Float, u"Deposit"_s, -1, true, u"押金余额"_s);
    deposit.Money = true;
    deposit.DisplayWidth = 12;
    AddFieldDef(Integer, u"TimesLoan"_s, -1, true, u"借阅总次数"_s).DisplayWidth = 10;
    // Unlike the holdings rate this is a plain ratio: 45 loans by 20 readers shows 2.25.
    TField& rate = AddFieldDef(Float, u"RateFlow"_s, -1, true, u"人均借阅次数"_s);
    rate.DisplayFormat = u"0.00"_s;
    rate.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    rate.DisplayWidth = 12;
    CreateDataSet();
}
