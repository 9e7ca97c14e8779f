/*
 * Builds the modal pick dialog: a search field above a grid on a data set the caller owns. Each
 * keystroke refilters the set through FilterByKeyword, and Enter or a double click asks to accept.
 * CloseQuery decides whether the window may close with a pick: it needs a current row, then defers
 * to the list's Pick when the window was built over an IViewList, otherwise to the optional TPick
 * callback. The list constructor also adds the list's add, edit and delete commands to the grid
 * popup, and adds 新增 and 设置 ▼ buttons beside OK. The destructor clears any filter left on the set.
 */
#include "holdings/lookups/PickerFrm.h"

#include "app/controls/LwEdit.h"
#include "data/sets/LwDataSet.h"
#include "grids/LwDBGrid.h"
#include "holdings/lookups/ViewList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TPickerFrm::TPickerFrm(TLwDataSet* dataSet, int layoutId, QWidget* parent) : TADlgFrm(parent), m_dataSet(dataSet)
{
    setObjectName(u"PickerFrm"_s);
    setWindowTitle(u"选择"_s);

    m_search = new TlwEdit(Body());
    m_search->setObjectName(u"edtSearch1"_s);
    m_search->SetTabOnEnter(false);
    m_search->setPlaceholderText(u"输入任意文字即可筛选"_s);
    auto* searchLabel = new QLabel(u"搜索一下"_s, Body());
    searchLabel->setBuddy(m_search);

    m_grid = new TlwDBGrid(Body());
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->SetDataSet(dataSet);
    m_grid->SetTag(layoutId);
    // With a layoutId of 0 or below, no saved layout is loaded, though the id is still kept as the
    // tag.
    if (layoutId > 0)
        m_grid->LoadLayout(layoutId);
    m_grid->setMinimumSize(560, 320);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search, 1);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // With a null data set, typing filters nothing.
        if (m_dataSet)
            FilterByKeyword(*m_dataSet, text);
    });
    // Enter in the search field picks the row it narrowed down to.
    connect(m_search, &QLineEdit::returnPressed, this, &TPickerFrm::accept);
    connect(m_grid, &TLwGrid::DblClick, this, &TPickerFrm::accept);
    HelpBtn1()->hide();
}

// Delegating first builds the whole window, so the grid and its popup exist when m_list is set and
// addListCommands runs.
TPickerFrm::TPickerFrm(IViewList* list, TLwDataSet* dataSet, int layoutId, QWidget* parent)
    : TPickerFrm(dataSet, layoutId, parent)
{
    m_list = list;
    addListCommands();
}

void TPickerFrm::addListCommands()
{
    QMenu* popup = m_grid->PopupMenuLw();
    // This snapshots the grid's own actions before anything is added, so the new commands go in
    // front of the first original one. On an empty popup, first is null and insertAction appends
    // instead.
    const QList<QAction*> own = popup->actions();
    auto* add = new QAction(u"添加"_s, popup);
    auto* edit = new QAction(u"修改"_s, popup);
    connect(add, &QAction::triggered, this, [this] { m_list->Add(this); });
    connect(edit, &QAction::triggered, this, [this] { m_list->Edit(this); });
    QAction* first = own.isEmpty() ? nullptr : own.first();
    popup->insertAction(first, add);
    popup->insertAction(first, edit);
    // The resulting order is 添加, 修改, a separator, the grid's own items, a separator, then 删除 last.
    popup->insertSeparator(first);
    popup->addSeparator();
    popup->addAction(u"删除"_s, this, [this] { m_list->Delete(this); });

    // beside OK and Cancel, on the left where the help button would be
    m_new = new QPushButton(u"新增"_s, this);
    m_new->setObjectName(u"NewBtn1"_s);
    m_new->setAutoDefault(false);
    connect(m_new, &QPushButton::clicked, this, [this] { m_list->Add(this); });
    m_setup = new QPushButton(u"设置 ▼"_s, this);
    m_setup->setObjectName(u"SetupBtn1"_s);
    m_setup->setAutoDefault(false);
    connect(m_setup, &QPushButton::clicked, this, [this] { m_grid->PopupButtonClick(m_setup); });
    // Inserting at positions 0 and 1 puts 新增 and 设置 ▼ before OK in whichever sub-layout holds OK.
    // If no such layout is found, the loop adds them nowhere.
    for (int i = 0; i < layout()->count(); ++i) {
        auto* buttons = qobject_cast<QBoxLayout*>(layout()->itemAt(i)->layout());
        if (buttons && buttons->indexOf(OkBtn1()) >= 0) {
            buttons->insertWidget(0, m_new);
            buttons->insertWidget(1, m_setup);
            break;
        }
    }
}

TPickerFrm::~TPickerFrm()
{
    // The data set belongs to the caller and outlives the window: leave it unfiltered.
    if (m_dataSet && m_dataSet->Filtered())
        m_dataSet->ClearFilter();
}

void TPickerFrm::FilterByKeyword(TLwDataSet& dataSet, const QString& text)
{
    // Text that is only spaces counts as blank and shows every row.
    const QString keyword = text.trimmed();
    if (keyword.isEmpty()) {
        dataSet.ClearFilter();
        return;
    }
    // The text field indexes are gathered once per keystroke. Number and date fields never match,
    // so typing "2024" finds only rows with that text in a string or memo field.
    QList<int> textFields;
    for (int f = 0; f < dataSet.FieldCount(); ++f) {
        const TFieldType type = dataSet.Field(f).Type;
        if (type == TFieldType::String || type == TFieldType::WideString || type == TFieldType::Memo)
            textFields.append(f);
    }
    // The lambda captures copies of the indexes and the keyword, so the filter stays valid after
    // this call returns.
    dataSet.SetFilter([textFields, keyword](const TLwDataSet&, const QVariantList& values) {
        for (int f : textFields)
            if (values.value(f).toString().contains(keyword, Qt::CaseInsensitive))
                return true;
        return false;
    });
}

// With no current row the window never closes with a pick. Without a list or a callback, any
// current row is accepted.
bool TPickerFrm::CloseQuery()
{
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->IsEmpty())
        return false;
    if (m_list)
        return m_list->Pick();
    return !m_pick || m_pick(*m_dataSet);
}

bool PickFromList(TLwDataSet* dataSet, int layoutId, const TPickerFrm::TPick& pick, QWidget* parent)
{
    // The window lives on the stack, so its destructor clears the search filter before this
    // function returns.
    TPickerFrm window(dataSet, layoutId, parent);
    window.SetOnPick(pick);
    return window.exec() == QDialog::Accepted;
}

bool PickFromList(IViewList* list, TLwDataSet* dataSet, int layoutId, QWidget* parent)
{
    // No callback is set here; the list's own Pick decides.
    TPickerFrm window(list, dataSet, layoutId, parent);
    return window.exec() == QDialog::Accepted;
}
