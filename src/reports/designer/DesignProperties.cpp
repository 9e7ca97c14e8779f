/*
 * A form that edits either one template object or one band. ShowObject and ShowBand load values
 * into the editors with m_loading set, so the change signals fired while loading are ignored, and
 * they show only the rows that apply. Each editor's signal goes to applyObject or applyBand. These
 * rebuild a copy of the stored object or band from the editors, emit ObjectEdited or BandEdited
 * only when it differs, and keep it as the new baseline. ShowNothing clears both targets so
 * neither apply does anything, and Commit pushes whichever target is current.
 */
#include "reports/designer/DesignProperties.h"

#include "reports/designer/DesignCanvas.h"
#include "reports/printing/ReaderPhotoSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Keyboard tracking is off, so valueChanged fires once when typing ends rather than on each
// keystroke, and a typed value reaches applyObject as one edit.
QDoubleSpinBox* millimetres(QWidget* parent, double max = 2000)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(u" mm"_s);
    box->setKeyboardTracking(false);
    return box;
}

// The form sees the holder as a single field, which is what lets setRows show or hide a row of
// several widgets at once. The trailing stretch keeps the widgets packed to the left.
QWidget* row(QWidget* parent, const QList<QWidget*>& widgets)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        w->setParent(holder);
        layout->addWidget(w);
    }
    layout->addStretch(1);
    return holder;
}

} // namespace

TDesignProperties::TDesignProperties(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"Properties1"_s);
    m_form = new QFormLayout(this);
    m_form->setContentsMargins(6, 6, 6, 6);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_caption = new QLabel(this);
    m_caption->setWordWrap(true);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    // The caption spans the whole row and shows what is being edited, or a note when nothing is.
    m_form->addRow(m_caption);

    m_name = new QLineEdit(this);
    m_form->addRow(u"名称"_s, m_name);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(u"TextEdit1"_s);
    // Tab leaves the box instead of inserting a tab character, so leaving by Tab also reaches the
    // focus-out filter that applies the text.
    m_text->setTabChangesFocus(true);
    m_text->setFixedHeight(64);
    m_text->setToolTip(u"文字和方括号中的表达式, 例如 [d0.Name], [u_Company], 第 [Page#] 页, [SUM(d0.Price)]"_s);
    // A plain text edit has no editingFinished signal, so eventFilter applies the text when the
    // box loses focus.
    m_text->installEventFilter(this);
    m_form->addRow(u"文本/表达式"_s, m_text);
    m_x = millimetres(this);
    m_y = millimetres(this);
    m_w = millimetres(this);
    m_h = millimetres(this);
    m_form->addRow(u"左, 上"_s, row(this, {m_x, m_y}));
    m_form->addRow(u"宽, 高"_s, row(this, {m_w, m_h}));

    m_font = new QFontComboBox(this);
    m_size = new QDoubleSpinBox(this);
    m_size->setRange(4, 96);
    m_size->setDecimals(1);
    m_size->setKeyboardTracking(false);
    m_bold = new QCheckBox(u"粗体"_s, this);
    m_italic = new QCheckBox(u"斜体"_s, this);
    m_form->addRow(u"字体"_s, m_font);
    m_fontRow = row(this, {m_size, m_bold, m_italic});
    m_form->addRow(u"字号"_s, m_fontRow);
    m_hAlign = new QComboBox(this);
    m_hAlign->addItems({u"左对齐"_s, u"居中"_s, u"右对齐"_s});
    m_vAlign = new QComboBox(this);
    m_vAlign->addItems({u"靠上"_s, u"垂直居中"_s, u"靠下"_s});
    m_alignRow = row(this, {m_hAlign, m_vAlign});
    m_form->addRow(u"对齐"_s, m_alignRow);
    m_wrap = new QCheckBox(u"自动换行"_s, this);
    m_canGrow = new QCheckBox(u"可扩展"_s, this);
    m_canGrow->setObjectName(u"CanGrow1"_s);
    m_canGrow->setToolTip(u"内容放不下时向下加高, 所在区域随之加高"_s);
    m_textOptions = row(this, {m_wrap, m_canGrow});
    m_form->addRow(QString(), m_textOptions);
    m_format = new QComboBox(this);
    m_format->setObjectName(u"Format1"_s);
    // Being editable allows any format string. activated covers a pick from the list, and the line
    // edit's editingFinished covers typed text.
    m_format->setEditable(true);
    m_format->addItems({QString(), u"0"_s, u"0.00"_s, u"#,##0.00"_s, u"yyyy-mm-dd"_s, u"yyyy年mm月dd日"_s});
    m_format->setToolTip(u"数值和日期的显示格式, 对文本中的每个表达式都起作用"_s);
    m_form->addRow(u"格式"_s, m_format);

    const QString sides[] = {u"左"_s, u"上"_s, u"右"_s, u"下"_s};
    QList<QWidget*> frameWidgets;
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(sides[i], this);
        frameWidgets << m_frame[i];
    }
    m_frameWidth = millimetres(this, 5);
    m_frameWidth->setDecimals(2);
    m_frameWidth->setSingleStep(0.1);
    frameWidgets << m_frameWidth;
    m_frameRow = row(this, frameWidgets);
    m_form->addRow(u"边框"_s, m_frameRow);

    m_barcode = new QComboBox(this);
    m_barcode->setObjectName(u"Barcode1"_s);
    // Each item's data holds the enum value, so ShowObject finds the entry by value and
    // applyObject reads the value back.
    m_barcode->addItem(u"Code 128"_s, int(TBarcodeType::Code128));
    m_barcode->addItem(u"EAN-13 / ISBN"_s, int(TBarcodeType::Ean13));
    m_barcode->addItem(u"QR 码"_s, int(TBarcodeType::QrCode));
    m_form->addRow(u"条码类型"_s, m_barcode);
    m_showText = new QCheckBox(u"条码下显示文字"_s, this);
    m_form->addRow(QString(), m_showText);
    m_source = new QComboBox(this);
    // Empty data means the picture comes from the object's text; the second entry's data is the
    // reader-photo source's name.
    m_source->addItem(u"文本给出的文件或图片"_s, QString());
    m_source->addItem(u"读者照片"_s, TReaderPhotoSource::Name);
    m_form->addRow(u"图片来源"_s, m_source);
    m_keepAspect = new QCheckBox(u"保持比例"_s, this);
    m_form->addRow(QString(), m_keepAspect);

    m_bandHeight = millimetres(this, 1000);
    m_bandHeight->setObjectName(u"BandHeight1"_s);
    m_bandHeight->setMinimum(1);
    m_form->addRow(u"区域高度"_s, m_bandHeight);
    m_condition = new QLineEdit(this);
    m_condition->setPlaceholderText(u"[d0.CataName]"_s);
    m_form->addRow(u"分组条件"_s, m_condition);
    m_selectedOnly = new QCheckBox(u"只打印列表中选中的行"_s, this);
    m_form->addRow(QString(), m_selectedOnly);
    m_newPage = new QCheckBox(u"每组从新页开始"_s, this);
    m_form->addRow(QString(), m_newPage);

    // The name applies when editing finishes, not on every keystroke.
    for (QLineEdit* edit : {m_name})
        connect(edit, &QLineEdit::editingFinished, this, &TDesignProperties::applyObject);
    for (QDoubleSpinBox* box : {m_x, m_y, m_w, m_h, m_size, m_frameWidth})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TDesignProperties::applyObject);
    for (QCheckBox* box : {m_bold, m_italic, m_wrap, m_canGrow, m_showText, m_keepAspect, m_frame[0], m_frame[1],
                           m_frame[2], m_frame[3]})
        connect(box, &QCheckBox::toggled, this, &TDesignProperties::applyObject);
    // activated fires only on a user's choice, not on the setCurrentIndex calls made while
    // loading.
    for (QComboBox* box : {m_hAlign, m_vAlign, m_barcode, m_source, m_format})
        connect(box, &QComboBox::activated, this, &TDesignProperties::applyObject);
    connect(m_format->lineEdit(), &QLineEdit::editingFinished, this, &TDesignProperties::applyObject);
    connect(m_font, &QFontComboBox::activated, this, &TDesignProperties::applyObject);
    // Band editors feed applyBand, which returns early while an object is shown because m_band is
    // then -1.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, &TDesignProperties::applyBand);
    connect(m_condition, &QLineEdit::editingFinished, this, &TDesignProperties::applyBand);
    connect(m_selectedOnly, &QCheckBox::toggled, this, &TDesignProperties::applyBand);
    connect(m_newPage, &QCheckBox::toggled, this, &TDesignProperties::applyBand);
    ShowNothing(u"请在页面上选中一个对象或区域."_s);
}

// setRowVisible works on a row's field widget. The position and size rows are holders made by
// row(), so their first box stands for the row and is mapped to its parent. m_y and m_h share
// those rows and need no entry of their own.
void TDesignProperties::setRows(const QList<QWidget*>& shown)
{
    const QList<QWidget*> all{m_name,     m_text,        m_x,          m_w,         m_font,         m_fontRow,
                              m_alignRow, m_textOptions, m_format,     m_frameRow,  m_barcode,      m_showText,
                              m_source,   m_keepAspect,  m_bandHeight, m_condition, m_selectedOnly, m_newPage};
    for (QWidget* w : all) {
        // the position row holds x and y; the size row w and h
        QWidget* field = (w == m_x || w == m_w) ? w->parentWidget() : w;
        m_form->setRowVisible(field, shown.contains(w));
    }
}

void TDesignProperties::ShowNothing(const QString& note)
{
    // Clearing both targets makes applyObject and applyBand return early until something is shown
    // again.
    m_ref = {};
    m_band = -1;
    m_caption->setText(note);
    setRows({});
}

void TDesignProperties::ShowObject(RObjectRef ref, const RReportObject& object)
{
    // setValue, setChecked and setPlainText emit change signals; without the flag each one would
    // call applyObject on half-loaded editors and emit spurious edits.
    m_loading = true;
    m_ref = ref;
    m_band = -1;
    // m_object is the baseline: fields this form does not edit are carried over from it, and
    // comparing against it suppresses edits that change nothing.
    m_object = object;
    static const QString kinds[] = {u"文本"_s, u"线条"_s, u"矩形"_s, u"图片"_s, u"条码"_s};
    m_caption->setText(kinds[int(object.Kind)] + u" "_s + object.Name);
    m_name->setText(object.Name);
    m_text->setPlainText(object.Text);
    m_x->setValue(object.Rect.x());
    m_y->setValue(object.Rect.y());
    m_w->setValue(object.Rect.width());
    m_h->setValue(object.Rect.height());
    // An object with no family is shown in 宋体; applyObject does not write that family back unless
    // another one is picked.
    m_font->setCurrentFont(QFont(object.FontFamily.isEmpty() ? u"宋体"_s : object.FontFamily));
    m_size->setValue(object.FontSize);
    m_bold->setChecked(object.Bold);
    m_italic->setChecked(object.Italic);
    // AlignHCenter is tested first. E.g. AlignRight|AlignVCenter gives horizontal index 2 and,
    // with neither AlignTop nor AlignBottom set, vertical index 1.
    m_hAlign->setCurrentIndex(object.Alignment & Qt::AlignHCenter ? 1 : object.Alignment & Qt::AlignRight ? 2 : 0);
    m_vAlign->setCurrentIndex(object.Alignment & Qt::AlignTop ? 0 : object.Alignment & Qt::AlignBottom ? 2 : 1);
    m_wrap->setChecked(object.WordWrap);
    m_canGrow->setChecked(object.CanGrow);
    m_format->setEditText(object.Format);
    const int flags[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i)
        m_frame[i]->setChecked(object.Frame & flags[i]);
    m_frameWidth->setValue(object.FrameWidth);
    m_barcode->setCurrentIndex(m_barcode->findData(int(object.Barcode)));
    m_showText->setChecked(object.ShowText);
    // A source not in the list (findData gives -1) falls back to the first entry, a picture taken
    // from the text.
    m_source->setCurrentIndex(std::max(0, m_source->findData(object.Source)));
    m_keepAspect->setChecked(object.KeepAspect);

    // Every kind shows its name, its position and its size.
    QList<QWidget*> rows{m_name, m_x, m_w};
    switch (object.Kind) {
    case TObjectKind::Text:
        rows << m_text << m_font << m_fontRow << m_alignRow << m_textOptions << m_format << m_frameRow;
        break;
    case TObjectKind::Line:
    case TObjectKind::Rectangle:
        rows << m_frameWidth->parentWidget();
        break;
    case TObjectKind::Picture:
        rows << m_text << m_source << m_keepAspect << m_frameRow;
        break;
    case TObjectKind::Barcode:
        rows << m_text << m_barcode << m_showText << m_font << m_fontRow << m_frameRow;
        break;
    }
    if (object.Kind == TObjectKind::Line || object.Kind == TObjectKind::Rectangle)
        rows << m_frameRow;
    // Lines and rectangles hide the four side boxes, so their frame row shows only the width.
    for (int i = 0; i < 4; ++i)
        m_frame[i]->setVisible(object.Kind != TObjectKind::Line && object.Kind != TObjectKind::Rectangle);
    setRows(rows);
    m_loading = false;
}

void TDesignProperties::ShowBand(int band, const RReportBand& settings)
{
    m_loading = true;
    m_ref = {};
    m_band = band;
    m_settings = settings;
    m_caption->setText(u"区域: "_s + TDesignCanvas::BandCaption(settings.Kind));
    m_bandHeight->setValue(settings.Height);
    m_condition->setText(settings.Condition);
    m_selectedOnly->setChecked(settings.SelectedRowsOnly);
    m_newPage->setChecked(settings.StartNewPage);
    QList<QWidget*> rows{m_bandHeight};
    // The condition and new-page options apply only to group headers, and selected-rows-only
    // applies only to the master data band.
    if (settings.Kind == TBandKind::GroupHeader)
        rows << m_condition << m_newPage;
    if (settings.Kind == TBandKind::MasterData)
        rows << m_selectedOnly;
    setRows(rows);
    m_loading = false;
}

// With neither an object nor a band shown, this does nothing.
void TDesignProperties::Commit()
{
    if (m_ref.IsValid())
        applyObject();
    else if (m_band >= 0)
        applyBand();
}

bool TDesignProperties::eventFilter(QObject* watched, QEvent* event)
{
    // The event is still passed on, so the edit box loses focus as usual.
    if (watched == m_text && event->type() == QEvent::FocusOut)
        applyObject();
    return QWidget::eventFilter(watched, event);
}

void TDesignProperties::applyObject()
{
    if (m_loading || !m_ref.IsValid())
        return;
    // Starting from the baseline keeps fields the form doesn't edit, such as Kind, unchanged.
    RReportObject o = m_object;
    o.Name = m_name->text().trimmed();
    o.Text = m_text->toPlainText();
    o.Rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
    if (o.Kind == TObjectKind::Text || o.Kind == TObjectKind::Barcode) {
        const QString family = m_font->currentFont().family();
        // the family shown for a text with none set is not written into it
        if (!(m_object.FontFamily.isEmpty() && family == QFont(u"宋体"_s).family()))
            o.FontFamily = family;
        o.FontSize = m_size->value();
        o.Bold = m_bold->isChecked();
        o.Italic = m_italic->isChecked();
    }
    if (o.Kind == TObjectKind::Text) {
        const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        // std::max guards a -1 index. E.g. indexes 1 and 2 give AlignHCenter|AlignBottom.
        o.Alignment = h[std::max(0, m_hAlign->currentIndex())] | v[std::max(0, m_vAlign->currentIndex())];
        o.WordWrap = m_wrap->isChecked();
        o.CanGrow = m_canGrow->isChecked();
        o.Format = m_format->currentText().trimmed();
    }
    // Lines and rectangles keep their stored Frame, since their side boxes are hidden and not
    // read.
    if (o.Kind != TObjectKind::Line && o.Kind != TObjectKind::Rectangle) {
        const int flags[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
        o.Frame = FrameNone;
        for (int i = 0; i < 4; ++i)
            if (m_frame[i]->isChecked())
                o.Frame |= flags[i];
    }
    // The width is written for every kind, since lines and rectangles use it as well as framed
    // objects.
    o.FrameWidth = m_frameWidth->value();
    if (o.Kind == TObjectKind::Barcode) {
        o.Barcode = TBarcodeType(m_barcode->currentData().toInt());
        o.ShowText = m_showText->isChecked();
    }
    if (o.Kind == TObjectKind::Picture) {
        o.Source = m_source->currentData().toString();
        o.KeepAspect = m_keepAspect->isChecked();
    }
    // Nothing is emitted when the values match, e.g. when focus leaves the text box without a
    // change.
    if (o == m_object)
        return;
    // The new baseline makes the next signal compare against what was just sent.
    m_object = o;
    emit ObjectEdited(m_ref, o);
}

void TDesignProperties::applyBand()
{
    if (m_loading || m_band < 0)
        return;
    // Uses the same baseline-copy-compare pattern as applyObject, over the band's four editable
    // settings.
    RReportBand settings = m_settings;
    settings.Height = m_bandHeight->value();
    settings.Condition = m_condition->text().trimmed();
    settings.SelectedRowsOnly = m_selectedOnly->isChecked();
    settings.StartNewPage = m_newPage->isChecked();
    if (settings == m_settings)
        return;
    m_settings = settings;
    emit BandEdited(m_band, settings);
}
