#pragma once

#include "app/ADlgFrm.h"

class QSpinBox;

// Asks which pages to save as pictures: "从 第 [ ] 页 到 第 [ ] 页".
class TPageRangeFrm : public TADlgFrm
{
    Q_OBJECT

public:
    TPageRangeFrm(int pageCount, int current, QWidget* parent = nullptr);

    int First() const;
    int Last() const;
    QSpinBox* edtFirst1() const { return m_first; }
    QSpinBox* edtLast1() const { return m_last; }

protected:
    bool CloseQuery() override;

private:
    QSpinBox* m_first = nullptr;
    QSpinBox* m_last = nullptr;
};
