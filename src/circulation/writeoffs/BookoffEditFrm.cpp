/*
 * Makes the book kind of TWriteoffEditFrm and shows it non-modally, creating a new window on each
 * Execute.
 */
#include "circulation/writeoffs/BookoffEditFrm.h"

using namespace Qt::StringLiterals;

TBookoffEditFrm::TBookoffEditFrm(QWidget* parent) : TWriteoffEditFrm(Circulation::TItemKind::Book, parent)
{
    setObjectName(u"BookoffEditFrm"_s);
}

TBookoffEditFrm* TBookoffEditFrm::Execute(QWidget* parent)
{
    auto* form = new TBookoffEditFrm(parent);
    form->show();
    return form;
}
