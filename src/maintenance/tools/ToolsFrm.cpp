/*
 * Lists the stored links by title, each item keeping its link Id in Qt::UserRole, and runs the
 * create, edit and delete commands against that Id. Editing and deleting first load the link again
 * from the database, so changes or deletions made elsewhere are noticed. Creating a link reads the
 * whole list again, because Insert leaves the new link's Id unknown.
 */
#include "maintenance/tools/ToolsFrm.h"

#include "app/MessageHelpers.h"
#include "data/DbError.h"
#include "maintenance/tools/Link.h"
#include "maintenance/tools/ToolEditorFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TToolsFrm::TToolsFrm(QWidget* parent) : TAInfoDlgFrm(parent)
{
    setObjectName(u"ToolsFrm"_s);
    setWindowTitle(u"工具菜单设置"_s);

    auto* hintNew = new QLabel(u"要新建链接，请单击“创建新链接”按钮。"_s, Body());
    auto* hintEdit = new QLabel(u"要删除或修改项目，请先选定列表中的项目，然后单击“删除”或“属性”按钮"_s, Body());

    m_list = new QListWidget(Body());
    m_list->setObjectName(u"lstLinks1"_s);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(300, 200);

    // Every button is kept from becoming the default when focused, so Enter never triggers one by
    // accident.
    auto makeButton = [this](const QString& text, const QString& name) {
        auto* button = new QPushButton(text, Body());
        button->setObjectName(name);
        button->setAutoDefault(false);
        button->setMinimumWidth(100);
        return button;
    };
    m_new = makeButton(u"创建新链接..."_s, u"btnNew1"_s);
    m_prop = makeButton(u"属性..."_s, u"btnProp1"_s);
    m_delete = makeButton(u"删除(&D)"_s, u"btnDelete1"_s);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_new);
    buttons->addSpacing(12);
    buttons->addWidget(m_prop);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(hintNew);
    layout->addWidget(hintEdit);
    layout->addLayout(row, 1);

    connect(m_new, &QPushButton::clicked, this, &TToolsFrm::CreateLink);
    connect(m_prop, &QPushButton::clicked, this, &TToolsFrm::EditSelected);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TToolsFrm::EditSelected);
    connect(m_delete, &QPushButton::clicked, this, &TToolsFrm::DeleteSelected);
    Reload();
}

void TToolsFrm::Reload()
{
    m_list->clear();
    TLinkSet links;
    links.OpenAll();
    TLwDataSet* rows = links.DataSet();
    for (rows->First(); !rows->Eof(); rows->Next()) {
        auto* item = new QListWidgetItem(rows->AsString(u"Title"_s), m_list);
        // The Id, not the title, identifies the link in every later command, since two links may
        // share a title.
        item->setData(Qt::UserRole, rows->AsInteger(u"Id"_s));
        item->setToolTip(rows->AsString(u"Note"_s));
    }
}

QListWidgetItem* TToolsFrm::selectedItem()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        InfoBox(u"请先从列表中选中一个项目再操作."_s);
        return nullptr;
    }
    return selected.first();
}

void TToolsFrm::CreateLink()
{
    TLink link;
    // The list is read again rather than extended, because the stored link's Id is only known from
    // the table.
    if (TToolEditorFrm::Edit(link, this))
        Reload();
}

void TToolsFrm::EditSelected()
{
    QListWidgetItem* item = selectedItem();
    if (!item)
        return;
    TLink link;
    try {
        // The link is loaded afresh so that the editor shows the stored values. A link that is
        // already gone also triggers a reload, which drops the stale entry.
        if (!link.Load(item->data(Qt::UserRole).toInt())) {
            InfoBox(u"链接 \"%1\" 已不存在, 可能已被其他工作站删除."_s.arg(item->text()));
            Reload();
            return;
        }
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
        return;
    }
    if (TToolEditorFrm::Edit(link, this))
        item->setText(link.Title);
}

void TToolsFrm::DeleteSelected()
{
    QListWidgetItem* item = selectedItem();
    if (!item || !ConfirmDelete(item->text()))
        return;
    try {
        TLink link;
        // A link that is already gone is not an error; its item is still removed. The database
        // delete comes first, so a database error leaves the item in the list.
        if (link.Load(item->data(Qt::UserRole).toInt()))
            link.Delete();
        // takeItem removes the item without deleting it; the unique_ptr deletes it at the end of
        // the scope.
        std::unique_ptr<QListWidgetItem> taken(m_list->takeItem(m_list->row(item)));
    } catch (const EDatabaseError& error) {
        InfoBox(error.Message());
    }
}

void TToolsFrm::Execute(QWidget* parent)
{
    TToolsFrm window(parent);
    window.exec();
}
