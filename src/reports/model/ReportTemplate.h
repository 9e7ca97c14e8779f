#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The kinds of band, in the order they appear on a page.
enum class TBandKind {
    ReportTitle,  // once, at the top of the first page
    PageHeader,   // at the top of every page
    ColumnHeader, // under the page header on every page
    GroupHeader,  // before the rows of each group
    MasterData,   // once per row of "d0"
    GroupFooter,  // after the rows of each group
    Summary,      // once, after the last row
    PageFooter,   // at the bottom of every page
};

enum class TObjectKind {
    Text,
    Line,
    Rectangle,
    Picture,
    Barcode,
};

enum class TBarcodeType {
    Code128,
    Ean13, // an ISBN is an EAN-13 (the hyphens and a trailing check digit are taken care of)
    QrCode,
};

// The sides of an object's frame.
enum TFrameSide {
    FrameNone = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = FrameLeft | FrameTop | FrameRight | FrameBottom,
};

// One object of a band. Positions and sizes are in millimetres from the band's top-left corner.
struct RReportObject
{
    TObjectKind Kind = TObjectKind::Text;
    QString Name;
    QRectF Rect;
    // Text: the text with its [expressions]. Picture: an expression giving a file name or the
    // picture's bytes, or the key handed to a named picture source. Bar code: the expression coded.
    QString Text;
    // Text
    QString FontFamily;
    double FontSize = 9; // points
    bool Bold = false;
    bool Italic = false;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool WordWrap = false;
    // The object grows downwards to hold all its wrapped text, and its band grows with it.
    bool CanGrow = false;
    QString Format; // "0.00", "#,##0.00", "yyyy-mm-dd", ...; applies to every expression of the text
    QColor Color = Qt::black;
    QColor Fill; // invalid: no fill
    // Frame (text, picture, bar code); lines and rectangles draw with the same pen width.
    int Frame = FrameNone;
    double FrameWidth = 0.2; // millimetres
    // Picture: a named source the program provides ("ReaderPhoto"); empty when Text gives the picture.
    QString Source;
    bool KeepAspect = true;
    // Bar code
    TBarcodeType Barcode = TBarcodeType::Code128;
    bool ShowText = true; // the human-readable line under a linear code

    bool operator==(const RReportObject&) const = default;
};

// One band: its kind, height and objects. A group header names the expression that groups.
struct RReportBand
{
    TBandKind Kind = TBandKind::MasterData;
    double Height = 6; // millimetres
    // Group header: rows whose value of this expression ("[d0.CataName]") is the same form a group.
    QString Condition;
    // Master data: only the rows the operator selected in the list, when any were selected.
    bool SelectedRowsOnly = false;
    // Group header: each group starts on a new page.
    bool StartNewPage = false;
    QList<RReportObject> Objects;

    bool operator==(const RReportBand&) const = default;
};

// The sheet: size and margins in millimetres. Label sheets print several master rows side by side.
struct RReportPage
{
    QSizeF Size{210, 297}; // as printed: width and height already swapped for landscape
    bool Landscape = false;
    double LeftMargin = 10;
    double TopMargin = 10;
    double RightMargin = 10;
    double BottomMargin = 10;
    int Columns = 1;
    double ColumnGap = 0;
    // Labels: the height of one master row of labels including the gap below it; 0 means the band's height.
    double RowPitch = 0;

    double PrintableWidth() const { return Size.width() - LeftMargin - RightMargin; }
    double PrintableHeight() const { return Size.height() - TopMargin - BottomMargin; }
    double ColumnWidth() const;

    bool operator==(const RReportPage&) const = default;
};

// A report template: the page and its bands, as stored in report.Fr3File in our own XML form.
class TReportTemplate
{
public:
    QString Title;
    RReportPage Page;
    QList<RReportBand> Bands;

    // The band of `kind` (the first when there are several), or nullptr.
    const RReportBand* Band(TBandKind kind) const;
    RReportBand* Band(TBandKind kind);
    // Adds a band of `kind` with `height`; the bands keep page order whatever order they are added in.
    RReportBand& AddBand(TBandKind kind, double height);
    bool IsEmpty() const { return Bands.isEmpty(); }

    bool operator==(const TReportTemplate&) const = default;
};
