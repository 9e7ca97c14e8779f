#pragma once

#include <QString>

// Why `text` cannot be kept as it is, or empty when it can. PostgreSQL's client library ends a statement's
// text at a NUL, SQLite's LIKE ends its pattern there (a search for "%<NUL>%" found every row), and a lone
// half of a surrogate pair is no character at all: each engine, and UTF-8, stores something else in its
// place. The data layer refuses to bind such text; a writer that keeps text in another form (a password's
// hash) asks the same before it converts.
QString UnstorableText(const QString& text);
