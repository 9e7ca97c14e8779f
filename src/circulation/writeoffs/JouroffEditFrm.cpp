/*
 * Makes the journal kind of TWriteoffEditFrm and shows it non-modally, creating a new window on
 * each Execute.
 */
#include "circulation/writeoffs/JouroffEditFrm.h"

using namespace Qt::StringLiterals;

TJouroffEditFrm::TJouroffEditFrm(QWidget* parent) : TWriteoffEditFrm(Circulation::TItemKind::Journal, parent)
{
    setObjectName(u"JouroffEditFrm"_s);
}

TJouroffEditFrm* TJouroffEditFrm::Execute(QWidget* parent)
{
    auto* form = new TJouroffEditFrm(parent);
    form->show();
    return form;
}
