#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// Holds a single-line editor to TypedText: what is typed or pasted is cleaned as it arrives, and an
// editor still at Qt's default limit gets TypedText::LineLimit. Text set by the program passes
// unchanged. TlwEdit and the edit of an editable TlwComboBox attach themselves; a plain QLineEdit in a
// window is attached where it is made. Memos are TlwMemo, which cleans what is pasted or dropped.
//
// An editor at its limit drops what is typed beyond it; the operator is told so in a note under the
// editor, when the text reaches the limit and again at every key it refuses, so text is never cut
// without a word.
namespace TextGuard {

void Attach(QLineEdit* edit);

// Shows the note under `editor` saying it takes at most `limit` characters; it goes when the editor
// loses the focus, after a few seconds, or when shown again.
void ShowFull(QWidget* editor, int limit);
// The note's text, and the note of `editor` (null before it was first shown).
QString FullText(int limit);
QLabel* FullTip(QWidget* editor);

} // namespace TextGuard
