/*
 * Builds a modal title picker: a class tree beside a title grid, a keyword box, and add, pick and
 * cancel buttons, all working on the holding list the constructor takes ownership of. Choosing a
 * class in the tree reruns the list's search for that class code and then reapplies the keyword as
 * a quick filter. Typing in the box only refilters the rows already loaded. The first show reloads
 * the tree and searches every class if no rows were loaded by then. Picking asks the list to take
 * the current title, and the dialog closes as accepted only when it did.
 */
#include "circulation/desk/BookPickFrm.h"

#include "app/controls/TextGuard.h"
#include "circulation/desk/PendingGrid.h"
#include "data/sets/LwDataSet.h"
#include "grids/LwDBGrid.h"
#include "holdings/titles/BookEditFrm.h"
#include "holdings/catalog/CatalogTree.h"
#include "holdings/titlelists/HoldingList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TTitlePickFrm::TTitlePickFrm(std::unique_ptr<THoldingListBase> list, int layoutId, const QString& pickCaption,
                             QWidget* parent)
    : TaFrm(parent), m_list(std::move(list))
{
    setWindowTitle(u"选择"_s);
    setModal(true);
    SetPosition(TPosition::CenterOwner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    auto* top = new QHBoxLayout;
    auto* classes = new QCheckBox(u"中图分类"_s, this);
    classes->setObjectName(u"CheckBox1"_s);
    classes->setChecked(true);
    m_keyword = new QLineEdit(this);
    m_keyword->setMaxLength(50);
    TextGuard::Attach(m_keyword);
    m_keyword->setObjectName(u"edtKeyword1"_s);
    m_keyword->setPlaceholderText(u"搜索一下"_s);
    m_keyword->setClearButtonEnabled(true);
    top->addWidget(classes);
    top->addStretch(1);
    top->addWidget(m_keyword, 1);
    layout->addLayout(top);

    auto* splitter = new QSplitter(this);
    m_treePanel = new QWidget(splitter);
    auto* treeLayout = new QVBoxLayout(m_treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_tree = new TCatalogTree(m_treePanel);
    m_tree->setObjectName(u"CatalogTree1"_s);
    treeLayout->addWidget(m_tree);
    m_grid = new TlwDBGrid(splitter);
    m_grid->setObjectName(u"Grid1"_s);
    m_grid->SetDataSet(m_list->DataSet());
    m_grid->SetLayoutId(layoutId);
    // LoadLayout returns false when no layout is stored for this id; m_fitColumns then makes
    // showClass size the columns after each search.
    m_fitColumns = !m_grid->LoadLayout(layoutId);
    splitter->addWidget(m_treePanel);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 560});
    layout->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(u"新添"_s, this);
    add->setObjectName(u"NewBtn1"_s);
    auto* take = new QPushButton(pickCaption, this);
    take->setObjectName(u"BitBtn1"_s);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"BitBtn2"_s);
    for (QPushButton* button : {add, take, cancel}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(80);
    }
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(take);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(800, 520);

    // Unticking the box only hides the tree panel; the grid keeps the rows of the class last
    // chosen.
    connect(classes, &QCheckBox::toggled, m_treePanel, &QWidget::setVisible);
    connect(m_tree, &TCatalogTree::ClassChanged, this, [this](const RCatalog& record) { showClass(record.Code); });
    // This filters only the rows already loaded and never searches again, so a title outside the
    // current class stays hidden until its class or the root is chosen.
    connect(m_keyword, &QLineEdit::textChanged, this,
            [this](const QString& text) { RunGuarded([&] { m_list->HoldingSet().QuickFilter(text); }); });
    connect(add, &QPushButton::clicked, this, [this] { RunGuarded([this] { m_list->Add(this); }); });
    connect(take, &QPushButton::clicked, this, &TTitlePickFrm::pick);
    connect(m_grid, &TLwGrid::DblClick, this, &TTitlePickFrm::pick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TTitlePickFrm::showEvent(QShowEvent* event)
{
    TaFrm::showEvent(event);
    // m_loaded limits the loading to the first show; a later show keeps the tree and the rows as
    // they are.
    if (m_loaded)
        return;
    m_loaded = true;
    // selecting the root lists every title
    RunGuarded([this] {
        const TWaitCursor wait;
        m_tree->Reload();
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
        // If the data set is already active, rows were loaded by this point and are not searched
        // again; otherwise every class is searched directly.
        if (!m_list->DataSet()->Active())
            showClass(TCustomWhere::AllClasses);
    });
}

void TTitlePickFrm::showClass(const QString& code)
{
    RunGuarded([&] {
        const TWaitCursor wait;
        THoldingSet& set = m_list->HoldingSet();
        // Clearing the where first drops the previous class condition, so each call replaces the
        // class rather than narrowing it.
        set.Where()->Clear();
        set.Where()->SetCondition(u"CataCode"_s, code);
        set.Search();
        // The search replaces the loaded rows, so the typed keyword is reapplied to keep the grid
        // in step with the box.
        set.QuickFilter(m_keyword->text());
        if (m_fitColumns)
            FitGridColumns(*m_grid);
    });
}

void TTitlePickFrm::pick()
{
    bool taken = false;
    // taken stays false if Pick throws inside RunGuarded, so a failure leaves the dialog open.
    RunGuarded([&] { taken = m_list->Pick(); });
    if (taken)
        accept();
}

TBookPickFrm::TBookPickFrm(TOnPick onPick, QWidget* parent)
    : TTitlePickFrm(std::make_unique<TBookList>([](RBook& record, TBookList::TSave save, QWidget* owner) {
                        return EditBook(record, std::move(save), owner);
                    }),
                    1011, u"选择"_s, parent)
{
    setObjectName(u"BookPickFrm"_s);
    // The callback is stored on the list, whose Pick decides whether the picker closes.
    List().SetOnPick(std::move(onPick));
}

bool TBookPickFrm::Pick(TOnPick onPick, QWidget* parent)
{
    TBookPickFrm form(std::move(onPick), parent);
    // The form lives only for the exec call; true means accept() ran after a title was taken.
    return form.exec() == QDialog::Accepted;
}
