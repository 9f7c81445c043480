#pragma once

#include <QString>

// Sends keystrokes to the widget that has the focus, as a script shell would. Understands
// "{Tab}" (next field), "+{Tab}" (previous field) and "{Enter}"; other text is typed as is.
class WScriptShell
{
public:
    void SendKeys(const QString &keys);
};
