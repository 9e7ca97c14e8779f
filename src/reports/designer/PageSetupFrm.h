#pragma once

#include "app/aFrm.h"
#include "reports/model/ReportTemplate.h"

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

// "页面设置": the sheet's size and orientation, its margins, and for label sheets the labels across
// (columns with the gap between them) and the height from one row of labels to the next.
class TPageSetupFrm : public TaFrm
{
    Q_OBJECT

public:
    explicit TPageSetupFrm(const RReportPage& page, QWidget* parent = nullptr);

    RReportPage Page() const;

    QComboBox* PaperBox() const { return m_paper; }
    QRadioButton* LandscapeButton() const { return m_landscape; }
    QSpinBox* ColumnsBox() const { return m_columns; }

    // The paper sizes offered, portrait, in millimetres.
    static QList<QPair<QString, QSizeF>> Papers();

    void accept() override;

private:
    void paperChosen();
    void orientationChanged();
    void showPaper();

    QComboBox* m_paper = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QDoubleSpinBox* m_margins[4] = {};
    QSpinBox* m_columns = nullptr;
    QDoubleSpinBox* m_gap = nullptr;
    QDoubleSpinBox* m_pitch = nullptr;
    bool m_loading = false;
};
