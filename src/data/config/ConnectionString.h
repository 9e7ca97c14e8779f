#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The "Key=Value;" connection strings: built with each value quoted where it needs it, read back key by
// key. Keys compare without letter case and the first occurrence of a key counts.
namespace ConnectionString {

using TPairs = QList<QPair<QString, QString>>;

// `value` as it is written after "Key=": unchanged when it reads back as it is, else in double quotes
// with each double quote inside doubled.
QString Quote(const QString& value);
// The pairs as "Key=Value" joined by ";", values quoted where they need it.
QString Join(const TPairs& pairs);
// Every key and value in the order written. An unquoted value is trimmed; a quoted one comes back exactly.
TPairs Parse(const QString& text);
// The value of `key`, null when the string does not hold the key.
QString Value(const QString& text, const QString& key);

} // namespace ConnectionString
