/*
 * A four-step import wizard on stacked pages: pick a workbook or text table (or open a generated
 * sample), pick a sheet and look at its raw rows, map each target field to a source column, then
 * review the importer's preview before saving. The read workbook lives in m_book; the mapped rows,
 * their problem and duplicate marks, and the saving all live in the importer, whose preview data
 * set is shown by one grid for the form's whole life. Each Next handler reads the current page's
 * state and moves on one page. Back moves back one page, and leaving the review page empties the
 * preview so it is read again.
 */
#include "grids/import/DataImportFrm.h"

#include "app/MessageHelpers.h"
#include "data/DbError.h"
#include "data/Notifier.h"
#include "grids/GridDelegate.h"
#include "grids/LwDBGrid.h"
#include "grids/export/DataWriter.h"
#include "grids/export/Desktop.h"
#include "grids/import/DataImporter.h"
#include "grids/import/ImportValue.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These values are the order in which the constructor adds the pages, and Back relies on page - 1
// being the step before.
enum TPage { FilePage = 0, SheetPage = 1, FieldsPage = 2, DonePage = 3 };

// The wait cursor for as long as a step runs.
struct TBusy
{
    // Qt stacks override cursors, so each TBusy removes exactly the cursor it set, even when a
    // scoped block is left early by return.
    TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QApplication::restoreOverrideCursor(); }
};

// The rows of one source sheet as they were read, for a look before mapping.
class TSheetModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The pointer goes into m_book's sheet list. FileNext re-points it through ChooseSheet after
    // every read, and the reset makes the view drop its old rows and columns.
    void SetSheet(const TSourceSheet* sheet)
    {
        beginResetModel();
        m_sheet = sheet;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_sheet ? 0 : int(m_sheet->Rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // The column count comes from the titles. Cells past the last title are never shown, and a
        // row shorter than the titles shows empty cells.
        return parent.isValid() || !m_sheet ? 0 : int(m_sheet->Titles.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_sheet || role != Qt::DisplayRole)
            return {};
        const QVariantList& row = m_sheet->Rows.at(index.row());
        return index.column() < row.size() ? ImportValue::Text(row.at(index.column())) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || !m_sheet)
            return {};
        if (orientation == Qt::Vertical)
            return section + 2; // the sheet's own row numbers: row 1 holds the titles
        // QList::value gives an empty string for a section without a title.
        return m_sheet->Titles.value(section);
    }

private:
    const TSourceSheet* m_sheet = nullptr;
};

// The preview's cells coloured by their marks, with the reason as the tip.
class TMarkDelegate : public TGridDelegate
{
public:
    TMarkDelegate(const TDataImporter& importer, const TLwDataSet& preview, QObject* parent)
        : TGridDelegate(parent), m_importer(importer), m_preview(preview)
    {
    }

protected:
    // The colour follows the importer's mark for this row and field name: red for a problem,
    // yellow for a duplicate, and the grid's own look otherwise.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        TGridDelegate::initStyleOption(option, index);
        switch (m_importer.MarkKind(index.row(), field(index))) {
        case TDataImporter::TMarkKind::Problem:
            option->backgroundBrush = QColor(0xf8, 0xc8, 0xc8);
            break;
        case TDataImporter::TMarkKind::Duplicate:
            option->backgroundBrush = QColor(0xfb, 0xec, 0xa8);
            break;
        case TDataImporter::TMarkKind::None:
            break;
        }
    }
    // A marked cell shows its reason as the tip and swallows the event. Unmarked cells get the
    // grid delegate's usual tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        const QString reason = m_importer.Mark(index.row(), field(index));
        if (reason.isEmpty())
            return TGridDelegate::helpEvent(event, view, option, index);
        QToolTip::showText(event->globalPos(), reason, view);
        return true;
    }

private:
    // The view column is taken as the preview field at that position; a column beyond the
    // preview's fields gives an empty name, which has no mark.
    QString field(const QModelIndex& index) const
    {
        return index.column() < m_preview.FieldCount() ? m_preview.Field(index.column()).Name : QString();
    }
    const TDataImporter& m_importer;
    const TLwDataSet& m_preview;
};

// Auto-default is off, so pressing Enter never clicks whichever button has focus. On the file page
// Enter instead runs FileNext through the line edit's returnPressed.
QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(88);
    return b;
}

QLabel* note(const QString& text, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

// The pages are added in TPage order, so the page indexes used by the handlers match.
TDataImportFrm::TDataImportFrm(TDataImporter& importer, QWidget* parent) : TaFrm(parent), m_importer(importer)
{
    setObjectName(u"DataImportFrm"_s);
    setWindowTitle(u"导入"_s);
    SetPosition(TPosition::CenterOwner);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildFilePage());
    m_pages->addWidget(buildSheetPage());
    m_pages->addWidget(buildFieldsPage());
    m_pages->addWidget(buildDonePage());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_pages);
    resize(820, 560);
}

// The grid was handed the importer's preview data set in buildDonePage. It is detached here
// because the importer lives on after the form.
TDataImportFrm::~TDataImportFrm()
{
    m_preview->SetDataSet(nullptr);
}

QWidget* TDataImportFrm::buildFilePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"pnlExcel1"_s);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(note(u"欢迎使用数据导入向导。"_s, page, true));
    layout->addSpacing(12);
    layout->addWidget(note(u"请选择将要导入的 Excel 文件"_s, page));
    auto* fileRow = new QHBoxLayout;
    m_file = new QLineEdit(page);
    m_file->setObjectName(u"edtFile1"_s);
    m_file->setPlaceholderText(u"Excel 工作簿 (.xls, .xlsx) 或文本表格 (.csv, .txt)"_s);
    auto* browse = button(u"..."_s, u"Button1"_s, page);
    browse->setMinimumWidth(32);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);
    layout->addSpacing(12);
    layout->addWidget(note(u"您可以参照此 Excel 模版来制作源文件"_s, page));
    auto* sampleRow = new QHBoxLayout;
    m_sample = new QLineEdit(page);
    m_sample->setObjectName(u"edtSample1"_s);
    m_sample->setReadOnly(true);
    auto* open = button(u"打开"_s, u"Button2"_s, page);
    sampleRow->addWidget(m_sample, 1);
    sampleRow->addWidget(open);
    layout->addLayout(sampleRow);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    auto* next = button(u"下一步"_s, u"btnNext1"_s, page);
    auto* cancel = button(u"取消"_s, u"btnCancel1"_s, page);
    buttons->addStretch(1);
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, [this] {
        // The dialog opens in the folder of whatever path is typed already, or the working folder
        // when the field is empty.
        const QString file =
            QFileDialog::getOpenFileName(this, u"打开"_s, QFileInfo(m_file->text()).path(), TSourceBook::FileFilter());
        if (!file.isEmpty())
            m_file->setText(QDir::toNativeSeparators(file));
    });
    connect(open, &QPushButton::clicked, this, [this] {
        // SampleFile may write the sample first; an empty path means it could not be written, and
        // the warning then names no file.
        const QString sample = SampleFile(m_importer);
        if (sample.isEmpty() || !TDesktop::OpenFile(sample))
            Notifier().Warning(u"\r\n无法打开模版文件 %1\t"_s.arg(sample));
    });
    connect(m_file, &QLineEdit::returnPressed, this, &TDataImportFrm::FileNext);
    connect(next, &QPushButton::clicked, this, &TDataImportFrm::FileNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* TDataImportFrm::buildSheetPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"pnlTable1"_s);
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(note(u"请选择一个表名："_s, page));
    m_sheets = new QComboBox(page);
    m_sheets->setObjectName(u"cmbTable1"_s);
    m_sheets->setMinimumContentsLength(16);
    top->addWidget(m_sheets);
    top->addStretch(1);
    layout->addLayout(top);
    m_source = new QTableView(page);
    m_source->setObjectName(u"SourceDBGrid1"_s);
    m_source->setModel(new TSheetModel(m_source));
    m_source->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_source->horizontalHeader()->setDefaultSectionSize(80);
    layout->addWidget(m_source, 1);
    layout->addWidget(note(u"提示：以上是将要导入的数据，请检查是否有误。"_s, page));
    auto* buttons = new QHBoxLayout;
    auto* back = button(u"上一步(&P)"_s, u"btnBack2"_s, page);
    auto* next = button(u"下一步(&N)"_s, u"btnNext2"_s, page);
    auto* cancel = button(u"取消"_s, u"btnCancel2"_s, page);
    buttons->addStretch(1);
    buttons->addWidget(back);
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // FileNext blocks this signal while it refills the list and then calls ChooseSheet itself, so
    // each new book updates the preview exactly once.
    connect(m_sheets, &QComboBox::currentIndexChanged, this, &TDataImportFrm::ChooseSheet);
    connect(back, &QPushButton::clicked, this, &TDataImportFrm::Back);
    connect(next, &QPushButton::clicked, this, &TDataImportFrm::SheetNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* TDataImportFrm::buildFieldsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"pnlFields1"_s);
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(note(u"指定对应关系"_s, page, true));
    left->addSpacing(8);
    left->addWidget(note(u"目标字段"_s, page, true));
    left->addWidget(note(u"是指本系统中该资料的项目名称(中文)"_s, page));
    left->addWidget(note(u"源字段"_s, page, true));
    left->addWidget(note(u"是指源文件中各列的标题名称"_s, page));
    left->addSpacing(8);
    left->addWidget(note(u"请从源字段列表中选择相应的项目来匹配目标字段"_s, page));
    left->addWidget(note(u"若没有对应的源字段,则将该源字段设为空白即可"_s, page));
    left->addWidget(note(u"但是有些目标字段是必须的"_s, page));
    left->addStretch(1);
    auto* leftBox = new QWidget(page);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(230);
    layout->addWidget(leftBox);

    auto* right = new QVBoxLayout;
    // Column 0 holds the target field's label, with the field's name under Qt::UserRole. Column 1
    // gets a combo box per row in SheetNext, whose item data is the source column index, or -1 for
    // none.
    m_mapping = new QTableWidget(0, 2, page);
    m_mapping->setObjectName(u"ValueListEditor1"_s);
    m_mapping->setHorizontalHeaderLabels({u"目标字段"_s, u"源字段"_s});
    m_mapping->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_mapping->horizontalHeader()->setStretchLastSection(true);
    m_mapping->verticalHeader()->hide();
    m_mapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    right->addWidget(m_mapping, 1);
    m_readProgress = new QProgressBar(page);
    m_readProgress->setObjectName(u"ProgressBar1"_s);
    m_readProgress->setValue(0);
    right->addWidget(m_readProgress);
    auto* buttons = new QHBoxLayout;
    auto* back = button(u"上一步"_s, u"btnBack3"_s, page);
    auto* next = button(u"下一步"_s, u"btnNext3"_s, page);
    auto* cancel = button(u"取消"_s, u"btnCancel3"_s, page);
    buttons->addStretch(1);
    buttons->addWidget(back);
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    layout->addLayout(right, 1);
    connect(back, &QPushButton::clicked, this, &TDataImportFrm::Back);
    connect(next, &QPushButton::clicked, this, &TDataImportFrm::FieldsNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* TDataImportFrm::buildDonePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"pnlDone1"_s);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(note(u"确认导入以下数据:"_s, page, true));
    m_preview = new TlwDBGrid(page);
    m_preview->setObjectName(u"DBGrid1"_s);
    // The grid is bound once to the importer's data set. Back closes and recreates that same set,
    // not a new one, so this binding and the delegate's reference stay valid.
    m_preview->SetDataSet(m_importer.Preview());
    if (m_importer.LayoutId() > 0)
        m_preview->SetLayoutId(m_importer.LayoutId());
    m_preview->SetMultiSelect(true);
    m_preview->setItemDelegate(new TMarkDelegate(m_importer, *m_importer.Preview(), m_preview));
    auto* remove = new QAction(u"删除"_s, m_preview);
    remove->setObjectName(u"ActionDelete1"_s);
    // The action goes in front of the popup menu's first action; when the menu has no actions,
    // value(0) is null and Qt appends it instead.
    m_preview->PopupMenuLw()->insertAction(m_preview->PopupMenuLw()->actions().value(0), remove);
    layout->addWidget(m_preview, 1);

    auto* status = new QHBoxLayout;
    m_problems = new QLabel(page);
    m_problems->setObjectName(u"txtProblems1"_s);
    m_problems->setWordWrap(true);
    status->addWidget(m_problems, 1);
    m_default = new QComboBox(page);
    m_default->setObjectName(u"cmbDefault1"_s);
    m_default->setMinimumContentsLength(10);
    auto* defaultLabel = new QLabel(page);
    defaultLabel->setObjectName(u"lblDefault1"_s);
    status->addWidget(defaultLabel);
    status->addWidget(m_default);
    layout->addLayout(status);
    // The default-value chooser exists only when the importer has a lookup field with a target.
    // Its first, empty item means no default.
    if (const TTargetField* lookup = m_importer.Target(m_importer.LookupField())) {
        defaultLabel->setText(u"未找到或空白的%1一律使用:"_s.arg(lookup->Label));
        m_default->addItem(QString());
        m_default->addItems(m_importer.LookupChoices());
    } else {
        defaultLabel->hide();
        m_default->hide();
    }
    m_saveProgress = new QProgressBar(page);
    m_saveProgress->setObjectName(u"ProgressBar2"_s);
    m_saveProgress->hide();
    layout->addWidget(m_saveProgress);
    auto* buttons = new QHBoxLayout;
    auto* back = button(u"上一步"_s, u"btnBack4"_s, page);
    auto* ok = button(u"确定"_s, u"btnOk4"_s, page);
    auto* cancel = button(u"取消"_s, u"btnCancel4"_s, page);
    buttons->addStretch(1);
    buttons->addWidget(back);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(remove, &QAction::triggered, this, &TDataImportFrm::DeleteRows);
    connect(m_preview, &QAbstractItemView::doubleClicked, this, &TDataImportFrm::editCell);
    // This is connected after the items are added, so filling the combo sets no default. Each
    // later choice is passed to the importer and the marks are redrawn.
    connect(m_default, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        m_importer.SetDefaultLookup(text);
        showMarks();
    });
    connect(back, &QPushButton::clicked, this, &TDataImportFrm::Back);
    connect(ok, &QPushButton::clicked, this, &TDataImportFrm::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

// The sample path is filled in before the dialog shows, which may write the sample file. The
// result is true only when Confirm saved everything and accepted the dialog.
bool TDataImportFrm::RunImport(TDataImporter& importer, QWidget* parent)
{
    TDataImportFrm form(importer, parent);
    form.m_sample->setText(QDir::toNativeSeparators(SampleFile(importer)));
    return form.exec() == QDialog::Accepted;
}

// An existing sample is reused as it is. Otherwise one is built from SampleRows, whose row 0 holds
// the titles: for rows {{"A","B"},{"1","2"}} the set gets text fields C0 and C1 titled A and B and
// one record "1","2". An empty string is returned when writing fails.
QString TDataImportFrm::SampleFile(const TDataImporter& importer)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/samples"_s;
    const QString path = folder + u"/"_s + importer.SampleName();
    if (QFileInfo::exists(path))
        return path;
    // The sample is written by the program itself, so it always matches the items it imports.
    QDir().mkpath(folder);
    const QList<QStringList> rows = importer.SampleRows();
    TLwDataSet set;
    RExportColumns columns;
    const QStringList titles = rows.value(0);
    for (int c = 0; c < titles.size(); ++c) {
        set.AddField(TFieldType::WideString, u"C%1"_s.arg(c), 250, true, titles.at(c));
        columns.append({c, titles.at(c)});
    }
    set.CreateDataSet();
    for (qsizetype r = 1; r < rows.size(); ++r) {
        set.Append();
        for (int c = 0; c < titles.size(); ++c)
            set.SetValue(c, rows.at(r).value(c));
        set.Post();
    }
    QString error;
    if (!TDataWriter::WriteFile(TExportFormat::Excel, path, set, columns, &error))
        return {};
    return path;
}

void TDataImportFrm::FileNext()
{
    // Native separators typed or pasted by the user are converted back before the file is checked
    // and read.
    const QString file = QDir::fromNativeSeparators(m_file->text().trimmed());
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        Notifier().Warning(u"\r\n源文件%1不存在,请检查."_s.arg(m_file->text().trimmed()));
        m_file->setFocus();
        return;
    }
    QString error;
    {
        const TBusy busy;
        // When the read fails, the error is shown and the wizard stays on the file page with the
        // focus on the file name.
        if (!m_book.Read(file, error)) {
            Notifier().Error(error);
            m_file->setFocus();
            return;
        }
    }
    // Blocking keeps clear and addItem from calling ChooseSheet during the refill. With no sheets,
    // the index stays -1 and ChooseSheet(0) falls back to an empty model.
    const QSignalBlocker block(m_sheets);
    m_sheets->clear();
    for (const TSourceSheet& sheet : std::as_const(m_book.Sheets))
        m_sheets->addItem(sheet.Name);
    m_sheets->setCurrentIndex(0);
    ChooseSheet(0);
    m_pages->setCurrentIndex(SheetPage);
}

void TDataImportFrm::ChooseSheet(int index)
{
    auto* model = static_cast<TSheetModel*>(m_source->model());
    model->SetSheet(index >= 0 && index < m_book.Sheets.size() ? &m_book.Sheets.at(index) : nullptr);
}

void TDataImportFrm::SheetNext()
{
    // Nothing happens when no sheet is selected, for example when the book held no sheets.
    const int index = m_sheets->currentIndex();
    if (index < 0 || index >= m_book.Sheets.size())
        return;
    const TSourceSheet& sheet = m_book.Sheets.at(index);
    // Maps target field names to source column indexes; a field not in the hash gets -1, the blank
    // choice.
    const QHash<QString, int> mapping = m_importer.AutoMapping(sheet.Titles);
    // Built afresh each time, so going back and forth never adds rows twice.
    m_mapping->clearContents();
    m_mapping->setRowCount(0);
    for (const TTargetField& field : m_importer.TargetFields()) {
        const int row = m_mapping->rowCount();
        m_mapping->insertRow(row);
        auto* item = new QTableWidgetItem(field.Required ? field.Label + u" *"_s : field.Label);
        item->setData(Qt::UserRole, field.Field);
        if (field.Required) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            item->setToolTip(u"必须指定"_s);
        }
        m_mapping->setItem(row, 0, item);
        auto* source = new QComboBox(m_mapping);
        source->addItem(QString(), -1);
        for (int c = 0; c < sheet.Titles.size(); ++c)
            source->addItem(sheet.Titles.at(c), c);
        // Item data is the column index, so a field mapped to column 2 selects the third title,
        // which is item 3 because of the leading blank. Unmapped fields find -1 at item 0.
        source->setCurrentIndex(source->findData(mapping.value(field.Field, -1)));
        m_mapping->setCellWidget(row, 1, source);
    }
    m_readProgress->setValue(0);
    m_pages->setCurrentIndex(FieldsPage);
}

void TDataImportFrm::FieldsNext()
{
    const int index = m_sheets->currentIndex();
    if (index < 0 || index >= m_book.Sheets.size())
        return;
    QHash<QString, int> mapping;
    // Rows without a combo count as unmapped (-1). The map covers every target field, blank ones
    // included.
    for (int row = 0; row < m_mapping->rowCount(); ++row) {
        const auto* source = qobject_cast<QComboBox*>(m_mapping->cellWidget(row, 1));
        mapping.insert(m_mapping->item(row, 0)->data(Qt::UserRole).toString(), source ? source->currentData().toInt() : -1);
    }
    {
        const TBusy busy;
        m_importer.ReadSheet(m_book.Sheets.at(index), mapping, [this](int done, int total) {
            m_readProgress->setMaximum(total);
            m_readProgress->setValue(done);
            // Events are processed so the bar repaints, but user input is held back, so no button
            // can start another step during the read.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    // A saved column layout is used when the importer has one and it loads; otherwise the listed
    // columns are sized by default.
    if (m_importer.LayoutId() <= 0 || !m_preview->LoadLayout(m_importer.LayoutId()))
        m_preview->FitDefaultColumns({u"Name"_s, u"Contents"_s, u"Notes"_s, u"Address"_s});
    showMarks();
    m_saveProgress->hide();
    m_pages->setCurrentIndex(DonePage);
}

void TDataImportFrm::Back()
{
    const int page = m_pages->currentIndex();
    // The review page's preview is emptied on the way back and revalidated, so stale marks do not
    // survive. FieldsNext fills it again from the sheet.
    if (page == DonePage) {
        // the preview is read again from the sheet on the way forward
        m_importer.Preview()->Close();
        m_importer.Preview()->CreateDataSet();
        m_importer.Validate();
    }
    if (page > FilePage)
        m_pages->setCurrentIndex(page - 1);
}

void TDataImportFrm::showMarks()
{
    // For example, 120 rows with 3 problems and no duplicates read "共 120 行; 3 处数据有误..." in red.
    // Without problems the text keeps the default colour.
    const int problems = m_importer.ProblemCount();
    const int duplicates = m_importer.DuplicateRows();
    QStringList parts;
    parts << u"共 %1 行"_s.arg(m_importer.Preview()->RecordCount());
    if (problems > 0)
        parts << u"%1 处数据有误(红色), 请双击修改或删除该行"_s.arg(problems);
    if (duplicates > 0)
        parts << u"%1 行编号重复或已经存在(黄色)"_s.arg(duplicates);
    m_problems->setText(parts.join(u"; "_s));
    m_problems->setStyleSheet(problems > 0 ? u"color: #b00020;"_s : QString());
    // Marks come from the importer, not the model, so the viewport is repainted by hand to
    // recolour the cells.
    m_preview->viewport()->update();
    // the first marked cell in sight, so the librarian sees what to fix
    int row = -1;
    QString field;
    if (m_importer.FirstMarked(row, field)) {
        const QModelIndex cell = m_preview->model()->index(row, m_importer.Preview()->FieldIndex(field));
        m_preview->scrollTo(cell);
    }
}

void TDataImportFrm::editCell(const QModelIndex& index)
{
    TLwDataSet* preview = m_importer.Preview();
    if (!index.isValid() || index.column() >= preview->FieldCount())
        return;
    const TField& field = preview->Field(index.column());
    QString reason = m_importer.Mark(index.row(), field.Name);
    bool ok = false;
    // The prompt names the field and, when the cell is marked, the reason, and it starts from the
    // cell's current value.
    const QString text = QInputDialog::getText(this, u"修改"_s,
                                               reason.isEmpty() ? field.Title() + u":"_s
                                                                : field.Title() + u" ("_s + reason + u"):"_s,
                                               QLineEdit::Normal, preview->CellValue(index.row(), index.column()).toString(), &ok);
    if (!ok)
        return;
    // SetRecNo is 1-based, so view row 0 is record 1. PutValue writes into that current record,
    // Post stores it, and Validate recomputes every mark, since one edit can clear or create
    // duplicates elsewhere.
    preview->SetRecNo(index.row() + 1);
    m_importer.PutValue(field.Name, text);
    preview->Post();
    m_importer.Validate();
    showMarks();
}

void TDataImportFrm::DeleteRows()
{
    TLwDataSet* preview = m_importer.Preview();
    // Bookmarks, not row numbers, are collected, because each delete shifts the rows after it.
    // Without a selection the current record is used, when there is one (RecNo above 0).
    QList<TLwDataSet::TBookmark> rows = m_preview->SelectedBookmarks();
    if (rows.isEmpty() && preview->RecNo() > 0)
        rows << preview->Bookmark();
    if (rows.isEmpty() || !Notifier().Confirm(u"确定要删除所选中的行吗?"_s))
        return;
    // Controls stay disabled while the loop deletes, so the grid does not redraw after every
    // single delete.
    preview->DisableControls();
    for (const TLwDataSet::TBookmark bookmark : std::as_const(rows))
        if (preview->GotoBookmark(bookmark))
            preview->Delete();
    preview->EnableControls();
    m_importer.Validate();
    showMarks();
}

void TDataImportFrm::Confirm()
{
    if (m_importer.Preview()->IsEmpty()) {
        InfoBox(u"没有可以导入的数据."_s);
        return;
    }
    // Validation runs again here so that edits or a new default lookup since the last check are
    // counted before anything is saved.
    m_importer.Validate();
    showMarks();
    if (m_importer.ProblemCount() > 0) {
        Notifier().Warning(u"\r\n还有 %1 处数据有误, 请修改或删除这些行后再导入.\r\n%2"_s.arg(m_importer.ProblemCount())
                               .arg(m_importer.FirstProblem()));
        return;
    }
    // Duplicates do not block the import: once the user agrees, keep is passed to SaveAll so those
    // rows are saved too.
    bool keep = false;
    if (m_importer.DuplicateRows() > 0) {
        if (!Notifier().Confirm(u"有 %1 行的编号重复或已经存在, 确定仍要全部导入吗?"_s.arg(m_importer.DuplicateRows())))
            return;
        keep = true;
    }
    m_saveProgress->show();
    QString message;
    int failed = -1;
    bool saved = false;
    {
        const TBusy busy;
        saved = m_importer.SaveAll(keep, message, failed, [this](int done, int total) {
            m_saveProgress->setMaximum(total);
            m_saveProgress->setValue(done);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    if (!saved) {
        m_saveProgress->hide();
        // failed is a 0-based row index, or stays -1 when no single row is to blame; the preview
        // moves to that record (failed + 1) so the row that stopped the save is current.
        if (failed >= 0)
            m_importer.Preview()->SetRecNo(failed + 1);
        Notifier().Error(message);
        return;
    }
    InfoBox(u"\r\n恭喜,数据导入成功.\t\t"_s);
    accept();
}
