#pragma once

#include <QGroupBox>
#include <QList>
#include <QString>

class QGridLayout;
class QPushButton;
class TLookupEdit;
class TWriteoffWhere;

// A filter panel over the write-off conditions, built from a table of (label, control kind, control
// name, condition field): the write-off picker and the write-off query window each lay out their own
// table, and reading, emptying and filling the condition row are done once here.
class TWriteoffFilterPanel : public QGroupBox
{
    Q_OBJECT

public:
    enum class TKind {
        Date,        // date box with a check box, unticked at start
        Text,        // free text, matched as the condition says
        Number,      // number box
        Operators,   // editable list of the operators' login names
        Departments, // editable list of the remembered departments
        PayTypes,    // drop-down of the three pay types
        Reader,      // read-only reader box with a "..." button picking the reader
    };

    struct TFilter
    {
        QString Label;
        TKind Kind;
        QString Name;       // the control's object name
        QString Field;      // the condition field of TWriteoffWhere it fills
        QString ButtonName; // Reader: the "..." button's object name
    };

    // The filters in reading order, `perRow` label-and-control pairs to a row.
    TWriteoffFilterPanel(const QList<TFilter>& filters, int perRow, QWidget* parent = nullptr);

    // The grid the filters sit in, and the first column free to the right of them (for buttons).
    QGridLayout* Grid() const { return m_grid; }
    int FreeColumn() const { return m_freeColumn; }
    // The reader box and its "..." button; null when the table has none.
    TLookupEdit* ReaderBox() const { return m_reader; }
    QPushButton* ReaderButton() const { return m_readerButton; }

    // Empties every control: dates unticked, lists unselected, boxes empty.
    void Clear();
    // Clears `where` and sets every condition whose control holds a value. False, after telling the
    // operator and focusing the box, when a number box holds text that is no number.
    bool Apply(TWriteoffWhere& where) const;

private:
    struct TControl
    {
        TFilter Filter;
        QWidget* Widget = nullptr;
    };

    QList<TControl> m_controls;
    QGridLayout* m_grid = nullptr;
    int m_freeColumn = 0;
    TLookupEdit* m_reader = nullptr;
    QPushButton* m_readerButton = nullptr;
};
