/*
 * Book list window. It gives the shared holding list window a book list whose edit dialog is
 * EditBook, together with the rows of its advanced search. ShowBooks opens it as a window of its
 * own.
 */
#include "holdings/titlelists/BookListFrm.h"

#include "holdings/titles/BookEditFrm.h"

using namespace Qt::StringLiterals;

namespace {

using K = THoldingFindFrm::TKind;

QList<THoldingFindFrm::TRow> findRows()
{
    // Range rows name the upper bound's field second, pick-list rows give their list number, and
    // the date row names its second picker.
    return {
        {u"图书编号"_s, K::Text, u"Code"_s},
        {u"图书名称"_s, K::Text, u"Name"_s},
        {u"ISBN号"_s, K::Text, u"ISBN"_s},
        {u"拼音简码"_s, K::Text, u"Ping"_s},
        {u"索书号"_s, K::Text, u"Shou"_s},
        {u"作    者"_s, K::Text, u"Author"_s},
        {u"中图分类号"_s, K::Text, u"CataMark"_s},
        {u"分类名称"_s, K::Text, u"CataName"_s},
        {u"出版社"_s, K::Publisher, u"Publisher"_s},
        {u"存放位置"_s, K::PickList, u"Location"_s, {}, 3},
        {u"图书开本"_s, K::PickList, u"Kai"_s, {}, 0},
        {u"装订版面"_s, K::PickList, u"Zhuang"_s, {}, 1},
        {u"语种"_s, K::PickList, u"Lang"_s, {}, 2},
        {u"图书价格"_s, K::Price, u"Price1"_s, u"Price2"_s},
        {u"图书总数"_s, K::Integer, u"QtyTotal1"_s, u"QtyTotal2"_s},
        {u"借出数量"_s, K::Integer, u"QtyLoan1"_s, u"QtyLoan2"_s},
        {u"注销数量"_s, K::Integer, u"QtyOff1"_s, u"QtyOff2"_s},
        {u"馆存数量"_s, K::Integer, u"QtyLib1"_s, u"QtyLib2"_s},
        {u"借出次数"_s, K::Integer, u"TimesLoan1"_s, u"TimesLoan2"_s},
        {u"入馆日期"_s, K::Date, u"Getdate1"_s, u"Getdate2"_s, -1, u"截止日期"_s},
    };
}

} // namespace

TBookListFrm::TBookListFrm(QWidget* parent)
    : THoldingListFrm(std::make_unique<TBookList>([](RBook& record, TBookList::TSave save, QWidget* owner) {
                          return EditBook(record, std::move(save), owner);
                      }),
                      {u"BookListFrm"_s, u"图书资料"_s, 1003, u"图书资料"_s, findRows(), false, 1011}, parent)
{
}

TBookListFrm* TBookListFrm::ShowBooks(QWidget* parent)
{
    // a work window of its own beside the main window, not inside it
    Q_UNUSED(parent)
    auto* window = new TBookListFrm;
    window->show();
    return window;
}
