#pragma once

class QLineEdit;

// Holds a single-line editor to TypedText: what is typed or pasted is cleaned as it arrives, and an
// editor still at Qt's default limit gets TypedText::LineLimit. Text set by the program passes
// unchanged. TlwEdit and the edit of an editable TlwComboBox attach themselves; a plain QLineEdit in a
// window is attached where it is made. Memos are TlwMemo, which cleans what is pasted or dropped.
namespace TextGuard {

void Attach(QLineEdit* edit);

} // namespace TextGuard
