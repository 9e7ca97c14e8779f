/*
 * Modal dialog that enters one catalogue class: build fills three edits from the given record, and
 * confirm copies that record with the edited mark, name and note and hands it to the save
 * callback. An empty name, a database error or a refusal from the callback keeps the dialog open.
 * For a new record, continuous mode clears the fields after each save instead of closing.
 */
#include "holdings/catalog/CatalogClassFrm.h"

#include "app/controls/LwEdit.h"
#include "data/DbError.h"
#include "data/Notifier.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCatalogClassFrm::TCatalogClassFrm(const RCatalog& record, TSaveCallback save, QWidget* parent)
    : TaFrm(parent), m_record(record), m_save(std::move(save))
{
    build();
}

void TCatalogClassFrm::build()
{
    setObjectName(u"CatalogEditFrm"_s);
    setWindowTitle(u"中图分类"_s);
    // A fixed-size dialog with title and close button only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    SetPosition(TPosition::CenterOwner);

    auto* path = new QLabel(m_record.Path, this);
    path->setObjectName(u"txtPath1"_s);
    m_mark = new TlwEdit(this);
    m_mark->setObjectName(u"edtMark1"_s);
    m_name = new TlwEdit(this);
    m_name->setObjectName(u"edtName1"_s);
    m_note = new TlwEdit(this);
    m_note->setObjectName(u"edtNote1"_s);
    for (TlwEdit* edit : {m_mark, m_name, m_note}) {
        // Each field takes at most 50 characters.
        edit->setMaxLength(50);
        edit->setMinimumWidth(240);
    }
    m_mark->setText(m_record.Mark);
    m_name->setText(m_record.Name);
    m_note->setText(m_record.Note);
    m_continuous = new QCheckBox(u"连续添加模式"_s, this);
    m_continuous->setObjectName(u"chkContinue1"_s);
    // A record with Id below 1 is new; only a new one offers continuous adding.
    m_continuous->setVisible(m_record.Id < 1);

    auto* form = new QFormLayout;
    form->addRow(u"上级分类名称"_s, path);
    form->addRow(u"中图分类号"_s, m_mark);
    form->addRow(u"分类名称"_s, m_name);
    form->addRow(u"备注"_s, m_note);

    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"OkBtn1"_s);
    // Enter moves between the fields; only a focused button takes it
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"CancelBtn1"_s);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TCatalogClassFrm::confirm);
    connect(cancel, &QPushButton::clicked, this, &TCatalogClassFrm::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_continuous);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog takes exactly its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_mark->setFocus();
}

void TCatalogClassFrm::confirm()
{
    // Each save starts again from m_record, so in continuous mode every class keeps the same id
    // and parent; changes the callback makes to `record` are dropped.
    RCatalog record = m_record;
    record.Mark = m_mark->text();
    record.Name = m_name->text();
    record.Note = m_note->text();
    // a class without a name shows as a blank node in every tree
    if (record.Name.trimmed().isEmpty()) {
        Notifier().Warning(u"\r\n请输入分类名称!\t"_s);
        m_name->setFocus();
        return;
    }
    bool saved = false;
    try {
        // A missing callback counts as not saved and keeps the dialog open.
        saved = m_save && m_save(record);
    } catch (const EDatabaseError& e) {
        // The error is shown and the dialog stays open so the entry can be corrected.
        Notifier().Error(e.Message());
        return;
    }
    if (!saved)
        return;
    // Hidden for an existing record, so an edit always closes with OK.
    if (m_continuous->isVisible() && m_continuous->isChecked()) {
        // the next class goes under the same parent
        m_mark->clear();
        m_name->clear();
        m_note->clear();
        m_mark->setFocus();
        return;
    }
    accept();
}

bool TCatalogClassFrm::EditRecord(const RCatalog& record, QWidget* parent, TSaveCallback save)
{
    TCatalogClassFrm frm(record, std::move(save), parent);
    return frm.exec() == QDialog::Accepted;
}

