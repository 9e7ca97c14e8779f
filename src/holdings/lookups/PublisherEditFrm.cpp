/*
 * Builds the publisher dialog with three 50-character fields filled from the record, and saves in
 * CloseQuery, through the caller's callback when one is given and otherwise through
 * TPublisherSet::Save. An EDatabaseError is shown and keeps the dialog open. EditPublisher runs
 * the dialog modally and, on OK, copies the saved record back to the caller.
 */
#include "holdings/lookups/PublisherEditFrm.h"

#include "app/controls/LwEdit.h"
#include "data/DbError.h"
#include "data/Notifier.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

TPublisherEditFrm::TPublisherEditFrm(const RPublisher& record, TSaveCallback save, QWidget* parent)
    : TADlgFrm(parent), m_record(record), m_save(std::move(save))
{
    setObjectName(u"PublisherEditFrm"_s);
    setWindowTitle(u"出版社"_s);
    auto make = [this](const QString& name, const QString& text) {
        auto* edit = new TlwEdit(Body());
        edit->setObjectName(name);
        edit->setMaxLength(50);
        edit->setMinimumWidth(260);
        edit->setText(text);
        return edit;
    };
    m_name = make(u"edtName1"_s, record.Name);
    m_isbn = make(u"edtISBN1"_s, record.ISBN);
    m_addr = make(u"edtAddr1"_s, record.Addr);
    auto* form = new QFormLayout(Body());
    form->addRow(u"出版社名称"_s, m_name);
    form->addRow(u"ISBN号"_s, m_isbn);
    form->addRow(u"出版地址"_s, m_addr);
}

RPublisher TPublisherEditFrm::Record() const
{
    // The Id comes from m_record, not from a field. For a new publisher with Id 0, a save that
    // writes Id 12 updates m_record, so Record() called after OK returns Id 12.
    return RPublisher{m_record.Id, m_name->text(), m_isbn->text(), m_addr->text()};
}

bool TPublisherEditFrm::CloseQuery()
{
    RPublisher record = Record();
    try {
        // A local copy is passed by reference so the callback or Save can write the new Id into
        // it.
        const bool saved = m_save ? m_save(record) : TPublisherSet::Save(record);
        if (saved)
            m_record = record;
        return saved;
    } catch (const EDatabaseError& e) {
        Notifier().Error(e.Message());
    }
    // False keeps the dialog open after an error.
    return false;
}

bool EditPublisher(RPublisher& record, TPublisherEditFrm::TSaveCallback save, QWidget* parent)
{
    TPublisherEditFrm frm(record, std::move(save), parent);
    if (frm.exec() != QDialog::Accepted)
        return false;
    record = frm.Record();
    return true;
}
