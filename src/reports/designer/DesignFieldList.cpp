/*
 * Fills a two-column tree with what a template can print: one branch per data set with its fields,
 * a branch of variables, and a branch of page number, page count, date and row count entries. Each
 * leaf keeps its bracketed expression under a custom item role. Expression reads that role back,
 * and mimeData hands it to a drag as plain text. Branch headings carry no expression, so they
 * cannot be dragged.
 */
#include "reports/designer/DesignFieldList.h"

#include "reports/engine/ReportData.h"

#include <QHeaderView>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace {
// The role under which a leaf keeps, in column 0, the text that is put into a template.
constexpr int ExpressionRole = Qt::UserRole;
}

TDesignFieldList::TDesignFieldList(const TReportData& reportData, QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(u"FieldList1"_s);
    setColumnCount(2);
    setHeaderLabels({u"字段"_s, u"说明"_s});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setRootIsDecorated(true);
    // Only the first two data sets get a description; any later set gets an empty second column.
    const QString captions[] = {u"主数据"_s, u"查询条件"_s};
    const QStringList names = reportData.DataSetNames();
    for (int i = 0; i < names.size(); ++i) {
        const TLwDataSet* set = reportData.DataSet(names.at(i));
        auto* top = new QTreeWidgetItem(this, {names.at(i), i < 2 ? captions[i] : QString()});
        // A name with no data set behind it still gets its heading, only with no fields under it.
        if (!set)
            continue;
        for (const TField& field : set->Fields()) {
            auto* item = new QTreeWidgetItem(top, {field.Name, field.DisplayLabel});
            // E.g. field Name of set d0 stores "[d0.Name]".
            item->setData(0, ExpressionRole, u"[%1.%2]"_s.arg(names.at(i), field.Name));
        }
        top->setExpanded(i == 0);
    }
    auto* variables = new QTreeWidgetItem(this, {TReportData::Variables, u"单位信息与操作员"_s});
    // A variable has no set prefix: a variable named X stores "[X]", and its trimmed value is
    // shown beside it.
    for (const auto& [name, value] : reportData.VariableList()) {
        auto* item = new QTreeWidgetItem(variables, {name, value.trimmed()});
        item->setData(0, ExpressionRole, u"[%1]"_s.arg(name));
    }
    variables->setExpanded(true);
    // what every report has besides its data
    auto* common = new QTreeWidgetItem(this, {u"系统"_s, u"页码与日期"_s});
    const QList<QPair<QString, QString>> system{{u"[Page#]"_s, u"页码"_s},
                                                {u"[TotalPages#]"_s, u"总页数"_s},
                                                {u"[Date]"_s, u"打印日期"_s},
                                                {u"[COUNT(d0)]"_s, u"行数"_s}};
    for (const auto& [expression, caption] : system) {
        auto* item = new QTreeWidgetItem(common, {expression, caption});
        item->setData(0, ExpressionRole, expression);
    }
}

QString TDesignFieldList::Expression(const QTreeWidgetItem* item)
{
    return item ? item->data(0, ExpressionRole).toString() : QString();
}

QStringList TDesignFieldList::mimeTypes() const
{
    return {u"text/plain"_s};
}

QMimeData* TDesignFieldList::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    // Only the first item counts. A heading gives an empty expression and so no mime data, and Qt
    // then starts no drag.
    if (items.isEmpty() || Expression(items.first()).isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setText(Expression(items.first()));
    return mime;
}
