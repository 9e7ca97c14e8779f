/*
 * Copies editor text one UTF-16 unit at a time. Complete surrogate pairs pass and lone surrogates
 * are dropped. Control characters go as well, while tabs and line breaks are rewritten according
 * to the multiLine flag.
 */
#include "app/controls/TypedText.h"

namespace TypedText {

QString Clean(const QString& text, bool multiLine)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high surrogate directly followed by a low one is copied as a pair, and both units are
        // consumed. A character outside the BMP therefore survives whole.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean += c;
            clean += text.at(++i);
            continue;
        }
        // This is reached only by a surrogate without its partner, such as a trailing high one.
        if (c.isSurrogate())
            continue;
        const char16_t u = c.unicode();
        if (u == u'\r') {
            // "\r\n" is one break; a lone "\r" is a break too
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                continue;
            clean += multiLine ? QChar(u'\n') : QChar(u' ');
            continue;
        }
        if (u == u'\n') {
            clean += multiLine ? QChar(u'\n') : QChar(u' ');
            continue;
        }
        if (u == u'\t') {
            clean += u' ';
            continue;
        }
        // C0 and C1 controls and DEL
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            continue;
        clean += c;
    }
    return clean;
}

} // namespace TypedText
