/*
 * Names the built-in templates, decides which of them a group offers, and builds one on request.
 * An id with no name of its own gets an empty title, and Make builds the list for it.
 */
#include "reports/model/BuiltinTemplates.h"

#include "reports/model/LabelTemplates.h"
#include "reports/model/ListTemplate.h"

using namespace Qt::StringLiterals;

QString TBuiltinTemplates::Title(int id)
{
    switch (id) {
    case ListId:
        return u"通用列表 (内置)"_s;
    case SpineLabelsId:
        return u"书标条码 (内置)"_s;
    case ReaderCardsId:
        return u"读者证 (内置)"_s;
    default:
        return QString();
    }
}

QList<RBuiltinTemplate> TBuiltinTemplates::ForGroup(int group)
{
    // The list always comes first. Groups 1011 and 1012 add the spine labels and 1013 adds the
    // reader cards, so no group gets more than two entries.
    QList<RBuiltinTemplate> builtins{{ListId, Title(ListId)}};
    if (group == 1011 || group == 1012)
        builtins.append({SpineLabelsId, Title(SpineLabelsId)});
    if (group == 1013)
        builtins.append({ReaderCardsId, Title(ReaderCardsId)});
    return builtins;
}

TReportTemplate TBuiltinTemplates::Make(int id, const TLwDataSet* master, const TLwDataSet* conditions)
{
    switch (id) {
    case SpineLabelsId:
        return TLabelTemplates::SpineLabels();
    case ReaderCardsId:
        return TLabelTemplates::ReaderCards();
    // Covers ListId and every id not matched above.
    default:
        return TListTemplate::Make(master, conditions);
    }
}
