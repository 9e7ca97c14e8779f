/*
 * Walks the UTF-16 units and returns a message for the first NUL or unpaired surrogate, or an
 * empty string when there is none.
 */
#include "data/StorableText.h"

using namespace Qt::StringLiterals;

QString UnstorableText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isNull())
            return u"文本中含有空字符 (U+0000), 不能保存, 也不能用来查找."_s;
        // A whole pair is stepped over at once, so its low half never reaches the check below.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return u"文本中含有无效的字符 (不成对的代理项 U+%1), 不能保存, 也不能用来查找."_s.arg(
                QString::number(c.unicode(), 16).toUpper());
    }
    return {};
}
