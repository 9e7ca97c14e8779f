/*
 * A QTreeWidget over its own TCatalogSet that shows the catalogue level by level. Each item
 * carries its RCatalog in a private data role, so Record and the edit actions read the class from
 * the item rather than from the set. Reload must run first: it opens the set and builds the root,
 * and each further level is read from that in-memory set the first time its node expands.
 * AddClass, EditClass and DeleteClass write through the TCatalogSet statics and then patch the
 * affected items in place instead of reloading.
 */
#include "holdings/catalog/CatalogTree.h"

#include "data/Notifier.h"
#include "holdings/catalog/CatalogClassFrm.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

namespace {

// Holds the node's RCatalog. Storing it in a QVariant relies on the Q_DECLARE_METATYPE in the
// header.
constexpr int kRecordRole = Qt::UserRole + 1;

} // namespace

TCatalogTree::TCatalogTree(QWidget* parent) : QTreeWidget(parent), m_set(std::make_unique<TCatalogSet>())
{
    setObjectName(u"CatalogTree"_s);
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setMinimumWidth(180);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A level is read only when its node is expanded with no items yet, so a level already loaded
    // or filled by AddClass is not read twice.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (item->childCount() == 0)
            LoadChildren(item);
    });
    // A null current item, as after Reload, emits nothing.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            emit ClassChanged(Record(current));
    });
}

TCatalogTree::~TCatalogTree() = default;

void TCatalogTree::setRecord(QTreeWidgetItem* item, const RCatalog& record)
{
    item->setData(0, kRecordRole, QVariant::fromValue(record));
}

RCatalog TCatalogTree::Record(const QTreeWidgetItem* item)
{
    // A null item gives a default record with Id 0.
    return item ? item->data(0, kRecordRole).value<RCatalog>() : RCatalog();
}

RCatalog TCatalogTree::Selected() const
{
    return Record(currentItem());
}

bool TCatalogTree::HasChildren(const QTreeWidgetItem* item)
{
    // A ShowIndicator policy counts even before the level is loaded, because LoadChildren sets it
    // from the set.
    return item && (item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator);
}

QTreeWidgetItem* TCatalogTree::makeItem(const RCatalog& record)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, record.Caption());
    setRecord(item, record);
    return item;
}

void TCatalogTree::Reload()
{
    m_set->OpenAll();
    clear();
    // The root keeps SlfId 0, so loading its children reads the top level (PrtId 0).
    RCatalog root;
    root.Id = -1;
    root.Code = u"sys-all"_s;
    root.Name = RootCaption;
    root.Path = RootCaption;
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, RootCaption);
    setRecord(item, root);
    LoadChildren(item);
    item->setExpanded(true);
    setCurrentItem(nullptr);
    clearSelection();
}

void TCatalogTree::LoadChildren(QTreeWidgetItem* item)
{
    const RCatalog parent = Record(item);
    for (const RCatalog& child : m_set->Children(parent.SlfId)) {
        QTreeWidgetItem* node = makeItem(child);
        // shown as expandable before its level is read, so the set is not scanned level after level
        node->setChildIndicatorPolicy(m_set->HasChildren(child.SlfId) ? QTreeWidgetItem::ShowIndicator
                                                                      : QTreeWidgetItem::DontShowIndicator);
        item->addChild(node);
    }
    item->setChildIndicatorPolicy(item->childCount() > 0 ? QTreeWidgetItem::ShowIndicator
                                                         : QTreeWidgetItem::DontShowIndicator);
}

bool TCatalogTree::SelectCode(const QString& code)
{
    // Walks the loaded items in tree order; levels never expanded are not searched.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (Record(*it).Code == code) {
            setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void TCatalogTree::RefreshKeep()
{
    const QString code = Selected().Code;
    Reload();
    SelectCode(code);
}

void TCatalogTree::AddClass()
{
    QTreeWidgetItem* parentItem = currentItem();
    RCatalog record;
    // With nothing selected, the new class gets PrtId 0 and is added as a top-level item beside
    // the root. With the root selected, PrtId is the root's SlfId 0, and no mark is taken because
    // the root's Id is -1.
    if (parentItem) {
        const RCatalog parent = Record(parentItem);
        record.PrtId = parent.SlfId;
        record.Code = parent.Code;
        // the mark starts as the parent's, which the new class's mark usually extends
        record.Mark = parent.Id > 0 ? parent.Mark : QString();
        record.Path = parentItem->text(0);
    }
    TCatalogClassFrm::EditRecord(record, this, [this, parentItem](RCatalog& edited) {
        // AppendNode works on a copy, and the item is made from that stored copy with its new Id,
        // SlfId and Code.
        RCatalog stored = edited;
        if (!TCatalogSet::AppendNode(stored))
            return false;
        QTreeWidgetItem* node = makeItem(stored);
        if (parentItem) {
            // a parent whose level was never opened reads it whole now, new class included
            if (parentItem->childCount() == 0 && parentItem->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) {
                // Adding the node as well would show the class twice once the level is read. The
                // set is reopened so that this reading includes the new row.
                delete node;
                m_set->OpenAll();
                LoadChildren(parentItem);
            } else {
                parentItem->addChild(node);
            }
            // The parent may have been childless before, so its expand mark is turned on.
            parentItem->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            parentItem->setExpanded(true);
        } else {
            addTopLevelItem(node);
        }
        return true;
    });
}

void TCatalogTree::EditClass()
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    RCatalog record = Record(item);
    // The dialog shows the parent's caption as Path; the root has no parent and keeps its own. The
    // root's Id -1 matches no row, so UpdateNode returns false for it.
    if (item->parent())
        record.Path = item->parent()->text(0);
    TCatalogClassFrm::EditRecord(record, this, [item](RCatalog& edited) {
        if (!TCatalogSet::UpdateNode(edited))
            return false;
        // The item keeps the edited record, including the Path the dialog showed.
        setRecord(item, edited);
        item->setText(0, edited.Caption());
        return true;
    });
}

void TCatalogTree::DeleteClass()
{
    QTreeWidgetItem* item = currentItem();
    if (!item) {
        Notifier().Warning(u"\r\n请选择要删除的分类\t"_s);
        return;
    }
    // The root has subclasses whenever the catalogue holds a class, so it stops here. On an empty
    // catalogue DeleteNode finds no row with Id -1.
    if (HasChildren(item)) {
        Notifier().Warning(u"\r\n该分类下有子类, 不能删除!\t"_s);
        return;
    }
    if (!Notifier().Confirm(u"\r\n确定要删除 %1 吗?"_s.arg(item->text(0))))
        return;
    if (!TCatalogSet::DeleteNode(Record(item).Id))
        return; // removed or given a subclass elsewhere meanwhile: the tree stays as it is
    QTreeWidgetItem* parent = item->parent();
    const int index = parent ? parent->indexOfChild(item) : indexOfTopLevelItem(item);
    const int siblings = parent ? parent->childCount() : topLevelItemCount();
    // The neighbour is chosen before the delete, because afterwards the item and its index are
    // gone. The previous sibling comes first, otherwise the next. Example: deleting index 0 of 3
    // picks child(1), which then becomes index 0.
    QTreeWidgetItem* next = nullptr;
    if (index > 0)
        next = parent ? parent->child(index - 1) : topLevelItem(index - 1);
    else if (index + 1 < siblings)
        next = parent ? parent->child(index + 1) : topLevelItem(index + 1);
    // Deleting a QTreeWidgetItem also removes it from its parent or from the top level.
    delete item;
    // Once the last subclass is gone, the parent loses its expand mark, so HasChildren no longer
    // counts it.
    if (parent && parent->childCount() == 0)
        parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    if (next)
        setCurrentItem(next);
}

void TCatalogTree::mousePressEvent(QMouseEvent* event)
{
    // a right click selects the node under the mouse before any menu opens
    if (event->button() == Qt::RightButton) {
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
            setCurrentItem(item);
    }
    QTreeWidget::mousePressEvent(event);
}
