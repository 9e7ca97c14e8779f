#pragma once

#include "app/aFrm.h"

#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;
class TRep;
class TReportDocument;
class TReportPageView;

// The preview of a report: the pages one at a time with zoom and page turning, printing, and the
// exports (PDF, page pictures, Excel workbook, OpenDocument text). The report is laid out once when
// the window opens; each page is painted when it is shown.
class TReportPreviewFrm : public TaFrm
{
    Q_OBJECT

public:
    // Lays `rep`'s loaded template out over its data sets; `rep` must outlive the window.
    explicit TReportPreviewFrm(const TRep& rep, QWidget* parent = nullptr);
    ~TReportPreviewFrm() override;

    const TReportDocument& Document() const { return *m_document; }
    TReportPageView* PageView1() const { return m_view; }
    QSpinBox* edtPage1() const { return m_pageBox; }
    QComboBox* cmbZoom1() const { return m_zoomBox; }
    QToolBar* ToolBar1() const { return m_tools; }
    QLabel* lblPages1() const { return m_pagesLabel; }

    // From 0.
    void GoToPage(int page);
    int CurrentPage() const;

    // Prints pages `first` to `last` (from 1; 0 for all) on a printer already set up.
    bool PrintTo(QPrinter& printer, int first = 0, int last = 0);
    // Each writes the file and tells the operator what went wrong; true when written.
    bool ExportPdf(const QString& path);
    bool ExportImages(int first, int last, const QString& path);
    bool ExportXlsx(const QString& path);
    bool ExportOdt(const QString& path);

    // The toolbar's commands: each asks what it needs (printer, file name, pages) first.
    void PrintClick();
    void PdfClick();
    void ImageClick();
    void XlsxClick();
    void OdtClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void applyZoom();
    void updatePageControls();
    // Offers to open a file just written.
    void written(const QString& path);

    std::unique_ptr<TReportDocument> m_document;
    QToolBar* m_tools = nullptr;
    QScrollArea* m_scroll = nullptr;
    TReportPageView* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pagesLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
};
