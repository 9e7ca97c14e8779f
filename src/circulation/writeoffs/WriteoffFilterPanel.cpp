/*
 * Builds one control per filter entry, sets it on a grid and keeps the control with its filter so
 * that emptying and reading can later switch on the same kind. The constructor ends by emptying
 * every control, so the panel starts with no values. Apply turns each control's content into a
 * QVariant and passes the non-empty ones to the condition field named in its filter.
 */
#include "circulation/writeoffs/WriteoffFilterPanel.h"

#include "app/controls/LwDateTimePicker.h"
#include "app/controls/LwEdit.h"
#include "app/MessageHelpers.h"
#include "circulation/writeoffs/WriteoffWhere.h"
#include "data/DbError.h"
#include "holdings/lookups/Uis.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TWriteoffFilterPanel::TWriteoffFilterPanel(const QList<TFilter>& filters, int perRow, QWidget* parent)
    : QGroupBox(parent)
{
    m_grid = new QGridLayout(this);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(6);

    // Thirteen digits' width is the minimum for text, number and reader boxes, so their widths
    // match.
    const int textWidth = fontMetrics().horizontalAdvance(u"0000000000000"_s);
    int index = 0;
    for (const TFilter& filter : filters) {
        QWidget* control = nullptr;
        // Stays null except for the reader, whose box and button share one holder widget.
        QWidget* placed = nullptr; // what goes into the grid: the control, or the control with its button
        switch (filter.Kind) {
        case TKind::Date: {
            auto* box = new TlwDateTimePicker(this);
            box->SetShowCheckBox(true);
            box->setMinimumWidth(box->fontMetrics().horizontalAdvance(u"2000-00-00"_s) + 60);
            control = box;
            break;
        }
        case TKind::Text:
        case TKind::Number: {
            auto* box = new TlwEdit(this);
            box->setMaxLength(50);
            box->setMinimumWidth(textWidth);
            if (filter.Kind == TKind::Number) {
                box->SetEditType(TlwEdit::etNumber);
                box->SetAlignment(Qt::AlignRight);
            }
            control = box;
            break;
        }
        case TKind::Operators:
        case TKind::Departments:
        case TKind::PayTypes: {
            auto* box = new TLookupComboBox(this);
            box->setMinimumContentsLength(8);
            if (filter.Kind == TKind::PayTypes) {
                box->LoadPaymentTypes(true);
            } else {
                box->SetEditable(true);
                if (filter.Kind == TKind::Operators)
                    box->LoadOperators();
                else
                    box->LoadList(TLookupComboBox::plDepartments);
            }
            control = box;
            break;
        }
        case TKind::Reader: {
            m_reader = new TLookupEdit(this);
            m_reader->setReadOnly(true);
            m_reader->setPlaceholderText(u"点 ... 选择读者"_s);
            m_reader->setMinimumWidth(textWidth);
            m_readerButton = new QPushButton(u"..."_s, this);
            m_readerButton->setObjectName(filter.ButtonName);
            m_readerButton->setAutoDefault(false);
            m_readerButton->setFixedWidth(28);
            auto* holder = new QWidget(this);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(2);
            row->addWidget(m_reader, 1);
            row->addWidget(m_readerButton);
            // The box, not the holder, is kept as the control, so Clear and Apply can cast Widget
            // straight to TLookupEdit.
            control = m_reader;
            placed = holder;
            break;
        }
        }
        control->setObjectName(filter.Name);
        m_controls.append({filter, control});
        // Each filter takes two grid columns, label then control. With perRow 3, index 4 gives row
        // 1 and column 2, so the label goes in column 2 and the control in column 3.
        const int row = index / perRow;
        const int column = (index % perRow) * 2;
        m_grid->addWidget(new QLabel(filter.Label, this), row, column);
        m_grid->addWidget(placed ? placed : control, row, column + 1);
        ++index;
    }
    // a gap between the filters and whatever goes beside them
    m_grid->setColumnMinimumWidth(perRow * 2, 12);
    // With perRow 3 the filters fill columns 0 to 5, column 6 is the 12-pixel gap, and buttons may
    // start at column 7.
    m_freeColumn = perRow * 2 + 1;
    // Done after all controls exist, so a date starts unticked and a list starts with nothing
    // chosen.
    Clear();
}

void TWriteoffFilterPanel::Clear()
{
    for (const TControl& control : m_controls) {
        switch (control.Filter.Kind) {
        case TKind::Date:
            static_cast<TlwDateTimePicker*>(control.Widget)->Clear();
            break;
        case TKind::Text:
        case TKind::Number:
            static_cast<TlwEdit*>(control.Widget)->clear();
            break;
        case TKind::Operators:
        case TKind::Departments:
        case TKind::PayTypes: {
            auto* box = static_cast<TLookupComboBox*>(control.Widget);
            // Index -1 chooses no entry. Editable boxes also have their typed text emptied, since
            // Apply reads their text rather than an index.
            box->setCurrentIndex(-1);
            if (box->isEditable())
                box->setEditText(QString());
            break;
        }
        case TKind::Reader:
            static_cast<TLookupEdit*>(control.Widget)->Clear();
            break;
        }
    }
}

// Emptying first means conditions from an earlier call cannot linger when a control has since been
// cleared.
bool TWriteoffFilterPanel::Apply(TWriteoffWhere& where) const
{
    where.Clear();
    for (const TControl& control : m_controls) {
        QVariant value;
        switch (control.Filter.Kind) {
        case TKind::Date:
            value = static_cast<TlwDateTimePicker*>(control.Widget)->AsDate();
            break;
        case TKind::Text:
            value = static_cast<TlwEdit*>(control.Widget)->text().trimmed();
            break;
        case TKind::Number:
            // A failed conversion stops the loop at this box. Conditions already set for earlier
            // controls stay in `where`, so the caller should act only on a true result.
            try {
                value = static_cast<TlwEdit*>(control.Widget)->AsVariant();
            } catch (const EConvertError& error) {
                InfoBox(error.Message());
                control.Widget->setFocus();
                return false;
            }
            break;
        case TKind::Operators:
        case TKind::Departments:
            // These lists are editable, so their text is read and a typed name counts even when it
            // is not in the list.
            value = static_cast<TLookupComboBox*>(control.Widget)->currentText().trimmed();
            break;
        case TKind::PayTypes:
            // Pay types are read by code, not by the text shown.
            value = static_cast<TLookupComboBox*>(control.Widget)->Code();
            break;
        case TKind::Reader:
            value = static_cast<TLookupEdit*>(control.Widget)->Value();
            break;
        }
        // an empty text, like an empty date or list, sets no condition
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
            continue;
        // A null value, like an empty string, sets no condition, so only filled controls narrow
        // the list.
        if (!value.isNull())
            where.SetCondition(control.Filter.Field, value);
    }
    return true;
}
