/*
 * A non-modal window that lists top-ups. A condition panel sits above a grid bound to the rows of
 * its own TChargeSet. 查找 copies both dates, the trimmed operator text and the picked reader into
 * the set's TChargeWhere and runs Search. 重置 only empties the controls, so the last result stays
 * in the grid. 打印 passes both the result rows and the condition set to the report chooser, under
 * ReportGroup.
 */
#include "circulation/deposits/ChargeQueryFrm.h"

#include "reports/chooser/ProjRep.h"

#include "app/controls/LwDateTimePicker.h"
#include "app/controls/Title1Fra.h"
#include "app/MessageHelpers.h"
#include "app/shell/Commands.h"
#include "circulation/desk/PendingGrid.h"
#include "grids/LwDBGrid.h"
#include "holdings/lookups/Uis.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The Id under which the grid's column layout is stored and loaded.
constexpr int GridLayout = 1019;

} // namespace

// The set is created in the initializer list, so its DataSet exists when the grid is bound to it
// below.
TChargeQueryFrm::TChargeQueryFrm(QWidget* parent) : TWinFrm(parent), m_charges(std::make_unique<TChargeSet>())
{
    setObjectName(u"ChargeQueryFrm"_s);
    setWindowTitle(u"充值记录查询"_s);
    resize(1000, 640);

    m_title = new TTitle1Fra(windowTitle(), this);
    QWidget* panel = buildPanel();

    m_grid = new TlwDBGrid(this);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->SetDataSet(m_charges->DataSet());
    m_grid->SetLayoutId(GridLayout);
    // until the operator stores a layout, every caption and amount shows in full
    if (!m_grid->LoadLayout(GridLayout))
        FitGridColumns(*m_grid);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->setSpacing(4);
    body->addWidget(panel);
    body->addWidget(m_grid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addLayout(body, 1);

    // Opens with every condition empty and the grid unsearched.
    btnClear1Click();
}

// The grid is a child widget deleted by the base destructor, which runs after m_charges is already
// destroyed, so it is detached here first.
TChargeQueryFrm::~TChargeQueryFrm()
{
    // The grid reads the set's rows until it goes.
    m_grid->SetDataSet(nullptr);
}

QWidget* TChargeQueryFrm::buildPanel()
{
    auto* panel = new QGroupBox(this);
    panel->setObjectName(u"Panel1"_s);
    auto* grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    const auto label = [panel](const QString& text) { return new QLabel(text, panel); };
    const auto datePicker = [panel](const QString& name) {
        auto* box = new TlwDateTimePicker(panel);
        box->setObjectName(name);
        box->SetShowCheckBox(true);
        // The minimum width is measured from a sample ten-character date in the picker's own font,
        // so it follows the font.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(u"2000-00-00"_s) + 60);
        return box;
    };
    const auto button = [panel](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, panel);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };

    m_chardate1 = datePicker(u"dtpChardate1"_s);
    m_chardate2 = datePicker(u"dtpChardate2"_s);
    m_charman = new TLookupComboBox(panel);
    m_charman->setObjectName(u"cmbCharman1"_s);
    // a former operator's name may be typed: the top-ups keep it after the login is gone
    m_charman->SetEditable(true);
    m_charman->setMinimumContentsLength(10);
    // Guarded, so a failed operator load leaves the list empty and still editable, and the window
    // is still built.
    RunGuarded([this] { m_charman->LoadOperators(); });
    m_reader = new TLookupEdit(panel);
    m_reader->setObjectName(u"edtReader1"_s);
    // As in the top-up dialog, the reader is set only through "...", so a search never filters on
    // a half-typed code.
    m_reader->setReadOnly(true);
    m_reader->setPlaceholderText(u"点 ... 选择读者"_s);
    m_reader->setMinimumWidth(140);
    m_pickReader = new QToolButton(panel);
    m_pickReader->setObjectName(u"SpeedButton1"_s);
    m_pickReader->setText(u"..."_s);
    auto* readerBox = new QHBoxLayout;
    readerBox->setSpacing(2);
    readerBox->addWidget(m_reader, 1);
    readerBox->addWidget(m_pickReader);

    grid->addWidget(label(u"充值日期"_s), 0, 0);
    grid->addWidget(m_chardate1, 0, 1);
    grid->addWidget(label(u"截止"_s), 0, 2);
    grid->addWidget(m_chardate2, 0, 3);
    grid->addWidget(label(u"经办人"_s), 1, 0);
    grid->addWidget(m_charman, 1, 1);
    grid->addWidget(label(u"读者"_s), 1, 2);
    grid->addLayout(readerBox, 1, 3);

    m_find = button(u"查找"_s, u"Button1"_s);
    m_clear = button(u"重置"_s, u"btnClear1"_s);
    m_functions = button(u"功能 ▼"_s, u"btnWareClass1"_s);
    m_print = button(u"打印..."_s, u"btnPrint1"_s);
    auto* close = button(u"关闭"_s, u"btnClose1"_s);
    // Column 4 is an empty 12-pixel gap before the buttons. Column 8 takes the spare width, so the
    // panel keeps its controls at the left.
    grid->setColumnMinimumWidth(4, 12);
    grid->addWidget(m_find, 0, 5);
    grid->addWidget(m_clear, 1, 5);
    grid->addWidget(m_functions, 0, 6);
    grid->addWidget(m_print, 1, 6);
    grid->addWidget(close, 0, 7);
    grid->setColumnStretch(8, 1);

    connect(m_pickReader, &QToolButton::clicked, this, &TChargeQueryFrm::SpeedButton1Click);
    connect(m_find, &QPushButton::clicked, this, &TChargeQueryFrm::Button1Click);
    connect(m_clear, &QPushButton::clicked, this, &TChargeQueryFrm::btnClear1Click);
    connect(m_functions, &QPushButton::clicked, this, &TChargeQueryFrm::btnWareClass1Click);
    connect(m_print, &QPushButton::clicked, this, &TChargeQueryFrm::btnPrint1Click);
    connect(close, &QPushButton::clicked, this, &TChargeQueryFrm::close);
    return panel;
}

// The window gets no parent, so it opens as a top-level window whose lifetime is not tied to the
// caller's.
TChargeQueryFrm* TChargeQueryFrm::ShowChargeQuery(QWidget* parent)
{
    // a work window of its own, beside the main window rather than inside it
    Q_UNUSED(parent)
    auto* window = new TChargeQueryFrm();
    window->showMaximized();
    return window;
}

void TChargeQueryFrm::SpeedButton1Click()
{
    RunGuarded([this] { m_reader->PickReader(); });
}

void TChargeQueryFrm::Button1Click()
{
    // Every condition is cleared and then set again on each search, so nothing from the previous
    // search carries over. Empty values are passed as they are.
    TChargeWhere* where = m_charges->Where();
    where->Clear();
    where->SetCondition(u"Chardate1"_s, m_chardate1->AsDate());
    where->SetCondition(u"Chardate2"_s, m_chardate2->AsDate());
    where->SetCondition(u"Charman"_s, m_charman->currentText().trimmed());
    where->SetCondition(u"ReaderId"_s, m_reader->Value());
    RunGuarded([this] {
        const TWaitCursor wait;
        m_charges->Search();
    });
}

void TChargeQueryFrm::btnClear1Click()
{
    m_chardate1->Clear();
    m_chardate2->Clear();
    // An editable combo keeps typed text after its index is cleared, so the edit text is emptied
    // as well.
    m_charman->setCurrentIndex(-1);
    m_charman->setEditText(QString());
    m_reader->Clear();
}

void TChargeQueryFrm::btnWareClass1Click()
{
    // The grid's function menu opens against the 功能 button.
    m_grid->PopupButtonClick(m_functions);
}

void TChargeQueryFrm::btnPrint1Click()
{
    TProjRep::PrintReport({m_charges->DataSet(), m_charges->Where()->DataSet()}, ReportGroup, this);
}
