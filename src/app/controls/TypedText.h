#pragma once

#include <QString>

// What an operator may type or paste into the program's editors. Text reaches the database as typed,
// so characters that no column can keep faithfully never enter: a NUL would cut the statement on the
// server, other control characters are invisible in every grid and export, and a lone surrogate does
// not survive the round trip through UTF-8.
namespace TypedText {

// The widest text column: an editor without a limit of its own takes no more than this.
constexpr int LineLimit = 250;
// A memo column (contents, notes, introductions): far more than any entry needs, far less than what
// would make a statement or a search pattern unwieldy.
constexpr int MemoLimit = 20000;

// `text` without the characters above. A tab becomes a blank; in a multi-line editor line breaks stay
// (a "\r\n" or lone "\r" becomes "\n"), in a single-line one they become a blank.
QString Clean(const QString& text, bool multiLine);

} // namespace TypedText
