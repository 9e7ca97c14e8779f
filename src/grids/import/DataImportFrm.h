#pragma once

#include "app/aFrm.h"
#include "grids/import/SourceBook.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class TDataImporter;
class TlwDBGrid;

// "导入": the wizard that takes books, journals or readers over from a workbook or a text table. The
// file page, the sheet page with the source rows, the mapping of target items to source columns,
// and the preview, where every cell its item cannot take is marked until it is fixed or its row
// deleted. Everything is saved in one transaction, or nothing.
class TDataImportFrm : public TaFrm
{
    Q_OBJECT

public:
    TDataImportFrm(TDataImporter& importer, QWidget* parent = nullptr);
    ~TDataImportFrm() override;

    // Shows the wizard modally for `importer`; true when rows were imported.
    static bool RunImport(TDataImporter& importer, QWidget* parent = nullptr);
    // The sample workbook of `importer`: written into the user's data folder when missing.
    static QString SampleFile(const TDataImporter& importer);

    // The pages and controls, by role.
    QStackedWidget* Pages() const { return m_pages; }
    QLineEdit* edtFile1() const { return m_file; }
    QLineEdit* edtSample1() const { return m_sample; }
    QComboBox* cmbTable1() const { return m_sheets; }
    QTableView* SourceDBGrid1() const { return m_source; }
    QTableWidget* ValueListEditor1() const { return m_mapping; }
    TlwDBGrid* DBGrid1() const { return m_preview; }
    QComboBox* cmbDefault1() const { return m_default; }
    QLabel* txtProblems1() const { return m_problems; }
    const TSourceBook& Book() const { return m_book; }

    // The buttons' work, page by page.
    void FileNext();    // file page "下一步"
    void SheetNext();   // sheet page "下一步(&N)"
    void FieldsNext();  // mapping page "下一步"
    void Back();        // "上一步" on any page
    void Confirm();     // "确定"
    void DeleteRows();  // the preview's "删除"
    void ChooseSheet(int index);

private:
    QWidget* buildFilePage();
    QWidget* buildSheetPage();
    QWidget* buildFieldsPage();
    QWidget* buildDonePage();
    void showMarks();
    void editCell(const QModelIndex& index);

    TDataImporter& m_importer;
    TSourceBook m_book;
    QStackedWidget* m_pages = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_sample = nullptr;
    QComboBox* m_sheets = nullptr;
    QTableView* m_source = nullptr;
    QTableWidget* m_mapping = nullptr;
    QProgressBar* m_readProgress = nullptr;
    QProgressBar* m_saveProgress = nullptr;
    TlwDBGrid* m_preview = nullptr;
    QComboBox* m_default = nullptr;
    QLabel* m_problems = nullptr;
};
