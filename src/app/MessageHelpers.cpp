/*
 * Sends common notices through whatever Notifier() returns, with fixed default texts.
 */
#include "app/MessageHelpers.h"

#include "data/sets/LwDataSet.h"
#include "data/Notifier.h"

using namespace Qt::StringLiterals;

void InfoBox(const QString& text)
{
    Notifier().Info(text);
}

bool ConfirmDelete(const QString& what)
{
    // An empty `what` is replaced by a fixed default phrase.
    return Notifier().Confirm(u"\r您确定要删除 %1 吗?\t\t"_s.arg(what.isEmpty() ? u"当前记录"_s : what));
}

bool RequireActive(const TLwDataSet* dataSet)
{
    // A null data set counts as not open.
    if (dataSet && dataSet->Active())
        return true;
    InfoBox(u"\r\n系统提示：请先打开数据集再操作."_s);
    return false;
}
