#pragma once

#include <QString>

// Puts `text` on the clipboard as plain text. An empty text returns false and
// leaves the clipboard as it was.
bool CopyTextToClipboard(const QString& text);
