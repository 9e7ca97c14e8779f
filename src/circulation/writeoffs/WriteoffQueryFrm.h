#pragma once

#include "app/WinFrm.h"
#include "circulation/writeoffs/WriteoffQuery.h"

#include <array>
#include <memory>

class QPushButton;
class QStackedWidget;
class QTabBar;
class TlwDBGrid;
class TWriteoffFilterPanel;

// The write-off query window "注销记录": the recorded book and journal write-offs with their
// compensation, each tab with its own filter panel and list. It only reads.
class TWriteoffQueryFrm : public TWinFrm
{
    Q_OBJECT

public:
    // The report groups the lists print with.
    static constexpr int BookReportGroup = 1003;
    static constexpr int JourReportGroup = 1005;

    explicit TWriteoffQueryFrm(QWidget* parent = nullptr);
    ~TWriteoffQueryFrm() override;

    // The main window's command: the window opened maximized, nothing searched yet.
    static TWriteoffQueryFrm* ShowWriteoffQuery(QWidget* parent = nullptr);

    Circulation::TItemKind CurrentKind() const;
    TBookOffQuery* BookQuery() const { return m_books.get(); }
    TJouroffQuery* JourQuery() const { return m_jours.get(); }
    TWriteoffQuery* Query(Circulation::TItemKind kind) const;
    TlwDBGrid* Grid(Circulation::TItemKind kind) const;
    TWriteoffFilterPanel* Panel(Circulation::TItemKind kind) const;
    QTabBar* TabControl1() const { return m_tabs; }

    // The buttons' work.
    void SpeedButton1Click();  // book 查找
    void Button1Click();       // book 功能 ▼
    void btnWareClass1Click(); // book reader "..."
    void btnClear1Click();     // book 重置
    void Button5Click();       // book 打印...
    void Button2Click();       // journal 查找
    void Button4Click();       // journal reader "..."
    void btnClear2Click();     // journal 重置
    void Button3Click();       // journal 打印...
    void TabControl1Change(int index);

private:
    QWidget* buildPage(Circulation::TItemKind kind);
    void search(Circulation::TItemKind kind);
    void print(Circulation::TItemKind kind, int reportGroup);

    std::unique_ptr<TBookOffQuery> m_books;
    std::unique_ptr<TJouroffQuery> m_jours;
    std::array<TlwDBGrid*, 2> m_grids{};
    std::array<TWriteoffFilterPanel*, 2> m_panels{};
    QPushButton* m_functions = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
};
