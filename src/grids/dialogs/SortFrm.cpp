/*
 * Builds the "排序" dialog. A two-column table shows field titles and a direction for each, backed
 * by the parallel lists m_names and m_directions, which are kept in the same row order. Setup
 * fills the rows from the data set and moves the fields of an existing sort to the top in their
 * order. Double-clicks cycle a direction, and the Up/Down buttons or a drag reorder rows through
 * MoveRow. SortText then reads the rows top to bottom, so row order is sort priority.
 */
#include "grids/dialogs/SortFrm.h"

#include "data/sets/LwDataSet.h"
#include "grids/SortText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Maps the stored tokens to their display text; any other value, including empty, shows a blank
// cell.
QString directionText(const QString& direction)
{
    if (direction == u"ASC"_s)
        return u"升序"_s;
    if (direction == u"DESC"_s)
        return u"降序"_s;
    return QString();
}

} // namespace

TSortFrm::TSortFrm(QWidget* parent) : TADlgFrm(parent)
{
    setObjectName(u"SortFrm"_s);
    setWindowTitle(u"排序"_s);
    OkBtn1()->setText(u"确定(&Y)"_s);
    CancelBtn1()->setText(u"取消(&Q)"_s);
    HelpBtn1()->hide();

    m_grid = new QTableWidget(0, 2, Body());
    m_grid->setObjectName(u"Grid1"_s);
    m_grid->setToolTip(u"双击可改变当前值"_s);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultSectionSize(120);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    // With editing off, the table changes only through CycleDirection and MoveRow, which keep the
    // parallel lists in step.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The minimum width fits the two 120-pixel columns plus 24 pixels of room.
    m_grid->setMinimumSize(2 * 120 + 24, 300);
    // Viewport mouse events feed the drag-to-reorder handling in eventFilter.
    m_grid->viewport()->installEventFilter(this);
    // A double-click on either cell of a row cycles that row's direction.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { CycleDirection(row); });
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &TSortFrm::updateButtons);

    m_up = new QPushButton(u"上移(&U)"_s, Body());
    m_up->setObjectName(u"UpBtn1"_s);
    m_down = new QPushButton(u"下移(&D)"_s, Body());
    m_down->setObjectName(u"DownBtn1"_s);
    for (QPushButton* button : {m_up, m_down})
        button->setAutoDefault(false);
    connect(m_up, &QPushButton::clicked, this, [this] {
        const int row = m_grid->currentRow();
        if (row > 0)
            MoveRow(row, row - 1);
    });
    connect(m_down, &QPushButton::clicked, this, [this] {
        const int row = m_grid->currentRow();
        if (row >= 0 && row + 1 < m_grid->rowCount())
            MoveRow(row, row + 1);
    });

    auto* hint = new QLabel(u"提示:双击空白处切换排序方式(升/降/无),单击上下移动键调整优先顺序"_s, Body());
    hint->setWordWrap(true);
    hint->setEnabled(false);

    auto* side = new QVBoxLayout;
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(hint);
    updateButtons();
}

void TSortFrm::Setup(const TLwDataSet* dataSet, const QString& sortText, bool visibleOnly)
{
    // Both lists are cleared first, so calling Setup again rebuilds the table from scratch.
    m_names.clear();
    m_directions.clear();
    QStringList labels;
    if (dataSet) {
        for (const TField& field : dataSet->Fields()) {
            // Calculated, Blob and Memo fields are never offered; hidden fields are dropped only
            // when visibleOnly is set.
            if (field.Calculated || field.Type == TFieldType::Blob || field.Type == TFieldType::Memo)
                continue;
            if (visibleOnly && !field.Visible)
                continue;
            m_names.append(field.Name);
            m_directions.append(QString());
            labels.append(field.Title());
        }
    }
    m_grid->setRowCount(int(m_names.size()));
    for (int row = 0; row < m_names.size(); ++row) {
        m_grid->setItem(row, 0, new QTableWidgetItem(labels.at(row)));
        m_grid->setItem(row, 1, new QTableWidgetItem);
        showRow(row);
    }
    // The sort's own fields come first, in their order; a field the list lacks is passed over.
    int placed = 0;
    // The search starts at `placed`, so rows already moved to the top are not matched again, and a
    // field named twice in the sort text is skipped the second time. Example: names [Code, Name,
    // Date] with "Date DESC,Code" gives Date DESC moved to row 0 ([Date, Code, Name], placed 1).
    // Code is then found at row 1 and set ASC, and MoveRow(1,1) does nothing.
    for (const RSortItem& item : TSortText::Parse(sortText)) {
        int row = -1;
        for (int r = placed; r < m_names.size(); ++r)
            if (m_names.at(r).compare(item.Field, Qt::CaseInsensitive) == 0) {
                row = r;
                break;
            }
        if (row < 0)
            continue;
        m_directions[row] = item.Descending ? u"DESC"_s : u"ASC"_s;
        showRow(row);
        MoveRow(row, placed++);
    }
    // MoveRow leaves a current cell behind. Clearing it and the selection starts the dialog with
    // Up and Down disabled.
    m_grid->setCurrentCell(-1, -1);
    m_grid->clearSelection();
    updateButtons();
}

void TSortFrm::showRow(int row)
{
    if (QTableWidgetItem* item = m_grid->item(row, 1))
        item->setText(directionText(m_directions.at(row)));
}

void TSortFrm::CycleDirection(int row)
{
    if (row < 0 || row >= m_directions.size())
        return;
    QString& direction = m_directions[row];
    // Directions cycle through empty, then ASC, then DESC, then empty again.
    direction = direction.isEmpty() ? u"ASC"_s : direction == u"ASC"_s ? u"DESC"_s : QString();
    showRow(row);
}

void TSortFrm::MoveRow(int from, int to)
{
    const int count = int(m_names.size());
    // Out-of-range or equal positions are ignored, so callers need not check the ends.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // QList::move and the remove-then-insert of the table row both leave the item at index `to`,
    // keeping list and table aligned.
    m_names.move(from, to);
    m_directions.move(from, to);
    QTableWidgetItem* label = m_grid->takeItem(from, 0);
    QTableWidgetItem* direction = m_grid->takeItem(from, 1);
    m_grid->removeRow(from);
    m_grid->insertRow(to);
    m_grid->setItem(to, 0, label);
    m_grid->setItem(to, 1, direction);
    // The moved row becomes current, so repeated Up or Down presses keep moving the same field.
    m_grid->setCurrentCell(to, 0);
    updateButtons();
}

void TSortFrm::updateButtons()
{
    const int row = m_grid->currentRow();
    // A current row can remain after the selection is cleared, so both a current row and a
    // selection are required.
    const bool selected = row >= 0 && !m_grid->selectedItems().isEmpty();
    m_up->setEnabled(selected && row > 0);
    m_down->setEnabled(selected && row + 1 < m_grid->rowCount());
}

QString TSortFrm::SortText() const
{
    QStringList parts;
    // Rows with no direction are left out. Example: [Date DESC, Code ASC, Name none] gives "Date
    // DESC,Code ASC".
    for (int row = 0; row < m_names.size(); ++row)
        if (!m_directions.at(row).isEmpty())
            parts.append(m_names.at(row) + u' ' + m_directions.at(row));
    return parts.join(u',');
}

bool TSortFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Dragging a row: pressed on one row, let go over another.
    if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a left press starts a drag; any other button leaves -1, so the following
            // release moves nothing.
            m_pressedRow = mouse->button() == Qt::LeftButton ? m_grid->rowAt(int(mouse->position().y())) : -1;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int target = m_grid->rowAt(int(mouse->position().y()));
            // Releasing on the row that was pressed is a plain click and moves nothing.
            if (m_pressedRow >= 0 && target >= 0 && target != m_pressedRow)
                MoveRow(m_pressedRow, target);
            m_pressedRow = -1;
        }
    }
    // Events are passed on rather than consumed, so the table still selects and double-clicks
    // normally.
    return TADlgFrm::eventFilter(watched, event);
}
