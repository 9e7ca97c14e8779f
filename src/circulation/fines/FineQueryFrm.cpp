/*
 * Builds the fine window: a toolbar, a panel of search conditions and a grid that shows the
 * TFineList's own data set, with each button routed to the list. "查找" copies the panel into the
 * list's Where conditions and searches. "刷新" repeats the search and returns to the same fine. "罚款"
 * and a double click go through TFineList::Pay. The constructor clears the panel, selects pay
 * later and searches, so the window opens on the fines left for later.
 */
#include "circulation/fines/FineQueryFrm.h"

#include "reports/chooser/ProjRep.h"

#include "app/controls/LwDateTimePicker.h"
#include "app/MessageHelpers.h"
#include "app/shell/Commands.h"
#include "circulation/desk/PendingGrid.h"
#include "grids/LwDBGrid.h"
#include "holdings/lookups/Uis.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// SetLayoutId and LoadLayout must use the same id, or a stored layout would never be found again.
constexpr int GridLayout = 1018;

} // namespace

// m_fines is created before the body runs, so the grid can be bound to its data set at once.
TFineQueryFrm::TFineQueryFrm(QWidget* parent) : TWinFrm(parent), m_fines(std::make_unique<TFineList>())
{
    setObjectName(u"FineQueryFrm"_s);
    setWindowTitle(u"罚款管理"_s);
    resize(1100, 680);

    m_grid = new TlwDBGrid(this);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->SetDataSet(m_fines->DataSet());
    m_grid->SetLayoutId(GridLayout);
    // until the operator stores a layout, every caption and amount shows in full
    if (!m_grid->LoadLayout(GridLayout)) {
        FitGridColumns(*m_grid);
        // the reason is Chinese text of six characters, wider than the digits the fit counts in
        const TGridColumns& columns = m_grid->Columns();
        for (int column = 0; column < columns.size(); ++column)
            if (columns.at(column).FieldName == u"Finetype"_s)
                m_grid->SetColumnWidth(column, m_grid->fontMetrics().horizontalAdvance(u"期刊逾期归还"_s) + 16);
    }
    // A double click on a row does the same as "罚款".
    connect(m_grid, &TLwGrid::DblClick, this, &TFineQueryFrm::ToolButton1Click);

    buildToolbar();
    QWidget* panel = buildPanel();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(m_tools);
    layout->addWidget(panel);
    // The stretch factor 1 gives the grid all the height the toolbar and panel leave.
    layout->addWidget(m_grid, 1);

    // The window opens on the fines left for later: those are what the operator comes to collect.
    btnClear1Click();
    // This comes after the reset, which would otherwise empty it again. Button1Click then reads it
    // as the PaytypeId condition.
    m_paytype->SelectCode(PayLater);
    Button1Click();
}

// m_fines is a member and is destroyed before the base class deletes the child grid, so the grid
// is detached from its rows first.
TFineQueryFrm::~TFineQueryFrm()
{
    // The grid reads the list's rows until it goes.
    m_grid->SetDataSet(nullptr);
}

void TFineQueryFrm::buildToolbar()
{
    m_tools = new QToolBar(this);
    m_tools->setObjectName(u"ToolBar1"_s);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each button is as wide as its text plus 24 pixels and calls the given member function when
    // clicked.
    const auto tool = [this](const QString& text, const QString& name, void (TFineQueryFrm::*click)()) {
        auto* button = new QToolButton(m_tools);
        button->setObjectName(name);
        button->setText(text);
        button->setAutoRaise(true);
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(text) + 24);
        m_tools->addWidget(button);
        connect(button, &QToolButton::clicked, this, click);
        return button;
    };
    m_payBtn = tool(u"罚款"_s, u"ToolButton1"_s, &TFineQueryFrm::ToolButton1Click);
    m_refreshBtn = tool(u"刷新"_s, u"ToolButton4"_s, &TFineQueryFrm::ToolButton4Click);
    m_tools->addSeparator();
    m_printBtn = tool(u"打印"_s, u"ToolButton2"_s, &TFineQueryFrm::ToolButton2Click);
    m_exportBtn = tool(u"导出"_s, u"ToolButton3"_s, &TFineQueryFrm::ToolButton3Click);
    m_tools->addSeparator();
    // The spaces in the text make the exit button wider.
    m_exitBtn = tool(u"  退出  "_s, u"ToolButton6"_s, &TFineQueryFrm::ToolButton6Click);
}

QWidget* TFineQueryFrm::buildPanel()
{
    auto* panel = new QGroupBox(this);
    panel->setObjectName(u"Panel1"_s);
    auto* grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    const auto label = [panel](const QString& text) { return new QLabel(text, panel); };
    // Each picker has a check box and is as wide as a date's text plus 60 pixels.
    const auto datePicker = [panel](const QString& name) {
        auto* box = new TlwDateTimePicker(panel);
        box->setObjectName(name);
        box->SetShowCheckBox(true);
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(u"2000-00-00"_s) + 60);
        return box;
    };
    const auto button = [panel](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, panel);
        b->setObjectName(name);
        // Not auto-default, so pressing Enter in the panel does not press these buttons.
        b->setAutoDefault(false);
        return b;
    };

    m_finedate1 = datePicker(u"dtpFinedate1"_s);
    m_finedate2 = datePicker(u"dtpFinedate2"_s);
    m_paytype = new TLookupComboBox(panel);
    m_paytype->setObjectName(u"cmbPaytype1"_s);
    m_paytype->SetEditable(false);
    m_paytype->LoadPaymentTypes(true);
    m_paytype->setMinimumContentsLength(8);
    m_reader = new TLookupEdit(panel);
    m_reader->setObjectName(u"edtReader1"_s);
    // Read-only: the reader is chosen only through "...", and Button1Click reads the chosen reader
    // with Value.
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
    m_fineman = new TLookupComboBox(panel);
    m_fineman->setObjectName(u"cmbFineman1"_s);
    // a former operator's name may be typed: the fines keep it after the login is gone
    m_fineman->SetEditable(true);
    m_fineman->setMinimumContentsLength(10);
    // Loading the operators runs under RunGuarded, like the window's other database work.
    RunGuarded([this] { m_fineman->LoadOperators(); });

    grid->addWidget(label(u"罚款日期"_s), 0, 0);
    grid->addWidget(m_finedate1, 0, 1);
    grid->addWidget(label(u"截止"_s), 0, 2);
    grid->addWidget(m_finedate2, 0, 3);
    grid->addWidget(label(u"支付方式"_s), 0, 4);
    grid->addWidget(m_paytype, 0, 5);
    grid->addWidget(label(u"读者"_s), 1, 0);
    grid->addLayout(readerBox, 1, 1, 1, 3);
    grid->addWidget(label(u"罚款经手"_s), 1, 4);
    grid->addWidget(m_fineman, 1, 5);

    m_find = button(u"查找"_s, u"Button1"_s);
    m_clear = button(u"重置"_s, u"btnClear1"_s);
    m_functions = button(u"功能 ▼"_s, u"btnWareClass1"_s);
    // Column 6 is an empty 12-pixel gap before the buttons; column 9 takes the spare width and
    // keeps the controls to the left.
    grid->setColumnMinimumWidth(6, 12);
    grid->addWidget(m_find, 0, 7);
    grid->addWidget(m_clear, 1, 7);
    grid->addWidget(m_functions, 0, 8);
    grid->setColumnStretch(9, 1);

    connect(m_pickReader, &QToolButton::clicked, this, &TFineQueryFrm::SpeedButton1Click);
    connect(m_find, &QPushButton::clicked, this, &TFineQueryFrm::Button1Click);
    connect(m_clear, &QPushButton::clicked, this, &TFineQueryFrm::btnClear1Click);
    connect(m_functions, &QPushButton::clicked, this, &TFineQueryFrm::btnWareClass1Click);
    return panel;
}

TFineQueryFrm* TFineQueryFrm::ShowFineQuery(QWidget* parent)
{
    // a work window of its own, beside the main window rather than inside it
    Q_UNUSED(parent)
    auto* window = new TFineQueryFrm();
    window->show();
    return window;
}

void TFineQueryFrm::search()
{
    // The search runs with a wait cursor, under RunGuarded.
    RunGuarded([this] {
        const TWaitCursor wait;
        m_fines->Search();
    });
}

void TFineQueryFrm::SpeedButton1Click()
{
    RunGuarded([this] { m_reader->PickReader(); });
}

void TFineQueryFrm::Button1Click()
{
    // The conditions are cleared first, so a condition from an earlier search cannot linger. The
    // operator name is trimmed so stray spaces do not spoil the match.
    TFineQueryWhere* where = m_fines->Where();
    where->Clear();
    where->SetCondition(u"Finedate1"_s, m_finedate1->AsDate());
    where->SetCondition(u"Finedate2"_s, m_finedate2->AsDate());
    where->SetCondition(u"PaytypeId"_s, m_paytype->Code());
    where->SetCondition(u"ReaderId"_s, m_reader->Value());
    where->SetCondition(u"Fineman"_s, m_fineman->currentText().trimmed());
    search();
}

void TFineQueryFrm::btnClear1Click()
{
    m_finedate1->Clear();
    m_finedate2->Clear();
    // An index of -1 leaves a combo empty. The operator combo is editable, so its typed text is
    // cleared as well.
    m_paytype->setCurrentIndex(-1);
    m_reader->Clear();
    m_fineman->setCurrentIndex(-1);
    m_fineman->setEditText(QString());
}

void TFineQueryFrm::btnWareClass1Click()
{
    // The grid's functions menu drops down from this button.
    m_grid->PopupButtonClick(m_functions);
}

void TFineQueryFrm::ToolButton1Click()
{
    // Pay already shows the payment in the list, so its result is not needed here.
    m_fines->Pay(this);
}

void TFineQueryFrm::ToolButton4Click()
{
    // the same conditions again, back on the fine the operator was looking at
    TLwDataSet* rows = m_fines->DataSet();
    // The current fine's Id is kept before the search reopens the rows. If that fine no longer
    // meets the conditions, nothing is located.
    const QVariant current = rows->Active() && !rows->IsEmpty() ? rows->Value(u"Id"_s) : QVariant();
    search();
    if (!current.isNull() && rows->Active())
        rows->Locate(u"Id"_s, current);
}

void TFineQueryFrm::ToolButton2Click()
{
    // The report receives both the fine rows and the data set of the search conditions.
    TProjRep::PrintReport({m_fines->DataSet(), m_fines->Where()->DataSet()}, ReportGroup, this);
}

void TFineQueryFrm::ToolButton3Click()
{
    // Built when first wanted: most visits to this window collect a fine and export nothing.
    if (!m_exportMenu) {
        m_exportMenu = m_grid->NewExportMenu(TLwGrid::TExportCaptions::Short);
        m_exportMenu->setObjectName(u"ExportMenu1"_s);
    }
    // The menu opens at the export button's lower left corner.
    m_exportMenu->popup(m_exportBtn->mapToGlobal(QPoint(0, m_exportBtn->height())));
}

void TFineQueryFrm::ToolButton6Click()
{
    // "退出" closes the window.
    close();
}
