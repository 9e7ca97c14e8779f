/*
 * Catalogue window: a toolbar whose add, edit and delete actions act on the TCatalogTree, a pick
 * action, and a loader for the prepared short table. Pick gives the current item's record to the
 * pick callback and closes only when the callback accepts it. ShowCatalog checks the operator's
 * right, reloads the tree, runs the window modally and reports whether a class was picked.
 */
#include "holdings/catalog/CatalogEditFrm.h"

#include "data/DbError.h"
#include "data/Notifier.h"
#include "holdings/catalog/CatalogClassFrm.h"
#include "holdings/catalog/CatalogTree.h"
#include "holdings/catalog/PreparedCatalog.h"
#include "project/Operator.h"

#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCatalogEditFrm::TCatalogEditFrm(TPickCallback pick, QWidget* parent) : TaFrm(parent), m_pick(std::move(pick))
{
    buildBrowse();
}

void TCatalogEditFrm::buildBrowse()
{
    setObjectName(u"CatalogEditFrm"_s);
    setWindowTitle(u"中图分类"_s);
    resize(360, 520);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(u"ToolBar1"_s);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_tree = new TCatalogTree(this);

    // Each toolbar action gets an object name and runs its slot with the window as context, so the
    // connection ends with the window.
    auto add = [&](const QString& name, const QString& text, auto slot) {
        QAction* action = toolbar->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(u"AddAction1"_s, u"添加"_s, [this] { m_tree->AddClass(); });
    add(u"EditAction1"_s, u"修改"_s, [this] { m_tree->EditClass(); });
    add(u"DeleteAction1"_s, u"删除"_s, [this] { m_tree->DeleteClass(); });
    QAction* pick = add(u"PickAction1"_s, u"选择"_s, [this] { Pick(); });
    // Without a pick callback the window only browses and Pick stays disabled.
    pick->setEnabled(bool(m_pick));
    toolbar->addSeparator();
    add(u"PreparedAction1"_s, u"装入中图分类简表"_s, [this] { LoadPrepared(); });
    toolbar->addSeparator();
    add(u"ExitAction1"_s, u"  退出  "_s, [this] { reject(); });

    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // a class with subclasses opens and closes on a double click; only a leaf is picked
        if (m_pick && item && !TCatalogTree::HasChildren(item))
            Pick();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_tree, 1);
}

bool TCatalogEditFrm::EditRecord(const RCatalog& record, QWidget* parent, TSaveCallback save)
{
    return TCatalogClassFrm::EditRecord(record, parent, std::move(save));
}

void TCatalogEditFrm::Pick()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!m_pick || !item)
        return;
    if (m_pick(TCatalogTree::Record(item))) {
        m_picked = true;
        accept();
    }
}

void TCatalogEditFrm::LoadPrepared()
{
    // The prepared table is only loaded into an empty catalogue.
    if (!TCatalogSet::IsEmpty()) {
        Notifier().Info(TPreparedCatalog::NotEmptyText());
        return;
    }
    try {
        // A false result from Load shows the same notice as a non-empty catalogue.
        if (!TPreparedCatalog::Load()) {
            Notifier().Info(TPreparedCatalog::NotEmptyText());
            return;
        }
    } catch (const EDatabaseError& e) {
        Notifier().Error(e.Message());
        return;
    }
    // The tree is reloaded only after a successful load.
    m_tree->Reload();
}

bool ShowCatalog(TCatalogEditFrm::TPickCallback pick, QWidget* parent)
{
    CurrentOperator().RequireRight(TRight::Catalog);
    TCatalogEditFrm frm(std::move(pick), parent);
    // The tree is filled here, not by the constructor.
    frm.Tree()->Reload();
    frm.exec();
    // True only when a pick callback accepted a class before the window closed.
    return frm.Picked();
}
