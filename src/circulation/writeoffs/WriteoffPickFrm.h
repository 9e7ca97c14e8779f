#pragma once

#include "app/aFrm.h"
#include "circulation/writeoffs/WriteoffQuery.h"

#include <functional>
#include <memory>

class QPushButton;
class TlwDBGrid;
class TWriteoffFilterPanel;

// The write-off picker of the cancel page: the recorded book (or journal) write-offs, narrowed by
// dates, the item and the reader, one of which is handed to the caller.
class TWriteoffPickFrm : public TaFrm
{
    Q_OBJECT

public:
    using TOnBookOff = std::function<bool(const RBookOff& record)>;
    using TOnJouroff = std::function<bool(const RJouroff& record)>;

    explicit TWriteoffPickFrm(TOnBookOff onPick, QWidget* parent = nullptr);
    explicit TWriteoffPickFrm(TOnJouroff onPick, QWidget* parent = nullptr);
    ~TWriteoffPickFrm() override;

    // Shows the picker modally; each write-off handed over goes to `onPick`, and the picker closes
    // when it takes one. True when one was taken.
    static bool Pick(TOnBookOff onPick, QWidget* parent = nullptr);
    static bool Pick(TOnJouroff onPick, QWidget* parent = nullptr);

    TWriteoffQuery* Query() const { return m_query.get(); }
    TlwDBGrid* Grid() const { return m_grid; }
    TWriteoffFilterPanel* Panel() const { return m_panel; }

    // "查找": the panel's conditions, searched.
    void Button1Click();
    // "确定" and a double click: hands the current write-off to the callback.
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TWriteoffPickFrm(std::unique_ptr<TWriteoffQuery> query, QWidget* parent);
    void search();

    std::unique_ptr<TWriteoffQuery> m_query;
    TOnBookOff m_onBook;
    TOnJouroff m_onJour;
    TWriteoffFilterPanel* m_panel = nullptr;
    TlwDBGrid* m_grid = nullptr;
    bool m_searched = false;
    bool m_fitColumns = false; // no layout stored for the picker yet
};
