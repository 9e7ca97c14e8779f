#include "data/config/ConnectionString.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace ConnectionString {

namespace {

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// A quoted value starting at `at` (on its opening quote): the text inside, and the position of the
// ";" that ends the pair or the end of the string. Nothing when the quotes do not close before a ";" or
// the end, which is how a value written before values were quoted can look; it is then read unquoted.
bool readQuoted(const QString& text, qsizetype at, QString* value, qsizetype* end)
{
    const QChar quote = text.at(at);
    QString inside;
    qsizetype i = at + 1;
    for (;;) {
        if (i >= text.size())
            return false;
        if (text.at(i) == quote) {
            if (i + 1 < text.size() && text.at(i + 1) == quote) {
                inside += quote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        inside += text.at(i++);
    }
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && text.at(i) != u';')
        return false;
    *value = inside;
    *end = i;
    return true;
}

} // namespace

QString Quote(const QString& value)
{
    // Unquoted values end at a ";", lose their outer blanks, and a leading quote would start a quoted
    // one. Anything else is written as it is, so strings of ordinary values look as they always have.
    const bool plain =
        !value.contains(u';') &&
        (value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace() && !isQuote(value.front())));
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u"\""_s + quoted + u"\""_s;
}

QString Join(const TPairs& pairs)
{
    QStringList parts;
    parts.reserve(pairs.size());
    for (const auto& [key, value] : pairs)
        parts.append(key + u'=' + Quote(value));
    return parts.join(u';');
}

TPairs Parse(const QString& text)
{
    TPairs pairs;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype semicolon = text.indexOf(u';', i);
        if (semicolon < 0)
            semicolon = text.size();
        const qsizetype equals = text.indexOf(u'=', i);
        // A part without "=" (an empty one between two ";", say) holds no pair.
        if (equals < 0 || equals > semicolon) {
            i = semicolon + 1;
            continue;
        }
        const QString key = text.mid(i, equals - i).trimmed();
        qsizetype start = equals + 1;
        while (start < semicolon && text.at(start).isSpace())
            ++start;
        QString value;
        qsizetype end = semicolon;
        if (start >= text.size() || !isQuote(text.at(start)) || !readQuoted(text, start, &value, &end))
            value = text.mid(equals + 1, semicolon - equals - 1).trimmed();
        if (!key.isEmpty())
            pairs.append({key, value});
        i = end + 1;
    }
    return pairs;
}

QString Value(const QString& text, const QString& key)
{
    const QString wanted = key.trimmed();
    for (const auto& [name, value] : Parse(text)) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return value.isNull() ? u""_s : value;
    }
    return {};
}

} // namespace ConnectionString
