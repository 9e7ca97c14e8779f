#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Holds a single-line editor to TypedText: what is typed or pasted is cleaned as it arrives, and an
// editor still at Qt's default limit gets TypedText::LineLimit. Text set by the program passes
// unchanged. TlwEdit and the edit of an editable TlwComboBox attach themselves; a plain QLineEdit in a
// window is attached where it is made. Memos are TlwMemo, which cleans what is pasted or dropped.
//
// An editor at its limit drops what is typed beyond it; the operator is told so in a tip under the
// editor, once when the text reaches the limit and again at every key it refuses, so text is never
// cut without a word.
namespace TextGuard {

void Attach(QLineEdit* edit);

// The tip under `editor` saying it takes at most `limit` characters.
void ShowFull(QWidget* editor, int limit);
// The tip's text.
QString FullText(int limit);

} // namespace TextGuard
