#pragma once

#include "reports/model/TemplateEditor.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The properties of the object or band chosen in the designer. A change is handed on when the
// field is left (or a box ticked, a list entry picked), as one edit of the whole object.
class TDesignProperties : public QWidget
{
    Q_OBJECT

public:
    explicit TDesignProperties(QWidget* parent = nullptr);

    void ShowObject(RObjectRef ref, const RReportObject& object);
    void ShowBand(int band, const RReportBand& settings);
    // Nothing to show: `note` says why ("已选中 3 个对象").
    void ShowNothing(const QString& note);
    // Hands on a field still being edited (before a save started from the keyboard, say).
    void Commit();

    // The fields, for tests.
    QPlainTextEdit* TextEdit() const { return m_text; }
    QDoubleSpinBox* LeftEdit() const { return m_x; }
    QDoubleSpinBox* BandHeightEdit() const { return m_bandHeight; }
    QCheckBox* CanGrowBox() const { return m_canGrow; }
    QComboBox* FormatBox() const { return m_format; }
    QComboBox* BarcodeBox() const { return m_barcode; }

signals:
    void ObjectEdited(RObjectRef ref, const RReportObject& object);
    void BandEdited(int band, const RReportBand& settings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyObject();
    void applyBand();
    void setRows(const QList<QWidget*>& shown);

    QFormLayout* m_form = nullptr;
    QLabel* m_caption = nullptr;
    RObjectRef m_ref;
    RReportObject m_object;
    int m_band = -1;
    RReportBand m_settings;
    bool m_loading = false;

    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QDoubleSpinBox* m_x = nullptr;
    QDoubleSpinBox* m_y = nullptr;
    QDoubleSpinBox* m_w = nullptr;
    QDoubleSpinBox* m_h = nullptr;
    QFontComboBox* m_font = nullptr;
    QDoubleSpinBox* m_size = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QComboBox* m_hAlign = nullptr;
    QComboBox* m_vAlign = nullptr;
    QCheckBox* m_wrap = nullptr;
    QCheckBox* m_canGrow = nullptr;
    QComboBox* m_format = nullptr;
    QCheckBox* m_frame[4] = {};
    QDoubleSpinBox* m_frameWidth = nullptr;
    QComboBox* m_barcode = nullptr;
    QCheckBox* m_showText = nullptr;
    QComboBox* m_source = nullptr;
    QCheckBox* m_keepAspect = nullptr;
    QWidget* m_fontRow = nullptr;
    QWidget* m_alignRow = nullptr;
    QWidget* m_textOptions = nullptr;
    QWidget* m_frameRow = nullptr;

    QDoubleSpinBox* m_bandHeight = nullptr;
    QLineEdit* m_condition = nullptr;
    QCheckBox* m_selectedOnly = nullptr;
    QCheckBox* m_newPage = nullptr;
};
