/*
 * A three-tab write-off window shared by books and journals, with its kind fixed at construction.
 * The first tab builds a new write-off in m_record1 from an item picked on the shelf or a loan
 * picked in TLoanPickFrm, then saves it. The second loads an existing write-off into m_record2,
 * from a picker or from the list tab, and cancels it with a refund choice. The third lists
 * write-offs through m_query; the list is searched each time that tab is opened and refreshed
 * after a save or cancel once it has been opened. Both records are a std::variant whose
 * alternative matches the kind, and the TItemOf traits with std::visit let one code path serve
 * both kinds.
 */
#include "circulation/writeoffs/WriteoffEditFrm.h"

#include "app/controls/LwEdit.h"
#include "app/controls/LwLabel.h"
#include "app/MessageHelpers.h"
#include "circulation/desk/BookPickFrm.h"
#include "circulation/desk/JourPickFrm.h"
#include "circulation/desk/PendingGrid.h"
#include "circulation/writeoffs/LoanPickFrm.h"
#include "circulation/writeoffs/WriteoffPickFrm.h"
#include "data/DbError.h"
#include "data/sets/LwDataSet.h"
#include "grids/LwDBGrid.h"
#include "holdings/lookups/Uis.h"
#include "project/Operator.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Circulation::TItemKind;

namespace {

// Ids of the stored list-grid column layouts, one per kind.
constexpr int BookListLayout = 1016;
constexpr int JourListLayout = 1025;
// The list tab is the third one added in the constructor.
constexpr int ListPage = 2;

// What the book and the journal records and classes differ in, for the generic steps below.
template <typename R> struct TItemOf;

// The book traits: the query class, the id, name and code fields, and the six texts shown in the
// item group.
template <> struct TItemOf<RBookOff>
{
    using Query = TBookOffQuery;
    static QVariant Id(const RBookOff& record) { return record.BookId; }
    static QString Name(const RBookOff& record) { return record.BookName; }
    static QString Code(const RBookOff& record) { return record.BookCode; }
    // The order must follow itemGroup's captions (code, name, ISBN, price, publisher, appendix),
    // because showLabels assigns the texts by index.
    static QStringList Texts(const RBookOff& record);
};

template <> struct TItemOf<RJouroff>
{
    using Query = TJouroffQuery;
    static QVariant Id(const RJouroff& record) { return record.JourId; }
    static QString Name(const RJouroff& record) { return record.JourName; }
    static QString Code(const RJouroff& record) { return record.JourCode; }
    static QStringList Texts(const RJouroff& record);
};

// Amounts show with two decimals; an empty amount stays empty.
QString money(const QVariant& value)
{
    // For example, 12.5 gives "12.50". A null or invalid value gives empty text rather than
    // "0.00".
    return value.isNull() || !value.isValid() ? QString() : QString::number(value.toDouble(), 'f', 2);
}

QStringList TItemOf<RBookOff>::Texts(const RBookOff& record)
{
    return {record.BookCode,         record.BookName,      record.BookISBN,
            money(record.BookPrice), record.BookPublisher, record.BookAppendix};
}

QStringList TItemOf<RJouroff>::Texts(const RJouroff& record)
{
    return {record.JourCode,         record.JourName,   record.JourISSN,
            money(record.JourPrice), record.JourYearNo, record.JourAppendix};
}

// Both record types convert to a RWriteoff reference, so the shared write-off and reader fields
// are read the same way from either alternative.
const RWriteoff& common(const std::variant<RBookOff, RJouroff>& record)
{
    return std::visit([](const auto& r) -> const RWriteoff& { return r; }, record);
}

RWriteoff& common(std::variant<RBookOff, RJouroff>& record)
{
    return std::visit([](auto& r) -> RWriteoff& { return r; }, record);
}

// The name is used in the success messages.
QString itemName(const std::variant<RBookOff, RJouroff>& record)
{
    return std::visit([](const auto& r) { return TItemOf<std::decay_t<decltype(r)>>::Name(r); }, record);
}

// A label holding a value: framed so an empty one still shows where the value goes.
TlwLabel* valueLabel(QWidget* parent, const QString& name, int minimumChars = 10)
{
    auto* label = new TlwLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The width fits `minimumChars` zero digits plus 8 pixels for the frame.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(u'0') * minimumChars + 8);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    // Buttons are at least 80 pixels wide, and wider when their text needs it.
    b->setMinimumWidth(qMax(80, b->sizeHint().width()));
    return b;
}

QPushButton* dotsButton(QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(u"..."_s, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFixedWidth(28);
    return b;
}

} // namespace

TWriteoffEditFrm::TWriteoffEditFrm(TItemKind kind, QWidget* parent) : TWinFrm(parent), m_kind(kind)
{
    // The query type follows the kind. m_query owns it, and the list grid reads its data set.
    const bool book = kind == TItemKind::Book;
    if (book)
        m_query = std::make_unique<TBookOffQuery>();
    else
        m_query = std::make_unique<TJouroffQuery>();
    // Both records start blank with the alternative of this kind. This must happen before the
    // showRecord calls below and before any Take call.
    m_record1 = blank();
    m_record2 = blank();
    setWindowTitle(book ? u"图书注销"_s : u"期刊注销"_s);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PageControl1"_s);
    m_pages->addTab(buildRecordPage(), book ? u"图书注销"_s : u"期刊注销"_s);
    m_pages->addTab(buildCancelPage(), u"撤消注销"_s);
    // The tab order fixes ListPage at 2 and the cancel tab at 1, which Button3Click switches to.
    m_pages->addTab(buildListPage(), u"注销列表"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_pages);
    resize(780, 520);

    // Only a switch to the list tab does any work; see PageControl1Change.
    connect(m_pages, &QTabWidget::currentChanged, this, &TWriteoffEditFrm::PageControl1Change);
    // Both calls need the widgets built by the page builders above.
    showRecord1();
    showRecord2();
}

TWriteoffEditFrm::~TWriteoffEditFrm()
{
    // The grid reads the query's rows until it goes.
    m_grid->SetDataSet(nullptr);
}

// Builds the six item rows of one tab and appends their value labels to `labels.Item` in caption
// order. Object names join the prefix, field and tab number, for example "txtBookPrice2".
QWidget* TWriteoffEditFrm::itemGroup(QWidget* page, int number, TRecordLabels& labels)
{
    const bool book = m_kind == TItemKind::Book;
    auto* group = new QGroupBox(book ? u"图书信息"_s : u"期刊信息"_s, page);
    auto* grid = new QGridLayout(group);
    const QString prefix = book ? u"txtBook"_s : u"txtJour"_s;
    struct TCaption
    {
        QString Label;
        QString Name;
        int Chars;
    };
    const QList<TCaption> captions =
        book ? QList<TCaption>{{u"编号:"_s, u"Code"_s, 12},        {u"名称:"_s, u"Name"_s, 24},
                               {u"ISBN:"_s, u"ISBN"_s, 16},        {u"价格:"_s, u"Price"_s, 8},
                               {u"出版社:"_s, u"Publisher"_s, 16}, {u"附件:"_s, u"Appendix"_s, 8}}
             : QList<TCaption>{{u"编号:"_s, u"Code"_s, 12},       {u"名称:"_s, u"Name"_s, 24},
                               {u"ISSN:"_s, u"ISSN"_s, 16},       {u"价格:"_s, u"Price"_s, 8},
                               {u"年度期号:"_s, u"YearNo"_s, 16}, {u"附件:"_s, u"Appendix"_s, 8}};
    // Row 0 is left free for the caller: the record tab puts the code box and "..." button there,
    // while the cancel tab leaves it empty.
    int row = 1;
    for (const TCaption& caption : captions) {
        TlwLabel* value = valueLabel(group, prefix + caption.Name + QString::number(number), caption.Chars);
        if (caption.Name == u"Price"_s)
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label order equals the Texts order, which showLabels relies on.
        labels.Item.append(value);
        grid->addWidget(new QLabel(caption.Label, group), row, 0);
        grid->addWidget(value, row, 1, 1, 2);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    // The row after the last caption takes the spare height, keeping the rows at the top.
    grid->setRowStretch(row, 1);
    return group;
}

QWidget* TWriteoffEditFrm::readerGroup(QWidget* page, int number, TRecordLabels& labels)
{
    auto* group = new QGroupBox(u"读者信息"_s, page);
    auto* grid = new QGridLayout(group);
    const QString suffix = QString::number(number);
    struct TCaption
    {
        QString Label;
        QString Name;
    };
    // These eight entries are indexed 0 to 7 by showLabels, so their order must not change. Only
    // the deposit's object name differs between the two tabs.
    const QList<TCaption> captions = {
        {u"姓名:"_s, u"txtReaderName"_s + suffix},
        {u"性别:"_s, u"txtReaderSex"_s + suffix},
        {u"部门:"_s, u"txtReaderDept"_s + suffix},
        {u"登记日期:"_s, u"txtReaderAdddate"_s + suffix},
        {u"类别:"_s, u"txtReaderKind"_s + suffix},
        {u"状态:"_s, u"txtReaderState"_s + suffix},
        {u"电话:"_s, u"txtReaderTel"_s + suffix},
        {u"剩余押金:"_s, number == 1 ? u"txtFund1"_s : u"txtReaderDeposit1"_s},
    };
    // two label-and-value pairs to a row, below row 0
    for (int i = 0; i < captions.size(); ++i) {
        TlwLabel* value = valueLabel(group, captions[i].Name, 10);
        labels.Reader.append(value);
        // Eight entries fill rows 1 to 4 at columns 0 and 2; for example, i = 5 goes to row 3,
        // with its caption at column 2 and its value at column 3.
        const int row = 1 + i / 2;
        const int column = (i % 2) * 2;
        grid->addWidget(new QLabel(captions[i].Label, group), row, column);
        grid->addWidget(value, row, column + 1);
    }
    // The last label is the deposit, an amount, so it is right-aligned.
    labels.Reader.last()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // (8 + 1) / 2 = 4, so row 5, the one below the last used row 4, takes the spare height.
    grid->setRowStretch(1 + int(captions.size() + 1) / 2, 1);
    return group;
}

QWidget* TWriteoffEditFrm::buildRecordPage()
{
    const bool book = m_kind == TItemKind::Book;
    auto* page = new QWidget(this);
    page->setObjectName(u"TabSheet1"_s);

    m_labels1.Offdate = valueLabel(page, u"txtOffdate1"_s, 10);
    m_labels1.Offman = valueLabel(page, u"txtOffman1"_s, 10);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"注销日期:"_s, page));
    top->addWidget(m_labels1.Offdate);
    top->addSpacing(24);
    top->addWidget(new QLabel(u"经手人:"_s, page));
    top->addWidget(m_labels1.Offman);
    top->addStretch(1);

    // The copy is chosen by the "..." buttons; the boxes show the code of what was chosen.
    QWidget* items = itemGroup(page, 1, m_labels1);
    // itemGroup installs a QGridLayout on the group, so this cast matches.
    auto* itemGrid = static_cast<QGridLayout*>(items->layout());
    m_itemCode = new QLineEdit(items);
    m_itemCode->setObjectName(book ? u"edtBookCode1"_s : u"edtJourCode1"_s);
    // Both code boxes are read-only. Only the pickers fill them, through showRecord1.
    m_itemCode->setReadOnly(true);
    m_itemCode->setPlaceholderText(u"点 ... 选择在馆的"_s + (book ? u"图书"_s : u"期刊"_s));
    QPushButton* pickItem = dotsButton(items, u"Button2"_s);
    itemGrid->addWidget(new QLabel(book ? u"图书编号/ISBN"_s : u"期刊编号/ISSN"_s, items), 0, 0);
    itemGrid->addWidget(m_itemCode, 0, 1);
    itemGrid->addWidget(pickItem, 0, 2);

    QWidget* readers = readerGroup(page, 1, m_labels1);
    auto* readerGrid = static_cast<QGridLayout*>(readers->layout());
    m_readerCode = new QLineEdit(readers);
    m_readerCode->setObjectName(u"edtReaderCode1"_s);
    m_readerCode->setReadOnly(true);
    m_readerCode->setPlaceholderText(u"点 ... 选择借阅的读者"_s);
    QPushButton* pickLoan = dotsButton(readers, u"Button1"_s);
    auto* readerRow = new QHBoxLayout;
    readerRow->setSpacing(2);
    readerRow->addWidget(m_readerCode, 1);
    readerRow->addWidget(pickLoan);
    readerGrid->addWidget(new QLabel(u"读者编号/首拼"_s, readers), 0, 0);
    // The code box and its button span columns 1 to 3 of the reader grid's row 0.
    readerGrid->addLayout(readerRow, 0, 1, 1, 3);

    auto* groups = new QHBoxLayout;
    groups->addWidget(items, 1);
    groups->addWidget(readers, 1);

    auto* off = new QGroupBox(u"注销信息"_s, page);
    auto* offGrid = new QGridLayout(off);
    m_reason = new TlwEdit(off);
    m_reason->setObjectName(u"edtReason1"_s);
    m_reason->setMaxLength(50);
    m_finefund = new TlwEdit(off);
    m_finefund->setObjectName(u"edtFinefund1"_s);
    // A number-type edit. BitBtn1Click reads it with AsVariant, which can throw EConvertError.
    m_finefund->SetEditType(TlwEdit::etNumber);
    m_finefund->SetAlignment(Qt::AlignRight);
    m_finefund->setMaxLength(12);
    m_finefund->setMinimumWidth(m_finefund->fontMetrics().horizontalAdvance(u"000000000.00"_s) + 12);
    m_paytype = new TLookupComboBox(off);
    m_paytype->setObjectName(u"edtPaymethod1"_s);
    m_paytype->LoadPaymentTypes(true);
    m_paytype->setMinimumContentsLength(8);
    offGrid->addWidget(new QLabel(u"注销原因"_s, off), 0, 0);
    offGrid->addWidget(m_reason, 0, 1, 1, 4);
    offGrid->addWidget(new QLabel(u"赔偿金额"_s, off), 1, 0);
    offGrid->addWidget(m_finefund, 1, 1);
    offGrid->addWidget(new QLabel(u"支付方式"_s, off), 1, 2);
    offGrid->addWidget(m_paytype, 1, 3);
    offGrid->setColumnStretch(4, 1);

    QPushButton* save = button(page, u"BitBtn1"_s, u"注销"_s);
    QPushButton* cancel = button(page, u"BitBtn2"_s, u"取消"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(groups, 1);
    layout->addWidget(off);
    layout->addLayout(buttons);

    connect(pickLoan, &QPushButton::clicked, this, &TWriteoffEditFrm::Button1Click);
    connect(pickItem, &QPushButton::clicked, this, &TWriteoffEditFrm::Button2Click);
    connect(save, &QPushButton::clicked, this, &TWriteoffEditFrm::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &TWriteoffEditFrm::BitBtn2Click);
    return page;
}

QWidget* TWriteoffEditFrm::buildCancelPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"TabSheet2"_s);

    m_labels2.Offdate = valueLabel(page, u"txtOffdate2"_s, 10);
    m_labels2.Offman = valueLabel(page, u"txtOffman2"_s, 10);
    QPushButton* pick = dotsButton(page, u"Button4"_s);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"注销记录"_s, page));
    top->addWidget(pick);
    top->addSpacing(24);
    top->addWidget(new QLabel(u"注销日期:"_s, page));
    top->addWidget(m_labels2.Offdate);
    top->addSpacing(24);
    top->addWidget(new QLabel(u"经手人:"_s, page));
    top->addWidget(m_labels2.Offman);
    top->addStretch(1);

    QWidget* items = itemGroup(page, 2, m_labels2);
    QWidget* readers = readerGroup(page, 2, m_labels2);
    auto* readerGrid = static_cast<QGridLayout*>(readers->layout());
    // Only the cancel tab has a reader-code label. m_labels1 never sets ReaderCode, and showLabels
    // writes it only when set, while the record tab shows the code in m_readerCode.
    m_labels2.ReaderCode = valueLabel(readers, u"txtReaderCode2"_s, 10);
    readerGrid->addWidget(new QLabel(u"读者编号:"_s, readers), 0, 0);
    readerGrid->addWidget(m_labels2.ReaderCode, 0, 1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(items, 1);
    groups->addWidget(readers, 1);

    auto* off = new QGroupBox(u"注销信息"_s, page);
    auto* offGrid = new QGridLayout(off);
    m_reason2 = valueLabel(off, u"txtReason2"_s, 24);
    m_finefund2 = valueLabel(off, u"txtFinefund2"_s, 10);
    m_finefund2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_refund = new TLookupComboBox(off);
    m_refund->setObjectName(u"edtPaymethod2"_s);
    // The code chosen here becomes the refund type passed to CancelWriteoff.
    m_refund->LoadRefundTypes();
    m_refund->setMinimumContentsLength(8);
    offGrid->addWidget(new QLabel(u"注销原因"_s, off), 0, 0);
    offGrid->addWidget(m_reason2, 0, 1, 1, 4);
    offGrid->addWidget(new QLabel(u"罚款金额"_s, off), 1, 0);
    offGrid->addWidget(m_finefund2, 1, 1);
    offGrid->addWidget(new QLabel(u"退还罚金"_s, off), 1, 2);
    offGrid->addWidget(m_refund, 1, 3);
    offGrid->setColumnStretch(4, 1);

    QPushButton* undo = button(page, u"BitBtn3"_s, u"撤消注销"_s);
    QPushButton* close = button(page, u"BitBtn4"_s, u"关闭"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(undo);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(groups, 1);
    layout->addWidget(off);
    layout->addLayout(buttons);

    connect(pick, &QPushButton::clicked, this, &TWriteoffEditFrm::Button4Click);
    connect(undo, &QPushButton::clicked, this, &TWriteoffEditFrm::BitBtn3Click);
    connect(close, &QPushButton::clicked, this, &TWriteoffEditFrm::BitBtn4Click);
    return page;
}

QWidget* TWriteoffEditFrm::buildListPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"TabSheet3"_s);
    m_grid = new TlwDBGrid(page);
    m_grid->setObjectName(u"DBGrid1"_s);
    // The grid is bound now, but the query is searched only when the list tab is opened.
    m_grid->SetDataSet(m_query->DataSet());
    const int layoutId = m_kind == TItemKind::Book ? BookListLayout : JourListLayout;
    m_grid->SetLayoutId(layoutId);
    // When no layout is stored, each search fits the columns to their content.
    m_fitColumns = !m_grid->LoadLayout(layoutId);

    QPushButton* undo = button(page, u"Button3"_s, u"撤消"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(undo);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(undo, &QPushButton::clicked, this, &TWriteoffEditFrm::Button3Click);
    return page;
}

TWriteoffEditFrm::TRecord TWriteoffEditFrm::blank() const
{
    // Gives an empty record of this window's kind, used at start and after each save or cancel.
    return m_kind == TItemKind::Book ? TRecord(RBookOff()) : TRecord(RJouroff());
}

TLoanPickFrm* TWriteoffEditFrm::LoanPicker() const
{
    return m_loanPicker;
}

const RWriteoff& TWriteoffEditFrm::Record1() const
{
    return common(m_record1);
}

const RWriteoff& TWriteoffEditFrm::Record2() const
{
    return common(m_record2);
}

void TWriteoffEditFrm::showLabels(const TRecordLabels& labels, const TRecord& record)
{
    const RWriteoff& off = common(record);
    labels.Offdate->SetAsDate(off.OffDate);
    labels.Offman->SetText(off.Offman);
    const QStringList item =
        std::visit([](const auto& r) { return TItemOf<std::decay_t<decltype(r)>>::Texts(r); }, record);
    // QStringList::value gives an empty string past the end, so a shorter list leaves the
    // remaining labels blank.
    for (int i = 0; i < labels.Item.size(); ++i)
        labels.Item[i]->SetText(item.value(i));
    const QList<TlwLabel*>& reader = labels.Reader;
    reader[0]->SetText(off.ReaderName);
    reader[1]->SetText(off.ReaderSex);
    reader[2]->SetText(off.ReaderDept);
    reader[3]->SetAsDate(off.ReaderAdddate);
    reader[4]->SetText(off.ReaderKindName);
    reader[5]->SetText(off.ReaderState);
    reader[6]->SetText(off.ReaderTel);
    // The deposit shows only when the write-off has a reader.
    reader[7]->SetText(off.HasReader() ? money(off.ReaderDeposit) : QString());
    if (labels.ReaderCode)
        labels.ReaderCode->SetText(off.ReaderCode);
}

void TWriteoffEditFrm::showRecord1()
{
    const RWriteoff& off = Record1();
    showLabels(m_labels1, m_record1);
    m_itemCode->setText(
        std::visit([](const auto& r) { return TItemOf<std::decay_t<decltype(r)>>::Code(r); }, m_record1));
    m_readerCode->setText(off.ReaderCode);
    m_reason->setText(off.Reason);
    m_finefund->setText(money(off.Finefund));
    // The payment choice is cleared on every redisplay, so it must be chosen again after any pick.
    m_paytype->setCurrentIndex(-1);
    // A copy on the shelf has nobody to charge: its write-off writes no fine.
    m_finefund->setEnabled(off.HasReader());
    m_paytype->setEnabled(off.HasReader());
}

void TWriteoffEditFrm::showRecord2()
{
    const RWriteoff& off = Record2();
    showLabels(m_labels2, m_record2);
    m_reason2->SetText(off.Reason);
    m_finefund2->SetText(money(off.Finefund));
    // The refund choice is cleared on every load in the same way.
    m_refund->setCurrentIndex(-1);
}

bool TWriteoffEditFrm::TakeItem(const RBook& book)
{
    // Each Take method returns false for the other kind and changes nothing. The result goes back
    // to the picker's callback, and TLoanPickFrm stays open on false.
    if (m_kind != TItemKind::Book)
        return false;
    // The whole record is replaced, and showRecord1 then overwrites any reason or amount typed
    // before the pick.
    m_record1 = RBookOff::FromBook(book);
    showRecord1();
    return true;
}

bool TWriteoffEditFrm::TakeItem(const RJournal& journal)
{
    if (m_kind != TItemKind::Journal)
        return false;
    m_record1 = RJouroff::FromJournal(journal);
    showRecord1();
    return true;
}

bool TWriteoffEditFrm::TakeLoan(const RBookLoan& loan)
{
    if (m_kind != TItemKind::Book)
        return false;
    m_record1 = RBookOff::FromLoan(loan);
    showRecord1();
    return true;
}

bool TWriteoffEditFrm::TakeLoan(const RJourLoan& loan)
{
    if (m_kind != TItemKind::Journal)
        return false;
    m_record1 = RJouroff::FromLoan(loan);
    showRecord1();
    return true;
}

bool TWriteoffEditFrm::TakeWriteoff(const RBookOff& record)
{
    if (m_kind != TItemKind::Book)
        return false;
    // The cancel tab shows the chosen write-off as given, ready for BitBtn3Click.
    m_record2 = record;
    showRecord2();
    return true;
}

bool TWriteoffEditFrm::TakeWriteoff(const RJouroff& record)
{
    if (m_kind != TItemKind::Journal)
        return false;
    m_record2 = record;
    showRecord2();
    return true;
}

void TWriteoffEditFrm::Button1Click()
{
    // A picker left open from before lists the loans of what was chosen then.
    if (m_loanPicker)
        m_loanPicker->close();
    // This is the id of the copy chosen on the first tab. When it is null the picker lists every
    // open loan of the kind.
    const QVariant itemId =
        std::visit([](const auto& r) { return TItemOf<std::decay_t<decltype(r)>>::Id(r); }, m_record1);
    if (m_kind == TItemKind::Book)
        m_loanPicker = new TLoanPickFrm(
            itemId, TLoanPickFrm::TOnBookLoan([this](const RBookLoan& loan) { return TakeLoan(loan); }), this);
    else
        m_loanPicker = new TLoanPickFrm(
            itemId, TLoanPickFrm::TOnJourLoan([this](const RJourLoan& loan) { return TakeLoan(loan); }), this);
    // The picker is non-modal and closes itself once TakeLoan accepts a loan.
    m_loanPicker->show();
}

void TWriteoffEditFrm::Button2Click()
{
    // Each item picker gets TakeItem's result from its callback.
    if (m_kind == TItemKind::Book)
        TBookPickFrm::Pick([this](const RBook& book) { return TakeItem(book); }, this);
    else
        TJourPickFrm::Pick([this](const RJournal& journal) { return TakeItem(journal); }, this);
}

void TWriteoffEditFrm::BitBtn1Click()
{
    // The form's fields are written into m_record1 before the checks below, and a failed check
    // leaves them there. showRecord1 runs only after a successful save.
    RWriteoff& off = common(m_record1);
    off.Reason = m_reason->text();
    try {
        // Text that is not a number throws EConvertError. Its message is shown, focus returns to
        // the box and nothing is saved.
        off.Finefund = m_finefund->AsVariant();
    } catch (const EConvertError& error) {
        InfoBox(error.Message());
        m_finefund->setFocus();
        return;
    }
    off.PaytypeId = m_paytype->Code();
    off.Fineman = CurrentOperator().LoginId;
    // The fine date is whatever the write-off date label shows.
    off.Finedate = m_labels1.Offdate->AsDate();
    // A null write-off date is taken to mean nothing has been chosen yet.
    if (off.OffDate.isNull()) {
        InfoBox(u"请先选择要注销的图书!"_s);
        return;
    }
    // Only a write-off with a reader needs a payment method. For a copy on the shelf those boxes
    // are disabled.
    if (off.HasReader() && off.PaytypeId.isNull()) {
        InfoBox(u"请选择罚款支付方式!"_s);
        m_paytype->setFocus();
        return;
    }
    // The name is taken before saving because the record is blanked afterwards.
    const QString name = itemName(m_record1);
    // The visit calls SaveWriteoff of the query class matching the record's alternative, which
    // fills `message`. A false result leaves the form as it is.
    const bool saved = RunSave([this](QString& message) {
        return std::visit([&](auto& r) { return TItemOf<std::decay_t<decltype(r)>>::Query::SaveWriteoff(r, message); },
                          m_record1);
    });
    if (!saved)
        return;
    InfoBox(u"%1 注销登记成功!"_s.arg(name));
    m_record1 = blank();
    showRecord1();
    // The list is refreshed only if the list tab has been opened before.
    refreshList();
}

void TWriteoffEditFrm::BitBtn2Click()
{
    close();
}

void TWriteoffEditFrm::PageControl1Change(int index)
{
    if (index != ListPage)
        return;
    // The first visit marks the list as shown, and every visit searches again.
    m_listShown = true;
    searchList();
}

void TWriteoffEditFrm::Button4Click()
{
    if (m_kind == TItemKind::Book)
        TWriteoffPickFrm::Pick([this](const RBookOff& record) { return TakeWriteoff(record); }, this);
    else
        TWriteoffPickFrm::Pick([this](const RJouroff& record) { return TakeWriteoff(record); }, this);
}

void TWriteoffEditFrm::BitBtn3Click()
{
    // An Id of 0 is taken to mean no write-off has been loaded.
    if (Record2().Id == 0) {
        InfoBox(u"请先选择要撤消的注销记录!"_s);
        return;
    }
    // No refund chosen keeps the compensation, as "不予退还" does.
    const QVariant refund = m_refund->Code();
    // A null code becomes refund type 0, and any chosen code is passed on as its integer.
    const int refundType = refund.isNull() ? 0 : refund.toInt();
    const QString name = itemName(m_record2);
    // CancelWriteoff comes from the query class of the loaded alternative, as SaveWriteoff does in
    // BitBtn1Click.
    const bool cancelled = RunSave([&](QString& message) {
        return std::visit(
            [&](const auto& r) {
                return TItemOf<std::decay_t<decltype(r)>>::Query::CancelWriteoff(r, refundType, message);
            },
            m_record2);
    });
    if (!cancelled)
        return;
    InfoBox((m_kind == TItemKind::Book ? u"图书 %1 撤消成功!"_s : u"期刊 %1 撤消成功!"_s).arg(name));
    m_record2 = blank();
    showRecord2();
    refreshList();
}

void TWriteoffEditFrm::BitBtn4Click()
{
    close();
}

void TWriteoffEditFrm::Button3Click()
{
    const TLwDataSet* rows = m_query->DataSet();
    // An inactive or empty list has no current row to load.
    if (!rows->Active() || rows->IsEmpty())
        return;
    std::visit(
        [this](auto& r) {
            // The current grid row is read into m_record2's alternative through the matching query
            // class, and the cancel tab is then brought forward so a refund can be chosen.
            static_cast<const typename TItemOf<std::decay_t<decltype(r)>>::Query*>(m_query.get())->GetRow(r);
        },
        m_record2);
    showRecord2();
    m_pages->setCurrentIndex(1);
}

void TWriteoffEditFrm::searchList()
{
    // A wait cursor stays up while the search runs, and the columns are fitted only when no stored
    // layout was loaded.
    RunGuarded([this] {
        const TWaitCursor wait;
        m_query->Search();
        if (m_fitColumns)
            FitGridColumns(*m_grid);
    });
}

void TWriteoffEditFrm::refreshList()
{
    // This skips the search until the list tab has been opened once.
    if (m_listShown)
        searchList();
}
