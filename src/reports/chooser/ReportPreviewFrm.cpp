/*
 * Lays a report out once into a document the window owns, then shows its pages one at a time in a
 * page view inside a scroll area, under a toolbar for page turning, zoom, printing and exports.
 * Every page change goes through GoToPage, which clamps the page, and then updatePageControls,
 * which keeps the spin box and the first, prior, next and last actions in step. Zoom choices go
 * through applyZoom, and the two fitting zooms are applied again whenever the scroll area's
 * viewport is resized. Printing and the PDF export show cancellable progress; each export reports
 * its own errors.
 */
#include "reports/chooser/ReportPreviewFrm.h"

#include "app/MessageHelpers.h"
#include "data/Notifier.h"
#include "grids/export/Desktop.h"
#include "reports/chooser/PageRangeFrm.h"
#include "reports/chooser/ReportPageView.h"
#include "reports/engine/ReportDocument.h"
#include "reports/outputs/ReportImageWriter.h"
#include "reports/outputs/ReportOdtWriter.h"
#include "reports/outputs/ReportPdfWriter.h"
#include "reports/outputs/ReportXlsxExport.h"
#include "reports/printing/Rep.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Holds the wait cursor for its own lifetime and restores it on every way out of the scope,
// exceptions included; copying is deleted so each override is pushed and popped exactly once.
struct TWaitCursor
{
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The zoom choices; the last two fit the page to the window.
const QStringList ZoomTexts{u"50%"_s, u"75%"_s, u"100%"_s, u"125%"_s, u"150%"_s, u"200%"_s, u"整页"_s, u"页宽"_s};
// Indexes of the two fitting entries in ZoomTexts; they must stay in step with that list's order.
constexpr int WholePage = 6;
constexpr int PageWidth = 7;

} // namespace

TReportPreviewFrm::TReportPreviewFrm(const TRep& rep, QWidget* parent) : TaFrm(parent)
{
    setObjectName(u"ReportPreviewFrm"_s);
    setWindowTitle(rep.Template().Title.isEmpty() ? u"打印预览"_s : u"打印预览 - %1"_s.arg(rep.Template().Title));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    SetPosition(TPosition::CenterScreen);
    {
        TWaitCursor wait;
        // The whole report is laid out here, once, under the wait cursor; buildToolbar below reads
        // the page count from m_document, so this has to come first.
        m_document = rep.Prepare();
    }

    m_view = new TReportPageView;
    m_view->SetDocument(m_document.get());
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"ScrollBox1"_s);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    // Not resizable, so the view keeps its own size (the zoomed page) and the scroll area scrolls
    // it instead of stretching it.
    m_scroll->setWidgetResizable(false);

    buildToolbar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tools);
    layout->addWidget(m_scroll, 1);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Four fifths of the available width and nine tenths of the height, with a floor of 640 x
        // 480; e.g. 1920 x 1040 available gives 1536 x 936.
        resize(std::max(640, area.width() * 4 / 5), std::max(480, area.height() * 9 / 10));
    } else {
        resize(900, 700);
    }
    // Moving from the first entry to page width fires currentIndexChanged and so applyZoom; the
    // filter installed next applies the fit again once the viewport has its laid-out size.
    m_zoomBox->setCurrentIndex(PageWidth);
    m_scroll->viewport()->installEventFilter(this);
    updatePageControls();
}

TReportPreviewFrm::~TReportPreviewFrm() = default;

void TReportPreviewFrm::buildToolbar()
{
    m_tools = new QToolBar(this);
    m_tools->setObjectName(u"ToolBar1"_s);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_tools->addAction(u"打印..."_s, this, &TReportPreviewFrm::PrintClick)->setObjectName(u"actPrint1"_s);
    m_tools->addSeparator();
    m_tools->addAction(u"PDF..."_s, this, &TReportPreviewFrm::PdfClick)->setObjectName(u"actPdf1"_s);
    m_tools->addAction(u"图片..."_s, this, &TReportPreviewFrm::ImageClick)->setObjectName(u"actImage1"_s);
    m_tools->addAction(u"Excel..."_s, this, &TReportPreviewFrm::XlsxClick)->setObjectName(u"actXlsx1"_s);
    m_tools->addAction(u"文档..."_s, this, &TReportPreviewFrm::OdtClick)->setObjectName(u"actOdt1"_s);
    m_tools->addSeparator();
    m_tools->addAction(u"首页"_s, this, [this] { GoToPage(0); })->setObjectName(u"actFirst1"_s);
    m_tools->addAction(u"上一页"_s, this, [this] { GoToPage(CurrentPage() - 1); })->setObjectName(u"actPrior1"_s);
    m_pageBox = new QSpinBox(m_tools);
    m_pageBox->setObjectName(u"edtPage1"_s);
    // At least 1 so the spin box keeps a valid range for a document with no pages.
    m_pageBox->setRange(1, std::max(1, m_document->PageCount()));
    m_pageBox->setMinimumWidth(70);
    m_tools->addWidget(m_pageBox);
    m_pagesLabel = new QLabel(m_tools);
    m_pagesLabel->setObjectName(u"lblPages1"_s);
    m_pagesLabel->setText(u" / %1 页 "_s.arg(m_document->PageCount()));
    m_tools->addWidget(m_pagesLabel);
    m_tools->addAction(u"下一页"_s, this, [this] { GoToPage(CurrentPage() + 1); })->setObjectName(u"actNext1"_s);
    m_tools->addAction(u"末页"_s, this, [this] { GoToPage(m_document->PageCount() - 1); })
        ->setObjectName(u"actLast1"_s);
    m_tools->addSeparator();
    m_zoomBox = new QComboBox(m_tools);
    m_zoomBox->setObjectName(u"cmbZoom1"_s);
    m_zoomBox->addItems(ZoomTexts);
    m_zoomBox->setMinimumContentsLength(5);
    m_tools->addWidget(m_zoomBox);
    m_tools->addSeparator();
    m_tools->addAction(u"关闭"_s, this, &QDialog::reject)->setObjectName(u"actClose1"_s);

    // The spin box counts pages from 1, GoToPage from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { GoToPage(page - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, &TReportPreviewFrm::applyZoom);
}

int TReportPreviewFrm::CurrentPage() const
{
    return m_view->Page();
}

void TReportPreviewFrm::GoToPage(int page)
{
    // Clamped into 0 to count - 1, or to 0 when there are no pages; e.g. with 5 pages a request
    // for page 7 shows page 4 (the fifth).
    page = std::clamp(page, 0, std::max(0, m_document->PageCount() - 1));
    if (page != m_view->Page()) {
        m_view->SetPage(page);
        // A newly shown page starts at its top.
        m_scroll->verticalScrollBar()->setValue(0);
    }
    // Runs even when the page did not change, so the controls always show the clamped page.
    updatePageControls();
}

void TReportPreviewFrm::updatePageControls()
{
    // Blocks valueChanged while the spin box is set, otherwise setting it would call GoToPage
    // again.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_view->Page() + 1);
    const int count = m_document->PageCount();
    const int page = m_view->Page();
    // The actions are found by the object names given in buildToolbar, so renaming them there
    // silently breaks this. Next and last are disabled on the last page, and also with no pages,
    // where count - 1 is -1.
    for (QAction* action : m_tools->actions()) {
        const QString name = action->objectName();
        if (name == u"actFirst1"_s || name == u"actPrior1"_s)
            action->setEnabled(page > 0);
        else if (name == u"actNext1"_s || name == u"actLast1"_s)
            action->setEnabled(page < count - 1);
    }
}

void TReportPreviewFrm::applyZoom()
{
    const int index = m_zoomBox->currentIndex();
    const QSize area = m_scroll->viewport()->size();
    // Both fitting zooms are measured against the viewport's current size; page width also
    // subtracts a vertical scroll bar's width, as a page fitted across is usually taller than the
    // viewport. Fixed choices strip the percent sign, so "125%" gives 1.25; an index of -1 changes
    // nothing.
    if (index == WholePage)
        m_view->SetZoom(m_view->FitZoom(area, false));
    else if (index == PageWidth)
        m_view->SetZoom(m_view->FitZoom(area - QSize(m_scroll->verticalScrollBar()->sizeHint().width(), 0), true));
    else if (index >= 0)
        m_view->SetZoom(QString(ZoomTexts.at(index)).remove(u'%').toDouble() / 100.0);
}

bool TReportPreviewFrm::eventFilter(QObject* watched, QEvent* event)
{
    // the fitting zooms follow the room the page has, once the layout has given it
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        (m_zoomBox->currentIndex() == WholePage || m_zoomBox->currentIndex() == PageWidth))
        applyZoom();
    // The filter only watches; the event always goes on to the base class.
    return TaFrm::eventFilter(watched, event);
}

void TReportPreviewFrm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        GoToPage(CurrentPage() + 1);
        return;
    case Qt::Key_PageUp:
        GoToPage(CurrentPage() - 1);
        return;
    case Qt::Key_Home:
        // Home and End turn pages only with Ctrl; without it the base class gets the key.
        if (event->modifiers() & Qt::ControlModifier) {
            GoToPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            GoToPage(m_document->PageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    TaFrm::keyPressEvent(event);
}

bool TReportPreviewFrm::PrintTo(QPrinter& printer, int first, int last)
{
    const int count = m_document->PageCount();
    // A zero or negative bound on either side means all pages.
    if (first <= 0 || last <= 0) {
        first = 1;
        last = count;
    }
    first = std::clamp(first, 1, count);
    // last is held between first and the page count, so a reversed range such as 3 to 2 prints
    // page 3 alone.
    last = std::clamp(last, first, count);
    // Full page puts the painter's origin at the paper's corner, and the page layout is the
    // report's own, so the printed page matches the preview.
    printer.setFullPage(true);
    printer.setPageLayout(TReportPdfWriter::PageLayout(*m_document));
    printer.setDocName(m_document->Template().Title.isEmpty() ? windowTitle() : m_document->Template().Title);
    // One progress step per page printed; the dialog only appears once printing has taken half a
    // second.
    QProgressDialog progress(u"正在打印..."_s, u"取消"_s, 0, last - first + 1, this);
    progress.setWindowTitle(u"打印"_s);
    progress.setMinimumDuration(500);
    progress.setWindowModality(Qt::WindowModal);
    QPainter painter;
    if (!painter.begin(&printer)) {
        Notifier().Error(u"打印机无法开始打印, 请检查打印机设置."_s);
        return false;
    }
    // Printer dots per millimetre; e.g. 1200 dpi gives about 47.2, passed to PaintPage as the
    // preview passes its pixels per millimetre.
    const double perMm = printer.resolution() / 25.4;
    for (int page = first; page <= last; ++page) {
        // begin() has already opened the first page, so a new page is started only before each
        // later one.
        if (page > first)
            printer.newPage();
        // full page: the painter's origin is the paper's corner, and the report keeps its own margins
        m_document->PaintPage(page - 1, painter, perMm);
        progress.setValue(page - first + 1);
        if (progress.wasCanceled()) {
            // Cancelling aborts the job and reports failure.
            printer.abort();
            return false;
        }
    }
    // The job counts as printed only when the painter finishes cleanly.
    return painter.end();
}

void TReportPreviewFrm::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // The layout is set before the dialog opens, so the dialog shows the report's paper and
    // orientation.
    printer.setPageLayout(TReportPdfWriter::PageLayout(*m_document));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(u"打印"_s);
    dialog.setMinMax(1, m_document->PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // 0 and 0 ask PrintTo for all pages, the case when neither a range nor the current page is
    // chosen.
    int first = 0;
    int last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // The preview counts pages from 0, the printer from 1.
        first = last = CurrentPage() + 1;
    }
    PrintTo(printer, first, last);
}

bool TReportPreviewFrm::ExportPdf(const QString& path)
{
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed or
    // cancelled export leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Notifier().Error(u"无法写入文件 %1: %2"_s.arg(path, file.errorString()));
        return false;
    }
    QProgressDialog progress(u"正在生成PDF文件..."_s, u"取消"_s, 0, m_document->PageCount(), this);
    progress.setWindowTitle(u"PDF"_s);
    progress.setMinimumDuration(500);
    progress.setWindowModality(Qt::WindowModal);
    QString error;
    TWaitCursor wait;
    // Called per page: it moves the progress bar and returns false once the operator cancels,
    // which stops the writer.
    const bool done = TReportPdfWriter::Write(*m_document, &file, &error, [&progress](int page, int) {
        progress.setValue(page);
        return !progress.wasCanceled();
    });
    if (!done) {
        file.cancelWriting();
        // A cancel is not reported as an error.
        if (!progress.wasCanceled())
            Notifier().Error(error);
        return false;
    }
    if (!file.commit()) {
        Notifier().Error(u"无法写入文件 %1: %2"_s.arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool TReportPreviewFrm::ExportImages(int first, int last, const QString& path)
{
    TWaitCursor wait;
    QString error;
    // Pages are passed from 1, as the page range dialog gives them.
    if (!TReportImageWriter::WriteFiles(*m_document, first, last, path, nullptr, &error)) {
        Notifier().Error(error);
        return false;
    }
    return true;
}

bool TReportPreviewFrm::ExportXlsx(const QString& path)
{
    TWaitCursor wait;
    QString error;
    if (!TReportXlsxExport::WriteFile(*m_document, path, &error)) {
        Notifier().Error(error);
        return false;
    }
    return true;
}

bool TReportPreviewFrm::ExportOdt(const QString& path)
{
    TWaitCursor wait;
    QSaveFile file(path);
    QString error;
    // The conditions short-circuit; when opening or committing fails, `error` is still empty, so
    // the file's own error text is shown.
    if (!file.open(QIODevice::WriteOnly) || !TReportOdtWriter::Write(*m_document, &file, &error) || !file.commit()) {
        Notifier().Error(u"无法写入文件 %1: %2"_s.arg(path, error.isEmpty() ? file.errorString() : error));
        return false;
    }
    return true;
}

void TReportPreviewFrm::written(const QString& path)
{
    // The file is opened only when the operator confirms.
    if (Notifier().Confirm(u"\r\n已保存到 %1\r\n\r\n现在打开吗?\t"_s.arg(QDir::toNativeSeparators(path))))
        TDesktop::OpenFile(path);
}

void TReportPreviewFrm::PdfClick()
{
    const QString path = TDesktop::SaveFileName(this, u"保存为PDF文件"_s, u"PDF文件(*.pdf)|*.pdf"_s, u"pdf"_s);
    if (!path.isEmpty() && ExportPdf(path))
        written(path);
}

void TReportPreviewFrm::ImageClick()
{
    // The range dialog offers the current page, counted from 1, as its default.
    TPageRangeFrm range(m_document->PageCount(), CurrentPage() + 1, this);
    if (range.exec() != QDialog::Accepted)
        return;
    const QString path =
        TDesktop::SaveFileName(this, u"保存为图片"_s, u"PNG图片(*.png)|*.png|JPEG图片(*.jpg)|*.jpg"_s, u"png"_s);
    // One page reports the file; several report the count and the folder of `path`, e.g. pages 2
    // to 5 report 4 files.
    if (!path.isEmpty() && ExportImages(range.First(), range.Last(), path))
        InfoBox(range.First() == range.Last() ? u"已保存到 %1"_s.arg(QDir::toNativeSeparators(path))
                                              : u"已保存 %1 个图片文件到 %2"_s.arg(range.Last() - range.First() + 1)
                                                    .arg(QDir::toNativeSeparators(QFileInfo(path).path())));
}

void TReportPreviewFrm::XlsxClick()
{
    const QString path = TDesktop::SaveFileName(this, u"保存为Excel文件"_s, u"Excel文件(*.xlsx)|*.xlsx"_s, u"xlsx"_s);
    if (!path.isEmpty() && ExportXlsx(path))
        written(path);
}

void TReportPreviewFrm::OdtClick()
{
    const QString path = TDesktop::SaveFileName(this, u"保存为文档"_s, u"OpenDocument文本(*.odt)|*.odt"_s, u"odt"_s);
    if (!path.isEmpty() && ExportOdt(path))
        written(path);
}
