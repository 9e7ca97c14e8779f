/*
 * Turns the bytes of a text table into one sheet. Read rejects binary content, Decode picks the
 * encoding, and a second HTML check on the decoded text chooses between the HTML table parser and
 * the delimited parser. MakeSheet then builds the sheet from the rows. The helpers in the
 * anonymous namespace decode with a named codec, spot an HTML page and reduce a cell's markup to
 * plain text.
 */
#include "grids/import/TextBook.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

QString decodeWith(const char* encoding, const QByteArray& bytes)
{
    QStringDecoder decoder(encoding);
    // A codec name that QStringDecoder does not know falls back to the local 8-bit encoding.
    return decoder.isValid() ? QString(decoder(bytes)) : QString::fromLocal8Bit(bytes);
}

bool looksLikeHtml(const QByteArray& bytes)
{
    // Only the first 4096 bytes are checked, trimmed and lower-cased. The text must begin with '<'
    // and contain one of the markers, so a CSV whose cell says "<table" is not taken for HTML.
    const QByteArray head = bytes.left(4096).trimmed().toLower();
    return head.startsWith('<') && (head.contains("<table") || head.contains("<html") || head.contains("<!doctype"));
}

QString htmlEntity(const QString& name)
{
    static const QHash<QString, QString> named = {{u"amp"_s, u"&"_s},  {u"lt"_s, u"<"_s},   {u"gt"_s, u">"_s},
                                                  {u"quot"_s, u"\""_s}, {u"apos"_s, u"'"_s}, {u"nbsp"_s, u" "_s}};
    if (name.startsWith(u'#')) {
        const bool hex = name.startsWith(u"#x"_s, Qt::CaseInsensitive);
        // "#x41" is read as hex and "#65" as decimal. A code of 0, which is also what an
        // unparsable number gives, yields empty text.
        const char32_t code = hex ? name.mid(2).toUInt(nullptr, 16) : name.mid(1).toUInt();
        return code ? QString::fromUcs4(&code, 1) : QString();
    }
    // Unknown names come back unchanged as "&name;". The lookup ignores case, so "&AMP;" gives
    // "&".
    return named.value(name.toLower(), u"&"_s + name + u";"_s);
}

QString cellText(QString html)
{
    static const QRegularExpression breaks(u"<br\\s*/?>"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(u"<[^>]*>"_s);
    static const QRegularExpression entities(u"&(#?[A-Za-z0-9]+);"_s);
    // Tags are stripped before entities are decoded, so "&lt;b&gt;" survives as the literal text
    // "<b>".
    html.replace(breaks, u"\n"_s).remove(tags);
    QString out;
    qsizetype at = 0;
    // The text is rebuilt piece by piece so decoded text is not scanned again: "&amp;lt;" gives
    // "&lt;", not "<".
    for (auto it = entities.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += html.mid(at, match.capturedStart() - at) + htmlEntity(match.captured(1));
        at = match.capturedEnd();
    }
    out += html.mid(at);
    // the page's own line breaks are layout; text within a cell reads as one line
    return out.split(u'\n').join(u' ').simplified();
}

} // namespace

QString TTextBook::Decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith("UTF-16LE", bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decodeWith("UTF-16BE", bytes.mid(2));
    // Without a byte-order mark, a page's declared charset decides. The head is read as Latin-1 so
    // that any byte maps to a character for the search.
    if (looksLikeHtml(bytes)) {
        static const QRegularExpression charset(u"charset\\s*=\\s*[\"']?([A-Za-z0-9_-]+)"_s,
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = charset.match(QString::fromLatin1(bytes.left(4096)));
        if (match.hasMatch()) {
            const QByteArray name = match.captured(1).toLatin1().toLower();
            if (name == "gb2312" || name == "gbk" || name == "gb18030")
                return decodeWith("GB18030", bytes);
            if (name == "utf-8" || name == "utf8")
                return QString::fromUtf8(bytes);
        }
    }
    // A strict stateless UTF-8 pass comes first: any invalid sequence sets hasError and the whole
    // text is decoded as GB18030 instead. Pure ASCII is valid UTF-8 and returns here.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWith("GB18030", bytes);
}

QList<QVariantList> TTextBook::ParseDelimited(const QString& text)
{
    // The delimiter: the candidate the first line holds most often outside quotes.
    QChar delimiter = u',';
    {
        int best = 0;
        // The strict > keeps the earlier candidate on a tie, and comma stays when the line holds
        // none of them. For "a,b;c", tab counts 0, comma 1, and semicolon 1 does not beat it, so
        // comma wins.
        for (const QChar candidate : {u'\t', u',', u';'}) {
            int count = 0;
            bool quoted = false;
            for (const QChar c : text) {
                // A doubled quote toggles the state twice and so leaves it unchanged.
                if (c == u'"')
                    quoted = !quoted;
                else if (!quoted && (c == u'\n' || c == u'\r'))
                    break;
                else if (!quoted && c == candidate)
                    ++count;
            }
            if (count > best) {
                best = count;
                delimiter = candidate;
            }
        }
    }
    QList<QVariantList> rows;
    QVariantList row;
    QString field;
    bool quoted = false, wasQuoted = false;
    const auto endField = [&] {
        // An empty unquoted field becomes null. A quoted empty one stays as empty text until the
        // pass after parsing.
        row.append(field.isEmpty() && !wasQuoted ? QVariant() : QVariant(field));
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        endField();
        rows.append(row);
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            quoted = wasQuoted = true;
        } else if (c == delimiter) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CRLF counts as one line end, and a lone CR or LF also ends a row. A line break
            // inside quotes stays in the field.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRow();
        } else {
            field += c;
        }
    }
    // The last line still counts without a final line break, while a trailing newline adds no
    // extra row. "a," at the end gives "a" and a null.
    if (!field.isEmpty() || wasQuoted || !row.isEmpty())
        endRow();
    // a quoted empty field is as empty as an unquoted one
    for (QVariantList& values : rows)
        for (QVariant& value : values)
            if (!value.isNull() && value.toString().isEmpty())
                value = QVariant();
    return rows;
}

QList<QVariantList> TTextBook::ParseHtmlTable(const QString& html)
{
    static const QRegularExpression table(u"<table\\b.*?</table\\s*>"_s, QRegularExpression::CaseInsensitiveOption |
                                                                            QRegularExpression::DotMatchesEverythingOption);
    // Rows and cells end at the next opening tag rather than their closing tags. Any closing tag
    // left inside the content, and all that follows it, is cut off in the loop below.
    static const QRegularExpression rowTag(u"<tr\\b[^>]*>(.*?)(?=<tr\\b|</table|$)"_s,
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellTag(u"<t([dh])\\b([^>]*)>(.*?)(?=<t[dh]\\b|</tr|$)"_s,
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression span(u"colspan\\s*=\\s*[\"']?(\\d+)"_s, QRegularExpression::CaseInsensitiveOption);
    QList<QVariantList> rows;
    const QRegularExpressionMatch found = table.match(html);
    if (!found.hasMatch())
        return rows;
    const QString body = found.captured(0);
    for (auto r = rowTag.globalMatch(body); r.hasNext();) {
        const QString rowHtml = r.next().captured(1);
        QVariantList row;
        for (auto c = cellTag.globalMatch(rowHtml); c.hasNext();) {
            const QRegularExpressionMatch cell = c.next();
            QString content = cell.captured(3);
            content.remove(QRegularExpression(u"</t[dh]\\s*>.*$"_s, QRegularExpression::CaseInsensitiveOption |
                                                                    QRegularExpression::DotMatchesEverythingOption));
            const QString text = cellText(content);
            row.append(text.isEmpty() ? QVariant() : QVariant(text));
            // a merged cell keeps the columns after it in place
            const int spanned = span.match(cell.captured(2)).captured(1).toInt();
            for (int extra = 1; extra < spanned; ++extra)
                row.append(QVariant());
        }
        rows.append(row);
    }
    return rows;
}

bool TTextBook::Read(QIODevice& device, const QString& name, QList<TSourceSheet>& sheets, QString& error)
{
    const QByteArray bytes = device.readAll();
    // A NUL byte means binary content, except behind a UTF-16 mark, where ASCII characters carry a
    // zero byte each.
    if (bytes.contains('\0') && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF")) {
        error = u"无法识别该文件的格式: 它不是 Excel 工作簿, 也不是文本表格."_s;
        return false;
    }
    const QString text = Decode(bytes);
    // The check is repeated on the decoded text, re-encoded as UTF-8, so a UTF-16 page is
    // recognised too.
    const bool html = looksLikeHtml(text.left(4096).toUtf8());
    QList<QVariantList> rows = html ? ParseHtmlTable(text) : ParseDelimited(text);
    // An empty delimited file still yields one sheet with no titles and no rows; only a page
    // without a table is refused.
    if (html && rows.isEmpty()) {
        error = u"该网页文件中没有表格."_s;
        return false;
    }
    sheets.append(TSourceBook::MakeSheet(name, std::move(rows)));
    return true;
}
