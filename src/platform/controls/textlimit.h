#pragma once

class QPlainTextEdit;

// A limit on the characters of a multi-line box, which has no maximum length of its own: once
// the box is full, typed and pasted characters are not taken, and a longer text given to it
// keeps its first `maxChars` characters. The text stays in order and the cursor where the
// typing left it.
namespace TextLimit
{

void limit(QPlainTextEdit *edit, int maxChars);

} // namespace TextLimit
