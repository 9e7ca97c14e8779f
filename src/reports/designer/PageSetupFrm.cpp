/*
 * A dialog for editing a report page: the sheet's size and orientation, its margins, and the label
 * columns with their gap and row pitch. The paper list holds the named sizes from Papers(), stored
 * portrait, plus a last "自定义" entry that has no size. Three handlers keep the list and the
 * width/height boxes in step. paperChosen writes the named size into the boxes, orientationChanged
 * swaps the two boxes, and showPaper picks the list entry that matches the boxes. m_loading
 * silences showPaper while several boxes are being set at once. Page() reads every box back, and
 * accept() refuses a page with no printable area or no room for its columns.
 */
#include "reports/designer/PageSetupFrm.h"

#include "data/Notifier.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Every length field is built the same way: the given range, one decimal place and an " mm"
// suffix. Values are therefore rounded to 0.1 mm, so Letter's 215.9 shows exactly.
QDoubleSpinBox* millimetres(QWidget* parent, double min, double max)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSuffix(u" mm"_s);
    return box;
}

// Two sizes count as the same paper when both sides differ by less than 0.05 mm, half the 0.1 mm
// step the boxes show. For example, 210.0 × 297.0 matches A4, but 210.1 × 297.0 does not.
bool same(const QSizeF& a, const QSizeF& b)
{
    return std::abs(a.width() - b.width()) < 0.05 && std::abs(a.height() - b.height()) < 0.05;
}

} // namespace

// Each entry pairs the caption shown in the list with its portrait size in millimetres. The
// constructor stores that size as the item's data, and showPaper and paperChosen read it back from
// there.
QList<QPair<QString, QSizeF>> TPageSetupFrm::Papers()
{
    return {{u"A4 (210 × 297 mm)"_s, {210, 297}},    {u"A5 (148 × 210 mm)"_s, {148, 210}},
            {u"A3 (297 × 420 mm)"_s, {297, 420}},    {u"B5 (176 × 250 mm)"_s, {176, 250}},
            {u"16 开 (184 × 260 mm)"_s, {184, 260}}, {u"Letter (215.9 × 279.4 mm)"_s, {215.9, 279.4}}};
}

TPageSetupFrm::TPageSetupFrm(const RReportPage& page, QWidget* parent) : TaFrm(parent)
{
    setObjectName(u"PageSetupFrm"_s);
    setWindowTitle(u"页面设置"_s);
    SetPosition(TPosition::CenterOwner);

    auto* paperGroup = new QGroupBox(u"纸张"_s, this);
    m_paper = new QComboBox(paperGroup);
    m_paper->setObjectName(u"Paper1"_s);
    for (const auto& [name, size] : Papers())
        m_paper->addItem(name, size);
    // The last entry has no data. showPaper falls back to it when nothing matches, and paperChosen
    // ignores it because its data is invalid.
    m_paper->addItem(u"自定义"_s);
    m_width = millimetres(paperGroup, 20, 2000);
    m_height = millimetres(paperGroup, 20, 2000);
    m_portrait = new QRadioButton(u"纵向"_s, paperGroup);
    m_landscape = new QRadioButton(u"横向"_s, paperGroup);
    m_landscape->setObjectName(u"Landscape1"_s);
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(m_portrait);
    orientation->addButton(m_landscape);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(m_height);
    auto* turnRow = new QHBoxLayout;
    turnRow->addWidget(m_portrait);
    turnRow->addWidget(m_landscape);
    turnRow->addStretch(1);
    auto* paperForm = new QFormLayout(paperGroup);
    paperForm->addRow(u"纸张大小"_s, m_paper);
    paperForm->addRow(u"宽, 高"_s, sizeRow);
    paperForm->addRow(u"方向"_s, turnRow);

    auto* marginGroup = new QGroupBox(u"页边距"_s, this);
    auto* marginForm = new QFormLayout(marginGroup);
    const QString sides[] = {u"左"_s, u"上"_s, u"右"_s, u"下"_s};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = millimetres(marginGroup, 0, 200);
        marginForm->addRow(sides[i], m_margins[i]);
    }

    auto* labelGroup = new QGroupBox(u"标签 (一页打印多列主数据)"_s, this);
    auto* labelForm = new QFormLayout(labelGroup);
    m_columns = new QSpinBox(labelGroup);
    m_columns->setObjectName(u"Columns1"_s);
    m_columns->setRange(1, 20);
    m_gap = millimetres(labelGroup, 0, 200);
    m_pitch = millimetres(labelGroup, 0, 1000);
    // At the minimum, 0, the box shows this text instead of "0.0 mm", so a RowPitch of 0 is shown
    // as "same height as the master data band".
    m_pitch->setSpecialValueText(u"与主数据区域同高"_s);
    labelForm->addRow(u"每行标签数"_s, m_columns);
    labelForm->addRow(u"列间距"_s, m_gap);
    labelForm->addRow(u"行距 (含间隔)"_s, m_pitch);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &TPageSetupFrm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TPageSetupFrm::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(marginGroup);
    right->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(paperGroup);
    left->addWidget(labelGroup);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);

    // The fields are filled before any signal is connected, so loading the page starts none of the
    // handlers. showPaper then runs once by hand to select the list entry that fits the loaded
    // size.
    m_loading = true;
    m_width->setValue(page.Size.width());
    m_height->setValue(page.Size.height());
    (page.Landscape ? m_landscape : m_portrait)->setChecked(true);
    const double margins[] = {page.LeftMargin, page.TopMargin, page.RightMargin, page.BottomMargin};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    m_columns->setValue(page.Columns);
    m_gap->setValue(page.ColumnGap);
    m_pitch->setValue(page.RowPitch);
    m_loading = false;
    showPaper();

    // activated fires only when the user picks an entry. The setCurrentIndex call in showPaper
    // therefore does not call paperChosen back.
    connect(m_paper, &QComboBox::activated, this, &TPageSetupFrm::paperChosen);
    // toggled fires on both checking and unchecking of the landscape button. Any change of
    // orientation therefore swaps the sides once.
    connect(m_landscape, &QRadioButton::toggled, this, &TPageSetupFrm::orientationChanged);
    connect(m_width, &QDoubleSpinBox::valueChanged, this, &TPageSetupFrm::showPaper);
    connect(m_height, &QDoubleSpinBox::valueChanged, this, &TPageSetupFrm::showPaper);
}

// The boxes hold the sheet as printed, so a landscape sheet is turned back before it is compared.
// Example: landscape 297 × 210 becomes 210 × 297 and selects A4. The loop skips the last entry, so
// the index stays at "自定义" when no paper matches.
void TPageSetupFrm::showPaper()
{
    if (m_loading)
        return;
    // the sheet as printed; a paper is named by its portrait size
    QSizeF size(m_width->value(), m_height->value());
    if (m_landscape->isChecked())
        size.transpose();
    int index = m_paper->count() - 1;
    for (int i = 0; i + 1 < m_paper->count(); ++i)
        if (same(m_paper->itemData(i).toSizeF(), size))
            index = i;
    m_paper->setCurrentIndex(index);
}

// The chosen paper's portrait size is turned when landscape is checked, then written into both
// boxes. With m_loading set, the valueChanged calls to showPaper return early instead of matching
// a size where only the width has changed. One showPaper runs at the end instead.
void TPageSetupFrm::paperChosen()
{
    const QVariant paper = m_paper->currentData();
    if (!paper.isValid())
        return;
    QSizeF size = paper.toSizeF();
    if (m_landscape->isChecked())
        size.transpose();
    m_loading = true;
    m_width->setValue(size.width());
    m_height->setValue(size.height());
    m_loading = false;
    showPaper();
}

// Example: A4 portrait 210 × 297 becomes 297 × 210. showPaper turns it back to 210 × 297, so A4
// stays selected.
void TPageSetupFrm::orientationChanged()
{
    // turning the sheet swaps its sides; the paper stays the same
    m_loading = true;
    const double width = m_width->value();
    m_width->setValue(m_height->value());
    m_height->setValue(width);
    m_loading = false;
    showPaper();
}

// Size is stored as shown, already turned for landscape, and Landscape records the orientation
// beside it. The margins are read in the order left, top, right, bottom, as the boxes were built.
RReportPage TPageSetupFrm::Page() const
{
    RReportPage page;
    page.Size = QSizeF(m_width->value(), m_height->value());
    page.Landscape = m_landscape->isChecked();
    page.LeftMargin = m_margins[0]->value();
    page.TopMargin = m_margins[1]->value();
    page.RightMargin = m_margins[2]->value();
    page.BottomMargin = m_margins[3]->value();
    page.Columns = m_columns->value();
    page.ColumnGap = m_gap->value();
    page.RowPitch = m_pitch->value();
    return page;
}

// Returning before TaFrm::accept keeps the dialog open with the values as entered. The page's own
// PrintableWidth, PrintableHeight and ColumnWidth decide whether it is usable, checked in that
// order.
void TPageSetupFrm::accept()
{
    const RReportPage page = Page();
    if (page.PrintableWidth() <= 0 || page.PrintableHeight() <= 0) {
        Notifier().Warning(u"页边距太大, 纸张上没有可打印的地方了. 请减小页边距."_s);
        return;
    }
    if (page.ColumnWidth() <= 0) {
        Notifier().Warning(u"每行标签数和列间距超出了纸张的宽度. 请减少标签数或列间距."_s);
        return;
    }
    TaFrm::accept();
}
