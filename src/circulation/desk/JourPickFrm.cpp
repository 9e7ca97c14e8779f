/*
 * Journal picker dialog: a journal list whose records open in the journal editor, given the
 * caller's pick callback; Pick runs one modally.
 */
#include "circulation/desk/JourPickFrm.h"

#include "holdings/titlelists/HoldingList.h"
#include "holdings/titles/JournalEditFrm.h"

using namespace Qt::StringLiterals;

TJourPickFrm::TJourPickFrm(TOnPick onPick, QWidget* parent)
    : TTitlePickFrm(std::make_unique<TJournalList>([](RJournal& record, TJournalList::TSave save, QWidget* owner) {
                        return EditJournal(record, std::move(save), owner);
                    }),
                    1022, u"确定"_s, parent)
{
    setObjectName(u"JourPickFrm"_s);
    List().SetOnPick(std::move(onPick));
}

bool TJourPickFrm::Pick(TOnPick onPick, QWidget* parent)
{
    TJourPickFrm form(std::move(onPick), parent);
    // True only when the dialog closes accepted, not when it is cancelled.
    return form.exec() == QDialog::Accepted;
}
