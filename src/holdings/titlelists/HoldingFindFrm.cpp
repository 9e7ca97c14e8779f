/*
 * Advanced search dialog built from a table of rows. Each row becomes a text edit, an editable
 * drop-down, or a pair of bound editors, registered by field name in `m_editors`. On OK,
 * CloseQuery reads every editor into a value, null where nothing was entered, and then replaces
 * all conditions of the given THoldingWhere with them. Execute wraps both steps in one modal call.
 */
#include "holdings/titlelists/HoldingFindFrm.h"

#include "app/controls/LwComboBox.h"
#include "app/controls/LwDateTimePicker.h"
#include "app/controls/LwEdit.h"
#include "app/MessageHelpers.h"
#include "data/DbError.h"
#include "holdings/titles/HoldingWhere.h"
#include "holdings/lookups/PublisherSet.h"
#include "project/PickListSet.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

THoldingFindFrm::THoldingFindFrm(const QString& caption, const QList<TRow>& rows, THoldingWhere* where, QWidget* parent)
    : TADlgFrm(parent), m_rows(rows), m_where(where)
{
    setObjectName(u"HoldingFindFrm"_s);
    setWindowTitle(caption);
    auto* grid = new QGridLayout(Body());
    grid->setHorizontalSpacing(8);
    int line = 0;
    int column = 0;
    // text conditions two to a line; each range on a line of its own below them
    QList<const TRow*> ranges;
    for (const TRow& row : m_rows) {
        if (row.Kind == TKind::Price || row.Kind == TKind::Integer || row.Kind == TKind::Date) {
            ranges.append(&row);
            continue;
        }
        QWidget* editor = nullptr;
        if (row.Kind == TKind::Text) {
            auto* edit = new TlwEdit(Body());
            edit->setMaxLength(50);
            editor = edit;
        } else {
            auto* combo = new TlwComboBox(Body());
            combo->SetEditable(true);
            QStringList items;
            // Publishers come from their own table; the other drop-downs come from the pick list
            // numbered `row.List`.
            if (row.Kind == TKind::Publisher)
                items = TPublisherSet::Names();
            else
                TPickListSet::LoadItems(row.List, items);
            combo->addItems(items);
            // With no item selected and empty edit text, an untouched drop-down gives an empty
            // condition.
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
            editor = combo;
        }
        // Names follow "edt" + field + "1", e.g. edtName1 for Name.
        editor->setObjectName(u"edt"_s + row.Field + u"1"_s);
        editor->setMinimumWidth(150);
        m_editors.insert(row.Field, editor);
        auto* label = new QLabel(row.Label, Body());
        label->setBuddy(editor);
        grid->addWidget(label, line, column * 2);
        grid->addWidget(editor, line, column * 2 + 1);
        // Two conditions per line, in grid columns 0–1 and 2–3.
        if (++column == 2) {
            column = 0;
            ++line;
        }
    }
    if (column != 0)
        ++line;

    for (const TRow* row : std::as_const(ranges)) {
        QWidget* from = nullptr;
        QWidget* to = nullptr;
        if (row->Kind == TKind::Date) {
            auto makePicker = [this] {
                auto* picker = new TlwDateTimePicker(Body());
                picker->SetShowCheckBox(true);
                // Today's date is preset, but the box is unchecked, so the date sets no condition
                // until it is checked.
                picker->SetAsDate(QDate::currentDate());
                picker->SetChecked(false);
                return picker;
            };
            from = makePicker();
            to = makePicker();
        } else {
            auto makeEdit = [this, row] {
                auto* edit = new TlwEdit(Body());
                edit->SetEditType(row->Kind == TKind::Price ? TlwEdit::etNumber : TlwEdit::etInteger);
                // Starts blank, which CloseQuery reads as no bound rather than 0.
                edit->clear();
                return edit;
            };
            from = makeEdit();
            to = makeEdit();
        }
        from->setObjectName(u"edt"_s + row->Field + u"1"_s);
        to->setObjectName(u"edt"_s + row->Field2 + u"1"_s);
        m_editors.insert(row->Field, from);
        m_editors.insert(row->Field2, to);
        auto* label = new QLabel(row->Label, Body());
        label->setBuddy(from);
        // Date ranges name their second picker by Label2; number ranges use "至".
        auto* second = new QLabel(row->Kind == TKind::Date ? row->Label2 : u"至"_s, Body());
        second->setBuddy(to);
        grid->addWidget(label, line, 0);
        grid->addWidget(from, line, 1);
        grid->addWidget(second, line, 2, Qt::AlignRight);
        grid->addWidget(to, line, 3);
        ++line;
    }
}

bool THoldingFindFrm::CloseQuery()
{
    QVariantMap conditions;
    try {
        // Every value is read before `m_where` is touched, so a conversion error leaves the
        // previous conditions as they were.
        for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
            QVariant value;
            if (auto* combo = qobject_cast<TlwComboBox*>(it.value())) {
                value = combo->currentText();
            } else if (auto* picker = qobject_cast<TlwDateTimePicker*>(it.value())) {
                // An unchecked picker gives a null value and so sets no bound.
                value = picker->Checked() ? picker->AsDate() : QVariant();
            } else if (auto* edit = qobject_cast<TlwEdit*>(it.value())) {
                // Blank or space-only number fields give null; anything else goes through AsDouble
                // or AsInteger, which may throw EConvertError.
                const bool blank = edit->text().trimmed().isEmpty();
                if (edit->EditType() == TlwEdit::etNumber)
                    value = blank ? QVariant() : QVariant(edit->AsDouble());
                else if (edit->EditType() == TlwEdit::etInteger)
                    value = blank ? QVariant() : QVariant(edit->AsInteger());
                else
                    value = edit->text();
            }
            conditions.insert(it.key(), value);
        }
    } catch (const EConvertError& e) {
        InfoBox(e.Message());
        return false;
    }
    // Clearing first stops conditions of an earlier search from surviving; every field is then
    // set, empty ones included.
    m_where->Clear();
    for (auto it = conditions.cbegin(); it != conditions.cend(); ++it)
        m_where->SetCondition(it.key(), it.value());
    return true;
}

bool THoldingFindFrm::Execute(const QString& caption, const QList<TRow>& rows, THoldingWhere* where, QWidget* parent)
{
    THoldingFindFrm frm(caption, rows, where, parent);
    // On OK, CloseQuery has already written the conditions into `where`.
    return frm.exec() == QDialog::Accepted;
}
