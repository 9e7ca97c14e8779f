#pragma once

#include "app/WinFrm.h"
#include "circulation/writeoffs/WriteoffQuery.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <variant>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TLoanPickFrm;
class TLookupComboBox;
class TlwDBGrid;
class TlwEdit;
class TlwLabel;
struct RBook;
struct RJournal;

// What the book and the journal write-off windows share: page one records a write-off of a copy on
// the shelf or on loan, page two cancels a recorded one, page three lists them. The twins differ in
// their texts, the item's fields and the classes they call.
class TWriteoffEditFrm : public TWinFrm
{
    Q_OBJECT

public:
    ~TWriteoffEditFrm() override;

    Circulation::TItemKind Kind() const { return m_kind; }
    // The list page's query.
    TWriteoffQuery* Query() const { return m_query.get(); }
    TlwDBGrid* Grid() const { return m_grid; }
    QTabWidget* PageControl1() const { return m_pages; }
    // The open-loan picker while it is shown.
    TLoanPickFrm* LoanPicker() const;

    // The write-off being recorded (page one) and the one chosen for cancelling (page two).
    const RWriteoff& Record1() const;
    const RWriteoff& Record2() const;

    // What the pickers hand over, each shown on its page; true when taken (a row of the other kind
    // is not).
    bool TakeItem(const RBook& book);
    bool TakeItem(const RJournal& journal);
    bool TakeLoan(const RBookLoan& loan);
    bool TakeLoan(const RJourLoan& loan);
    bool TakeWriteoff(const RBookOff& record);
    bool TakeWriteoff(const RJouroff& record);

    // The buttons' and the pages' work.
    void Button1Click(); // the reader's "...": the open-loan picker
    void Button2Click(); // the item's "...": the book or journal picker
    void BitBtn1Click(); // 注销
    void BitBtn2Click(); // 取消
    void PageControl1Change(int index);
    void Button4Click(); // the write-off picker
    void BitBtn3Click(); // 撤消注销
    void BitBtn4Click(); // 关闭
    void Button3Click(); // 撤消, on the list page

protected:
    TWriteoffEditFrm(Circulation::TItemKind kind, QWidget* parent);

    using TRecord = std::variant<RBookOff, RJouroff>;
    const TRecord& record1() const { return m_record1; }
    const TRecord& record2() const { return m_record2; }

private:
    // The labels one page shows a record in.
    struct TRecordLabels
    {
        TlwLabel* Offdate = nullptr;
        TlwLabel* Offman = nullptr;
        QList<TlwLabel*> Item;   // code, name, ISBN/ISSN, price, publisher/year and issue, appendix
        QList<TlwLabel*> Reader; // name, sex, department, registration date, kind, state, telephone, deposit
        TlwLabel* ReaderCode = nullptr;
    };

    QWidget* buildRecordPage();
    QWidget* buildCancelPage();
    QWidget* buildListPage();
    // A group of item labels and one of reader labels for page `number` (1 or 2), with room in row 0
    // of each for what the page adds there.
    QWidget* itemGroup(QWidget* page, int number, TRecordLabels& labels);
    QWidget* readerGroup(QWidget* page, int number, TRecordLabels& labels);

    TRecord blank() const;
    void showRecord1();
    void showRecord2();
    static void showLabels(const TRecordLabels& labels, const TRecord& record);
    void searchList();
    // After a write-off is recorded or cancelled the list, once shown, follows.
    void refreshList();

    Circulation::TItemKind m_kind;
    std::unique_ptr<TWriteoffQuery> m_query;
    TRecord m_record1;
    TRecord m_record2;
    bool m_listShown = false;
    bool m_fitColumns = false;

    QTabWidget* m_pages = nullptr;
    TRecordLabels m_labels1;
    TRecordLabels m_labels2;
    QLineEdit* m_itemCode = nullptr;
    QLineEdit* m_readerCode = nullptr;
    TlwEdit* m_reason = nullptr;
    TlwEdit* m_finefund = nullptr;
    TLookupComboBox* m_paytype = nullptr;
    TlwLabel* m_reason2 = nullptr;
    TlwLabel* m_finefund2 = nullptr;
    TLookupComboBox* m_refund = nullptr;
    TlwDBGrid* m_grid = nullptr;
    QPointer<TLoanPickFrm> m_loanPicker;
};
